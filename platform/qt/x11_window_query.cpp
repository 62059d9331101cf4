#include "platform/qt/x11_window_query.h"

#include <QGuiApplication>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace glowmere {

namespace {

// Xlib's default error handler ends the program. Questions about foreign windows
// may fail at any time (the host can go away between two polls), so errors are
// counted while a question runs, and the earlier handler is put back afterwards.
int g_errors = 0;

int CountError(Display*, XErrorEvent*) {
    ++g_errors;
    return 0;
}

class ErrorTrap {
  public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        g_errors = 0;
        previous_ = XSetErrorHandler(CountError);
    }
    ~ErrorTrap() { XSetErrorHandler(previous_); }
    // True when a request since the trap was set failed.
    bool Failed() {
        XSync(display_, False);
        return g_errors != 0;
    }

  private:
    Display* display_;
    XErrorHandler previous_;
};

}  // namespace

struct X11WindowQuery::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display)
            XCloseDisplay(display);
    }
};

X11WindowQuery::X11WindowQuery() : connection_(std::make_unique<Connection>()) {
    connection_->display = XOpenDisplay(nullptr);
}

X11WindowQuery::~X11WindowQuery() = default;

bool X11WindowQuery::Connected() const {
    return connection_->display != nullptr;
}

bool X11WindowQuery::ClientSize(uint64_t id, int& width, int& height) {
    Display* d = connection_->display;
    // X resource ids have 29 bits; anything larger names no window.
    if (!d || id == 0 || id > 0x1FFFFFFFu)
        return false;
    ErrorTrap trap(d);
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    const Status ok =
        XGetGeometry(d, static_cast<::Window>(id), &root, &x, &y, &w, &h, &border, &depth);
    if (trap.Failed() || !ok)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool X11WindowQuery::RootOrigin(uint64_t id, int& x, int& y) {
    Display* d = connection_->display;
    if (!d || id == 0 || id > 0x1FFFFFFFu)
        return false;
    ErrorTrap trap(d);
    ::Window root = 0, child = 0;
    int gx = 0, gy = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(d, static_cast<::Window>(id), &root, &gx, &gy, &w, &h, &border, &depth) ||
        trap.Failed())
        return false;
    int rx = 0, ry = 0;
    const Bool ok =
        XTranslateCoordinates(d, static_cast<::Window>(id), root, 0, 0, &rx, &ry, &child);
    if (trap.Failed() || !ok)
        return false;
    x = rx;
    y = ry;
    return true;
}

uint64_t X11WindowQuery::ActiveWindow() {
    Display* d = connection_->display;
    if (!d)
        return 0;
    ErrorTrap trap(d);
    const Atom property = XInternAtom(d, "_NET_ACTIVE_WINDOW", True);
    if (property == 0)
        return 0;  // no desktop ever named one
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int r = XGetWindowProperty(d, DefaultRootWindow(d), property, 0, 1, False, XA_WINDOW,
                                     &type, &format, &count, &after, &data);
    uint64_t id = 0;
    if (r == Success && type == XA_WINDOW && format == 32 && count == 1 && data) {
        // Format 32 properties come back as longs, whatever their size.
        id = static_cast<uint64_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data)
        XFree(data);
    if (trap.Failed())
        return 0;
    // The desktop may name a window that has gone since.
    int w = 0, h = 0;
    return id != 0 && ClientSize(id, w, h) ? id : 0;
}

uint64_t X11WindowQuery::RootWindowId() {
    Display* d = connection_->display;
    return d ? static_cast<uint64_t>(DefaultRootWindow(d)) : 0;
}

void FlushQtX11Requests() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (Display* display = x11 ? x11->display() : nullptr)
        XFlush(display);
}

}  // namespace glowmere
