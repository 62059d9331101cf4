// The editor's command line before any window: what each argument list asks for,
// the answers on the terminal with their exit codes, and the manual page that
// says the same as "--help".
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "editor/commands/command_line_options.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using Request = CommandLineRequest;

TEST(CommandLineOptions, WhatEachCommandLineAsksFor) {
    const struct {
        std::vector<std::string> arguments;
        Request request;
        std::string option;
    } cases[] = {
        {{}, Request::Editor, ""},
        {{"/shows/beach.lvx", "notes.txt"}, Request::Editor, ""},
        {{"-"}, Request::Editor, ""},
        {{"--build", "a.lvx", "a.scr"}, Request::Build, ""},
        // The build's own arguments are its to judge.
        {{"--build", "--help"}, Request::Build, ""},
        {{"--help"}, Request::Help, ""},
        {{"-h"}, Request::Help, ""},
        {{"beach.lvx", "--version"}, Request::Version, ""},
        {{"--version", "--bogus"}, Request::Version, ""},
        {{"--bogus", "--help"}, Request::BadOption, "--bogus"},
        {{"-platform", "offscreen"}, Request::BadOption, "-platform"},
        {{"beach.lvx", "--build", "a.lvx", "a.scr"}, Request::BadOption, "--build"},
        // After "--" every argument is a file, whatever its first character.
        {{"--", "--help", "-x.lvx"}, Request::Editor, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        const CommandLineChoice choice = ReadCommandLine(c.arguments);
        EXPECT_EQ(choice.request, c.request);
        EXPECT_EQ(choice.option, c.option);
    }
}

TEST(CommandLineOptions, AnswersGoToTheirStreamWithTheirExitCodes) {
    const struct {
        CommandLineChoice choice;
        int code;
        std::string out;  // how the standard output starts
        std::string err;  // how the standard error starts
    } cases[] = {
        {{Request::Help, ""}, 0, "usage: vomr [PROJECT.lvx]\n", ""},
        {{Request::Version, ""}, 0, "vomr (Glowmere) 1.0.0.", ""},
        {{Request::BadOption, "--bogus"},
         2,
         "",
         "vomr: unrecognized option '--bogus'\nusage: vomr [PROJECT.lvx]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice.request));
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(AnswerCommandLine(c.choice, out, err), c.code);
        EXPECT_EQ(out.str().rfind(c.out, 0), 0u) << out.str();
        EXPECT_EQ(err.str().rfind(c.err, 0), 0u) << err.str();
        EXPECT_EQ(out.str().empty(), c.out.empty());
        EXPECT_EQ(err.str().empty(), c.err.empty());
    }
    const std::string help = CommandLineHelpText();
    for (const char* part :
         {"--build PROJECT.lvx OUTPUT", "--help", "--version", "Exit status", "  1  ", "  2  "})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_EQ(CommandLineVersionText().find('\n'), std::string::npos);
}

// The manual page beside the usage text names every option and exit code that
// "--help" names.
TEST(CommandLineOptions, TheManualPageSaysWhatTheHelpSays) {
    const std::string page = testing::ReadFileBytes(
        std::string(std::getenv("GLOWMERE_SOURCE_DIR")) + "/resources/man/vomr.1");
    ASSERT_NE(page.find(".TH VOMR 1"), std::string::npos);
    // roff writes a hyphen in an option as "\-".
    auto roff = [](std::string text) {
        for (size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2)
            text.insert(at, "\\");
        return text;
    };
    const std::string help = CommandLineHelpText();
    for (size_t at = 0; (at = help.find(" -", at)) != std::string::npos;) {
        const size_t end = help.find_first_of(" ,\n", at + 1);
        const std::string option = help.substr(at + 1, end - at - 1);
        EXPECT_NE(page.find(roff(option)), std::string::npos) << option;
        at = end;
    }
    for (const char* code : {".B 0\n", ".B 1\n", ".B 2\n"})
        EXPECT_NE(page.find(code), std::string::npos) << code;
}

// Without a window system Qt would abort the editor; it says why and ends with 1
// instead, and any one way of naming a display lets it start.
TEST(CommandLineOptions, WithoutADisplayTheEditorSaysWhyInsteadOfAborting) {
    std::map<std::string, std::string> environment;
    const auto lookup = [&environment](const char* name) -> const char* {
        const auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    };
    const struct {
        std::map<std::string, std::string> environment;
        bool refused;
    } cases[] = {
        {{}, true},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true},
        {{{"HOME", "/home/a"}}, true},
        {{{"DISPLAY", ":0"}}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false},
    };
    for (const auto& c : cases) {
        environment = c.environment;
        SCOPED_TRACE(environment.size());
        const std::string why = NoDisplayReason(lookup);
        EXPECT_EQ(!why.empty(), c.refused);
        if (c.refused) {
            EXPECT_EQ(why.rfind("vomr: no display", 0), 0u) << why;
            EXPECT_NE(why.find("--build"), std::string::npos) << why;
        }
    }
}

}  // namespace
}  // namespace glowmere
