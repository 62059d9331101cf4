// For end-to-end tests with the desktop's screen saver daemon: a throwaway user
// with a home of its own, XScreenSaver started as that user on a given X display
// and activated on demand. XScreenSaver refuses to start savers as root, hence
// the user. The daemon, every process of that user, and the user itself go when
// the object goes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace glowmere::testing {

class XScreenSaverSession {
  public:
    XScreenSaverSession() = default;
    ~XScreenSaverSession() { Stop(); }
    XScreenSaverSession(const XScreenSaverSession&) = delete;
    XScreenSaverSession& operator=(const XScreenSaverSession&) = delete;

    // "" when a session can run here; otherwise why not (not root, no
    // xscreensaver, no useradd or runuser).
    static std::string Unavailable();

    // Makes the user with the home "<parentFolder>/home" (created, mode 0755);
    // `parentFolder` must be open to other users for the daemon to reach it.
    bool CreateUser(const std::string& parentFolder, std::string* error = nullptr);
    const std::string& User() const { return user_; }
    const std::string& Home() const { return home_; }
    // Hands everything under the home to the user (files made there by the test).
    bool OwnHome();

    // Starts "xscreensaver -no-splash" as the user on `display`; true once the
    // daemon answers. Its output goes to "<parentFolder>/xscreensaver.log".
    bool StartDaemon(const std::string& display, std::string* error = nullptr,
                     int timeoutMs = 60000);
    // Blanks the screen now, which starts the selected saver.
    bool Activate(std::string* error = nullptr);
    // Runs `command` as the user with a clean environment (HOME, DISPLAY, PATH, a
    // runtime folder of its own); its exit code, or -1.
    int RunAsUser(const std::vector<std::string>& command, int timeoutMs = 20000);
    // The daemon's output so far.
    std::string DaemonLog() const;

    void Stop();

  private:
    std::vector<std::string> AsUser(const std::vector<std::string>& command) const;
    void KillUserProcesses();

    std::string user_;
    std::string home_;
    std::string log_;
    std::string display_;
    uid_t uid_ = 0;
    pid_t daemon_ = -1;
};

}  // namespace glowmere::testing
