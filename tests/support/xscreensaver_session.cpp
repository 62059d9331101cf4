/*
 * Runs a real xscreensaver daemon for tests under a throwaway user made with useradd, so it needs
 * root and the programs Unavailable checks for. The order is CreateUser, then StartDaemon on a
 * display, then Activate or RunAsUser; every command goes through runuser with an environment
 * built only from the user's home and the display. The daemon and each command append their output
 * to one log beside the home, which DaemonLog reads. Stop, which CreateUser also calls first, ends
 * the daemon, kills what the user still runs and deletes the user.
 */
#include "tests/support/xscreensaver_session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace glowmere::testing {
namespace {

std::string FindProgram(const std::string& name) {
    // Only these four folders are searched, not PATH; an empty result means none holds an
    // executable of that name.
    for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        const std::string path = folder + name;
        if (::access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// Starts `argv` with its output appended to `log` ("" for none); -1 on failure.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = log.empty() ? "/dev/null" : log;
    // Stdout appends to the log, stderr is joined to it by the dup2, and stdin is /dev/null.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // args[0] is taken as a path, not looked up on PATH, so an empty FindProgram result makes the
    // spawn fail and -1 comes back.
    const int r = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// The exit code of `pid` once it ends within `timeoutMs`; -1 (and it is killed)
// when it does not.
int WaitFor(pid_t pid, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // A child ended by a signal also gives -1, as a timeout does.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // EINTR only means another round; any other error gives up at once.
        if (r < 0 && errno != EINTR) {
            return -1;
        }
        // On timeout the child is killed and then reaped, so no zombie is left.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        // Polls every 20 ms, so a wait can run past timeoutMs by about that much.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int Run(const std::vector<std::string>& argv, int timeoutMs, const std::string& log = {}) {
    const pid_t pid = Spawn(argv, log);
    return pid < 0 ? -1 : WaitFor(pid, timeoutMs);
}

bool Fail(std::string* error, const std::string& why) {
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

bool ChownTree(const std::string& path, uid_t uid, gid_t gid) {
    // lchown and lstat act on a symlink itself, so links are neither followed nor descended into.
    if (::lchown(path.c_str(), uid, gid) != 0) {
        return false;
    }
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return true;
    }
    DIR* d = ::opendir(path.c_str());
    if (d == nullptr) {
        return false;
    }
    bool ok = true;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            // Goes on after a failure so the rest of the tree is still handed over; ok then
            // reports whether any entry failed.
            ok = ChownTree(path + "/" + name, uid, gid) && ok;
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

std::string XScreenSaverSession::Unavailable() {
    // Each reason is a message for skipping the test; an empty string means the session can run.
    if (::geteuid() != 0) {
        return "not root: no throwaway user can be made";
    }
    for (const char* program : {"xscreensaver", "xscreensaver-command"}) {
        if (FindProgram(program).empty()) {
            return std::string("no ") + program + " (Debian package xscreensaver)";
        }
    }
    for (const char* program : {"useradd", "userdel", "runuser"}) {
        if (FindProgram(program).empty()) {
            return std::string("no ") + program;
        }
    }
    return {};
}

bool XScreenSaverSession::CreateUser(const std::string& parentFolder, std::string* error) {
    Stop();
    home_ = parentFolder + "/home";
    log_ = parentFolder + "/xscreensaver.log";
    if (::mkdir(home_.c_str(), 0755) != 0) {
        return Fail(error, "cannot make " + home_);
    }
    // A name of its own per run; a leftover of a killed run gets another number.
    for (int attempt = 0; attempt < 5 && user_.empty(); ++attempt) {
        // Each attempt shifts the pid-based number, and a name getpwnam already knows is skipped.
        const std::string name =
            "glowxss" + std::to_string((::getpid() + attempt * 7919) % 1000000);
        if (::getpwnam(name.c_str()) != nullptr) {
            continue;
        }
        if (Run({FindProgram("useradd"), "--no-create-home", "--home-dir", home_, "--shell",
                 "/usr/sbin/nologin", name},
                10000) == 0) {
            user_ = name;
        }
    }
    // Looked up again so uid_ is what the system gave the new user; five failed attempts also end
    // here.
    const struct passwd* entry = user_.empty() ? nullptr : ::getpwnam(user_.c_str());
    if (entry == nullptr) {
        user_.clear();
        return Fail(error, "useradd failed");
    }
    uid_ = entry->pw_uid;
    ::mkdir((home_ + "/.runtime").c_str(), 0700);
    // Root made the home, so it and .runtime are handed to the user before anything runs as them.
    return OwnHome() || Fail(error, "cannot hand the home to " + user_);
}

bool XScreenSaverSession::OwnHome() {
    const struct passwd* entry = user_.empty() ? nullptr : ::getpwnam(user_.c_str());
    return entry != nullptr && ChownTree(home_, entry->pw_uid, entry->pw_gid);
}

std::vector<std::string> XScreenSaverSession::AsUser(
    const std::vector<std::string>& command) const {
    // env -i drops root's whole environment; only these variables reach the command, and DISPLAY
    // is empty until StartDaemon sets it.
    std::vector<std::string> argv = {FindProgram("runuser"),
                                     "-u",
                                     user_,
                                     "--",
                                     "/usr/bin/env",
                                     "-i",
                                     "HOME=" + home_,
                                     "USER=" + user_,
                                     "LOGNAME=" + user_,
                                     "PATH=/usr/local/bin:/usr/bin:/bin",
                                     "XDG_RUNTIME_DIR=" + home_ + "/.runtime",
                                     "DISPLAY=" + display_};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

int XScreenSaverSession::RunAsUser(const std::vector<std::string>& command, int timeoutMs) {
    // Without a user nothing runs and -1 comes back; otherwise the output joins the daemon's log.
    return user_.empty() ? -1 : Run(AsUser(command), timeoutMs, log_);
}

bool XScreenSaverSession::StartDaemon(const std::string& display, std::string* error,
                                      int timeoutMs) {
    if (user_.empty()) {
        return Fail(error, "no user");
    }
    display_ = display;
    // Spawned rather than Run, since the daemon keeps running; Stop waits on this pid.
    daemon_ = Spawn(AsUser({FindProgram("xscreensaver"), "-no-splash"}), log_);
    if (daemon_ < 0) {
        return Fail(error, "cannot start xscreensaver");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // The daemon counts as up once xscreensaver-command -time succeeds, tried every 100 ms
        // until timeoutMs; on timeout the log goes into the error and the daemon is left for Stop.
        if (RunAsUser({FindProgram("xscreensaver-command"), "-time"}) == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return Fail(error, "xscreensaver did not answer:\n" + DaemonLog());
}

bool XScreenSaverSession::Activate(std::string* error) {
    return RunAsUser({FindProgram("xscreensaver-command"), "-activate"}) == 0 ||
           Fail(error, "xscreensaver-command -activate failed:\n" + DaemonLog());
}

std::string XScreenSaverSession::DaemonLog() const {
    return log_.empty() ? std::string() : ReadFileBytes(log_);
}

void XScreenSaverSession::KillUserProcesses() {
    // uid_ is 0 when no user is set up, and matching it would kill root's processes, this test
    // among them.
    if (uid_ == 0) {
        return;  // never root's processes
    }
    // Repeats until a scan finds none, at most 50 rounds 20 ms apart, since processes can linger
    // or start while a scan runs.
    for (int round = 0; round < 50; ++round) {
        bool found = false;
        if (DIR* d = ::opendir("/proc")) {
            while (const dirent* e = ::readdir(d)) {
                char* end = nullptr;
                const long pid = std::strtol(e->d_name, &end, 10);
                struct stat st;
                // Only all-digit /proc entries are processes, and the owner of /proc/<pid> is
                // taken as the process's user.
                if (pid > 0 && *end == '\0' &&
                    ::stat((std::string("/proc/") + e->d_name).c_str(), &st) == 0 &&
                    st.st_uid == uid_) {
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
                    found = true;
                }
            }
            ::closedir(d);
        }
        if (!found) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void XScreenSaverSession::Stop() {
    if (daemon_ > 0) {
        // A polite exit request first, given 3 s before the wait below.
        RunAsUser({FindProgram("xscreensaver-command"), "-exit"}, 3000);
        WaitFor(daemon_, 3000);  // killed when it does not end by itself
        daemon_ = -1;
    }
    if (!user_.empty()) {
        // Savers outlive the daemon for a moment; every process of this user is ours.
        KillUserProcesses();
        Run({FindProgram("userdel"), user_}, 10000);
        user_.clear();
    }
    // Reset so KillUserProcesses does nothing until CreateUser sets a new uid.
    uid_ = 0;
}

}  // namespace glowmere::testing
