/*
 * A base dialog for choosing a background type. The constructor makes one radio button per given
 * type, plus a settings group holding the image and colour buttons. Setup that depends on the
 * members waits for the first show, after the caller has filled them: the subclass's OnInitDialog
 * runs, then the current type's radio is checked and UpdateTypeControls runs. Each radio click
 * stores its type in m_nType and refreshes the group. The two buttons edit m_Background through
 * the helpers from the Set Background dialog.
 */
#include "editor/ui/dialogs/background_chooser_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/document/editor_strings.h"

namespace glowmere {

BackgroundChooserDlg::BackgroundChooserDlg(DialogService& dialogs, QWidget* owner,
                                           const QString& title,
                                           const std::vector<std::pair<int, QString>>& types,
                                           const QString& selectImageText,
                                           const QString& settingsTitle)
    : QDialog(owner), dialogs_(dialogs) {
    setWindowTitle(title);

    auto* typeGroup = new QGroupBox(tr("Background &type"), this);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    for (const auto& [type, text] : types) {
        auto* radio = new QRadioButton(text, typeGroup);
        typeLayout->addWidget(radio);
        radios_.emplace_back(type, radio);
        // `type` is copied into the lambda, so each radio keeps its own value after the loop has
        // moved on.
        connect(radio, &QRadioButton::clicked, this, [this, radio, type = type] {
            if (radio->isChecked())
                m_nType = type;
            UpdateTypeControls();
        });
    }

    // Both buttons take the same place; one of them shows.
    settingsGroup_ = new QGroupBox(settingsTitle, this);
    selectImage_ = new QPushButton(selectImageText, settingsGroup_);
    selectColor_ = new QPushButton(tr("&Select color"), settingsGroup_);
    settingsLayout_ = new QVBoxLayout(settingsGroup_);
    settingsLayout_->addWidget(selectImage_);
    settingsLayout_->addWidget(selectColor_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(typeGroup, 1);
    groups->addWidget(settingsGroup_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    connect(selectColor_, &QPushButton::clicked, this, &BackgroundChooserDlg::OnSelectColor);
    connect(selectImage_, &QPushButton::clicked, this, &BackgroundChooserDlg::OnSelectImage);
}

QRadioButton* BackgroundChooserDlg::TypeRadio(int type) const {
    for (const auto& [radioType, radio] : radios_) {
        if (radioType == type)
            return radio;
    }
    // A type with no radio button falls back to the first one, which the constructor's contract
    // makes the image type.
    return radios_.front().second;
}

void BackgroundChooserDlg::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        // The stretch is added at the first show, after any controls a subclass put into
        // SettingsLayout beforehand, so it sits below them.
        settingsLayout_->addStretch(1);
        OnInitDialog();
        TypeRadio(m_nType)->setChecked(true);
        UpdateTypeControls();
    }
    QDialog::showEvent(event);
}

void BackgroundChooserDlg::UpdateTypeControls() {
    // Only image and colour are known here. For any other type, such as a subclass's own type 2,
    // both buttons hide, the group is disabled and its title stays as it was.
    const bool known = m_nType == kImage || m_nType == kColor;
    if (known) {
        settingsGroup_->setTitle(QString::fromStdString(
            LoadEditorString(m_nType == kColor ? EditorString::BackgroundColorGroup
                                               : EditorString::BackgroundImageGroup)));
    }
    selectImage_->setVisible(m_nType == kImage);
    selectColor_->setVisible(m_nType == kColor);
    settingsGroup_->setEnabled(known);
}

void BackgroundChooserDlg::OnSelectColor() {
    EditBackgroundColors(dialogs_, this, m_Background);
}

void BackgroundChooserDlg::OnSelectImage() {
    // Edits m_Background.ImagePath in place. On Cancel the helper leaves the path as it was.
    ChooseBackgroundImage(dialogs_, m_Background.ImagePath, m_strFolder);
}

}  // namespace glowmere
