/*
 * The defaults block the caller: long work runs on a new thread that is joined at once, the child
 * runs directly, and both preview hooks do nothing.
 */
#include "editor/commands/command_window.h"

#include <thread>

namespace glowmere {

void CommandWindow::RunLongWork(CommandProgress&, const std::function<void()>& work) {
    std::thread worker(work);
    worker.join();
}

ChildResult CommandWindow::RunAndWait(const std::vector<std::string>& argv) {
    return RunChildProcess(argv);
}

void CommandWindow::PausePreviews(bool) {}

void CommandWindow::ResumePreviews() {}

}  // namespace glowmere
