// The Build command as a person meets it: the main window (off screen) builds a
// project of 500 MB of JPEG pictures through its save dialog and progress window,
// against cp of the same files in the same run; and how soon the progress window
// answers Cancel while such a build runs.
//
//   build_command_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "bench/jpeg_members.h"
#include "bench/run_program.h"
#include "bench/scratch_folder.h"
#include "editor/build/embedded_runtime.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/document/url_opener.h"
#include "editor/ui/dialogs/build_progress_dlg.h"
#include "editor/ui/main_wizard_dlg.h"

using namespace glowmere;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMembers = 50;
constexpr size_t kMemberSize = 10 * 1000 * 1000;  // 50 x 10 MB = 500 MB

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class NoBrowser : public UrlOpener {
    bool OpenUrl(const std::string&) override { return true; }
};

// The project, its pictures and the window that builds it, made once.
struct Session {
    bench::ScratchFolder scratch{"build-command-bench"};
    std::vector<std::string> members;
    std::string runtimeFile;
    EditorState state;
    ScriptedDialogService dialogs;
    NoBrowser opener;
    std::unique_ptr<CMainWizardDlg> window;

    Session() {
        members = bench::MakeJpegMembers(scratch.path + "/pictures", kMembers, kMemberSize);
        runtimeFile = scratch.path + "/KESTRUN";
        const std::span<const uint8_t> runtime = EmbeddedRuntimeBytes();
        std::ofstream(runtimeFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(runtime.data()),
                   static_cast<std::streamsize>(runtime.size()));
        const std::string project = scratch.path + "/holiday.lvx";
        {
            CKwelDoc doc(dialogs);
            doc.Strings[SaverName] = "Holiday";
            doc.PictureFiles = members;
            doc.PathName = project;
            if (doc.WriteProjectFile() != 1)
                std::abort();
        }
        state.m_nStartup = 1;
        state.Arguments = {project};
        window = std::make_unique<CMainWizardDlg>(state, dialogs, opener);
        window->show();
        window->OnAppOpenFile();
    }
};

// Made by the first benchmark that needs it; main ends it while the application
// still runs (its window needs it), which removes the project, its pictures and the
// savers built from them.
std::unique_ptr<Session> theSession;

Session& TheSession() {
    if (!theSession)
        theSession = std::make_unique<Session>();
    return *theSession;
}

// Each round copies the files with cp and then builds, so both meet the same page
// cache and the same disk.
void BM_Build500MBOfJpegsAgainstCp(benchmark::State& state) {
    Session& s = TheSession();
    const std::string copies = s.scratch.path + "/copies";
    const std::string saver = s.scratch.path + "/Holiday.scr";
    double build = 0, cp = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(copies);
        std::filesystem::create_directory(copies);
        std::vector<std::string> args = {"cp", s.runtimeFile};
        args.insert(args.end(), s.members.begin(), s.members.end());
        args.push_back(copies);
        auto start = Clock::now();
        if (!bench::RunProgram(args)) {
            state.SkipWithError("cp failed");
            break;
        }
        cp += Ms(start, Clock::now());

        ::unlink(saver.c_str());
        s.dialogs.AcceptFile(saver);
        start = Clock::now();
        if (s.window->ChooseOutputAndBuild() != saver) {
            state.SkipWithError("the build failed");
            break;
        }
        build += Ms(start, Clock::now());
    }
    std::filesystem::remove_all(copies);
    const double rounds = static_cast<double>(state.iterations());
    state.counters["build_ms"] = build / rounds;
    state.counters["cp_ms"] = cp / rounds;
    state.counters["build_per_cp"] = build / cp;
    state.SetBytesProcessed(state.iterations() * int64_t{kMembers} * int64_t{kMemberSize});
}
BENCHMARK(BM_Build500MBOfJpegsAgainstCp)->Iterations(5)->Unit(benchmark::kMillisecond);

// A person clicks Cancel a moment into the build. Measured: how late the click
// is taken (the window's thread busy elsewhere), the longest the window's thread
// went without handling its events, and the time from the click to the end of
// the write.
void BM_CancelWhileBuilding(benchmark::State& state) {
    Session& s = TheSession();
    const std::string saver = s.scratch.path + "/Cancelled.scr";
    double clickLate = 0, longestGap = 0, clickToEnd = 0;
    for (auto _ : state) {
        Clock::time_point clicked{}, lastTick = Clock::now();
        double gap = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            gap = std::max(gap, Ms(lastTick, now));
            lastTick = now;
        });
        QTimer click;
        click.setSingleShot(true);
        click.setInterval(80);
        Clock::time_point due{};
        QObject::connect(&click, &QTimer::timeout, [&] {
            CBuildProgressDlg* dlg = s.window->ProgressDlg();
            if (dlg == nullptr || !dlg->m_bBusy)
                return;
            clicked = Clock::now();
            clickLate = std::max(clickLate, Ms(due, clicked));
            dlg->CloseButton()->click();
        });
        s.dialogs.AcceptFile(saver);
        // The clock starts when the dialog has answered and the write is about to
        // run; the timers start with it.
        QTimer::singleShot(0, [&] {
            lastTick = Clock::now();
            due = lastTick + std::chrono::milliseconds(80);
            ticker.start();
            click.start();
        });
        const auto built = s.window->ChooseOutputAndBuild();
        const Clock::time_point end = Clock::now();
        ticker.stop();
        if (built || clicked == Clock::time_point{}) {
            state.SkipWithError("the build was not cancelled in time");
            break;
        }
        longestGap = std::max(longestGap, gap);
        clickToEnd = std::max(clickToEnd, Ms(clicked, end));
        ::unlink(saver.c_str());
    }
    state.counters["click_late_ms_max"] = clickLate;
    state.counters["ui_gap_ms_max"] = longestGap;
    state.counters["click_to_stop_ms_max"] = clickToEnd;
}
BENCHMARK(BM_CancelWhileBuilding)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto qtRuntime = bench::QtRuntimeFolder();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theSession.reset();
    return 0;
}
