// How fast the editor is there: from starting the program to its first painted
// window (a new process each time, on a private X server), and opening a project
// of 1,000 pictures in the main window.
//
//   editor_startup_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/scratch_folder.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/ui/editor_app.h"
#include "editor/ui/main_wizard_dlg.h"
#include "editor/ui/qt_dialog_service.h"
#include "editor/ui/qt_url_opener.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

using namespace glowmere;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kChildFlag[] = "--first-paint-child";

// Reports the main window's first paint on stdout once the paint is done.
class FirstPaintWatcher : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool seen_ = false;
};

// The editor as vomr starts it, with the watcher on its window.
int RunChild(int argc, char** argv) {
    QApplication app(argc, argv);
    QtDialogService dialogs;
    QtUrlOpener opener;
    CEditorApp editor({}, "/usr/local/bin/vomr", dialogs, opener);
    FirstPaintWatcher watcher;
    editor.InitInstance();
    editor.MainWindow()->installEventFilter(&watcher);
    return app.exec();
}

struct Session {
    testing::XvfbServer xvfb;
    bench::ScratchFolder home{"editor-startup-bench"};
    std::string self;
};

// Made by the first benchmark that needs it; main ends it, which stops its X server
// and removes its home.
std::unique_ptr<Session> theSession;

Session& TheSession() {
    if (theSession)
        return *theSession;
    theSession = std::make_unique<Session>();
    Session& s = *theSession;
    std::string why;
    if (!s.xvfb.Start(&why)) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", why.c_str());
        std::exit(1);
    }
    // A user who has seen the tip of the day and turned it off.
    const std::string config = s.home.File("config");
    std::system(("mkdir -p '" + config + "/Orvane'").c_str());
    testing::WriteFileBytes(config + "/Orvane/Glowmere.conf", "[Settings]\nStartup=1\n");
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    s.self = n > 0 ? std::string(self, static_cast<size_t>(n)) : "";
    return s;
}

// Milliseconds from fork to the child's report; negative when it failed.
double StartOnce(Session& s) {
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::setenv("DISPLAY", s.xvfb.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("HOME", s.home.path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", s.home.File("config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", s.home.File("data").c_str(), 1);
        ::execl(s.self.c_str(), s.self.c_str(), kChildFlag, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[16] = {};
    const ssize_t got = ::read(out[0], buffer, sizeof buffer - 1);
    const auto end = Clock::now();
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got <= 0 || std::strncmp(buffer, "painted", 7) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_StartToFirstPaintedWindow(benchmark::State& state) {
    Session& s = TheSession();
    StartOnce(s);  // the first start writes the desktop files and warms the caches
    for (auto _ : state) {
        const double ms = StartOnce(s);
        if (ms < 0) {
            state.SkipWithError("the editor did not paint");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_StartToFirstPaintedWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_OpenProjectOf1000Pictures(benchmark::State& state) {
    bench::ScratchFolder dir("editor-startup-bench");
    ScriptedDialogService dialogs;
    const std::string project = dir.File("thousand.lvx");
    {
        CKwelDoc doc(dialogs);
        doc.Strings[SaverName] = "A thousand pictures";
        for (int i = 0; i < 1000; ++i) {
            const std::string picture =
                dir.File("holiday picture number " + std::to_string(i) + ".jpg");
            testing::WriteFileBytes(picture, "");
            doc.PictureFiles.push_back(picture);
        }
        doc.PathName = project;
        if (doc.WriteProjectFile() != 1) {
            state.SkipWithError("cannot write the project");
            return;
        }
    }
    EditorState editorState;
    editorState.m_nStartup = 1;
    editorState.Arguments = {project};
    class : public UrlOpener {
        bool OpenUrl(const std::string&) override { return true; }
    } opener;
    CMainWizardDlg window(editorState, dialogs, opener);
    for (auto _ : state) {
        window.OnAppOpenFile();
        if (window.Document().PictureFiles.size() != 1000) {
            state.SkipWithError("the project did not open");
            return;
        }
    }
}
BENCHMARK(BM_OpenProjectOf1000Pictures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return RunChild(argc, argv);
    // The parent's own window work stays off screen.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto qtRuntime = bench::QtRuntimeFolder();  // the editor's children's too
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theSession.reset();
    return 0;
}
