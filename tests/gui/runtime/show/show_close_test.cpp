// The close of a show whose movie copy is stalled: the saver file it reads is a
// fifo nobody writes to, as a file on a mount that stopped answering would be. The
// close lets the worker go within its limit, the program ends well inside its
// watchdog's time, and the worker, once it goes on after the archive and the show
// are gone, touches nothing of theirs (the sanitized build would tell).
// Here for CDrawWnd's close (runtime/show); the window's exit watchdog only keeps the time.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "tests/doubles/media/fake_media_device.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/show/saver_wnd.h"
#include "runtime/show/show_globals.h"
#include "runtime/transitions/transition_state.h"
#include "runtime/window/exit_watchdog.h"
#include "tests/support/quiet_show_host.h"
#include "tests/support/saver_builder.h"
#include "tests/support/saver_read_back.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using namespace std::chrono_literals;
using testing::SaverBuilder;
using testing::SaverReadBack;
using testing::TempDir;

constexpr int kOwnResult = 3;

// The threads this process has.
int Threads() {
    DIR* tasks = ::opendir("/proc/self/task");
    int n = 0;
    while (const dirent* e = tasks ? ::readdir(tasks) : nullptr)
        n += e->d_name[0] != '.' ? 1 : 0;
    if (tasks)
        ::closedir(tasks);
    return n;
}

// The program's part, in a process of its own: the show, its close and its end as
// the runtime has them, under the runtime's watchdog. Says "closed in time" when
// the close and the end came before the watchdog had to act.
[[noreturn]] void CloseWithAStalledCopy(const std::string& saver, const std::string& stalled) {
    auto watchdog = std::make_unique<ExitWatchdog>(ExitWatchdog::kProgramLimit);
    ExitWatchdog::SetExitCode(kOwnResult);
    FakeMediaFactory media;
    auto archive = std::make_unique<SaverReadBack>(saver);
    testing::QuietShowHost host;
    auto show = std::make_unique<CSaverWnd>(archive->Inputs(RunSaver, stalled, &media));
    if (show->OnCreate(&host, 64, 48) != 0)
        ::_exit(10);
    show->OnMMTimer();  // the movie's copy starts, and waits for the saver file
    if (show->GetShowState() != ShowMoviePrepare)
        ::_exit(11);

    ExitWatchdog::Arm();  // as the program does when its close begins
    show->CloseNow();
    show.reset();
    archive.reset();  // the archive goes with the application
    std::fprintf(stderr, "closed in time\n");
    watchdog.reset();

    // The saver file answers at last: the worker goes on, and ends. It is the last
    // thread beside this one.
    const int writer = ::open(stalled.c_str(), O_WRONLY | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    for (int i = 0; i < 1000 && Threads() > 1; ++i)
        std::this_thread::sleep_for(10ms);
    ::_exit(Threads() > 1 ? 12 : kOwnResult);
}

TEST(ShowCloseTest, AStalledCopyNeitherHoldsTheCloseNorOutlivesWhatItReads) {
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The child runs this body again and ends without removing what it made: its
    // folders go inside this one, which goes when the test ends.
    TempDir forTheChild;
    const testing::ScopedEnv childTmp("TMPDIR", forTheChild.path().c_str());
    TheShow.Reset();
    TheTransition.Reset();
    TempDir dir;
    SaverBuilder b;
    b.SetStub("STUB");
    b.AddBlob("clip.avi", std::string(1 << 16, 'm'));
    const std::string saver = dir.File("show.scr");
    ASSERT_EQ(b.Write(saver), ArcOk);
    const std::string stalled = dir.File("stalled");
    ASSERT_EQ(::mkfifo(stalled.c_str(), 0600), 0);
    EXPECT_EXIT(CloseWithAStalledCopy(saver, stalled), ::testing::ExitedWithCode(kOwnResult),
                "closed in time");
    RemoveTempFolder();
}

}  // namespace
}  // namespace glowmere
