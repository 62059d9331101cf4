// For end-to-end tests: a private X server (Xvfb) on a free display number, stopped
// when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace glowmere::testing {

class XvfbServer {
  public:
    XvfbServer() = default;
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server with one screen of the given size; false (and why) when it
    // cannot be started within the timeout.
    bool Start(std::string* error = nullptr, const std::string& screen = "1024x768x24",
               int timeoutMs = 20000);
    void Stop();
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

    // True when an Xvfb program can be found at all.
    static bool Available();
    // ":N" for a display number no X server uses here, 97 or above (servers take
    // the lowest free ones): neither its lock file nor its socket, in the file
    // system or the abstract namespace, is there.
    static std::string UnusedDisplay();

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace glowmere::testing
