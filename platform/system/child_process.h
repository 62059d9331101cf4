// Starting a helper program (the desktop's mail command and the like) straight from
// an argument list, never through a shell, and waiting for it to end.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace glowmere {

enum class ChildStatus {
    Exited,        // it ran and ended; exitCode holds its code
    NotFound,      // no such program on the search path
    CannotStart,   // found, but it could not be run (not executable, bad format ...)
    StillRunning,  // still going when the wait limit passed; it is left to run
};

struct ChildResult {
    ChildStatus status = ChildStatus::CannotStart;
    // Exited: the program's exit code, or 128 plus the signal that ended it.
    int exitCode = -1;
};

struct ChildWait {
    // Called again and again while the program runs (every few milliseconds), so a
    // window can keep painting; may be empty.
    std::function<void()> whileWaiting;
    // How long to wait at most; negative waits for the end however long it takes.
    std::chrono::milliseconds limit{-1};
};

// Runs argv[0], looked up on PATH when it holds no '/', with the arguments that
// follow, the caller's environment and all signals at their defaults.
ChildResult RunChildProcess(const std::vector<std::string>& argv, const ChildWait& wait = {});

}  // namespace glowmere
