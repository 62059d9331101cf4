#include "editor/services/mail_program.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "editor/document/mail_request.h"

namespace glowmere {

ChildResult RunMailProgram(const std::vector<std::string>& argv) {
    ChildWait wait;
    wait.limit = kMailProgramWait;
    if (QCoreApplication::instance() != nullptr) {
        wait.whileWaiting = [] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }
    return RunChildProcess(argv, wait);
}

}  // namespace glowmere
