// A private folder for a benchmark's files, under $TMPDIR or /tmp, removed with
// everything in it however the benchmark ends. A benchmark that returns removes it
// as the object goes. One that does not (a setup that aborts, a session made once
// and never destroyed, Ctrl-C, SIGTERM, even SIGKILL) leaves it to a small watcher
// process: it waits on a pipe whose only writer is the benchmark, sees the pipe
// close when the benchmark is gone, and then runs `rm -rf` on the folder. The
// watcher has a session of its own, so the signal that stops the benchmark's
// process group does not stop it too.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace glowmere::bench {

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& prefix) {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(templ.data()) == nullptr)
            std::abort();
        path = templ;
        StartWatcher();
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (benchmarkAlive_ >= 0)
            ::close(benchmarkAlive_);
        // Its folder is gone already: it ends at once.
        if (watcher_ > 0) {
            while (::waitpid(watcher_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // path + "/" + name.
    std::string File(const std::string& name) const { return path + "/" + name; }

    // Makes the folder this program's TMPDIR, so that the temporary folders of what
    // the benchmark runs in its own process (a saver builder's members, a player's
    // tracks) go with it too, however it ends. Before the benchmark starts a thread.
    void HoldTemporaryFiles() const { ::setenv("TMPDIR", path.c_str(), 1); }

    // The folder, without a trailing '/'.
    std::string path;

  private:
    // Without a watcher (no pipe or no process to be had) the folder is still
    // removed when the object goes.
    void StartWatcher() {
        int alive[2];
        if (::pipe2(alive, O_CLOEXEC) != 0)
            return;
        // Everything the watcher needs is made before fork: in a child of a threaded
        // program only calls that are safe there may follow it.
        char rm[] = "rm", force[] = "-rf", end[] = "--";
        char* argv[] = {rm, force, end, path.data(), nullptr};
        const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        rlimit files{};
        const unsigned highestFd =
            ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                ? static_cast<unsigned>(std::min<rlim_t>(files.rlim_cur, 65536))
                : 65536;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            // Its standard input is the pipe, its output nothing; every other file
            // the benchmark has open is closed, above all the pipe's writing end
            // (this folder's and any other folder's), and pipes a caller reads to
            // their end.
            ::dup2(alive[0], 0);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            if (::close_range(3, ~0u, 0) != 0) {
                for (unsigned fd = 3; fd < highestFd; ++fd)
                    ::close(static_cast<int>(fd));
            }
            char byte;
            for (;;) {
                const ssize_t got = ::read(0, &byte, 1);
                if (got == 0 || (got < 0 && errno != EINTR))
                    break;
            }
            ::execv("/bin/rm", argv);
            ::_exit(127);
        }
        ::close(alive[0]);
        if (devnull >= 0)
            ::close(devnull);
        if (pid < 0) {
            ::close(alive[1]);
            return;
        }
        watcher_ = pid;
        benchmarkAlive_ = alive[1];
    }

    pid_t watcher_ = -1;
    int benchmarkAlive_ = -1;
};

// For a benchmark on Qt, before it makes its application: where the session names
// no runtime folder (no login session, as in a container), Qt makes and leaves
// $TMPDIR/runtime-$USER; this names one of the benchmark's own instead, which goes
// with it. Null when the session names one.
inline std::unique_ptr<ScratchFolder> QtRuntimeFolder() {
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    if (named != nullptr && *named != '\0')
        return nullptr;
    auto folder = std::make_unique<ScratchFolder>("qt-runtime");
    ::setenv("XDG_RUNTIME_DIR", folder->path.c_str(), 1);
    return folder;
}

}  // namespace glowmere::bench
