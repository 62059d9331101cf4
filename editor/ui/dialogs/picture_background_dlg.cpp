/*
 * Sets up the shared background chooser with only the image and colour types, its own caption and
 * image-button label, and an empty settings-group title.
 */
#include "editor/ui/dialogs/picture_background_dlg.h"

namespace glowmere {

CPictureBackgroundDlg::CPictureBackgroundDlg(DialogService& dialogs, QWidget* owner)
    : BackgroundChooserDlg(dialogs, owner, tr("Set picture background"),
                           {{kImage, tr("Insert  picture")}, {kColor, tr("Use c&olor")}},
                           tr("S&elect image"), QString()) {}

}  // namespace glowmere
