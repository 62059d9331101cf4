// The show modes as start-up hands them over, under the offscreen platform: the
// full-screen window, the preview's own window when there is none to go into, a
// show with nothing to do, and the end by SIGTERM or SIGINT.
// Here for ShowRunModes (runtime/window), though start-up (runtime/app) hands the modes over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "runtime/app/runtime_run_modes.h"
#include "runtime/app/saver_app.h"
#include "runtime/show/show_globals.h"
#include "runtime/show/show_timer.h"
#include "runtime/window/show_run_modes.h"
#include "runtime/window/show_widget.h"
#include "tests/support/poll_until.h"
#include "tests/support/qt_app.h"
#include "tests/support/saver_app_fakes.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::EnsureQApplication;
using testing::RecordingBoxes;
using testing::SaverBuilder;
using testing::TempDir;

class ShowModesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQApplication();
        TheShow.Reset();
        ::unsetenv("XSCREENSAVER_WINDOW");
    }
    void TearDown() override { QCoreApplication::removePostedEvents(nullptr); }

    std::string Saver(SaverBuilder& b) {
        const std::string path = dir.File("Night.scr");
        b.SetStub("STUB");
        EXPECT_EQ(b.Write(path), ArcOk);
        return path;
    }
    // Runs the program's start-up, loop and exit with `args`; `during` runs once
    // the loop has started and must end it. Returns the exit code.
    int Run(const std::vector<std::string>& args, const std::string& path,
            std::function<void()> during = {}) {
        CSaverApp app(args, path, modes, boxes);
        QTimer start;
        start.setSingleShot(true);
        QObject::connect(&start, &QTimer::timeout, [&] { during(); });
        if (during)
            start.start(300);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(testing::kHangLimitMs);
        return app.Run();
    }

    TempDir dir;
    RuntimeRunModes modes;
    RecordingBoxes boxes;
};

TEST_F(ShowModesTest, TheFullScreenShowCoversTheScreenAndEndsOnSigterm) {
    SaverBuilder b;
    b.strings()[FooterText] = "Good night";
    const std::string path = Saver(b);
    QRect seen;
    bool visible = false;
    Qt::WindowFlags flags;
    const int code = Run({"/s"}, path, [&] {
        ASSERT_NE(modes.Shows().Window(), nullptr);
        seen = modes.Shows().Window()->geometry();
        visible = modes.Shows().Window()->isVisible();
        flags = modes.Shows().Window()->windowFlags();
        ::raise(SIGTERM);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(visible);
    EXPECT_EQ(seen, QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(modes.Shows().Window(), nullptr) << "the window goes with the loop";
    EXPECT_EQ(TheShow.CloseCount, 1) << "the close sequence ran once";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ShowModesTest, APreviewWithNowhereToGoGetsAModestWindowOfItsOwnAndEndsOnSigint) {
    SaverBuilder b;
    b.strings()[FooterText] = "Good night";
    const std::string path = Saver(b);
    QSize size;
    QString title;
    bool own = false;
    const int code = Run({"/p", "0"}, path, [&] {
        ASSERT_NE(modes.Shows().Window(), nullptr);
        size = modes.Shows().Window()->size();
        title = modes.Shows().Window()->windowTitle();
        own = modes.Shows().Window()->isWindow() && modes.Shows().Window()->isVisible();
        ::raise(SIGINT);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(own);
    EXPECT_EQ(size, QSize(ShowRunModes::kOwnPreviewWidth, ShowRunModes::kOwnPreviewHeight));
    EXPECT_EQ(title, "Preview");
    EXPECT_EQ(modes.Shows().Window(), nullptr);
}

TEST_F(ShowModesTest, AShowWithNothingToDoSaysSoAndTheProgramEnds) {
    SaverBuilder b;
    b.AddBlob("notes.txt", "not a picture, a movie or a sound");
    const std::string path = Saver(b);
    for (const char* mode : {"/s", "/t", "/p"}) {
        SCOPED_TRACE(mode);
        boxes.shown.clear();
        EXPECT_EQ(Run({mode}, path), 0);
        EXPECT_EQ(modes.Shows().Window(), nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "Nothing to do");
        EXPECT_EQ(boxes.shown[0].icon, MbIconError);
        EXPECT_EQ(boxes.shown[0].buttons, MbOk);
    }
}

// Under a process limit the show's timer thread may be refused: the program ends
// at once with code 1 and says why, in every mode that plays the show.
TEST_F(ShowModesTest, AShowWhoseTimerCannotStartEndsTheProgramWithTheReason) {
    SaverBuilder b;
    b.strings()[FooterText] = "Good night";
    const std::string path = Saver(b);
    ShowTimer::RefuseThreadsForTesting(true);
    for (const char* mode : {"/s", "/t", "/p"}) {
        SCOPED_TRACE(mode);
        boxes.shown.clear();
        ::testing::internal::CaptureStderr();
        const int code = Run({mode}, path);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        EXPECT_NE(said.find("KESTRUN: the show cannot start: the show's timer thread cannot "
                            "start (Resource temporarily unavailable)\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(modes.Shows().Window(), nullptr);
        EXPECT_TRUE(boxes.shown.empty());
    }
    ShowTimer::RefuseThreadsForTesting(false);

    // The next show starts as usual and leaves no reason behind.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"/t"}, path, [] { ::raise(SIGTERM); }), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("KESTRUN"), std::string::npos);
    EXPECT_TRUE(modes.Shows().StartFailure().empty());
}

// A saver window smaller than its screen (a settings dialog's preview pane) shows
// the screen's show scaled down, in the window's own shape; others pixel for pixel.
TEST(ShowLayoutTest, AWindowSmallerThanItsScreenGetsTheScreensLayout) {
    const struct {
        QSize window, screen, layout;
    } cases[] = {
        {{640, 360}, {1280, 720}, {1280, 720}},
        {{725, 407}, {1280, 720}, {1280, 720}},  // the screen's shape but for rounding
        {{565, 317}, {1280, 720}, {1280, 720}},
        {{400, 600}, {1920, 1080}, {720, 1080}},  // a tall pane: as high as the screen
        {{800, 200}, {1920, 1080}, {1920, 480}},
        {{1, 500}, {1920, 1080}, {2, 1080}},
        {{1280, 720}, {1280, 720}, {1280, 720}},  // the whole screen
        {{1280, 400}, {1280, 720}, {1280, 400}},  // as wide as the screen
        {{500, 720}, {1280, 720}, {500, 720}},
        {{1920, 1080}, {1280, 720}, {1920, 1080}},  // larger than the screen
        {{640, 360}, {0, 0}, {640, 360}},           // no screen known
        {{0, 0}, {1280, 720}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width());
        SCOPED_TRACE(c.window.height());
        EXPECT_EQ(ShowRunModes::LayoutSize(c.window, c.screen), c.layout);
    }
}

TEST_F(ShowModesTest, APreviewHostThatCannotBeUsedEndsTheProgram) {
    // The offscreen platform cannot put a window into another program's window.
    SaverBuilder b;
    b.strings()[FooterText] = "Good night";
    const std::string path = Saver(b);
    EXPECT_EQ(Run({"/p", "4194316"}, path), 0);
    EXPECT_EQ(modes.Shows().Window(), nullptr);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace glowmere
