// The show's Qt window under the offscreen platform: what reaches the screen, the
// frames the show's own timer drives, and how input becomes the full-screen show's
// input handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <thread>

#include "platform/qt/qt_text_services.h"
#include "runtime/archive/self_extractor.h"
#include "runtime/base/run_mode.h"
#include "runtime/show/saver_wnd.h"
#include "runtime/transitions/transition_state.h"
#include "runtime/window/show_widget.h"
#include "tests/support/poll_until.h"
#include "tests/support/qt_app.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::EnsureQApplication;
using testing::SaverBuilder;
using testing::TempDir;

// What the window shows, read back from the offscreen platform's backing store.
QImage Grab(QWidget& w) {
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

CDisplayDib Filled(int w, int h, COLORREF color) {
    CDisplayDib dib;
    dib.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib.SetPixel(x, y, PixelFromColor(color));
    return dib;
}

QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The show's program-wide state starts afresh for every window.
void ResetShowGlobals() {
    TheShow.Reset();
    TheTransition.Reset();
}

// A window whose show is never created: the tests hand Present the frames.
class PresentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQApplication();
        ResetShowGlobals();
        window = std::make_unique<ShowWidget>(std::make_unique<CDrawWnd>(ShowInputs{}));
    }
    void ShowAt(int w, int h) {
        window->resize(w, h);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::unique_ptr<ShowWidget> window;
};

TEST_F(PresentTest, OnlyTheInvalidatedPartsReachTheScreen) {
    ShowAt(100, 80);
    const CDisplayDib blue = Filled(100, 80, kBlue);
    window->InvalidateAll();
    window->Present(blue);
    ASSERT_EQ(Grab(*window).pixel(50, 40), Rgb(kBlue));

    const CDisplayDib red = Filled(100, 80, kRed);
    window->Invalidate(Rect{10, 10, 40, 30});
    window->Invalidate(Rect{60, 50, 70, 60});
    window->Present(red);
    QImage shot = Grab(*window);
    EXPECT_EQ(shot.pixel(10, 10), Rgb(kRed));
    EXPECT_EQ(shot.pixel(19, 29), Rgb(kRed));
    EXPECT_EQ(shot.pixel(65, 55), Rgb(kRed));
    EXPECT_EQ(shot.pixel(70, 60), Rgb(kBlue)) << "right and bottom edges are excluded";
    EXPECT_EQ(shot.pixel(50, 40), Rgb(kBlue));

    // Nothing invalidated: a new frame does not reach the screen.
    window->Present(Filled(100, 80, kGreen));
    shot = Grab(*window);
    EXPECT_EQ(shot.pixel(15, 15), Rgb(kRed));
    EXPECT_EQ(shot.pixel(50, 40), Rgb(kBlue));

    // Rectangles reaching past the frame are cut at its edges.
    window->Invalidate(Rect{-50, -50, 500, 5});
    window->Present(Filled(100, 80, kGreen));
    shot = Grab(*window);
    EXPECT_EQ(shot.pixel(99, 4), Rgb(kGreen));
    EXPECT_EQ(shot.pixel(99, 5), Rgb(kBlue));
}

// A frame smaller than the window (the host grew since the show began) or larger
// (the show is laid out for a screen larger than its window).
TEST_F(PresentTest, AFrameIsScaledToAWindowOfAnotherSize) {
    const struct {
        QSize frame, window;
    } cases[] = {{{100, 80}, {200, 160}}, {{400, 300}, {200, 150}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width());
        const int fw = c.frame.width(), fh = c.frame.height();
        const int ww = c.window.width(), wh = c.window.height();
        ShowAt(ww, wh);
        CDisplayDib halves = Filled(fw, fh, kRed);
        for (int y = 0; y < fh; ++y)
            for (int x = fw / 2; x < fw; ++x)
                halves.SetPixel(x, y, PixelFromColor(kGreen));
        window->InvalidateAll();
        window->Present(halves);
        QImage shot = Grab(*window);
        EXPECT_EQ(shot.pixel(ww / 20, wh / 20), Rgb(kRed));
        EXPECT_EQ(shot.pixel(ww * 9 / 20, wh - 10), Rgb(kRed));
        EXPECT_EQ(shot.pixel(ww * 11 / 20, wh / 20), Rgb(kGreen));
        EXPECT_EQ(shot.pixel(ww - 1, wh - 1), Rgb(kGreen));

        // A rectangle of the frame lands on its scaled place in the window.
        CDisplayDib blue = halves;
        for (int y = fh / 2; y < fh * 5 / 8; ++y)
            for (int x = 0; x < fw; ++x)
                blue.SetPixel(x, y, PixelFromColor(kBlue));
        window->Invalidate(Rect{fw / 10, fh / 2, fw / 5, fh * 5 / 8});
        window->Present(blue);
        shot = Grab(*window);
        const int band = wh * 9 / 16;
        EXPECT_EQ(shot.pixel(ww * 3 / 20, band), Rgb(kBlue));
        EXPECT_EQ(shot.pixel(ww * 11 / 20, band), Rgb(kGreen))
            << "outside the invalidated rectangle";
        EXPECT_EQ(shot.pixel(ww * 3 / 20, wh / 4), Rgb(kRed));
    }
}

TEST_F(PresentTest, AHiddenWindowTakesNoFrames) {
    ShowAt(40, 30);
    window->InvalidateAll();
    window->Present(Filled(40, 30, kRed));
    window->hide();
    window->InvalidateAll();
    window->Present(Filled(40, 30, kGreen));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // What is pending was dropped; showing again repaints from the show's buffer
    // (none here), never from a stale frame.
    window->Present(Filled(40, 30, kBlue));
    EXPECT_NE(Grab(*window).pixel(20, 15), Rgb(kBlue));
}

// The desktop the full-screen show starts from is read in bands of rows: every
// row lands at its own place, the last band shorter than the others, and each pixel
// opaque. Offscreen, the screen is the windows on it: a window over the whole
// screen with a different colour in every row stands for the desktop.
TEST_F(PresentTest, TheDesktopIsReadRowByRowIntoTheBuffer) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->geometry();
    // More rows than one band holds, so the read takes several.
    ASSERT_GT(area.width() * 4 * area.height(), 1 << 20);
    QImage desktop(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < desktop.height(); ++y)
        for (int x = 0; x < desktop.width(); ++x)
            desktop.setPixel(x, y, qRgb(y & 0xFF, (y >> 8) * 40, x & 0xFF));
    QLabel cover;
    cover.setPixmap(QPixmap::fromImage(desktop));
    cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    cover.setGeometry(area);
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    QCoreApplication::processEvents();

    CDisplayDib out;
    ASSERT_TRUE(out.Create(area.width(), area.height()));
    ASSERT_TRUE(window->SnapshotScreen(out));
    int wrong = 0;
    for (int y = 0; y < out.GetHeight(); ++y)
        for (int x = 0; x < out.GetWidth(); ++x)
            wrong += out.GetPixel(x, y) != (desktop.pixel(x, y) | 0xFF000000u) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
}

// A real show read from a saver file (only a footer line: no picture to decode).
class LiveShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQApplication();
        InstallQtTextServices();
        ResetShowGlobals();
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::removePostedEvents(nullptr);
    }

    void Load(SaverBuilder& b) {
        const std::string path = dir.File("show.scr");
        b.SetStub("STUB");
        ASSERT_EQ(b.Write(path), ArcOk);
        extractor.Init(&strings, &settings, nullptr, &texts);
        ASSERT_EQ(extractor.ReadTrailer(path), ArcOk);
    }
    template <class Show>
    std::unique_ptr<Show> Make(int runMode) {
        ShowInputs inputs;
        inputs.Strings = &strings;
        inputs.Settings = &settings;
        inputs.Texts = &texts;
        inputs.Archive = &extractor;
        inputs.RunMode = runMode;
        inputs.OwnPath = dir.File("show.scr");
        return std::make_unique<Show>(std::move(inputs));
    }
    // A full-screen show of the given exit condition and cursor setting, shown.
    void MakeSaver(int exitCondition = ExitAnyInput, int showCursor = 0) {
        SaverBuilder b;
        b.strings()[FooterText] = "Footer";
        b.settings().ExitCondition = exitCondition;
        b.settings().ShowCursor = showCursor;
        Load(b);
        window = std::make_unique<ShowWidget>(Make<CSaverWnd>(RunSaver));
        window->resize(160, 120);
        ASSERT_EQ(window->CreateShow(160, 120), 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        saver = window->Saver();
        ASSERT_NE(saver, nullptr);
    }
    // True when the input asked for the close; takes the request back.
    bool TookCloseRequest() {
        const bool asked = saver->CloseRequested != 0;
        saver->CloseRequested = 0;
        QCoreApplication::removePostedEvents(window.get(), ShowWidget::CloseEventType());
        return asked;
    }

    TempDir dir;
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor extractor;
    std::unique_ptr<ShowWidget> window;
    CSaverWnd* saver = nullptr;
};

TEST_F(LiveShowTest, TheTimerDrivesFramesOntoTheWindow) {
    SaverBuilder b;
    b.strings()[FooterText] = "Footer line";
    b.settings().PictureBgStartColor = static_cast<int32_t>(RGB(0, 128, 255));
    b.settings().FooterColor = static_cast<int32_t>(RGB(255, 255, 255));
    Load(b);
    window = std::make_unique<ShowWidget>(Make<CDrawWnd>(RunPreview));
    window->resize(320, 240);
    ASSERT_EQ(window->CreateShow(320, 240), 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The footer's letters are white, centred, just above the bottom edge.
    auto whiteInFooter = [](const QImage& shot) {
        int white = 0;
        for (int y = 200; y < 240; ++y)
            for (int x = 100; x < 220; ++x)
                white += qGray(shot.pixel(x, y)) > 200;
        return white;
    };
    // The timer's ticks run the scheduler's steps, whose frames reach the window.
    QImage shot;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shot = Grab(*window);
            return window->Show()->ShowStarted >= 1 && whiteInFooter(shot) > 20;
        },
        testing::kHangLimitMs));
    EXPECT_GE(window->Show()->ShowStarted, 1) << "the scheduler's steps ran";
    EXPECT_EQ(shot.pixel(160, 100), Rgb(RGB(0, 128, 255)));
    EXPECT_GT(whiteInFooter(shot), 20);
}

TEST_F(LiveShowTest, EventsPostedFromAnotherThreadRunOnTheWindowsThread) {
    SaverBuilder b;
    b.strings()[FooterText] = "Footer";
    Load(b);
    window = std::make_unique<ShowWidget>(Make<CDrawWnd>(RunPreview));
    ASSERT_EQ(window->CreateShow(64, 48), 0);
    std::thread poster([&] { window->PostClose(); });
    poster.join();
    EXPECT_EQ(TheShow.CloseCount, 0) << "nothing runs before the loop delivers it";
    QCoreApplication::sendPostedEvents(window.get());
    EXPECT_EQ(TheShow.CloseCount, 1);
    EXPECT_EQ(window->Show()->GetShowState(), ShowClosing);
}

TEST_F(LiveShowTest, KeysAndButtonsReachTheHandlersTheExitConditionAllows) {
    MakeSaver();
    struct Case {
        const char* what;
        int key, escOnly;
        Qt::Key qtKey;
        Qt::KeyboardModifiers mods;
        bool closes;
    };
    const Case cases[] = {
        {"a letter", 1, 0, Qt::Key_A, Qt::NoModifier, true},
        {"Tab is a key, not a focus move", 1, 0, Qt::Key_Tab, Qt::NoModifier, true},
        {"Alt+F4 as a system key", 1, 0, Qt::Key_F4, Qt::AltModifier, true},
        {"F10 as a system key", 1, 0, Qt::Key_F10, Qt::NoModifier, true},
        {"Esc with Esc only", 0, 1, Qt::Key_Escape, Qt::NoModifier, true},
        {"a letter with Esc only", 0, 1, Qt::Key_A, Qt::NoModifier, false},
        {"Alt+Esc is a system key", 0, 1, Qt::Key_Escape, Qt::AltModifier, false},
        {"Alt+F4 with Esc only", 0, 1, Qt::Key_F4, Qt::AltModifier, false},
        {"F10 with Esc only", 0, 1, Qt::Key_F10, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saver->CloseOnKey = c.key;
        saver->CloseOnEscOnly = c.escOnly;
        QTest::keyPress(window.get(), c.qtKey, c.mods);
        EXPECT_EQ(TookCloseRequest(), c.closes);
        QTest::keyRelease(window.get(), c.qtKey, c.mods);
    }

    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
        saver->CloseOnMouseButton = 1;
        QTest::mousePress(window.get(), button, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(TookCloseRequest()) << button;
        QTest::mouseRelease(window.get(), button, Qt::NoModifier, QPoint(5, 5));
        saver->CloseOnMouseButton = 0;
        QTest::mousePress(window.get(), button, Qt::NoModifier, QPoint(5, 5));
        EXPECT_FALSE(TookCloseRequest()) << button;
        QTest::mouseRelease(window.get(), button, Qt::NoModifier, QPoint(5, 5));
    }
}

TEST_F(LiveShowTest, MouseMovesCountFromTheStartPointInScreenCoordinates) {
    MakeSaver();
    saver->CloseOnMouseMove = 1;
    saver->ShowStarted = 1;
    TheShow.FirstItemTick = 1;
    const QPoint origin = window->mapToGlobal(QPoint(50, 50));
    saver->StartPoint = Point{origin.x(), origin.y()};
    const struct {
        QPoint at;
        bool closes;
    } moves[] = {
        {{53, 50}, false}, {{50, 47}, false}, {{47, 53}, false}, {{54, 50}, true}, {{50, 46}, true},
    };
    for (const auto& m : moves) {
        QTest::mouseMove(window.get(), m.at);
        EXPECT_EQ(TookCloseRequest(), m.closes) << m.at.x() << "," << m.at.y();
    }
}

TEST_F(LiveShowTest, TheWindowsOwnCloseIsRefusedButLosingActivationCloses) {
    MakeSaver(ExitEscOnly);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(TookCloseRequest());

    // Even with Esc only, another window coming to the front ends the show.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(window.get(), &deactivate);
    EXPECT_TRUE(TookCloseRequest());
}

TEST_F(LiveShowTest, TheCursorIsHiddenUnlessTheShowWantsIt) {
    MakeSaver(ExitAnyInput, 0);
    EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);
    window.reset();
    ResetShowGlobals();
    MakeSaver(ExitAnyInput, 1);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(LiveShowTest, ARequestedCloseHidesTheWindowAndEndsTheLoop) {
    MakeSaver();
    QTimer guard;  // ends a loop that would not end, and goes with the test
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(testing::kHangLimitMs);
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(saver->GetShowState(), ShowClosing);
    EXPECT_EQ(TheShow.CloseCount, 1);
}

}  // namespace
}  // namespace glowmere
