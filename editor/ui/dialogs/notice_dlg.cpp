/*
 * Builds a warning box with the style's warning icon, a plain wrapping message, a "Do not display
 * this message again" check box and OK. Callers fill the public fields before showing; the first
 * showEvent copies them into the widgets, and OK copies the check box back into m_bDontShow before
 * accepting.
 */
#include "editor/ui/dialogs/notice_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "editor/ui/widgets/display_text.h"

namespace glowmere {

CNoticeDlg::CNoticeDlg(QWidget* owner)
    : QDialog(owner),
      icon_(new QLabel(this)),
      message_(new QLabel(this)),
      checkBox_(new QCheckBox(tr("Do not display this message again"), this)) {
    setWindowTitle(QStringLiteral("Glowmere"));
    // The icon size follows the style's message-box metric, so the pixmap matches the platform's
    // own boxes.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_->setPixmap(style()
                         ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                         .pixmap(iconSize, iconSize));
    icon_->setAlignment(Qt::AlignTop);
    // The notice names files: shown as written, never read as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNoticeDlg::OnOK);

    auto* top = new QHBoxLayout;
    top->addWidget(icon_);
    top->addWidget(message_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(checkBox_);
    layout->addWidget(buttons);
    // The dialog takes the size its text needs once the text is there, however it
    // wraps.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CNoticeDlg::showEvent(QShowEvent* event) {
    // Only on the first show: the fields are read once, so changes made after that are not
    // applied, and showing again does not undo what the user ticked.
    if (!initialised_) {
        initialised_ = true;
        if (!m_strTitle.empty())
            setWindowTitle(QString::fromStdString(m_strTitle));
        message_->setText(DisplayText(m_strMessage));
        checkBox_->setChecked(m_bDontShow != 0);
        // An m_nSingle of exactly 1 disables the box so its state cannot change; any other value
        // leaves it enabled.
        checkBox_->setEnabled(m_nSingle != 1);
    }
    QDialog::showEvent(event);
}

void CNoticeDlg::OnOK() {
    // Only OK stores the check box; Esc or the close box reject the dialog and leave m_bDontShow
    // as it was.
    m_bDontShow = checkBox_->isChecked() ? 1 : 0;
    accept();
}

}  // namespace glowmere
