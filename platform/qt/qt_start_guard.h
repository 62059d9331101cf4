// Qt's start watched for the faults the display check cannot see ahead: a platform
// plugin that is there but needs a device this machine lacks (eglfs, linuxfb), an
// X server that refuses the connection a moment after it took the check's, no
// screen to put a window on. Qt ends the program with an abort and a word about
// reinstalling it; while the guard stands, its fatal message ends the program with
// one line of ours and exit code 1 instead.
#pragma once

#include <functional>
#include <string>

namespace glowmere {

class QtStartGuard {
  public:
    // `line` makes the whole line to write (with the program's name and its end)
    // from the first line of what Qt said last before it gave up, when anything.
    explicit QtStartGuard(std::function<std::string(const std::string& qtWords)> line);
    // Lifts the guard, should it still stand.
    ~QtStartGuard();
    QtStartGuard(const QtStartGuard&) = delete;
    QtStartGuard& operator=(const QtStartGuard&) = delete;

    // The program has started: Qt's messages held back meanwhile are passed on, in
    // their order, and a fatal one is Qt's own business again.
    void Lift();

    // Lifts the guard once the application's event loop first turns, when the
    // program's first windows have been made.
    void LiftOnceRunning();
};

}  // namespace glowmere
