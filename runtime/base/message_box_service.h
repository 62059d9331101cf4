// The message boxes of the runtime behind one small service: start-up, the show,
// installation and uninstallation tell the user through it, and tests answer the
// boxes themselves. A box on screen is the application's business (Qt); the
// callers here only name the text, the caption, the icon and the buttons.
#pragma once

#include <string>

namespace glowmere {

enum MessageBoxIcon : int {
    MbIconNone,
    MbIconError,
    MbIconQuestion,
    MbIconInformation,
    MbIconWarning
};
enum MessageBoxButtons : int { MbOk, MbOkCancel, MbYesNo };
// The button that closed the box.
enum MessageBoxAnswer : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    // Shows a modal box and returns the button that closed it. The box belongs to
    // whatever window the service was made for (none: a box of its own).
    virtual int Show(const std::string& text, const std::string& caption, MessageBoxIcon icon,
                     MessageBoxButtons buttons) = 0;
};

}  // namespace glowmere
