/*
 * Shows the runtime's message boxes as modal QMessageBoxes owned by the widget given at
 * construction. The icon and button choices are turned into Qt's, the text is shown as plain text,
 * and the button that closed the box is mapped back to a MessageBoxAnswer. Callers never pass an
 * owner themselves, so every box from one service has the same owner.
 */
#include "runtime/app/qt_message_box_service.h"

#include <QMessageBox>

namespace glowmere {

int QtMessageBoxService::Show(const std::string& text, const std::string& caption,
                              MessageBoxIcon icon, MessageBoxButtons buttons) {
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
        case MbIconError:
            qtIcon = QMessageBox::Critical;
            break;
        case MbIconQuestion:
            qtIcon = QMessageBox::Question;
            break;
        case MbIconInformation:
            qtIcon = QMessageBox::Information;
            break;
        case MbIconWarning:
            qtIcon = QMessageBox::Warning;
            break;
        case MbIconNone:
            break;
    }
    // Any value other than MbOkCancel or MbYesNo, MbOk included, gives a single OK button.
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    if (buttons == MbOkCancel) {
        qtButtons = QMessageBox::Ok | QMessageBox::Cancel;
    } else if (buttons == MbYesNo) {
        qtButtons = QMessageBox::Yes | QMessageBox::No;
    }
    // A null owner_ gives a box with no parent window.
    QMessageBox box(qtIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    qtButtons, owner_);
    // Paths and names in a box are shown as written, never read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
        case QMessageBox::Ok:
            return IdOk;
        case QMessageBox::Yes:
            return IdYes;
        case QMessageBox::No:
            return IdNo;
        default:
            // Any other result, Cancel among them, is reported as IdCancel.
            return IdCancel;
    }
}

}  // namespace glowmere
