/*
 * Shows a modal QMessageBox for the runtime's message box service. The runtime's icon and button
 * values are turned into Qt's. The box is owned by `owner`, and the button that closed it is
 * mapped back to a MessageBoxAnswer.
 */
#include "runtime/app/message_box.h"

#include <QMessageBox>

namespace glowmere {

int QtMessageBoxService::Show(QWidget* owner, const std::string& text, const std::string& caption,
                              MessageBoxIcon icon, MessageBoxButtons buttons) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
        case MbIconError:
            qicon = QMessageBox::Critical;
            break;
        case MbIconQuestion:
            qicon = QMessageBox::Question;
            break;
        case MbIconInformation:
            qicon = QMessageBox::Information;
            break;
        case MbIconWarning:
            qicon = QMessageBox::Warning;
            break;
        case MbIconNone:
            break;
    }
    // Any value other than MbOkCancel or MbYesNo, MbOk included, gives a single OK button.
    QMessageBox::StandardButtons qbuttons = QMessageBox::Ok;
    if (buttons == MbOkCancel) {
        qbuttons = QMessageBox::Ok | QMessageBox::Cancel;
    } else if (buttons == MbYesNo) {
        qbuttons = QMessageBox::Yes | QMessageBox::No;
    }
    QMessageBox box(qicon, QString::fromStdString(caption), QString::fromStdString(text), qbuttons,
                    owner);
    switch (box.exec()) {
        case QMessageBox::Ok:
            return IdOk;
        case QMessageBox::Yes:
            return IdYes;
        case QMessageBox::No:
            return IdNo;
        // Any other result, Cancel among them, is reported as IdCancel.
        default:
            return IdCancel;
    }
}

}  // namespace glowmere
