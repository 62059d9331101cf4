// XScreenSaver's per-user configuration as text: what it says runs, and the edits
// that make one of our savers run while every other line stays as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/system/xscreensaver_config.h"

namespace glowmere {
namespace {

// A path with spaces and quotes, and how an entry holds it: quoted for the shell,
// the backslash doubled for the file.
const std::string kSaver = "/h/My Savers/it's \"Holiday\".scr";
const std::string kQuotedSaver = "'/h/My Savers/it'\\\\''s \"Holiday\".scr'";
const std::string kLabel = "Holiday Screen Saver";
// Our entry for kSaver as the file holds it.
const std::string kEntry = "\t\t\t\t\"Holiday Screen Saver\" " + kQuotedSaver + " /p \\n";

// As xscreensaver-settings writes it, shortened: comments, other settings, a
// programs list with a visual, a disabled entry and the closing blank line.
const std::string kSettingsFile =
    "# XScreenSaver Preferences File\n"
    "\n"
    "timeout:\t0:05:00\n"
    "lock:\t\tFalse\n"
    "mode:\t\trandom\n"
    "selected:\t-1\n"
    "\n"
    "programs:\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
    "-\t\t\t\txflame -root\t\t\t\t    \\n\\\n"
    "\n"
    "\n"
    "pointerHysteresis:\t10\n";

struct SetCase {
    const char* name;
    std::string before;
    std::string after;
};

// The whole file after making kSaver the default: the new lines, and everything
// else byte for byte.
const SetCase kSetCases[] = {
    {"absent or empty", "",
     "timeout:\t0:10:00\n"
     "mode:\t\tone\n"
     "selected:\t\t0\n"
     "programs:\t\t\\\n" +
         kEntry + "\\\n\n"},
    {"settings with comments and other programs", kSettingsFile,
     "# XScreenSaver Preferences File\n"
     "\n"
     "timeout:\t0:05:00\n"
     "lock:\t\tFalse\n"
     "mode:\t\tone\n"
     "selected:\t3\n"
     "\n"
     "programs:\t\t\t\t\t\t      \\\n"
     "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
     "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
     "-\t\t\t\txflame -root\t\t\t\t    \\n\\\n" +
         kEntry +
         "\\\n"
         "\n"
         "\n"
         "pointerHysteresis:\t10\n"},
    {"an earlier copy of our entry, first in the list",
     "mode: one\n"
     "selected: 0\n"
     "programs: \\\n"
     "  \"Old name\" " +
         kQuotedSaver +
         " /p \\n\\\n"
         "  maze -root \\n\\\n"
         "\n",
     "mode: one\n"
     "selected: 1\n"
     "programs: \\\n"
     "  maze -root \\n\\\n" +
         kEntry +
         "\\\n"
         "\n"
         "timeout:\t0:10:00\n"},
    {"one unfinished line at the end of the file", "timeout: 1:00:00\nprograms: maze -root",
     "timeout: 1:00:00\n"
     "programs: maze -root\\n\\\n" +
         kEntry +
         "\n"
         "mode:\t\tone\n"
         "selected:\t\t1\n"},
    {"a last line that continues into the end of the file",
     "timeout: 1:00:00\nprograms: maze -root \\\n",
     "timeout: 1:00:00\n"
     "programs: maze -root \\\n"
     "\\n\\\n" +
         kEntry +
         "\n"
         "mode:\t\tone\n"
         "selected:\t\t1\n"},
    {"keys in other case, repeated keys (the last counts)",
     "MODE: one\nselected: 0\nprograms: a \\n b\n# note\nPrograms: c \\n\\\n d\nSelected: 1\n",
     "MODE: one\nselected: 0\nprograms: a \\n b\n# note\nPrograms: c \\n\\\n d\\n\\\n" + kEntry +
         "\nSelected: 2\ntimeout:\t0:10:00\n"},
};

TEST(XScreenSaverConfig, SetDefaultRewritesOnlyItsOwnLines) {
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(c.name);
        XScreenSaverConfig config(c.before);
        ASSERT_TRUE(config.SetDefault(kSaver, kLabel));
        EXPECT_EQ(config.Text(), c.after);
        EXPECT_EQ(config.DefaultSaver(), kSaver);

        // Setting it again changes nothing: one entry, still selected.
        XScreenSaverConfig again(config.Text());
        ASSERT_TRUE(again.SetDefault(kSaver, kLabel));
        EXPECT_EQ(again.Text(), c.after);
    }
}

TEST(XScreenSaverConfig, ClearRemovesOurEntryAndSelectsNothing) {
    XScreenSaverConfig config(kSettingsFile);
    ASSERT_TRUE(config.SetDefault(kSaver, kLabel));
    ASSERT_TRUE(config.ClearDefault(kSaver));
    EXPECT_EQ(config.DefaultSaver(), "");
    std::string expected = kSettingsFile;
    expected.replace(expected.find("random"), 6, "blank");
    EXPECT_EQ(config.Text(), expected);
}

TEST(XScreenSaverConfig, ClearLeavesAnyOtherDefaultUntouched) {
    XScreenSaverConfig ours("");
    ASSERT_TRUE(ours.SetDefault("/other/Beach.scr", "Beach"));
    const std::string others[] = {
        kSettingsFile,  // random mode: no default at all
        "mode: one\nselected: 0\nprograms: maze -root\n",
        ours.Text(),  // another of our savers
        // The saver's path alone, not run as our entry: not ours to clear.
        "mode: one\nselected: 0\nprograms: " + kQuotedSaver + " /s\n",
    };
    for (const std::string& text : others) {
        XScreenSaverConfig config(text);
        EXPECT_FALSE(config.ClearDefault(kSaver));
        EXPECT_EQ(config.Text(), text);
    }
}

TEST(XScreenSaverConfig, DefaultFollowsModeSelectionAndEntries) {
    const std::string list =
        "programs: \"A\" '/s/a.scr' /p \\n\\\n"
        "\\n\\\n"  // a blank entry is not counted
        "  -  GL: \"B\" superquadrics -root \\n\\\n"
        "  c-hack --root\n";
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"mode: one\nselected: 0\n", "/s/a.scr"},
        {"mode: one\nselected: 1\n", "superquadrics -root"},  // disabled, still runs
        {"mode: one\nselected: 2\n", "c-hack --root"},
        {"mode: one\nselected: 3\n", ""},  // past the end: random
        {"mode: one\nselected: -1\n", ""},
        {"mode: one\nselected: 1x\n", ""},
        {"mode: one\n", ""},
        {"mode: random\nselected: 0\n", ""},
        {"mode: one\nselected: 0\nmode: blank\n", ""},
        {"mode: blank\nMode:\tOne\nselected: 2\n", "c-hack --root"},
        // A comment joined to the next line takes that line with it.
        {"mode: one\nselected: 0\n# mode: random \\\nmode: random\n", "/s/a.scr"},
        // "mode :" is no key.
        {"mode: one\nselected: 0\nmode : random\n", "/s/a.scr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XScreenSaverConfig(c.text + list).DefaultSaver(), c.expected);
    }
    EXPECT_EQ(XScreenSaverConfig("mode: one\nselected: 0\n").DefaultSaver(), "");
}

TEST(XScreenSaverConfig, EntriesOfOursAreRecognisedDefensively) {
    const struct {
        std::string entry;
        std::string saver;  // "" when the entry is not one of ours
    } cases[] = {
        {"\"Holiday\" '/a b/Holiday.scr' /p", "/a b/Holiday.scr"},
        {"- GL: \"X\" '/a/x.scr' /p", "/a/x.scr"},
        {"/a/x.scr /p", "/a/x.scr"},
        {"\"L\" /a/x\\ y.scr /p", "/a/x y.scr"},
        {"\"L\" \"/a/say \\\"hi\\\".scr\" /p", "/a/say \"hi\".scr"},
        {"\"L\" '/a/$(id).scr' /p", "/a/$(id).scr"},  // quoted: nothing runs
        {"\"/a/x.scr\" /p", ""},                      // the quotes make a label
        {"\"L\" \"/a/$HOME/x.scr\" /p", ""},
        {"\"L\" '/a/x.scr' /p; rm -rf ~", ""},
        {"\"L\" '/a/x.scr' /p > /tmp/log", ""},
        {"\"L\" '/a/x.scr' /p extra", ""},
        {"\"L\" '/a/x.scr' /s", ""},
        {"\"L\" 'x.scr' /p", ""},
        {"\"L\" '/a/unfinished /p", ""},
        {"\"L\" /a/x.scr /p\\", ""},
        {"HOME=/x '/a/x.scr' /p", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        std::string saver;
        EXPECT_EQ(XScreenSaverConfig::SaverOfEntry(c.entry, saver), !c.saver.empty());
        if (!c.saver.empty()) {
            EXPECT_EQ(saver, c.saver);
        }
    }
}

// The shell that XScreenSaver runs the entry with must see exactly the saver's path
// and "/p", whatever the path holds.
TEST(XScreenSaverConfig, EntryRunsThePathThroughTheShell) {
    const std::string paths[] = {
        "/home/me/My Savers/Holiday.scr",
        "/home/me/it's/Night \"Sky\".scr",
        "/home/me/back\\slash/$HOME/`id`/a;b|c&d*?.scr",
        "/home/me/-dash/ünïcödé:colon.scr",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string entry = XScreenSaverConfig::SaverEntry(path, "Night \"Sky\" \\ 1");
        ASSERT_EQ(entry.rfind("\"Night Sky  1\" ", 0), 0u) << entry;
        const std::string command = entry.substr(entry.find("\" ") + 2);
        std::string saver;
        ASSERT_TRUE(XScreenSaverConfig::SaverOfEntry(entry, saver));
        EXPECT_EQ(saver, path);

        const std::string script = "printf '<%s>' " + command;
        // Run the command text as the shell's own script, arguments printed one by one.
        std::string out;
        FILE* p =
            ::popen(("/bin/sh -s <<'GLOWMERE_EOF'\n" + script + "\nGLOWMERE_EOF\n").c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) {
            out.append(buffer, n);
        }
        EXPECT_EQ(::pclose(p), 0);
        EXPECT_EQ(out, "<" + path + "></p>");
    }
}

TEST(XScreenSaverConfig, PathsNoEntryCanHoldAreRefused) {
    const std::string paths[] = {"", "Holiday.scr", "/a/new\nline.scr", std::string("/a/\0b", 5),
                                 "/a/tab\there.scr"};
    for (const std::string& path : paths) {
        XScreenSaverConfig config(kSettingsFile);
        EXPECT_FALSE(config.SetDefault(path, kLabel));
        EXPECT_EQ(config.Text(), kSettingsFile);
    }
}

TEST(XScreenSaverConfig, LabelFallsBackToTheFileName) {
    EXPECT_EQ(XScreenSaverConfig::SaverEntry("/a/Beach.scr", "\"\\"),
              "\"Beach.scr\" '/a/Beach.scr' /p");
}

}  // namespace
}  // namespace glowmere
