// The desktop's screen saver on a real ~/.xscreensaver in a temporary home: set,
// read and clear round trips, and a user's file never damaged or lost on the way.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/desktop_screen_saver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

const std::string kSaver = "/h/savers/Holiday Screen Saver.scr";

const std::string kUserFile =
    "# my settings\n"
    "timeout:\t0:03:00\n"
    "mode:\t\trandom\n"
    "programs:\t\\\n"
    "\t\tmaze -root \\n\\\n"
    "\n";

std::set<std::string> FolderNames(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") {
                names.insert(n);
            }
        }
        ::closedir(d);
    }
    return names;
}

std::string DosLineEnds(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

using DesktopScreenSaver = TempHome;

TEST_F(DesktopScreenSaver, SetReadClearRoundTrip) {
    const std::string file = home + "/.xscreensaver";
    EXPECT_EQ(ScreenSaverConfigPath(), file);
    std::string saver = "stale";
    ASSERT_EQ(ReadDefaultScreenSaver(saver), ScreenSaverResult::Ok);  // no file yet
    EXPECT_EQ(saver, "");

    ASSERT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::Ok);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_NE(ReadFileBytes(file).find("timeout:\t0:10:00\n"), std::string::npos);
    ASSERT_EQ(ReadDefaultScreenSaver(saver), ScreenSaverResult::Ok);
    EXPECT_EQ(saver, kSaver);

    // Another saver's uninstall leaves the file alone: same bytes, same file.
    const std::string before = ReadFileBytes(file);
    ASSERT_EQ(ClearDefaultScreenSaver("/h/savers/Other.scr"), ScreenSaverResult::Ok);
    struct stat after;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, st.st_ino);
    EXPECT_EQ(ReadFileBytes(file), before);

    ASSERT_EQ(ClearDefaultScreenSaver(kSaver), ScreenSaverResult::Ok);
    ASSERT_EQ(ReadDefaultScreenSaver(saver), ScreenSaverResult::Ok);
    EXPECT_EQ(saver, "");
    // The file the saver made goes with it, and so does what it remembered.
    EXPECT_TRUE(FolderNames(home).empty());
    EXPECT_TRUE(FolderNames(config).empty());
}

TEST_F(DesktopScreenSaver, TheUninstallationGivesBackTheChoiceFoundFirst) {
    const std::string file = home + "/.xscreensaver";
    const std::string other = "/h/savers/Other.scr";
    ASSERT_TRUE(WriteFileBytes(file, kUserFile));

    // Set twice, and another of our savers in between: each uninstallation gives
    // back what its saver replaced, the first one's the user's random mode.
    ASSERT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::Ok);
    ASSERT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::Ok);
    const std::string holiday = ReadFileBytes(file);
    ASSERT_EQ(SetDefaultScreenSaver(other, "Other"), ScreenSaverResult::Ok);
    EXPECT_NE(ReadFileBytes(PriorChoicesPath()).find(other), std::string::npos);

    ASSERT_EQ(ClearDefaultScreenSaver(other), ScreenSaverResult::Ok);
    EXPECT_EQ(ReadFileBytes(file), holiday);
    ASSERT_EQ(ClearDefaultScreenSaver(kSaver), ScreenSaverResult::Ok);
    EXPECT_EQ(ReadFileBytes(file), kUserFile);
    EXPECT_TRUE(FolderNames(config).empty());

    // A saver that moved keeps the choice from before it was first set.
    const std::string moved = "/h/savers/Holiday_Screen_Saver.scr";
    ASSERT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::Ok);
    ASSERT_EQ(SetDefaultScreenSaver(moved, "Holiday", {kSaver}), ScreenSaverResult::Ok);
    ASSERT_EQ(ClearDefaultScreenSaver(moved), ScreenSaverResult::Ok);
    EXPECT_EQ(ReadFileBytes(file), kUserFile);

    // Without a remembered choice (set by an earlier version): the screen goes dark.
    ASSERT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::Ok);
    ASSERT_TRUE(WriteFileBytes(PriorChoicesPath(), "not a line of ours\n"));
    ASSERT_EQ(ClearDefaultScreenSaver(kSaver), ScreenSaverResult::Ok);
    EXPECT_NE(ReadFileBytes(file).find("mode:\t\tblank\n"), std::string::npos);

    // The user's own program that runs the saver's file alone only reads like the
    // saver: it is the choice remembered, and given back.
    const std::string plain = "/h/savers/Plain.scr";
    const std::string own =
        "mode:\t\tone\nselected:\t0\nprograms:\t\\\n\t\t\"Mine\" " + plain + " \\n\\\n\n";
    ASSERT_TRUE(WriteFileBytes(file, own));
    ASSERT_EQ(SetDefaultScreenSaver(plain, "Plain"), ScreenSaverResult::Ok);
    ASSERT_EQ(ClearDefaultScreenSaver(plain), ScreenSaverResult::Ok);
    EXPECT_EQ(ReadFileBytes(file), own);
}

// The remembered choices sit in a file of their own, which anything may have
// written since: a mode or selection that XScreenSaver would not write is not given
// back, and the uninstallation does as if nothing had been remembered.
TEST_F(DesktopScreenSaver, TheUninstallationGivesBackOnlyAChoiceXScreenSaverWrites) {
    const std::string file = home + "/.xscreensaver";
    // The user's file with a mode and, unless null, a selection.
    const auto userFile = [](const std::string& mode, const char* selected) {
        return "# my settings\ntimeout:\t0:03:00\nmode:\t\t" + mode + "\n" +
               (selected != nullptr ? "selected:\t" + std::string(selected) + "\n" : "") +
               "programs:\t\\\n\t\tmaze -root \\n\\\n\n";
    };
    const std::string before = userFile("random", "-1");
    const auto setAndClear = [&](const std::string* record) {
        EXPECT_TRUE(WriteFileBytes(file, before));
        EXPECT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::Ok);
        if (record != nullptr) {
            EXPECT_TRUE(WriteFileBytes(PriorChoicesPath(), kSaver + "\t" + *record + "\t\t\n"));
        } else {
            EXPECT_EQ(::unlink(PriorChoicesPath().c_str()), 0);
        }
        EXPECT_EQ(ClearDefaultScreenSaver(kSaver), ScreenSaverResult::Ok);
        EXPECT_FALSE(FileExists(PriorChoicesPath()));  // forgotten either way
        return ReadFileBytes(file);
    };
    const std::string nothingRemembered = setAndClear(nullptr);
    ASSERT_NE(nothingRemembered.find("mode:\t\tblank\n"), std::string::npos) << nothingRemembered;

    const struct {
        const char* name;
        std::string record;    // the mode and selection fields as the file keeps them
        const char* mode;      // what comes back; null: as if nothing had been remembered
        const char* selected;  // null: no selection line
    } cases[] = {
        {"random, as the user had it", "=random\t=-1", "random", "-1"},
        {"off", "=off\t=0", "off", "0"},
        {"blank", "=blank\t=-1", "blank", "-1"},
        {"random-same", "=random-same\t=2147483647", "random-same", "2147483647"},
        {"no selection line", "=random\t-", "random", nullptr},
        {"a programs line in the mode", "=random\\nprograms:\\tevil-program -root\\n\t=3", nullptr,
         nullptr},
        {"a lock line in the selection", "=random\t=3\\nlock:\\tTrue", nullptr, nullptr},
        {"a carriage return", "=random\\r\t=3", nullptr, nullptr},
        {"5 MB of mode", "=random" + std::string(5 << 20, 'm') + "\t=3", nullptr, nullptr},
        {"26 digits", "=random\t=12345678901234567890123456", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string after = setAndClear(&c.record);
        const std::string expected =
            c.mode != nullptr ? userFile(c.mode, c.selected) : nothingRemembered;
        // Compared whole, shown in part: a huge value is no help in the message.
        EXPECT_TRUE(after == expected) << after.substr(0, 200) << "\nwanted:\n" << expected;
    }
}

// The user edited the file by hand after Set as default, or wrote it with DOS line
// ends before. Where XScreenSaver still reads the saver's entry, the uninstallation
// takes it out and gives back what it can of the choice, each line keeping its line
// end; where it reads the entry no more, the file and the remembered choice stay as
// they are, and the uninstallation hears that the file may still name the saver.
TEST_F(DesktopScreenSaver, TheUninstallationAfterTheUserEditedTheFile) {
    const std::string file = home + "/.xscreensaver";
    const std::string dosOneLine =
        "timeout:\t0:03:00\r\nmode:\t\trandom\r\nselected:\t-1\r\n"
        "programs:\tmaze -root \\n xflame -root\r\n";
    const struct {
        const char* name;
        std::string before;  // the user's file before Set as default
        std::string (*edit)(const std::string&);
        ScreenSaverResult result;
        std::string after;  // "" for the edited file's very bytes
    } cases[] = {
        // XScreenSaver reads the last mode line: the saver no longer runs, but its
        // entry is still in the list, and still selected.
        {"a second mode line at the end", kUserFile,
         [](const std::string& text) { return text + "mode:\t\toff\n"; }, ScreenSaverResult::Ok,
         "# my settings\ntimeout:\t0:03:00\nmode:\t\tone\nprograms:\t\\\n"
         "\t\tmaze -root \\n\\\n\nmode:\t\toff\n"},
        // XScreenSaver takes the carriage return for a blank; the separator our entry
        // needed stays with the program before it.
        {"DOS line ends from the start, the list on one line", dosOneLine,
         [](const std::string& text) { return text; }, ScreenSaverResult::Ok,
         "timeout:\t0:03:00\r\nmode:\t\trandom\r\nselected:\t-1\r\n"
         "programs:\tmaze -root \\n xflame -root\\n\r\n"},
        // The list is cut off after its first line: the saver's entry goes before the
        // cut, on lines of its own, and leaves the user's lines as they were.
        {"DOS line ends from the start, the list continued", DosLineEnds(kUserFile),
         [](const std::string& text) { return text; }, ScreenSaverResult::Ok,
         DosLineEnds(kUserFile)},
        // A backslash before a DOS line end joins no line: the lines of the list are
        // ones XScreenSaver cannot parse.
        {"DOS line ends throughout", kUserFile, DosLineEnds, ScreenSaverResult::CannotRead, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(file, c.before));
        ASSERT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::Ok);
        const std::string remembered = ReadFileBytes(PriorChoicesPath());
        const std::string edited = c.edit(ReadFileBytes(file));
        ASSERT_TRUE(WriteFileBytes(file, edited));
        EXPECT_EQ(ClearDefaultScreenSaver(kSaver), c.result);
        EXPECT_EQ(ReadFileBytes(file), c.after.empty() ? edited : c.after);
        if (c.result == ScreenSaverResult::Ok) {
            EXPECT_FALSE(FileExists(PriorChoicesPath()));
        } else {
            EXPECT_EQ(ReadFileBytes(PriorChoicesPath()), remembered);
            ASSERT_EQ(::unlink(PriorChoicesPath().c_str()), 0);
        }
    }
}

TEST_F(DesktopScreenSaver, UnreadableFileIsAnErrorAndStaysAsItWas) {
    const std::string file = home + "/.xscreensaver";
    // Root reads any file, so most cases put something other than a file there.
    const struct {
        const char* name;
        bool (*make)(const std::string&);
    } cases[] = {
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
        {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"dangling link",
         [](const std::string& p) { return ::symlink("/nonexistent/x", p.c_str()) == 0; }},
        {"no read permission",
         [](const std::string& p) {
             return WriteFileBytes(p, kUserFile) && ::chmod(p.c_str(), 0) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (::geteuid() == 0 && std::string(c.name) == "no read permission") {
            continue;  // root reads it anyway
        }
        ASSERT_TRUE(c.make(file));
        struct stat before;
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        std::string saver;
        const bool dangling = S_ISLNK(before.st_mode);
        if (!dangling) {
            EXPECT_EQ(ReadDefaultScreenSaver(saver), ScreenSaverResult::CannotRead);
            EXPECT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::CannotRead);
            EXPECT_EQ(ClearDefaultScreenSaver(kSaver), ScreenSaverResult::CannotRead);
        } else {
            // A link to nothing reads as no file, but is never replaced by one.
            EXPECT_EQ(ReadDefaultScreenSaver(saver), ScreenSaverResult::Ok);
            EXPECT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::CannotWrite);
        }
        struct stat after;
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(FolderNames(home), std::set<std::string>{".xscreensaver"});
        ASSERT_TRUE(::unlink(file.c_str()) == 0 || ::rmdir(file.c_str()) == 0);
    }
}

TEST_F(DesktopScreenSaver, ReplaceIsAtomicAndKeepsPermissionsAndOwner) {
    const std::string file = home + "/.xscreensaver";
    ASSERT_TRUE(WriteFileBytes(file, kUserFile));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    struct stat before;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // A reader that opened the old file keeps reading all of the old file.
    const int reader = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    ASSERT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::Ok);

    std::string old(4096, '\0');
    old.resize(static_cast<size_t>(::read(reader, old.data(), old.size())));
    ::close(reader);
    EXPECT_EQ(old, kUserFile);
    struct stat after;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed into place
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(after.st_uid, 65534u);
        EXPECT_EQ(after.st_gid, 65534u);
    }
    const std::string now = ReadFileBytes(file);
    EXPECT_EQ(now.rfind("# my settings\ntimeout:\t0:03:00\nmode:\t\tone\n", 0), 0u) << now;
    EXPECT_EQ(FolderNames(home), std::set<std::string>{".xscreensaver"});
}

TEST_F(DesktopScreenSaver, LinkedFileStaysALink) {
    const std::string file = home + "/.xscreensaver";
    ASSERT_EQ(::mkdir((home + "/dotfiles").c_str(), 0700), 0);
    const std::string target = home + "/dotfiles/xscreensaver";
    ASSERT_TRUE(WriteFileBytes(target, kUserFile));
    ASSERT_EQ(::symlink("dotfiles/xscreensaver", file.c_str()), 0);

    ASSERT_EQ(SetDefaultScreenSaver(kSaver, "Holiday"), ScreenSaverResult::Ok);
    struct stat st;
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::string saver;
    ASSERT_EQ(ReadDefaultScreenSaver(saver), ScreenSaverResult::Ok);
    EXPECT_EQ(saver, kSaver);
    EXPECT_NE(ReadFileBytes(target).find("Holiday"), std::string::npos);
}

TEST_F(DesktopScreenSaver, BadPathWritesNothing) {
    EXPECT_EQ(SetDefaultScreenSaver("relative.scr", "x"), ScreenSaverResult::BadPath);
    EXPECT_TRUE(FolderNames(home).empty());
}

}  // namespace
}  // namespace glowmere
