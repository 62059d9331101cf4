#include "runtime/app/run_mode_dispatch.h"

#include <QApplication>

namespace glowmere {

int DeferredRunModes::RunMessageLoop() {
    return QApplication::exec();
}

std::unique_ptr<RunModeDispatch> CreateRunModeDispatch() {
    return std::make_unique<DeferredRunModes>();
}

}  // namespace glowmere
