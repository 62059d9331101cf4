// Stands in for a saver under XScreenSaver in end-to-end tests: it writes its
// arguments and XSCREENSAVER_WINDOW to $HOME/probe-report, then keeps that window
// filled with one colour (RGB 32, 192, 96) until it is told to end (SIGTERM).
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Report(const std::string& text) {
    const char* home = std::getenv("HOME");
    if (home == nullptr) {
        return;
    }
    // Written aside and renamed, so a reader never sees half a report.
    const std::string path = std::string(home) + "/probe-report";
    if (FILE* f = std::fopen((path + ".part").c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
        std::rename((path + ".part").c_str(), path.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string report;
    for (int i = 1; i < argc; ++i) {
        report += std::string("arg=") + argv[i] + "\n";
    }
    const char* id = std::getenv("XSCREENSAVER_WINDOW");
    report += std::string("window=") + (id != nullptr ? id : "") + "\n";
    Display* display = XOpenDisplay(nullptr);
    const Window window = id != nullptr ? std::strtoul(id, nullptr, 0) : 0;
    XWindowAttributes attrs;
    if (display == nullptr || window == 0 || !XGetWindowAttributes(display, window, &attrs)) {
        Report(report + "error=no window to draw in\n");
        return 1;
    }
    report += "size=" + std::to_string(attrs.width) + "x" + std::to_string(attrs.height) + "\n";
    Report(report);

    XColor colour = {};
    colour.red = 32 << 8;
    colour.green = 192 << 8;
    colour.blue = 96 << 8;
    colour.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(display, attrs.colormap, &colour);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, colour.pixel);
    for (;;) {
        XFillRectangle(display, window, gc, 0, 0, attrs.width, attrs.height);
        XFlush(display);
        ::usleep(100 * 1000);
    }
}
