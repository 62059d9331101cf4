/*
 * A non-modal dialog base that swallows F1 as a shortcut override so no help is requested; every
 * other event goes on to QDialog.
 */
#include "editor/ui/dialogs/modeless_dlg.h"

#include <QEvent>
#include <QKeyEvent>

namespace glowmere {

CModelessDlg::CModelessDlg(QWidget* owner) : QDialog(owner) {
    setModal(false);
}

bool CModelessDlg::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

}  // namespace glowmere
