// WaitCursor: the busy cursor over the whole application while a command works
// through something long, restored when the object goes.
#pragma once

#include <QApplication>

namespace glowmere {

class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace glowmere
