// CMovieBackgroundDlg ("Set Movies Background"): the background behind the show's
// movies is an image, a colour background, or whatever the pictures have. The
// caller fills the members, runs DoModal and reads them back only after OK.
#pragma once

#include <QDialog>
#include <string>

#include "editor/ui/background_dlg.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace glowmere {

class CMovieBackgroundDlg : public QDialog {
    Q_OBJECT
  public:
    // The background types.
    static constexpr int kImage = 0;
    static constexpr int kColor = 1;
    static constexpr int kSameAsPictures = 2;

    explicit CMovieBackgroundDlg(DialogService& dialogs, QWidget* owner = nullptr);

    int DoModal() { return exec(); }

    int m_nType = kImage;
    std::string m_strImagePath;
    // Where the image chooser opens.
    std::string m_strFolder;
    BackgroundColors m_Colors;
    // The image type's check box "Use same settings as picture".
    int m_bUsePictureImage = 0;

    // Shows what the current type needs under its group title, or nothing; takes
    // the check box's state.
    void UpdateTypeControls();
    void OnSelectColor();
    void OnSelectImage();

    // For tests.
    QRadioButton* TypeRadio(int type) const;
    QGroupBox* SettingsGroup() const { return settingsGroup_; }
    QPushButton* SelectImageButton() const { return selectImage_; }
    QPushButton* SelectColorButton() const { return selectColor_; }
    QCheckBox* PictureImageCheck() const { return pictureImage_; }

  public slots:
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    DialogService& dialogs_;
    bool initialised_ = false;
    QRadioButton* imageRadio_;
    QRadioButton* colorRadio_;
    QRadioButton* sameRadio_;
    QGroupBox* settingsGroup_;
    QPushButton* selectImage_;
    QPushButton* selectColor_;
    QCheckBox* pictureImage_;
};

}  // namespace glowmere
