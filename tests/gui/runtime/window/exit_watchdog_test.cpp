// The exit watchdog: it acts only once armed, never before its time, and only if it
// is still there when its time is up; SIGTERM arms it even while the UI thread
// cannot answer. How soon after its time it acts is for the benchmarks to tell.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "runtime/archive/temp_folder.h"
#include "runtime/window/exit_watchdog.h"
#include "runtime/window/termination_watcher.h"
#include "tests/support/poll_until.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::PollUntil;

// What the watchdog did, in place of ending the test program.
struct Acted {
    std::atomic<int> times{0};
    std::atomic<Clock::rep> at{0};
    ExitWatchdog::Action Record() {
        return [this] {
            at = Clock::now().time_since_epoch().count();
            ++times;
        };
    }
    milliseconds Since(Clock::time_point start) const {
        return std::chrono::duration_cast<milliseconds>(
            Clock::time_point(Clock::duration(at.load())) - start);
    }
};

TEST(ExitWatchdogTest, ActsOnceItsTimeIsUpAfterItWasArmed) {
    Acted acted;
    ExitWatchdog watchdog(milliseconds(150), acted.Record());
    ASSERT_TRUE(watchdog.Watching());
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_EQ(acted.times, 0) << "not armed yet";
    const auto start = Clock::now();
    ExitWatchdog::Arm();
    ExitWatchdog::Arm();  // a second arm neither restarts the count nor acts twice
    ASSERT_TRUE(PollUntil([&] { return acted.times != 0; }));
    EXPECT_GE(acted.Since(start), milliseconds(150)) << "never before its time";
    std::this_thread::sleep_for(milliseconds(150));
    EXPECT_EQ(acted.times, 1);
}

TEST(ExitWatchdogTest, AProgramThatEndsInTimeIsLeftAlone) {
    Acted acted;
    {
        // Ending before the limit wakes the watchdog: it goes without waiting the
        // limit out and without acting.
        ExitWatchdog watchdog(testing::kHangLimit * 10, acted.Record());
        ExitWatchdog::Arm();
        std::this_thread::sleep_for(milliseconds(50));
    }
    ExitWatchdog::Arm();  // no watchdog any more: nothing to arm
    EXPECT_EQ(acted.times, 0);
}

// A program the watchdog has to end still ends with its own result (an install that
// failed reports -1, which the system sees as 255), and without its private folder.
TEST(ExitWatchdogTest, AProgramItEndsEndsWithItsOwnResultAndWithoutItsFolder) {
    testing::TempDir dir;
    const std::string record = dir.File("folder");
    EXPECT_EXIT(
        {
            testing::WriteFileBytes(record, PrivateTempFolder());
            ExitWatchdog watchdog(milliseconds(100));
            ExitWatchdog::SetExitCode(-1);
            ExitWatchdog::Arm();
            for (;;)  // a close that never ends
                std::this_thread::sleep_for(milliseconds(100));
        },
        ::testing::ExitedWithCode(255), "");
    const std::string folder = testing::ReadFileBytes(record);
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(testing::FileExists(folder));
}

TEST(ExitWatchdogTest, SigtermArmsItWhileTheUiThreadIsBusy) {
    testing::EnsureQApplication();
    Acted acted;
    ExitWatchdog watchdog(milliseconds(200), acted.Record());
    int closes = 0;
    TerminationWatcher watcher([&] { ++closes; });
    ASSERT_TRUE(watcher.Active());
    const auto start = Clock::now();
    ::raise(SIGTERM);
    // This thread is the UI thread, and it does not look at its events meanwhile.
    ASSERT_TRUE(PollUntil([&] { return acted.times != 0; }))
        << "the watchdog waited for the busy UI thread";
    EXPECT_EQ(closes, 0);
    EXPECT_GE(acted.Since(start), milliseconds(200));
    // Once free, the UI thread still gets its clean close.
    EXPECT_TRUE(PollUntil([&] {
        QCoreApplication::processEvents();
        return closes != 0;
    }));
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace glowmere
