// The runtime's message boxes on screen (QMessageBox). Texts and captions are UTF-8.
#pragma once

#include <string>

#include "runtime/base/message_box_service.h"

class QWidget;

namespace glowmere {

class QtMessageBoxService : public MessageBoxService {
  public:
    // Boxes owned by `owner` (none: boxes of their own).
    explicit QtMessageBoxService(QWidget* owner = nullptr) : owner_(owner) {}

    int Show(const std::string& text, const std::string& caption, MessageBoxIcon icon,
             MessageBoxButtons buttons) override;

  private:
    QWidget* owner_;
};

}  // namespace glowmere
