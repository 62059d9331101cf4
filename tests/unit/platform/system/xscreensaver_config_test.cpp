// XScreenSaver's per-user configuration as text: what it says runs, and the edits
// that make one of our savers run while every other line stays as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/xscreensaver_config.h"

namespace glowmere {
namespace {

// A path with spaces and quotes, and how an entry holds it: quoted for the shell,
// the backslash doubled for the file.
const std::string kSaver = "/h/My Savers/it's \"Holiday\".scr";
const std::string kQuotedSaver = "'/h/My Savers/it'\\\\''s \"Holiday\".scr'";
const std::string kLabel = "Holiday Screen Saver";
// Our entry for kSaver as the file holds it.
const std::string kEntry = "\t\t\t\t\"Holiday Screen Saver\" " + kQuotedSaver + " /s \\n";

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
    // Only a backslash right before the line feed joins lines: ours come first in
    // the list, the lines of the user's that DOS line ends cut off stay as they were.
    {"DOS line ends, the list cut off after its first line",
     "mode: random\r\nselected: -1\r\nprograms: \\\r\n  maze -root \\n\\\r\n\r\n",
     "mode: one\r\nselected: 0\r\nprograms: \\\n" + kEntry +
         "\\\r\n  maze -root \\n\\\r\n\r\ntimeout:\t0:10:00\n"},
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

// Entries an earlier version wrote (the preview "/p", a path under the old file name)
// are written anew in their place: marks kept, later copies gone, the selection still
// on the same program.
TEST(XScreenSaverConfig, RenewRewritesOurOldEntriesInPlace) {
    const std::string saver = "/s/Autumn_Garden.scr";
    const std::vector<std::string> former = {"/s/Autumn Garden.scr"};
    const std::string list =
        "programs: \\\n"
        "  maze -root \\n\\\n"
        "  - GL: \"Old\" '/s/Autumn Garden.scr' /p \\n\\\n"
        "  c-hack \\n\\\n"
        "  \"Old\" /s/Autumn_Garden.scr /p \\n\\\n"
        "  d-hack \\n\\\n"
        "\n";
    const std::string renewed =
        "programs: \\\n"
        "  maze -root \\n\\\n"
        "  - GL: \"Autumn Garden\" /s/Autumn_Garden.scr /s \\n\\\n"
        "  c-hack \\n\\\n"
        "  d-hack \\n\\\n"
        "\n";
    const struct {
        const char* selected;
        const char* after;  // the selection afterwards
        std::string runs;   // what the desktop runs afterwards
    } cases[] = {
        {"2", "2", "c-hack"},  // before the removed copy: unchanged
        {"4", "3", "d-hack"},  // after it: one place up
        {"3", "1", saver},     // the removed copy itself: its first entry
        {"1", "1", saver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        XScreenSaverConfig config("mode: one\nselected: " + std::string(c.selected) + "\n" + list);
        ASSERT_TRUE(config.RenewEntries(saver, "Autumn Garden", former));
        EXPECT_EQ(config.Text(), "mode: one\nselected: " + std::string(c.after) + "\n" + renewed);
        EXPECT_EQ(config.DefaultSaver(), c.runs);
        // Once renewed there is nothing left to renew.
        XScreenSaverConfig again(config.Text());
        EXPECT_FALSE(again.RenewEntries(saver, "Autumn Garden", former));
        EXPECT_EQ(again.Text(), config.Text());
    }
    // A list that never ran this saver is left alone: renewing adds nothing.
    for (const std::string& text : {kSettingsFile, std::string(), std::string("mode: one\n")}) {
        XScreenSaverConfig config(text);
        EXPECT_FALSE(config.RenewEntries(saver, "Autumn Garden", former));
        EXPECT_EQ(config.Text(), text);
    }
}

// Making the saver the default takes the place of its entries under an earlier name.
TEST(XScreenSaverConfig, SetDefaultReplacesTheEntriesOfFormerPaths) {
    XScreenSaverConfig config(
        "mode: one\nselected: 0\nprograms: \\\n  \"Old\" '/s/Autumn Garden.scr' /p \\n\\\n"
        "  maze -root \\n\\\n\n");
    ASSERT_TRUE(
        config.SetDefault("/s/Autumn_Garden.scr", "Autumn Garden", {"/s/Autumn Garden.scr"}));
    EXPECT_EQ(config.Text(),
              "mode: one\nselected: 1\nprograms: \\\n  maze -root \\n\\\n"
              "\t\t\t\t\"Autumn Garden\" /s/Autumn_Garden.scr /s \\n\\\n\ntimeout:\t0:10:00\n");
}

TEST(XScreenSaverConfig, ClearRemovesOurEntryAndSelectsNothing) {
    XScreenSaverConfig config(kSettingsFile);
    ASSERT_TRUE(config.SetDefault(kSaver, kLabel));
    ASSERT_TRUE(config.ClearDefault(kSaver));
    EXPECT_EQ(config.DefaultSaver(), "");
    std::string expected = kSettingsFile;
    expected.replace(expected.find("random"), 6, "blank");
    EXPECT_EQ(config.Text(), expected);

    // Typed by hand with DOS line ends, our entry last and without a separator: the
    // lines keep their carriage returns.
    XScreenSaverConfig dos("mode: one\r\nselected: 1\r\nprograms: maze -root \\n \"H\" " +
                           kQuotedSaver + " /s\r\nlock: False\r\n");
    ASSERT_TRUE(dos.ClearDefault(kSaver));
    EXPECT_EQ(dos.Text(),
              "mode: blank\r\nselected: -1\r\nprograms: maze -root \\n\r\nlock: False\r\n");
}

// The uninstallation gives back what Set as default found: the user's mode and the
// program it picked, the lines it added gone again, every other byte as it was.
TEST(XScreenSaverConfig, ClearGivesBackTheChoiceSetDefaultFound) {
    const struct {
        const char* name;
        std::string before;
        std::string after;  // "" for the very bytes of `before`
    } cases[] = {
        {"random mode, as xscreensaver-settings writes it", kSettingsFile, ""},
        {"no file", "", ""},
        {"no mode, no selection, no timeout", "lock: False\nprograms: \\\n  maze -root \\n\\\n\n",
         ""},
        {"one program chosen, which moves up as our earlier entry goes",
         "timeout: 0:05:00\nmode: one\nselected: 1\nprograms: \\\n  \"Old\" " + kQuotedSaver +
             " /p \\n\\\n  maze -root \\n\\\n\n",
         "timeout: 0:05:00\nmode: one\nselected: 0\nprograms: \\\n  maze -root \\n\\\n\n"},
        {"DOS line ends", "mode: random\r\nselected: 2\r\n", ""},
        // XScreenSaver joins no line to one that ends in a backslash and a DOS line end:
        // the list is empty, and the lines after it are read as nothing. Ours goes
        // before that backslash, on lines of its own, and leaves the same way.
        {"DOS line ends throughout, the list cut off after its first line",
         "timeout: 0:05:00\r\nmode: random\r\nselected: -1\r\nprograms: \\\r\n"
         "  maze -root \\n\\\r\n  xflame -root \\n\\\r\n\r\n",
         ""},
        // The separator that our entry needed stays with the program before it.
        {"DOS line ends throughout, the list on one line",
         "mode: one\r\nselected: 1\r\nprograms: maze -root \\n xflame -root\r\n",
         "mode: one\r\nselected: 1\r\nprograms: maze -root \\n xflame -root\\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XScreenSaverConfig config(c.before);
        const std::string chosen = config.DefaultSaver();
        PriorChoice prior;
        ASSERT_TRUE(config.SetDefault(kSaver, kLabel, {}, &prior));
        ASSERT_TRUE(config.ClearDefault(kSaver, &prior));
        EXPECT_EQ(config.Text(), c.after.empty() ? c.before : c.after);
        EXPECT_EQ(config.DefaultSaver(), chosen);
    }
}

// The remembered choice comes from outside the file, and anything may have been made
// of it since: only a mode XScreenSaver knows and a selection as it writes one go
// back; any other choice is taken as none, and nothing of it reaches the file.
TEST(XScreenSaverConfig, ClearGivesBackOnlyTheFormsXScreenSaverWrites) {
    const std::string list = "programs: \\\n  maze -root \\n\\\n  xflame -root \\n\\\n\n";
    const std::string before = "timeout: 0:05:00\nmode: random\nselected: 1\n" + list;
    const std::optional<std::string> none;
    const struct {
        const char* name;
        std::optional<std::string> mode;
        std::optional<std::string> selected;
        std::string entry;  // the program the choice picked
        const char* head;   // the mode and selection lines afterwards; null: none given back
    } cases[] = {
        {"off", "off", "-1", "", "mode: off\nselected: -1\n"},
        {"blank", "blank", "0", "", "mode: blank\nselected: 0\n"},
        {"random, the largest selection", "random", "2147483647", "",
         "mode: random\nselected: 2147483647\n"},
        {"random-same, the smallest selection", "random-same", "-2147483648", "",
         "mode: random-same\nselected: -2147483648\n"},
        {"one, the program's place wins", "one", "7", "xflame -root", "mode: one\nselected: 1\n"},
        {"letter case as typed", "Random-Same", "3", "", "mode: Random-Same\nselected: 3\n"},
        {"no lines at all", none, none, "", ""},
        {"a programs line in the mode", "random\nprograms:\tevil-program -root\n", "3", "",
         nullptr},
        {"a lock line in the selection", "random", "3\nlock:\tTrue", "", nullptr},
        {"a carriage return", "random\r", "3", "", nullptr},
        {"a backslash joining the next line", "random\\", "3", "", nullptr},
        {"5 MB of mode", "random" + std::string(5 << 20, ' '), "3", "", nullptr},
        {"an unknown mode", "randomly", "3", "", nullptr},
        {"an empty mode", "", "3", "", nullptr},
        {"a mode with a blank around it", " random", "3", "", nullptr},
        {"26 digits", "random", "12345678901234567890123456", "", nullptr},
        {"past int", "random", "2147483648", "", nullptr},
        {"below int", "random", "-2147483649", "", nullptr},
        {"a blank after the number", "random", "3 ", "", nullptr},
        {"a plus sign", "random", "+3", "", nullptr},
        {"hexadecimal", "random", "0x3", "", nullptr},
        {"a leading zero", "random", "03", "", nullptr},
        {"minus zero", "random", "-0", "", nullptr},
        {"an empty selection", "random", "", "", nullptr},
        // Refused even where the program's place would be written instead.
        {"one, with a selection not as written", "one", "1\nlock: True", "xflame -root", nullptr},
    };
    XScreenSaverConfig set(before);
    ASSERT_TRUE(set.SetDefault(kSaver, kLabel));
    XScreenSaverConfig nothingRemembered(set.Text());
    ASSERT_TRUE(nothingRemembered.ClearDefault(kSaver));
    ASSERT_EQ(nothingRemembered.Text(), "timeout: 0:05:00\nmode: blank\nselected: -1\n" + list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PriorChoice prior;
        prior.mode = c.mode;
        prior.selected = c.selected;
        prior.selectedEntry = c.entry;
        XScreenSaverConfig config(set.Text());
        ASSERT_TRUE(config.ClearDefault(kSaver, &prior));
        const std::string expected = c.head != nullptr
                                         ? "timeout: 0:05:00\n" + std::string(c.head) + list
                                         : nothingRemembered.Text();
        // Compared whole, shown in part: a huge value is no help in the message.
        EXPECT_TRUE(config.Text() == expected) << config.Text().substr(0, 200) << "\nwanted:\n"
                                               << expected;
    }
}

TEST(XScreenSaverConfig, ClearLeavesAChoiceMadeSinceAndBlanksOneThatIsGone) {
    const std::string before = "mode: one\nselected: 0\nprograms: maze -root \\n xflame -root\n";
    PriorChoice prior;
    XScreenSaverConfig set(before);
    ASSERT_TRUE(set.SetDefault(kSaver, kLabel, {}, &prior));
    EXPECT_EQ(prior.mode, "one");
    EXPECT_EQ(prior.selectedEntry, "maze -root");

    // The user chose another program in XScreenSaver's settings since: it stays
    // chosen, and only the entry of the saver that goes leaves the list.
    std::string since = set.Text();
    since.replace(since.find("selected: 2"), 11, "selected: 1");
    XScreenSaverConfig changed(since);
    ASSERT_TRUE(changed.ClearDefault(kSaver, &prior));
    EXPECT_EQ(changed.Text(),
              "mode: one\nselected: 1\nprograms: maze -root \\n xflame -root\\n\n"
              "timeout:\t0:10:00\n");
    EXPECT_EQ(changed.DefaultSaver(), "xflame -root");

    // XScreenSaver's settings wrote the list anew since, its parts lined up
    // differently: still the same program.
    std::string rewritten = set.Text();
    rewritten.replace(rewritten.find("maze -root"), 10, "maze\t\t-root ");
    XScreenSaverConfig realigned(rewritten);
    ASSERT_TRUE(realigned.ClearDefault(kSaver, &prior));
    EXPECT_EQ(realigned.DefaultSaver(), "maze\t\t-root");

    // The program the user had chosen alone left the list since: nothing to give
    // back, and the screen only goes dark.
    std::string gone = set.Text();
    gone.replace(gone.find("maze -root \\n "), 13, "");
    gone.replace(gone.find("selected: 2"), 11, "selected: 1");
    XScreenSaverConfig cleared(gone);
    ASSERT_TRUE(cleared.ClearDefault(kSaver, &prior));
    EXPECT_EQ(cleared.Text().rfind("mode: blank\nselected: -1\n", 0), 0u) << cleared.Text();
}

// The saver goes while the user's choice since is something else: its entries leave
// the list all the same, the program chosen stays chosen, and a selection that still
// picks the saver is given back while the mode stays the user's.
TEST(XScreenSaverConfig, ClearTakesOurEntryOutOfAChoiceMadeSince) {
    const auto list = [](bool ours) {
        return "programs: \\\n  maze -root \\n\\\n  xflame -root \\n\\\n" +
               (ours ? kEntry + "\\\n" : std::string()) + "  grav -root \\n\\\n\n";
    };
    PriorChoice prior;
    prior.mode = "random";
    prior.selected = "-1";
    const struct {
        const char* name;
        std::string before;  // with our entry third in the list
        std::string after;
        std::string runs;
    } cases[] = {
        {"the saver is the default", "mode: one\nselected: 2\n" + list(true),
         "mode: random\nselected: -1\n" + list(false), ""},
        {"a program before it chosen", "mode: one\nselected: 1\n" + list(true),
         "mode: one\nselected: 1\n" + list(false), "xflame -root"},
        {"a program after it chosen, which moves up", "mode: one\nselected: 3\n" + list(true),
         "mode: one\nselected: 2\n" + list(false), "grav -root"},
        {"random mode chosen", "mode: random-same\nselected: 2\n" + list(true),
         "mode: random-same\nselected: -1\n" + list(false), ""},
        // XScreenSaver reads the last of two mode lines.
        {"a later mode line that turns the screen saver off",
         "mode: one\nselected: 2\n" + list(true) + "mode:\t\toff\n",
         "mode: one\nselected: -1\n" + list(false) + "mode:\t\toff\n", ""},
        {"a mode typed with DOS line ends", "mode: off\r\nselected: 2\r\n" + list(true),
         "mode: off\r\nselected: -1\r\n" + list(false), ""},
        {"no selection", "mode: one\n" + list(true), "mode: one\n" + list(false), ""},
        {"a selection past the list", "mode: one\nselected: 9\n" + list(true),
         "mode: one\nselected: 8\n" + list(false), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XScreenSaverConfig config(c.before);
        ASSERT_TRUE(config.ClearDefault(kSaver, &prior));
        EXPECT_EQ(config.Text(), c.after);
        EXPECT_EQ(config.DefaultSaver(), c.runs);
        EXPECT_FALSE(config.ClearDefault(kSaver, &prior));
    }
    // The program the user had chosen alone comes back as the selection; without a
    // remembered choice, nothing is selected. The user's mode stays either way.
    PriorChoice one;
    one.mode = "one";
    one.selected = "5";
    one.selectedEntry = "grav -root";
    XScreenSaverConfig chosen("mode: blank\nselected: 2\n" + list(true));
    ASSERT_TRUE(chosen.ClearDefault(kSaver, &one));
    EXPECT_EQ(chosen.Text(), "mode: blank\nselected: 2\n" + list(false));
    XScreenSaverConfig nothing("mode: blank\nselected: 2\n" + list(true));
    ASSERT_TRUE(nothing.ClearDefault(kSaver));
    EXPECT_EQ(nothing.Text(), "mode: blank\nselected: -1\n" + list(false));
}

// Where XScreenSaver does not read an entry of ours, ClearDefault cannot take it out:
// the uninstallation asks first, and says so.
TEST(XScreenSaverConfig, EntriesXScreenSaverDoesNotReadAreFound) {
    const std::string entry = "\"H\" " + kQuotedSaver + " /s";
    const struct {
        const char* name;
        std::string text;
        bool unread;
    } cases[] = {
        {"in the list", "mode: one\nselected: 0\nprograms: \\\n  " + entry + " \\n\\\n\n", false},
        {"on a line that DOS line ends cut off from the list",
         "mode: one\r\nselected: 0\r\nprograms: \\\r\n  " + entry + " \\n\\\r\n\r\n", true},
        {"the same, with a visual", "programs: \\\r\n  GL: " + entry + " \\n\\\r\n\r\n", true},
        {"the same, disabled", "programs: \\\r\n-\t" + entry + " \\n\\\r\n\r\n", true},
        {"another saver cut off", "programs: \\\r\n  \"B\" /o/Beach.scr /s \\n\\\r\n\r\n", false},
        {"the saver's file run alone, cut off",
         "programs: \\\r\n  \"Mine\" " + kQuotedSaver + " \\n\\\r\n\r\n", false},
        {"in a programs line that a later one replaces",
         "programs: " + entry + "\nprograms: maze -root\n", true},
        {"in a comment", "# programs: " + entry + "\nprograms: maze -root\n", false},
        {"in lines a comment takes with it",
         "#programs: \\\n  " + entry + " \\n\\\n\nprograms: maze -root\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XScreenSaverConfig(c.text).HasUnreadEntry(kSaver), c.unread);
    }
}

TEST(XScreenSaverConfig, ClearLeavesAnyOtherDefaultUntouched) {
    XScreenSaverConfig ours("");
    ASSERT_TRUE(ours.SetDefault("/other/Beach.scr", "Beach"));
    const std::string others[] = {
        kSettingsFile,  // random mode: no default at all
        "mode: one\nselected: 0\nprograms: maze -root\n",
        ours.Text(),  // another of our savers
        // The saver's path alone, not run as our entry: not ours to clear.
        "mode: one\nselected: 0\nprograms: " + kQuotedSaver + " /c\n",
    };
    for (const std::string& text : others) {
        XScreenSaverConfig config(text);
        EXPECT_FALSE(config.ClearDefault(kSaver));
        EXPECT_EQ(config.Text(), text);
    }
}

// A program of the user's whose command only reads like the saver's path is their
// choice, not our entry: clearing the saver leaves it alone, and uninstalling gives
// it back as the choice Set as default found.
TEST(XScreenSaverConfig, AProgramThatReadsLikeTheSaverIsTheUsersChoice) {
    const struct {
        const char* name;
        std::string saver;
        std::string text;
    } cases[] = {
        // Run alone, the saver's file opens its information dialog.
        {"the saver's file run alone", "/s/Autumn_Garden.scr",
         "mode: one\nselected: 0\nprograms: \\\n  \"Mine\" /s/Autumn_Garden.scr \\n\\\n\n"},
        // Found by fuzzing: a visual "ock:" before a command that is the saver's path.
        {"a visual before the path", "//it' # X`cFalse",
         "//it' # X`cFalse\nmode:\t\tone\nselected:\t0\n\nam\t\t\t\t\t  lected\t0\n"
         "programs:\t\t\t\t\t\t    ock://it' # X`cFalse\nmode:\t\tone\nselected:\t0\n\n"
         "am\t\t\t\t\t  lected\t0\nprogra\t\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XScreenSaverConfig config(c.text);
        const std::string chosen = config.DefaultSaver();
        ASSERT_EQ(chosen, c.saver);
        EXPECT_EQ(config.OurDefaultSaver(), "");
        EXPECT_FALSE(config.ClearDefault(c.saver));
        EXPECT_EQ(config.Text(), c.text);

        PriorChoice prior;
        ASSERT_TRUE(config.SetDefault(c.saver, kLabel, {}, &prior));
        EXPECT_EQ(config.OurDefaultSaver(), c.saver);
        ASSERT_TRUE(config.ClearDefault(c.saver, &prior));
        EXPECT_EQ(config.DefaultSaver(), chosen);
        EXPECT_EQ(config.OurDefaultSaver(), "");
        // Nothing of ours is left to clear.
        const std::string givenBack = config.Text();
        EXPECT_FALSE(config.ClearDefault(c.saver));
        EXPECT_EQ(config.Text(), givenBack);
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
        {"\"L\" '/a/x.scr' /s", "/a/x.scr"},
        {"\"L\" /a/Autumn_Garden.scr /s", "/a/Autumn_Garden.scr"},
        {"\"L\" '/a/x.scr' /c", ""},
        {"\"L\" '/a/x.scr' /s /p", ""},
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
// and "/s", whatever the path holds; a plain path goes unquoted, as XScreenSaver's
// settings take the command's first word for the program.
TEST(XScreenSaverConfig, EntryRunsThePathThroughTheShell) {
    const std::string paths[] = {
        "/home/me/My Savers/Holiday.scr",
        "/home/me/it's/Night \"Sky\".scr",
        "/home/me/back\\slash/$HOME/`id`/a;b|c&d*?.scr",
        "/home/me/-dash/ünïcödé:colon.scr",
        "/home/me/.local/share/glowmere/savers/Autumn_Garden-2.scr",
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
        EXPECT_EQ(out, "<" + path + "></s>");
        const bool plain = path.find_first_not_of(
                               "abcdefghijklmnopqrstuvwxyz"
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-") == std::string::npos;
        EXPECT_EQ(command.rfind(path + " ", 0) == 0, plain) << command;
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
              "\"Beach.scr\" /a/Beach.scr /s");
}

}  // namespace
}  // namespace glowmere
