// BackgroundChooserDlg: what the picture and movie background dialogs share. A group
// of type radio buttons, and beside it a group that offers what the chosen type
// needs: "Select image" for an image, "Select color" (the "Set Background" dialog)
// for a colour background. The caller fills the members, runs DoModal and reads them
// back only after OK.
#pragma once

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

#include "editor/ui/dialogs/background_dlg.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace glowmere {

class BackgroundChooserDlg : public QDialog {
    Q_OBJECT
  public:
    // The types every chooser has.
    static constexpr int kImage = 0;
    static constexpr int kColor = 1;

    int DoModal() { return exec(); }

    int m_nType = kImage;
    // The colours and the image path; whether the image is used goes by the type,
    // which the caller sets and reads.
    MediaBackground m_Background;
    // Where the image chooser opens.
    std::string m_strFolder;

    // Shows what the current type needs under its group title, or nothing.
    virtual void UpdateTypeControls();
    void OnSelectColor();
    void OnSelectImage();

    // For tests: the radio button of `type` (the image type's for one it lacks).
    QRadioButton* TypeRadio(int type) const;
    QGroupBox* SettingsGroup() const { return settingsGroup_; }
    QPushButton* SelectImageButton() const { return selectImage_; }
    QPushButton* SelectColorButton() const { return selectColor_; }

  protected:
    // `types`: each type with its radio button's text, the image type first.
    BackgroundChooserDlg(DialogService& dialogs, QWidget* owner, const QString& title,
                         const std::vector<std::pair<int, QString>>& types,
                         const QString& selectImageText, const QString& settingsTitle);
    void showEvent(QShowEvent* event) override;
    // The first show, before the type's controls are set: a chooser's own controls
    // take their members.
    virtual void OnInitDialog() {}
    // Where a chooser puts controls of its own, under the two buttons.
    QVBoxLayout* SettingsLayout() const { return settingsLayout_; }

  private:
    DialogService& dialogs_;
    bool initialised_ = false;
    std::vector<std::pair<int, QRadioButton*>> radios_;
    QGroupBox* settingsGroup_;
    QVBoxLayout* settingsLayout_;
    QPushButton* selectImage_;
    QPushButton* selectColor_;
};

}  // namespace glowmere
