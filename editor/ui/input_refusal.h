// InputRefusal: while the editor waits on something outside it (the mail program,
// the maker's server, the test saver), every window that takes input is disabled,
// as under a modal wait. The windows still paint; a click or key that reaches one
// meanwhile is refused, not kept to run once the wait is over.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace glowmere {

class InputRefusal {
  public:
    InputRefusal() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->isEnabled()) {
                window->setEnabled(false);
                disabled_.emplace_back(window);
            }
        }
    }
    // Only the windows it disabled come back: one that was disabled already stays so.
    ~InputRefusal() {
        for (const QPointer<QWidget>& window : disabled_) {
            if (window)
                window->setEnabled(true);
        }
    }
    InputRefusal(const InputRefusal&) = delete;
    InputRefusal& operator=(const InputRefusal&) = delete;

  private:
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace glowmere
