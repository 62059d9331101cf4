// The runtime's message boxes behind one small service, so start-up, install and
// uninstall can be driven by tests that answer the boxes themselves.
#pragma once

#include <string>

class QWidget;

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
    // Shows a modal box and returns the button that closed it. `owner` may be null.
    virtual int Show(QWidget* owner, const std::string& text, const std::string& caption,
                     MessageBoxIcon icon, MessageBoxButtons buttons) = 0;
};

// The boxes on screen (QMessageBox). Texts and captions are UTF-8.
class QtMessageBoxService : public MessageBoxService {
  public:
    int Show(QWidget* owner, const std::string& text, const std::string& caption,
             MessageBoxIcon icon, MessageBoxButtons buttons) override;
};

}  // namespace glowmere
