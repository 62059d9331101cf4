// A saver file started as a process of its own on a given X display, as the
// desktop starts one, and stopped with SIGTERM, for the benchmarks that watch a
// whole show.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process_stats.h"

extern char** environ;

namespace glowmere::bench {

// This program's environment with the display, the Qt platform and the temporary
// folder replaced and `extraEnv` ("NAME=value") added: what a show, or a program
// it is compared with, runs in.
inline std::vector<std::string> ShowEnvironment(const std::string& display, const std::string& tmp,
                                                const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        if (s.rfind("DISPLAY=", 0) == 0 || s.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            s.rfind("TMPDIR=", 0) == 0 || s.rfind("XSCREENSAVER_WINDOW=", 0) == 0 ||
            s.rfind("GLOWMERE_AUDIO_OUTPUT=", 0) == 0)
            continue;
        envStrings.push_back(s);
    }
    envStrings.push_back("DISPLAY=" + display);
    envStrings.push_back("QT_QPA_PLATFORM=xcb");
    envStrings.push_back("TMPDIR=" + tmp);
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    return envStrings;
}

// Starts `args` (args[0] a path, or a name looked up on PATH) in `env` without
// waiting for it; its pid, or -1.
inline pid_t StartProcess(std::vector<std::string> args, std::vector<std::string> env) {
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Runs the saver at `path` with the one argument `mode` ("/s", "/t") in the
// environment of ShowEnvironment.
inline pid_t StartSaver(const std::string& path, const std::string& mode,
                        const std::string& display, const std::string& tmp,
                        const std::vector<std::string>& extraEnv = {}) {
    return StartProcess({path, mode}, ShowEnvironment(display, tmp, extraEnv));
}

// SIGTERM, then the exit code (128 + the signal when a signal ended it).
inline int StopSaver(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// User plus system time of the process, in seconds; negative when it is gone.
inline double CpuSeconds(pid_t pid) {
    const long ms = glowmere::testing::ProcessCpuMs(pid);
    return ms < 0 ? -1 : static_cast<double>(ms) / 1000.0;
}

inline void SleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The process's processor time while `during` runs (it watches the show, or only
// waits), as a share of one core in per cent; negative when the process is gone.
template <typename During>
inline double CpuShareDuring(pid_t pid, During during) {
    const double c0 = CpuSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    during();
    const double c1 = CpuSeconds(pid);
    const double span =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return c0 < 0 || c1 < 0 ? -1 : 100.0 * (c1 - c0) / span;
}

// The process's processor time over the next `seconds`, as a share of one core in
// per cent; negative when the process is gone.
inline double CpuShare(pid_t pid, double seconds) {
    return CpuShareDuring(pid, [seconds] { SleepSeconds(seconds); });
}

}  // namespace glowmere::bench
