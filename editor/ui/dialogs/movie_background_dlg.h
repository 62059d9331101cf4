// CMovieBackgroundDlg ("Set Movies Background"): the background behind the show's
// movies is an image, a colour background, or whatever the pictures have.
#pragma once

#include "editor/ui/dialogs/background_chooser_dlg.h"

class QCheckBox;

namespace glowmere {

class CMovieBackgroundDlg : public BackgroundChooserDlg {
    Q_OBJECT
  public:
    static constexpr int kSameAsPictures = 2;

    explicit CMovieBackgroundDlg(DialogService& dialogs, QWidget* owner = nullptr);

    // The image type's check box "Use same settings as picture".
    int m_bUsePictureImage = 0;

    // The image type also shows the check box, whose state is taken.
    void UpdateTypeControls() override;

    // For tests.
    QCheckBox* PictureImageCheck() const { return pictureImage_; }

  public slots:
    void accept() override;

  protected:
    void OnInitDialog() override;

  private:
    QCheckBox* pictureImage_;
};

}  // namespace glowmere
