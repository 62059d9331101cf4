/*
 * Runs the mail command with the kMailProgramWait limit: beside the event loop when a Qt
 * application exists, and directly on this thread otherwise.
 */
#include "editor/services/mail_program.h"

#include <QCoreApplication>

#include "editor/document/mail_request.h"
#include "editor/services/beside_event_loop.h"

namespace glowmere {

ChildResult RunMailProgram(const std::vector<std::string>& argv) {
    ChildWait wait;
    wait.limit = kMailProgramWait;
    if (QCoreApplication::instance() == nullptr)
        return RunChildProcess(argv, wait);
    ChildResult result;
    RunBesideEventLoop([&] { result = RunChildProcess(argv, wait); });
    return result;
}

}  // namespace glowmere
