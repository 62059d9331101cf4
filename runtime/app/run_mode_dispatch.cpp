/*
 * Supplies the run-mode dispatch: ShowRunModes, given a DeferredRunModes whose message loop is
 * Qt's application event loop.
 */
#include "runtime/app/run_mode_dispatch.h"

#include <QApplication>

#include "runtime/window/show_run_modes.h"

namespace glowmere {

int DeferredRunModes::RunMessageLoop() {
    // Returns the exit code passed to QApplication::exit once the loop ends.
    return QApplication::exec();
}

std::unique_ptr<RunModeDispatch> CreateRunModeDispatch() {
    return std::make_unique<ShowRunModes>(std::make_unique<DeferredRunModes>());
}

}  // namespace glowmere
