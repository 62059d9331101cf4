/*
 * Carries out each run mode for the application. Uninstallation and the information dialog are
 * handled here through the application's message boxes. Preview, saver and message-loop requests
 * go straight to the held show windows, which are built from the inputs the application makes. A
 * parent id that names a measurable X11 window becomes the dialog's transient owner.
 */
#include "runtime/app/runtime_run_modes.h"

#include <QWindow>

#include "runtime/app/install_dlg.h"
#include "runtime/app/saver_about_dlg.h"
#include "runtime/app/saver_app.h"
#include "platform/qt/x11_window_query.h"

namespace glowmere {

void RuntimeRunModes::UninstallSaver(CSaverApp& app) {
    // Started from the menu's entry: there is no window the last box belongs to.
    ::glowmere::UninstallSaver(app.Boxes(), app.Boxes());
}

bool RuntimeRunModes::RunInstallDialog(CSaverApp& app, InstallDlgFields& dialog) {
    CInstallDlg window(dialog, app.Boxes());
    return window.exec() == QDialog::Accepted;
}

void RuntimeRunModes::ShowInfoDialog(CSaverApp& app, const SaverAboutFields& dialog,
                                     uint64_t parent) {
    CSaverAboutDlg window(dialog, app.Boxes());
    // A window named on the command line owns the dialog, when it exists.
    std::unique_ptr<QWindow> owner;
    int width = 0, height = 0;
    // The size query succeeds only for an existing window, so it is the check made before wrapping
    // the id; an id of zero skips ownership.
    if (parent != 0 && X11WindowQuery().ClientSize(parent, width, height)) {
        owner.reset(QWindow::fromWinId(static_cast<WId>(parent)));
        // Asking for winId creates the dialog's native window, so windowHandle is non-null and the
        // transient parent can be set before exec.
        window.winId();
        if (owner && window.windowHandle() != nullptr) {
            window.windowHandle()->setTransientParent(owner.get());
        }
    }
    // The owner pointer lives until after exec returns, so the wrapper the dialog is transient for
    // stays valid while the dialog is shown.
    window.exec();
}

bool RuntimeRunModes::CreatePreviewWindow(CSaverApp& app, uint64_t parent) {
    return shows_.CreatePreviewWindow(app.MakeShowInputs(), parent);
}

bool RuntimeRunModes::CreateSaverWindow(CSaverApp& app, uint64_t desktopWindow) {
    return shows_.CreateSaverWindow(app.MakeShowInputs(), desktopWindow);
}

int RuntimeRunModes::RunMessageLoop() {
    return shows_.RunMessageLoop();
}

}  // namespace glowmere
