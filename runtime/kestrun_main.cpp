// KESTRUN, the screen saver runtime: every saver file starts with this program,
// which reads the show appended to its own file and acts by its command line.
#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/media/media_device.h"
#include "platform/qt/display_probe.h"
#include "platform/qt/qt_start_guard.h"
#include "runtime/app/qt_message_box_service.h"
#include "runtime/app/runtime_run_modes.h"
#include "runtime/app/saver_app.h"
#include "runtime/base/display_check.h"
#include "runtime/base/session_bus.h"
#include "runtime/window/exit_watchdog.h"

namespace {

// The C library gives each thread that allocates an arena of its own, reserving 64 MiB
// of address space apiece; the media player library runs a dozen threads. Under an
// address-space limit (ulimit -v) those reservations alone made it fail to start and
// abort, while the show needs far less. A few shared arenas cost nothing noticeable
// here. A value the user sets in MALLOC_ARENA_MAX still wins.
void LimitMallocArenas() {
    const char* set = std::getenv("MALLOC_ARENA_MAX");
    if (set == nullptr || *set == '\0')
        ::mallopt(M_ARENA_MAX, 4);
}

// Qt wants a private runtime folder; when the session names none, use the usual
// per-user one, made 0700 and checked to be ours, instead of letting Qt complain.
void EnsureRuntimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir != nullptr && *dir != '\0') {
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/runtime-" +
                             std::to_string(static_cast<unsigned long>(::getuid()));
    ::mkdir(path.c_str(), 0700);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 0777) == 0700) {
        ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
}

// No bus daemon started for the saver and left behind it (session_bus.h). Needs the
// runtime folder, so it comes after EnsureRuntimeDir.
void KeepSessionBusFromLaunching() {
    const std::string address = glowmere::SessionBusAddressToSet(std::getenv);
    if (!address.empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

// The program's own file, whatever name or link started it.
std::string OwnModulePath() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n > 0) {
        return std::string(buf.data(), static_cast<size_t>(n));
    }
    return QCoreApplication::applicationFilePath().toStdString();
}

// The desktop's screen saver daemon stops a saver with SIGTERM. Turn it into an
// ordinary quit of the message loop, so the show closes and cleans up as after a
// key press.
int g_signal_pipe[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    const int saved = errno;
    glowmere::ExitWatchdog::Arm();
    [[maybe_unused]] ssize_t r = ::write(g_signal_pipe[1], &byte, 1);
    errno = saved;
}

void QuitOnTerminate(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signal_pipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] ssize_t r = ::read(g_signal_pipe[0], &byte, 1);
        QCoreApplication::exit(0);
    });
    struct sigaction sa = {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

// An exception nobody catches ends the program. It says so first in a line written
// without taking memory (there may be none left), so that whoever watches the
// program can tell such an end from others; the usual report follows when it can.
std::terminate_handler g_previous_terminate = nullptr;

[[noreturn]] void OnUncaughtException() {
    static const char kLine[] = "KESTRUN: ended by an exception nobody caught\n";
    [[maybe_unused]] const ssize_t r = ::write(2, kLine, sizeof kLine - 1);
    if (g_previous_terminate)
        g_previous_terminate();
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    LimitMallocArenas();
    g_previous_terminate = std::set_terminate(OnUncaughtException);
    // The arguments are the saver's own; Qt sees none of them.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    EnsureRuntimeDir();
    KeepSessionBusFromLaunching();
    // Every run mode shows a window or may show a box (an unreadable saver's, the
    // uninstallation's question), and Qt aborts when it cannot open a display: try
    // the display first, and say in one line why there is none. The desktop's
    // screen saver daemon reads the standard error and the exit code.
    const glowmere::DisplayProbes probes{std::getenv, glowmere::HasQtPlatformPlugin,
                                         glowmere::XDisplayOpens};
    const auto tries = glowmere::TryDisplays(probes);
    if (!glowmere::DisplayOpens(tries)) {
        const std::string line = "KESTRUN: " + glowmere::NoDisplayText(tries) + "\n";
        std::fputs(line.c_str(), stderr);
        return 1;
    }
    // What the check cannot see ahead ends the start the same way.
    glowmere::QtStartGuard guard([&tries](const std::string& qtWords) {
        return "KESTRUN: " + glowmere::PlatformDidNotStartText(tries, qtWords) + "\n";
    });
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication qt(qtArgc, qtArgv);
    guard.LiftOnceRunning();
    // The media layer's players read numbers the C way whatever the user's locale.
    glowmere::PrepareMediaLocale();
    QuitOnTerminate(qt);
    // After SIGTERM or SIGINT, and once the show's loop has ended, the program has
    // this long to end by itself before the watchdog ends it.
    glowmere::ExitWatchdog watchdog(glowmere::ExitWatchdog::kProgramLimit);

    glowmere::QtMessageBoxService boxes;
    glowmere::RuntimeRunModes modes;
    glowmere::CSaverApp app(std::move(arguments), OwnModulePath(), modes, boxes);
    // Sound goes to the desktop's audio server, else straight to the sound card,
    // else nowhere (GLOWMERE_AUDIO_OUTPUT chooses another).
    glowmere::SystemMediaFactory media;
    app.Media = &media;
    return app.Run();
}
