// CPictureBackgroundDlg ("Set picture background"): the background behind the
// show's pictures is either an image or a colour background. The caller fills the
// members, runs DoModal and reads them back only after OK.
#pragma once

#include <QDialog>
#include <string>

#include "editor/ui/background_dlg.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace glowmere {

class CPictureBackgroundDlg : public QDialog {
    Q_OBJECT
  public:
    // The background types.
    static constexpr int kImage = 0;
    static constexpr int kColor = 1;

    explicit CPictureBackgroundDlg(DialogService& dialogs, QWidget* owner = nullptr);

    int DoModal() { return exec(); }

    int m_nType = kImage;
    std::string m_strImagePath;
    // Where the image chooser opens.
    std::string m_strFolder;
    BackgroundColors m_Colors;

    // Shows the button of the current type under its group title, or neither.
    void UpdateTypeControls();
    void OnSelectColor();
    void OnSelectImage();

    // For tests.
    QRadioButton* ImageRadio() const { return imageRadio_; }
    QRadioButton* ColorRadio() const { return colorRadio_; }
    QGroupBox* SettingsGroup() const { return settingsGroup_; }
    QPushButton* SelectImageButton() const { return selectImage_; }
    QPushButton* SelectColorButton() const { return selectColor_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    DialogService& dialogs_;
    bool initialised_ = false;
    QRadioButton* imageRadio_;
    QRadioButton* colorRadio_;
    QGroupBox* settingsGroup_;
    QPushButton* selectImage_;
    QPushButton* selectColor_;
};

}  // namespace glowmere
