// For end-to-end tests and benchmarks that watch a private X server: the screen's
// pixels read straight from the server. One read is a single request, quick enough
// to look many times a second even on a busy machine, where starting a screenshot
// program for every look would let whole transitions go by unseen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glowmere::testing {

// What one read saw: width x height pixels, row by row, as r, g, b.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::array<uint8_t, 3>> pixels;
    const std::array<uint8_t, 3>& At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

class ScreenGrabber {
  public:
    ScreenGrabber() = default;
    ~ScreenGrabber() { Close(); }
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // Connects to the server at `display` (":N"); false when it cannot.
    bool Open(const std::string& display);
    void Close();

    // The whole screen, or the part of it at (x, y) of width x height; false when
    // it cannot be read (no connection, an area off the screen).
    bool Grab(ScreenPixels& out);
    bool Grab(ScreenPixels& out, int x, int y, int width, int height);

  private:
    void* display_ = nullptr;  // the Display*, kept out of this header with its macros
};

}  // namespace glowmere::testing
