/*
 * Extends the background chooser with a third type and a "Use same settings as picture" check box
 * shown only for the image type; the box's state is copied into m_bUsePictureImage on each type
 * update and again on accept.
 */
#include "editor/ui/dialogs/movie_background_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace glowmere {

CMovieBackgroundDlg::CMovieBackgroundDlg(DialogService& dialogs, QWidget* owner)
    : BackgroundChooserDlg(dialogs, owner, tr("Set Movies Background"),
                           {{kImage, tr("Insert picture ")},
                            {kColor, tr("Use c&olor")},
                            {kSameAsPictures, tr("Use same settings as picture")}},
                           tr("Select i&mage"), tr("Background picture settings")) {
    // The box sits in the base's settings group; a click reruns UpdateTypeControls, which both
    // sets its visibility and copies its state.
    pictureImage_ = new QCheckBox(tr("Use same settings as picture"), SettingsGroup());
    SettingsLayout()->addWidget(pictureImage_);
    connect(pictureImage_, &QCheckBox::clicked, this, &CMovieBackgroundDlg::UpdateTypeControls);
}

void CMovieBackgroundDlg::OnInitDialog() {
    // The caller sets m_bUsePictureImage beforehand; any non-zero value ticks the box.
    pictureImage_->setChecked(m_bUsePictureImage != 0);
}

void CMovieBackgroundDlg::UpdateTypeControls() {
    BackgroundChooserDlg::UpdateTypeControls();
    pictureImage_->setVisible(m_nType == kImage);
    m_bUsePictureImage = pictureImage_->isChecked() ? 1 : 0;
}

void CMovieBackgroundDlg::accept() {
    // Taken again before the base's accept so the stored value matches the box however it was last
    // changed.
    m_bUsePictureImage = pictureImage_->isChecked() ? 1 : 0;
    BackgroundChooserDlg::accept();
}

}  // namespace glowmere
