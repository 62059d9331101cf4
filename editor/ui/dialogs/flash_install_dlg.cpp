/*
 * Asks whether to install the Flash Player. Yes shows an information box through the dialog
 * service saying no installer exists, then closes as accepted; No closes as rejected.
 */
#include "editor/ui/dialogs/flash_install_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_strings.h"
#include "editor/ui/widgets/display_text.h"

namespace glowmere {

CFlashInstallDlg::CFlashInstallDlg(DialogService& dialogs, QWidget* owner)
    : QDialog(owner), dialogs_(dialogs) {
    setWindowTitle(QString::fromStdString(LoadEditorString(EditorString::FlashInstallCaption)));
    auto* text = new QLabel(DisplayText(LoadEditorString(EditorString::FlashInstallText)), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFlashInstallDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFlashInstallDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

void CFlashInstallDlg::OnOK() {
    MessageBoxRequest box;
    box.text = LoadEditorString(EditorString::NoFlashInstaller);
    box.caption = LoadEditorString(EditorString::NoFlashInstallerCaption);
    box.icon = BoxIcon::Information;
    box.owner = BoxOwner::MainWindow;
    // The box is owned by the main window, not this dialog, and accept() runs only after
    // MessageBox returns.
    dialogs_.MessageBox(box);
    accept();
}

}  // namespace glowmere
