#include "tests/support/screen_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace glowmere::testing {
namespace {

Display* Dpy(void* d) {
    return static_cast<Display*>(d);
}

// The shift that brings a colour mask's top eight bits down to bits 0..7.
int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask > 0xFF) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A window that went away while it was read must not end the test program, which is
// what Xlib's own handler does.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

bool ScreenGrabber::Open(const std::string& display) {
    Close();
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(display.c_str());
    return display_ != nullptr;
}

void ScreenGrabber::Close() {
    if (display_ != nullptr)
        XCloseDisplay(Dpy(display_));
    display_ = nullptr;
}

bool ScreenGrabber::Grab(ScreenPixels& out) {
    if (display_ == nullptr)
        return false;
    const int screen = DefaultScreen(Dpy(display_));
    return Grab(out, 0, 0, DisplayWidth(Dpy(display_), screen),
                DisplayHeight(Dpy(display_), screen));
}

bool ScreenGrabber::Grab(ScreenPixels& out, int x, int y, int width, int height) {
    if (display_ == nullptr || width <= 0 || height <= 0)
        return false;
    Display* d = Dpy(display_);
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const int rs = ShiftOf(image->red_mask), gs = ShiftOf(image->green_mask),
              bs = ShiftOf(image->blue_mask);
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    // 32-bit pixels in this machine's byte order, as Xvfb keeps a 24-bit screen, are
    // read as they lie; anything else pixel by pixel through Xlib.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    for (int row = 0; row < height; ++row) {
        const auto* line =
            reinterpret_cast<const uint32_t*>(image->data + row * image->bytes_per_line);
        for (int col = 0; col < width; ++col) {
            const unsigned long p = direct ? line[col] : XGetPixel(image, col, row);
            out.pixels[static_cast<size_t>(row) * width + col] = {
                static_cast<uint8_t>((p & image->red_mask) >> rs),
                static_cast<uint8_t>((p & image->green_mask) >> gs),
                static_cast<uint8_t>((p & image->blue_mask) >> bs)};
        }
    }
    XDestroyImage(image);
    return true;
}

}  // namespace glowmere::testing
