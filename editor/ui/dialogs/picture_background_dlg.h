// CPictureBackgroundDlg ("Set picture background"): the background behind the
// show's pictures is either an image or a colour background.
#pragma once

#include "editor/ui/dialogs/background_chooser_dlg.h"

namespace glowmere {

class CPictureBackgroundDlg : public BackgroundChooserDlg {
    Q_OBJECT
  public:
    explicit CPictureBackgroundDlg(DialogService& dialogs, QWidget* owner = nullptr);

    // For tests.
    QRadioButton* ImageRadio() const { return TypeRadio(kImage); }
    QRadioButton* ColorRadio() const { return TypeRadio(kColor); }
};

}  // namespace glowmere
