/*
 * Builds the movie-background dialog: three type radios on the left, and on the right a settings
 * group with an image button, a colour button and a check box, of which only the current type's
 * controls are visible. The caller sets m_nType, m_bUsePictureImage and the other public members
 * after construction. The first showEvent pushes them into the controls. Each radio or check box
 * click writes back through UpdateTypeControls, so the members hold the user's choice when DoModal
 * returns.
 */
#include "editor/ui/movie_background_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/document/editor_strings.h"

namespace glowmere {

CMovieBackgroundDlg::CMovieBackgroundDlg(DialogService& dialogs, QWidget* owner)
    : QDialog(owner), dialogs_(dialogs) {
    setWindowTitle(tr("Set Movies Background"));

    auto* typeGroup = new QGroupBox(tr("Background &type"), this);
    imageRadio_ = new QRadioButton(tr("Insert picture "), typeGroup);
    colorRadio_ = new QRadioButton(tr("Use c&olor"), typeGroup);
    sameRadio_ = new QRadioButton(tr("Use same settings as picture"), typeGroup);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    typeLayout->addWidget(imageRadio_);
    typeLayout->addWidget(colorRadio_);
    typeLayout->addWidget(sameRadio_);

    settingsGroup_ = new QGroupBox(tr("Background picture settings"), this);
    selectImage_ = new QPushButton(tr("Select i&mage"), settingsGroup_);
    selectColor_ = new QPushButton(tr("&Select color"), settingsGroup_);
    pictureImage_ = new QCheckBox(tr("Use same settings as picture"), settingsGroup_);
    auto* settingsLayout = new QVBoxLayout(settingsGroup_);
    settingsLayout->addWidget(selectImage_);
    settingsLayout->addWidget(selectColor_);
    settingsLayout->addWidget(pictureImage_);
    settingsLayout->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMovieBackgroundDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(typeGroup, 1);
    groups->addWidget(settingsGroup_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    // Each radio sets m_nType only when its click leaves it checked, then lays out the settings
    // group again; the captured type lets one loop wire all three radios.
    for (int type : {kImage, kColor, kSameAsPictures}) {
        QRadioButton* radio = TypeRadio(type);
        connect(radio, &QRadioButton::clicked, this, [this, radio, type] {
            if (radio->isChecked())
                m_nType = type;
            UpdateTypeControls();
        });
    }
    connect(pictureImage_, &QCheckBox::clicked, this, &CMovieBackgroundDlg::UpdateTypeControls);
    connect(selectColor_, &QPushButton::clicked, this, &CMovieBackgroundDlg::OnSelectColor);
    connect(selectImage_, &QPushButton::clicked, this, &CMovieBackgroundDlg::OnSelectImage);
}

// Any value other than kColor or kSameAsPictures, an unknown one included, yields the image radio.
QRadioButton* CMovieBackgroundDlg::TypeRadio(int type) const {
    switch (type) {
        case kColor:
            return colorRadio_;
        case kSameAsPictures:
            return sameRadio_;
        default:
            return imageRadio_;
    }
}

void CMovieBackgroundDlg::showEvent(QShowEvent* event) {
    // The members are pushed into the controls only on the first show, because the caller fills
    // them after the constructor has run; later shows keep whatever the user has set.
    if (!initialised_) {
        initialised_ = true;
        pictureImage_->setChecked(m_bUsePictureImage != 0);
        TypeRadio(m_nType)->setChecked(true);
        UpdateTypeControls();
    }
    QDialog::showEvent(event);
}

// For kSameAsPictures, or any unknown type, the group keeps its last title, hides all three
// controls and is disabled; for example, kColor shows only "Select color" under the colour group
// title.
void CMovieBackgroundDlg::UpdateTypeControls() {
    const bool known = m_nType == kImage || m_nType == kColor;
    if (known) {
        settingsGroup_->setTitle(QString::fromStdString(
            LoadEditorString(m_nType == kColor ? EditorString::BackgroundColorGroup
                                               : EditorString::BackgroundImageGroup)));
    }
    selectImage_->setVisible(m_nType == kImage);
    pictureImage_->setVisible(m_nType == kImage);
    selectColor_->setVisible(m_nType == kColor);
    settingsGroup_->setEnabled(known);
    // The check box's clicks also come here, so every layout pass refreshes the member from the
    // box.
    m_bUsePictureImage = pictureImage_->isChecked() ? 1 : 0;
}

// Reads the box once more before closing, so the member matches what is on screen when OK is
// pressed.
void CMovieBackgroundDlg::accept() {
    m_bUsePictureImage = pictureImage_->isChecked() ? 1 : 0;
    QDialog::accept();
}

void CMovieBackgroundDlg::OnSelectColor() {
    EditBackgroundColors(dialogs_, this, m_Colors);
}

void CMovieBackgroundDlg::OnSelectImage() {
    ChooseBackgroundImage(dialogs_, m_strImagePath, m_strFolder);
}

}  // namespace glowmere
