// How soon the editor notices what it waits for, by hand (never as a test): the
// tests tick the pages' timers themselves and prove the order of events; this
// measures the time on the clock. The pages run offscreen with real players on
// clips made with ffmpeg, sound to the null output.
//   - the sound page: from the clip's end to the page at rest (it looks every
//     second, so the end is found within a second);
//   - the movies page: from the movie's end to the Play button's caption back;
//   - the upgrade check against a server that never answers: its time limit.
//
//   editor_waits_bench [runs=3]
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/lone_page.h"
#include "bench/scratch_folder.h"
#include "bench/timing_table.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/document/upgrade_check.h"
#include "editor/services/qt_http_fetcher.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/pages/page3snd.h"
#include "editor/ui/pages/page4avi.h"
#include "platform/media/media_device.h"
#include "tests/unit/platform/media/media_clips.h"

using namespace glowmere;
using bench::MsSince;
using Clock = std::chrono::steady_clock;

namespace {

// Lets the page's events through until `done`; false after 30 s.
bool RunUntil(const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (Clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// From Play to `atRest`, less the length of what played.
template <typename Page>
std::vector<double> EndsFound(Page& page, const std::function<bool()>& atRest, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        page.OnPlay();
        if (page.Device() == nullptr)
            return {};
        const double length = page.Device()->LengthMs();
        if (!RunUntil(atRest))
            return {};
        ms.push_back(MsSince(start) - length);
    }
    return ms;
}

std::vector<double> SilentServerChecks(std::chrono::milliseconds limit, int runs) {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return {};
    // Takes every connection and never answers.
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            socket->setParent(&server);
    });
    const std::string address = "127.0.0.1:" + std::to_string(server.serverPort());
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QtHttpFetcher fetcher(limit);
        ScriptedDialogService dialogs;
        const auto start = Clock::now();
        const UpgradeOutcome outcome =
            CheckForUpgrade(fetcher, address, dialogs, [](const UpgradeNotice&) {});
        if (outcome != UpgradeOutcome::ConnectionFailed)
            return {};
        ms.push_back(MsSince(start));
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::RunsFromArguments(argc, argv, 3);
    if (runs == 0)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty(kAudioOutputVariable))
        qputenv(kAudioOutputVariable, "null");
    for (const char* proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(proxy);
    const auto qtRuntime = bench::QtRuntimeFolder();
    QApplication app(argc, argv);
    PrepareMediaLocale();

    bench::ScratchFolder folder("editor-waits-bench");
    const std::string tone = folder.path + "/tone.mp3", movie = folder.path + "/movie.avi";
    testing::ClipSpec sound, picture;
    sound.width = 0;
    sound.seconds = 1.5;
    picture.seconds = 1.0;
    if (!testing::MakeClip(tone, sound) || !testing::MakeClip(movie, picture)) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }

    std::printf("%d runs of each, offscreen, %u processors online\n\n", runs,
                std::thread::hardware_concurrency());
    bench::PrintTimesHeader();
    ScriptedDialogService dialogs;
    {
        testing::LonePageHost host(dialogs);
        host.Document().SoundFiles = {tone};
        CPage3snd page(host);
        bench::ShowAlone(page, host, 640, 420);
        SelectOnlyLine(*page.List(), 0);
        bench::PrintTimes("sound page: the clip's end to the page at rest",
                          EndsFound(
                              page, [&] { return !page.IsPlaying(); }, runs),
                          "< " + std::to_string(CPage3snd::kPlayTimerMs) + " (within a second)");
    }
    {
        testing::LonePageHost host(dialogs);
        host.Document().MovieFiles = {movie};
        CPage4avi page(host);
        bench::ShowAlone(page, host, 640, 420);
        SelectOnlyLine(*page.List(), 0);
        RunUntil([&] { return !page.IsPreviewPending(); });
        const QString play = page.PlayButton()->text();
        bench::PrintTimes("movies page: the movie's end to the Play caption back",
                          EndsFound(
                              page, [&] { return page.PlayButton()->text() == play; }, runs),
                          "< " + std::to_string(CPage4avi::kPlayTimerMs) + " (its timer)");
    }
    const std::chrono::milliseconds limit(1500);
    bench::PrintTimes("upgrade check against a server that never answers, limit 1500 ms",
                      SilentServerChecks(limit, runs), "about 1500 (its limit), < 2000");
    return 0;
}
