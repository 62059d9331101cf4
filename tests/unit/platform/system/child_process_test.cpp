// Helper programs run from an argument list: every argument arrives as it was
// given (no shell sees it), exit codes and signals come back, a missing or
// unrunnable program is told apart, and a wait limit lets a long one run on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/stat.h>

#include "platform/system/child_process.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using std::chrono::milliseconds;
using testing::ReadFileBytes;
using testing::TempDir;

std::string WriteScript(const TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.Write(name, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(ChildProcess, ArgumentsArriveExactlyAsGiven) {
    TempDir dir;
    const std::string record = dir.File("args");
    // Each argument on its own NUL-terminated record, so any byte in it shows.
    const std::string script = WriteScript(
        dir, "record", "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record + "'\n");
    const std::vector<std::string> args = {"two words",
                                           "it's \"quoted\"",
                                           "$(touch " + dir.File("pwned") + ")",
                                           "; touch " + dir.File("pwned"),
                                           "`id`",
                                           "*",
                                           "line\nbreak",
                                           "--subject",
                                           ""};
    std::vector<std::string> argv = {script};
    argv.insert(argv.end(), args.begin(), args.end());

    const ChildResult result = RunChildProcess(argv);
    ASSERT_EQ(result.status, ChildStatus::Exited);
    EXPECT_EQ(result.exitCode, 0);
    std::string expected;
    for (const std::string& a : args) {
        expected += a + '\0';
    }
    EXPECT_EQ(ReadFileBytes(record), expected);
    EXPECT_FALSE(testing::FileExists(dir.File("pwned")));
}

TEST(ChildProcess, HowItEndedTable) {
    TempDir dir;
    const std::string notExecutable = dir.Write("plain", "#!/bin/sh\nexit 0\n");
    ::chmod(notExecutable.c_str(), 0644);
    const struct {
        const char* name;
        std::vector<std::string> argv;
        ChildStatus status;
        int exitCode;
    } cases[] = {
        {"success", {WriteScript(dir, "ok", "exit 0\n")}, ChildStatus::Exited, 0},
        {"failure code", {WriteScript(dir, "four", "exit 4\n")}, ChildStatus::Exited, 4},
        {"killed", {WriteScript(dir, "killed", "kill -TERM $$\n")}, ChildStatus::Exited, 128 + 15},
        {"not on PATH", {"glowmere-no-such-program"}, ChildStatus::NotFound, -1},
        {"no such file", {dir.File("missing")}, ChildStatus::NotFound, -1},
        {"not executable", {notExecutable}, ChildStatus::CannotStart, -1},
        {"empty", {}, ChildStatus::NotFound, -1},
    };
    for (const auto& c : cases) {
        const ChildResult result = RunChildProcess(c.argv);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
    }
}

TEST(ChildProcess, IgnoredSignalsAreNotPassedOn) {
    TempDir dir;
    const std::string script = WriteScript(dir, "pipe", "kill -PIPE $$\nexit 0\n");
    struct sigaction old {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    const ChildResult result = RunChildProcess({script});
    ::sigaction(SIGPIPE, &old, nullptr);
    EXPECT_EQ(result.status, ChildStatus::Exited);
    EXPECT_EQ(result.exitCode, 128 + SIGPIPE);
}

TEST(ChildProcess, WaitsWhileCallingBackAndStopsAtTheLimit) {
    TempDir dir;
    // The first child ends only once the wait has called back.
    const std::string calledBack = dir.File("called back");
    std::atomic<int> calls = 0;
    ChildWait wait;
    wait.whileWaiting = [&] {
        if (calls++ == 0)
            dir.Write("called back", "");
    };
    const ChildResult quick = RunChildProcess(
        {WriteScript(dir, "short", testing::ShellWaitForFile(calledBack) + "exit 7\n")}, wait);
    EXPECT_EQ(quick.status, ChildStatus::Exited);
    EXPECT_EQ(quick.exitCode, 7);

    // The second runs until the test lets it go, long after the wait's limit.
    const std::string go = dir.File("go"), mark = dir.File("finished");
    wait.limit = milliseconds(200);
    const auto start = std::chrono::steady_clock::now();
    const ChildResult slow = RunChildProcess(
        {WriteScript(dir, "long", testing::ShellWaitForFile(go) + "touch '" + mark + "'\n")}, wait);
    EXPECT_EQ(slow.status, ChildStatus::StillRunning);
    EXPECT_GE(std::chrono::steady_clock::now() - start, wait.limit);
    EXPECT_FALSE(testing::FileExists(mark));
    // It was left to run, not stopped.
    dir.Write("go", "");
    EXPECT_TRUE(testing::PollUntil([&] { return testing::FileExists(mark); }));
}

}  // namespace
}  // namespace glowmere
