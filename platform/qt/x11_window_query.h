// X11WindowQuery: the few questions the preview asks the X server about windows
// that are not ours (Qt reports a foreign window as 0x0 and knows nothing of the
// desktop's active window). It keeps its own connection, so a window that has
// vanished costs an error reply and never the program.
#pragma once

#include <cstdint>
#include <memory>

namespace glowmere {

class X11WindowQuery {
  public:
    // Connects to the display named by DISPLAY; Connected() is false when that fails
    // (no X server, or a platform without one).
    X11WindowQuery();
    ~X11WindowQuery();
    X11WindowQuery(const X11WindowQuery&) = delete;
    X11WindowQuery& operator=(const X11WindowQuery&) = delete;

    bool Connected() const;
    // The inside size of window `id`; false when no such window exists.
    bool ClientSize(uint64_t id, int& width, int& height);
    // Where the inside of window `id` begins on its root window (so on the whole
    // desktop); false when no such window exists.
    bool RootOrigin(uint64_t id, int& x, int& y);
    // The window the desktop marks as active (_NET_ACTIVE_WINDOW of the root), or 0.
    uint64_t ActiveWindow();
    // The root window of the default screen, or 0.
    uint64_t RootWindowId();

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

// Sends the requests Qt has queued on its own X connection (an unmap, a released
// grab) to the server now, instead of when the event loop next runs. Does nothing
// off X11.
void FlushQtX11Requests();

}  // namespace glowmere
