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
    using Operands = std::vector<std::string>;
    const struct {
        std::vector<std::string> arguments;
        Request request;
        std::string option;
        Operands operands;
    } cases[] = {
        {{}, Request::Editor, "", {}},
        {{"/shows/beach.lvx", "notes.txt"}, Request::Editor, "", {"/shows/beach.lvx", "notes.txt"}},
        {{"-"}, Request::Editor, "", {"-"}},
        {{"--build", "a.lvx", "a.scr"}, Request::Build, "", {"a.lvx", "a.scr"}},
        {{"--help"}, Request::Help, "", {}},
        {{"-h"}, Request::Help, "", {}},
        {{"beach.lvx", "--version"}, Request::Version, "", {"beach.lvx"}},
        // The first option that answers on the terminal decides.
        {{"--version", "--bogus"}, Request::Version, "", {}},
        {{"--bogus", "--help"}, Request::BadOption, "--bogus", {}},
        {{"-platform", "offscreen"}, Request::BadOption, "-platform", {"offscreen"}},
        // Options are read anywhere before "--", the build's too.
        {{"--build", "a.lvx", "--help"}, Request::Help, "", {"a.lvx"}},
        {{"--build", "--help"}, Request::Help, "", {}},
        {{"--build", "a.lvx", "a.scr", "--version"}, Request::Version, "", {"a.lvx", "a.scr"}},
        {{"--build", "a.lvx", "a.scr", "-x"}, Request::BadOption, "-x", {"a.lvx", "a.scr"}},
        {{"a.lvx", "--build", "a.scr"}, Request::Build, "", {"a.lvx", "a.scr"}},
        // The build judges how many operands it has.
        {{"beach.lvx", "--build", "a.lvx", "a.scr"},
         Request::Build,
         "",
         {"beach.lvx", "a.lvx", "a.scr"}},
        // After "--" every argument is an operand, whatever its first character.
        {{"--", "--help", "-x.lvx"}, Request::Editor, "", {"--help", "-x.lvx"}},
        {{"--build", "a.lvx", "--", "--help"}, Request::Build, "", {"a.lvx", "--help"}},
        {{"a.lvx", "--", "--build", "--"}, Request::Editor, "", {"a.lvx", "--build", "--"}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        const CommandLineChoice choice = ReadCommandLine(c.arguments);
        EXPECT_EQ(choice.request, c.request);
        EXPECT_EQ(choice.option, c.option);
        EXPECT_EQ(choice.operands, c.operands);
    }
}

TEST(CommandLineOptions, AnswersGoToTheirStreamWithTheirExitCodes) {
    const struct {
        CommandLineChoice choice;
        int code;
        std::string out;  // how the standard output starts
        std::string err;  // how the standard error starts
    } cases[] = {
        {{Request::Help, "", {}}, 0, "usage: vomr [PROJECT.lvx]\n", ""},
        {{Request::Version, "", {}}, 0, "vomr (Glowmere) 1.0.0.", ""},
        {{Request::BadOption, "--bogus", {}},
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
// "--help" names, and every run mode of a screen saver file that it lists.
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
    // The run modes of the screen saver files: a line of the help and an entry of
    // the page each.
    const struct {
        const char* help;
        const char* page;
    } modes[] = {
        {"\n  /s ", "\n.B /s\n"},
        {"\n  /p WINDOW ", "\n.BI /p \" WINDOW\"\n"},
        {"\n  /c, or nothing ", "\n.BR /c "},
        {"\n  /t ", "\n.B /t\n"},
        {"\n  /i ", "\n.B /i\n"},
        {"\n  /uninstall ", "\n.B /uninstall\n"},
        {" --window-id ID ", "\n.BI \\-\\-window\\-id \" ID\"\n"},
        {" XSCREENSAVER_WINDOW", "\n.B XSCREENSAVER_WINDOW\n"},
    };
    for (const auto& mode : modes) {
        EXPECT_NE(help.find(mode.help), std::string::npos) << mode.help;
        EXPECT_NE(page.find(mode.page), std::string::npos) << mode.page;
    }
}

// Where Qt could open no display it would abort the editor; the editor says which
// display it cannot open, and what it can do without one, in one line instead.
TEST(CommandLineOptions, WithoutADisplayTheEditorSaysWhyInsteadOfAborting) {
    std::map<std::string, std::string> environment;
    const DisplayProbes probes{[&environment](const char* name) -> const char* {
                                   const auto it = environment.find(name);
                                   return it == environment.end() ? nullptr : it->second.c_str();
                               },
                               [](const std::string& platform) { return platform != "bogus"; },
                               [](const std::string& display) { return display == ":0"; }};
    const struct {
        std::map<std::string, std::string> environment;
        std::string named;  // what the line names; "" when the editor may start
    } cases[] = {
        {{{"DISPLAY", ":0"}}, ""},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, ""},
        {{{"DISPLAY", ":97"}}, ":97"},
        {{{"HOME", "/home/a"}}, "DISPLAY is not set"},
        {{{"QT_QPA_PLATFORM", "bogus"}, {"DISPLAY", ":0"}}, "\"bogus\""},
    };
    for (const auto& c : cases) {
        environment = c.environment;
        SCOPED_TRACE(c.named);
        const std::string why = NoDisplayReason(probes);
        EXPECT_EQ(why.empty(), c.named.empty()) << why;
        if (c.named.empty())
            continue;
        EXPECT_EQ(why.rfind("vomr: cannot open the display: ", 0), 0u) << why;
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
        EXPECT_NE(why.find("vomr --build PROJECT OUTPUT"), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), why.size() - 1) << why;
    }
}

}  // namespace
}  // namespace glowmere
