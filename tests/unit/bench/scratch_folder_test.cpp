// A benchmark's scratch folder goes with the benchmark however it ends: by its own
// return, by an exit that never destroys the session holding the folder, by an abort
// in a setup that failed, and by the signals that stop a benchmark run by hand
// (sent to its whole process group, as a terminal sends Ctrl-C).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/scratch_folder.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

enum class End { Return, ExitWithoutDestroying, Abort, Signal };

struct Case {
    const char* how;
    End end;
    int signal = 0;
};

// A stand-in benchmark in a process group of its own, with TMPDIR set to `tmp`: it
// makes a scratch folder with a file and a subfolder in it, tells its path, and ends
// as `c` says. Answers the path ("" when the stand-in never told it), once the
// stand-in has ended.
std::string RunStandIn(const std::string& tmp, const Case& c) {
    int told[2];
    if (::pipe(told) != 0)
        return "";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(told[0]);
        ::setpgid(0, 0);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Held by pointer, as a session made once for all benchmarks is.
        auto* folder = new bench::ScratchFolder("scratch-test");
        std::filesystem::create_directory(folder->path + "/pictures");
        if (!testing::WriteFileBytes(folder->path + "/pictures/photo0.jpg", "jpeg") ||
            ::write(told[1], folder->path.data(), folder->path.size()) < 0)
            ::_exit(1);
        ::close(told[1]);
        switch (c.end) {
            case End::Return:
                delete folder;
                ::_exit(0);
            case End::ExitWithoutDestroying:
                ::_exit(0);
            case End::Abort:
                std::abort();
            case End::Signal:
                for (;;)
                    ::pause();
        }
    }
    ::close(told[1]);
    std::string path;
    char buffer[4096];
    pollfd wait{told[0], POLLIN, 0};
    while (::poll(&wait, 1, testing::kHangLimitMs) == 1) {
        const ssize_t got = ::read(told[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        path.append(buffer, static_cast<size_t>(got));
    }
    ::close(told[0]);
    ::kill(-pid, path.empty() ? SIGKILL : c.signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return path;
}

bool Empty(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_empty(folder, ec) && !ec;
}

TEST(ScratchFolder, IsRemovedHoweverTheBenchmarkEnds) {
    const Case cases[] = {
        {"returns", End::Return},
        {"exits without destroying it", End::ExitWithoutDestroying},
        {"aborts", End::Abort},
        {"Ctrl-C", End::Signal, SIGINT},
        {"SIGTERM", End::Signal, SIGTERM},
        {"SIGKILL", End::Signal, SIGKILL},
    };
    for (const Case& c : cases) {
        testing::TempDir tmp;
        const std::string path = RunStandIn(tmp.path(), c);
        ASSERT_EQ(path.rfind(tmp.path() + "/scratch-test-", 0), 0u) << c.how << ": " << path;
        EXPECT_TRUE(testing::PollUntil([&] { return Empty(tmp.path()); }))
            << c.how << ": " << path << " is left";
    }
}

}  // namespace
}  // namespace glowmere
