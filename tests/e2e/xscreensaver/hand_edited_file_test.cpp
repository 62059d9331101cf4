// A ~/.xscreensaver edited by hand, read by XScreenSaver itself: the program it runs
// when the screen blanks is the one our layer reads as the default, with DOS line
// ends and with a second mode line. Where a DOS line end cuts our entry off the
// list, or a later programs line replaces the one holding it, XScreenSaver runs
// something else, and the uninstallation must know that it cannot take that entry
// out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/system/desktop_screen_saver.h"
#include "platform/system/xscreensaver_config.h"
#include "tests/e2e/xscreensaver/xscreensaver_test.h"
#include "tests/support/poll_until.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::ScopedEnv;
using testing::WriteFileBytes;

// The commands XScreenSaver's verbose log says it started on the screen, in order:
// '... forked "COMMAND" in pid N on window 0x...'.
std::vector<std::string> StartedCommands(const std::string& log) {
    std::vector<std::string> commands;
    const std::string open = "forked \"";
    const std::string close = "\" in pid ";
    for (size_t at = 0; at < log.size();) {
        const size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        at = end + 1;
        const size_t from = line.find(open);
        const size_t to = line.rfind(close);
        if (from != std::string::npos && to != std::string::npos && to > from &&
            line.find(" on window ", to) != std::string::npos) {
            commands.push_back(line.substr(from + open.size(), to - from - open.size()));
        }
    }
    return commands;
}

using XScreenSaverHandEdited = testing::XScreenSaverTest;

TEST_F(XScreenSaverHandEdited, XScreenSaverRunsWhatWeReadAsTheDefault) {
    std::string error;
    // One of our savers, as a stand-in that only waits.
    const std::string saver = session.Home() + "/Holiday.scr";
    ASSERT_TRUE(WriteFileBytes(saver, "#!/bin/sh\nexec sleep 600\n"));
    ASSERT_EQ(::chmod(saver.c_str(), 0755), 0);
    const std::string ours = "\"Holiday\" " + saver + " /s";
    // Verbose, so that the log names what runs; no fade, so that it runs at once.
    const std::string head = "fade:\tFalse\nlock:\tFalse\nverbose:\tTrue\n";
    const struct {
        const char* name;
        std::string text;
        std::string runs;  // as our layer reads the default; "": none, XScreenSaver picks
    } cases[] = {
        {"DOS line ends, the list on one line",
         head + "mode:\t\tone\r\nselected:\t1\r\nprograms:\tsleep 601 \\n " + ours + "\r\n", saver},
        {"the last of two mode lines counts",
         head + "mode:\t\tblank\nselected:\t1\nprograms:\t\\\n\tsleep 602 \\n\\\n\t" + ours +
             " \\n\\\n\nmode:\t\tone\n",
         saver},
        {"the last of two programs lines counts",
         head + "mode:\t\tone\nselected:\t0\nprograms:\t" + ours + "\nprograms:\tsleep 604\n",
         "sleep 604"},
        {"a backslash before a DOS line end joins nothing",
         head + "mode:\t\tone\r\nselected:\t1\r\nprograms:\t\\\r\n\tsleep 603 \\n\\\r\n\t" + ours +
             " \\n\\\r\n\r\n",
         ""},
    };
    const std::string config = session.Home() + "/.xscreensaver";
    ASSERT_TRUE(WriteFileBytes(config, head));
    ASSERT_TRUE(session.OwnHome());
    ASSERT_TRUE(session.StartDaemon(xvfb.display(), &error)) << error;
    size_t started = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(config, c.text));
        std::string chosen;
        {
            const ScopedEnv home("HOME", session.Home().c_str());
            ASSERT_EQ(ReadDefaultScreenSaver(chosen), ScreenSaverResult::Ok);
        }
        EXPECT_EQ(chosen, c.runs);
        EXPECT_EQ(XScreenSaverConfig(c.text).HasUnreadEntry(saver), c.runs != saver);

        ASSERT_TRUE(session.Activate(&error)) << error;
        std::vector<std::string> commands;
        ASSERT_TRUE(testing::PollUntil(
            [&] { return (commands = StartedCommands(session.DaemonLog())).size() > started; },
            std::chrono::milliseconds(testing::kXScreenSaverLimitMs)))
            << session.DaemonLog();
        started = commands.size();
        if (c.runs == saver) {
            EXPECT_EQ(commands.back(), saver + " /s");
        } else if (!c.runs.empty()) {
            EXPECT_EQ(commands.back(), c.runs);
        } else {
            EXPECT_NE(commands.back(), saver + " /s");
        }
        ASSERT_EQ(session.RunAsUser({"xscreensaver-command", "-deactivate"}), 0)
            << session.DaemonLog();
    }
}

}  // namespace
}  // namespace glowmere
