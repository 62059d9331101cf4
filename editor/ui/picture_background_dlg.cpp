/*
 * Lets the user choose between a background picture and a background colour. The two radio buttons
 * set m_nType. UpdateTypeControls then shows the matching select button, takes the group's title
 * from the string table, and disables the group when m_nType is neither kind. The caller sets the
 * fields before showing the dialog, and the first show checks the matching radio. The select
 * buttons hand the colour and image fields to the shared background dialogs.
 */
#include "editor/ui/picture_background_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/document/editor_strings.h"

namespace glowmere {

CPictureBackgroundDlg::CPictureBackgroundDlg(DialogService& dialogs, QWidget* owner)
    : QDialog(owner), dialogs_(dialogs) {
    setWindowTitle(tr("Set picture background"));

    auto* typeGroup = new QGroupBox(tr("Background &type"), this);
    imageRadio_ = new QRadioButton(tr("Insert  picture"), typeGroup);
    colorRadio_ = new QRadioButton(tr("Use c&olor"), typeGroup);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    typeLayout->addWidget(imageRadio_);
    typeLayout->addWidget(colorRadio_);

    // Both buttons take the same place; one of them shows.
    settingsGroup_ = new QGroupBox(this);
    selectImage_ = new QPushButton(tr("S&elect image"), settingsGroup_);
    selectColor_ = new QPushButton(tr("&Select color"), settingsGroup_);
    auto* settingsLayout = new QVBoxLayout(settingsGroup_);
    settingsLayout->addWidget(selectImage_);
    settingsLayout->addWidget(selectColor_);
    settingsLayout->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(typeGroup, 1);
    groups->addWidget(settingsGroup_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    connect(imageRadio_, &QRadioButton::clicked, this, [this] {
        // clicked comes only from the user; the check keeps the type unchanged when the button
        // ends up unchecked.
        if (imageRadio_->isChecked())
            m_nType = kImage;
        UpdateTypeControls();
    });
    connect(colorRadio_, &QRadioButton::clicked, this, [this] {
        if (colorRadio_->isChecked())
            m_nType = kColor;
        UpdateTypeControls();
    });
    connect(selectColor_, &QPushButton::clicked, this, &CPictureBackgroundDlg::OnSelectColor);
    connect(selectImage_, &QPushButton::clicked, this, &CPictureBackgroundDlg::OnSelectImage);
}

void CPictureBackgroundDlg::showEvent(QShowEvent* event) {
    // The radio is set on the first show only, so later shows keep the user's choice. Any type
    // other than kColor checks the image radio. setChecked does not emit clicked, so an unknown
    // m_nType stays as it is and the group stays disabled until a radio is clicked.
    if (!initialised_) {
        initialised_ = true;
        (m_nType == kColor ? colorRadio_ : imageRadio_)->setChecked(true);
        UpdateTypeControls();
    }
    QDialog::showEvent(event);
}

void CPictureBackgroundDlg::UpdateTypeControls() {
    const bool known = m_nType == kImage || m_nType == kColor;
    // An unknown type keeps whatever title the group had before.
    if (known) {
        settingsGroup_->setTitle(QString::fromStdString(
            LoadEditorString(m_nType == kColor ? EditorString::BackgroundColorGroup
                                               : EditorString::BackgroundImageGroup)));
    }
    selectImage_->setVisible(m_nType == kImage);
    selectColor_->setVisible(m_nType == kColor);
    settingsGroup_->setEnabled(known);
}

void CPictureBackgroundDlg::OnSelectColor() {
    EditBackgroundColors(dialogs_, this, m_Colors);
}

void CPictureBackgroundDlg::OnSelectImage() {
    ChooseBackgroundImage(dialogs_, m_strImagePath, m_strFolder);
}

}  // namespace glowmere
