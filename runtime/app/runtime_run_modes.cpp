#include "runtime/app/runtime_run_modes.h"

#include "runtime/app/saver_app.h"

namespace glowmere {

void RuntimeRunModes::UninstallSaver(CSaverApp& /*app*/) {}

void RuntimeRunModes::ShowInfoDialog(CSaverApp& /*app*/, uint64_t /*parent*/,
                                     const std::string& /*ownShortPath*/) {}

bool RuntimeRunModes::CreatePreviewWindow(CSaverApp& app, uint64_t parent) {
    return shows_.CreatePreviewWindow(app.MakeShowInputs(), parent);
}

bool RuntimeRunModes::CreateSaverWindow(CSaverApp& app) {
    return shows_.CreateSaverWindow(app.MakeShowInputs());
}

int RuntimeRunModes::RunMessageLoop() {
    return shows_.RunMessageLoop();
}

}  // namespace glowmere
