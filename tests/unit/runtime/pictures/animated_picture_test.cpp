// The animated picture control: still pictures, frame delays, disposals, looping,
// stopping, and drawing single frames into the show's bitmaps.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/pictures/animated_picture.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_refusal.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using fixtures::Px;
using Clock = std::chrono::steady_clock;

// These raw RGB values go into GIF palettes. Wherever they are compared with bitmap pixels they
// pass through Px first. kGrey and kWhite below are already in pixel form.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
// kGrey is what the tests read where the control cleared its buffer: after a disposal to
// background, or when a loop starts over. kWhite is what a fresh buffer shows where no frame has
// drawn yet.
const uint32_t kGrey = Px(0xF0F0F0), kWhite = Px(0xFFFFFF);

using testing::PollUntil;

// Copies one scanline: GetLine(y) points at the row's first pixel, and GetWidth() pixels are taken
// from there. The default row 0 is enough for the pictures here that are one pixel tall.
std::vector<uint32_t> Row(const CDisplayDib& dib, int y = 0) {
    return std::vector<uint32_t>(dib.GetLine(y), dib.GetLine(y) + dib.GetWidth());
}

// Records the frame buffer every time the control reports a new frame.
struct FrameRecorder {
    // The callback captures both this recorder and the control, so the recorder must not outlive
    // the control it listens to.
    CAnimatedPicture& control;
    std::mutex lock;
    std::vector<std::vector<uint32_t>> frames;

    // Installs the control's invalidate callback. Each report paints the current frame into a new
    // buffer of the picture's size and keeps that buffer's first row. The tests poll Count from
    // their own thread while frames arrive, so the list is guarded by the mutex.
    explicit FrameRecorder(CAnimatedPicture& c) : control(c) {
        control.SetInvalidateCallback([this](const Rect&) {
            CDisplayDib shot;
            shot.Create(control.Width, control.Height);
            DrawContext dc(shot);
            control.PaintFrame(dc);
            // The lock covers only the append, so Count and At never wait while a frame is being
            // painted.
            std::lock_guard<std::mutex> g(lock);
            frames.push_back(Row(shot));
        });
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return frames.size();
    }
    // Returns a copy, so the caller compares it after the lock is released. at() throws on an
    // index past the end, which fails the test instead of reading out of range.
    std::vector<uint32_t> At(size_t i) {
        std::lock_guard<std::mutex> g(lock);
        return frames.at(i);
    }
};

// Builds a 2 x 1 GIF of two full frames: palette index 1 (red), then index 2 (green), both with
// the given delay. SolidFrame takes left, top, width, height, colour index and delay, plus an
// optional disposal as in the tests below. Used where only the frame count or the timing matters.
std::vector<uint8_t> TwoFrameGif(int delay) {
    fixtures::GifSpec desc;
    desc.width = 2;
    desc.height = 1;
    desc.palette = {0x000000, kRed, kGreen};
    desc.frames = {fixtures::SolidFrame(0, 0, 2, 1, 1, delay),
                   fixtures::SolidFrame(0, 0, 2, 1, 2, delay)};
    return fixtures::MakeGif(desc);
}

// A single frame makes the control treat the GIF as a still. Draw paints it at once, invalidates
// exactly once with the whole 3 x 2 rectangle, and starts no animation.
TEST(AnimatedPicture, OneFrameGifIsAStillDrawnAtOnce) {
    fixtures::GifSpec desc;
    desc.width = 3;
    desc.height = 2;
    desc.palette = {0x000000, kRed};
    desc.frames = {fixtures::SolidFrame(0, 0, 2, 2, 1, 10)};
    CAnimatedPicture control;
    int invalidated = 0;
    control.SetInvalidateCallback([&](const Rect& r) {
        ++invalidated;
        EXPECT_EQ(r, (Rect{0, 0, 3, 2}));
    });
    ASSERT_TRUE(control.LoadFromMemory(fixtures::MakeGif(desc)));
    EXPECT_TRUE(control.GetIsGif());
    EXPECT_FALSE(control.IsAnimated());
    EXPECT_EQ(control.Width, 3);
    EXPECT_EQ(control.Height, 2);
    // A loaded still uses the button face colour as its background. After Unload the background is
    // the window colour instead.
    EXPECT_EQ(control.BackgroundColor, kButtonFaceColor);
    // Draw returns true when the picture is drawn at once. For an animation it returns false,
    // because the frames come from the playing thread.
    EXPECT_TRUE(control.Draw());
    EXPECT_FALSE(control.GetIsAnimating());
    EXPECT_EQ(invalidated, 1);

    CDisplayDib shot;
    shot.Create(3, 2);
    DrawContext dc(shot);
    control.PaintFrame(dc);
    // The image covers two columns; the third keeps the new buffer's window colour.
    EXPECT_EQ(Row(shot), (std::vector<uint32_t>{Px(kRed), Px(kRed), kWhite}));
}

// A JPEG is never a GIF and never animated. Its PaintRect defaults to its own size at the origin,
// here 30 x 20.
TEST(AnimatedPicture, JpegLoadsAsAStillOfItsOwnSize) {
    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(fixtures::MakeJpeg(fixtures::MakePattern(30, 20))));
    EXPECT_FALSE(control.GetIsGif());
    EXPECT_FALSE(control.IsAnimated());
    EXPECT_EQ(control.GetPictureSize().width, 30);
    EXPECT_EQ(control.PaintRect, (Rect{0, 0, 30, 20}));
    EXPECT_TRUE(control.Draw());
}

TEST(AnimatedPicture, FrameDelaysComeFromTheControlExtension) {
    fixtures::GifSpec desc;
    desc.width = 1;
    desc.height = 1;
    desc.palette = {0x000000, kRed};
    desc.frames = {fixtures::SolidFrame(0, 0, 1, 1, 1, 3), fixtures::SolidFrame(0, 0, 1, 1, 1, 50),
                   fixtures::SolidFrame(0, 0, 1, 1, 1, -1)};
    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(fixtures::MakeGif(desc)));
    ASSERT_TRUE(control.IsAnimated());
    // GetFrames keeps each raw delay as given, including -1, and only FrameDelayMs converts it.
    ASSERT_EQ(control.GetFrames().size(), 3u);
    EXPECT_EQ(control.GetFrames()[0].delay, 3);
    EXPECT_EQ(control.GetFrames()[2].delay, -1);
    EXPECT_EQ(control.FrameDelayMs(0), 100);
    EXPECT_EQ(control.FrameDelayMs(1), 500);
    EXPECT_EQ(control.FrameDelayMs(2), 100);
    // DelayToMs turns delays below 5 (0, 4, and -1 for none) into 100 ms, and multiplies the
    // others by ten. So 50 becomes 500 ms, 5 becomes 50 ms and 65535 becomes 655350 ms. Frame 0's
    // delay of 3 therefore plays for 100 ms.
    for (auto [delay, ms] : {std::pair{-1, 100}, {0, 100}, {4, 100}, {5, 50}, {65535, 655350}}) {
        EXPECT_EQ(CAnimatedPicture::DelayToMs(delay), ms) << delay;
    }
}

// Without a thread to play it on (a process or memory limit), an animation does not
// start: the control says so, and whoever shows it takes it as a picture that
// failed, instead of the program ending.
TEST(AnimatedPicture, AnAnimationWithoutAThreadDoesNotStart) {
#ifdef GLOWMERE_SANITIZED
    GTEST_SKIP() << "the sanitizers' mappings leave no room for an address-space limit";
#endif
    // EXPECT_EXIT runs the body in a child process, so refusing new threads there does not touch
    // the rest of the run. Expectations inside the child go unseen, so the whole verdict is folded
    // into the exit code that ::_exit returns.
    EXPECT_EXIT(
        {
            CAnimatedPicture control;
            const bool loaded = control.LoadFromMemory(TwoFrameGif(10));
            const bool refused = testing::RefuseNewThreads();
            const bool drawn = control.Draw();
            const bool failedAsItShould = loaded && refused && !drawn &&
                                          control.AnimationFailed() && !control.GetIsAnimating();
            ::_exit(failedAsItShould ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Every input below must be refused and leave the control empty: no GIF, DCReady 0, width 0, and a
// Draw that fails.
TEST(AnimatedPicture, RefusesWhatIsNoPictureAndStaysEmpty) {
    std::vector<uint8_t> otherVersion = TwoFrameGif(10);
    otherVersion[4] = '8';  // "GIF88a"
    // The block after the header is the trailer byte 0x3B, so the data holds no frame to load.
    const std::vector<uint8_t> noImage = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    const std::vector<uint8_t> gif = TwoFrameGif(10);
    // The first ten bytes only, cut off before the header ends.
    const std::vector<uint8_t> shortHeader(gif.begin(), gif.begin() + 10);
    std::vector<uint8_t> missingTable = gif;
    missingTable.resize(13 + 100);  // the global table announces 768 bytes
    const std::vector<uint8_t> noise = {0x13, 0x37, 0x00, 0xFF, 0xD8, 0x12};
    // A fresh control for each input, so state left by one refusal cannot hide the outcome of the
    // next.
    for (const auto& data : {otherVersion, noImage, shortHeader, missingTable, noise}) {
        CAnimatedPicture control;
        // The size in the message tells which input failed.
        EXPECT_FALSE(control.LoadFromMemory(data)) << data.size();
        EXPECT_FALSE(control.GetIsGif());
        EXPECT_EQ(control.DCReady, 0);
        EXPECT_EQ(control.Width, 0);
        EXPECT_FALSE(control.Draw());
    }
}

TEST(AnimatedPicture, DisposalsRestoreTheRightPixelsAndTheLastFrameStays) {
    fixtures::GifSpec desc;
    desc.width = 3;
    desc.height = 1;
    desc.palette = {0x000000, kRed, kGreen, kBlue};
    // The seventh argument is the disposal. Frame 0's disposal 2 clears the buffer to grey before
    // frame 1. Frame 1's disposal 3 puts back the grey that was under pixel 0 before frame 2.
    // Frame 2 then adds blue at pixel 1, giving grey, blue, grey.
    desc.frames = {
        fixtures::SolidFrame(0, 0, 3, 1, 1, 0, 2),  // red everywhere, then background
        fixtures::SolidFrame(0, 0, 1, 1, 2, 0, 3),  // green at 0, then what was under it
        fixtures::SolidFrame(1, 0, 1, 1, 3, 0, 1),  // blue at 1, stays
    };
    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(fixtures::MakeGif(desc)));
    FrameRecorder recorder(control);
    // Animated, so Draw only starts the playing thread and returns false.
    EXPECT_FALSE(control.Draw());
    // Played turns 1 once a non-looping play reaches its last frame.
    ASSERT_TRUE(PollUntil([&] { return control.Played == 1; }));
    // Four reports: the three frames, then the last one shown again.
    ASSERT_TRUE(PollUntil([&] { return recorder.Count() >= 4; }));
    // Stopping first keeps further reports from arriving while the rows are read.
    control.Stop();

    EXPECT_EQ(recorder.At(0), (std::vector<uint32_t>{Px(kRed), Px(kRed), Px(kRed)}));
    EXPECT_EQ(recorder.At(1), (std::vector<uint32_t>{Px(kGreen), kGrey, kGrey}));
    EXPECT_EQ(recorder.At(2), (std::vector<uint32_t>{kGrey, Px(kBlue), kGrey}));
    // Played: the last frame is shown again and stays.
    EXPECT_EQ(recorder.At(3), recorder.At(2));
    EXPECT_EQ(control.CurrentFrame, 2);
    EXPECT_EQ(control.Played, 1);
    EXPECT_FALSE(control.GetIsAnimating());
}

// Every pixel of what PaintFrame shows, row by row.
std::vector<uint32_t> Painted(CAnimatedPicture& control) {
    CDisplayDib shot;
    shot.Create(control.Width, control.Height);
    DrawContext dc(shot);
    control.PaintFrame(dc);
    std::vector<uint32_t> all;
    for (int y = 0; y < shot.GetHeight(); ++y) {
        const std::vector<uint32_t> row = Row(shot, y);
        all.insert(all.end(), row.begin(), row.end());
    }
    return all;
}

TEST(AnimatedPicture, PlaysToItsLastFrameAndASecondGifAnimatesToo) {
    // Three frames over a 3 x 2 screen: red everywhere; then a green column with a
    // transparent pixel from a table of its own; then a blue pixel.
    fixtures::GifSpec first;
    first.width = 3;
    first.height = 2;
    first.palette = {0x000000, kRed, kGreen, kBlue};
    // The column sits at left 1, one pixel wide and two tall. Its top pixel takes local index 5,
    // which is green, and its bottom pixel is index 0, which is transparent. So after frame 1 the
    // first row reads red, green, red, while the second row keeps frame 0's red under the
    // transparent pixel.
    fixtures::GifFrameSpec column;
    column.left = 1;
    column.width = 1;
    column.height = 2;
    column.indices = {5, 0};
    column.transparentIndex = 0;
    column.delay = 0;
    // Six entries, so index 5 exists only in this local table; the global palette has four.
    column.localPalette = {0x000000, 0, 0, 0, 0, kGreen};
    first.frames = {fixtures::SolidFrame(0, 0, 3, 2, 1, 0), column,
                    fixtures::SolidFrame(2, 1, 1, 1, 3, 0)};
    // Only the global palette changes: index 1 becomes grey 0x808080 and index 3 yellow 0xFFFF00.
    // The column keeps its local green.
    fixtures::GifSpec second = first;
    second.palette = {0x000000, 0x808080, kGreen, 0xFFFF00};

    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(fixtures::MakeGif(first)));
    ASSERT_TRUE(control.IsAnimated());
    FrameRecorder recorder(control);
    EXPECT_FALSE(control.Draw());
    ASSERT_TRUE(PollUntil([&] { return control.Played == 1; }));
    EXPECT_EQ(control.CurrentFrame, 2);
    EXPECT_GE(recorder.Count(), 3u);
    EXPECT_EQ(Painted(control), (std::vector<uint32_t>{Px(kRed), Px(kGreen), Px(kRed),  //
                                                       Px(kRed), Px(kRed), Px(kBlue)}));
    control.Stop();

    // The next GIF replaces the first and plays through its own frames.
    ASSERT_TRUE(control.LoadFromMemory(fixtures::MakeGif(second)));
    EXPECT_EQ(control.Played, 0);
    EXPECT_EQ(control.CurrentFrame, 0);
    // Re-registers the invalidate callback, so the second GIF's frames are collected in a list of
    // their own.
    FrameRecorder again(control);
    EXPECT_FALSE(control.Draw());
    ASSERT_TRUE(PollUntil([&] { return control.Played == 1 && again.Count() >= 3; }));
    EXPECT_EQ(again.At(0), (std::vector<uint32_t>{Px(0x808080), Px(0x808080), Px(0x808080)}));
    EXPECT_EQ(Painted(control), (std::vector<uint32_t>{Px(0x808080), Px(kGreen), Px(0x808080),
                                                       Px(0x808080), Px(0x808080), Px(0xFFFF00)}));
    control.Stop();
}

TEST(AnimatedPicture, LoopStartsOverOnAClearedBuffer) {
    fixtures::GifSpec desc;
    desc.width = 3;
    desc.height = 1;
    desc.palette = {0x000000, kRed, kGreen};
    // Neither frame gives a disposal. Frame 0 puts red at pixel 0 and frame 1 puts green at pixel
    // 1.
    desc.frames = {fixtures::SolidFrame(0, 0, 1, 1, 1, 0), fixtures::SolidFrame(1, 0, 1, 1, 2, 0)};
    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(fixtures::MakeGif(desc)));
    // Set before Draw, so the playing thread starts over after the last frame instead of stopping
    // there.
    control.SetLoop(true);
    FrameRecorder recorder(control);
    control.Draw();
    ASSERT_TRUE(PollUntil([&] { return recorder.Count() >= 4; }));
    control.Stop();

    // The first pass draws over a fresh buffer, so the untouched pixels read white.
    EXPECT_EQ(recorder.At(0), (std::vector<uint32_t>{Px(kRed), kWhite, kWhite}));
    EXPECT_EQ(recorder.At(1), (std::vector<uint32_t>{Px(kRed), Px(kGreen), kWhite}));
    // On the restart the buffer is cleared to grey, then frame 0 draws its red again.
    EXPECT_EQ(recorder.At(2), (std::vector<uint32_t>{Px(kRed), kGrey, kGrey}));
    EXPECT_EQ(recorder.At(3), (std::vector<uint32_t>{Px(kRed), Px(kGreen), kGrey}));
    // A looping play never finishes, so Played stays 0.
    EXPECT_EQ(control.Played, 0);

    // Every load clears the loop switch.
    ASSERT_TRUE(control.LoadFromMemory(TwoFrameGif(0)));
    EXPECT_EQ(control.Loop, 0);
}

TEST(AnimatedPicture, StopAndANewLoadEndTheThreadWithoutWaitingOutTheDelay) {
    // Frames of ten minutes each: only an interrupted wait ends within the hang limit.
    const std::vector<uint8_t> slow = TwoFrameGif(60000);
    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(slow));
    control.SetLoop(true);
    control.Draw();
    // The first thread is replaced, and only one animation may remain playing afterwards.
    control.Draw();  // a second start replaces the first thread
    // FrameReady 1 means a frame waits to be painted; OnPaint clears it, as tested below. The
    // thread has shown its first frame and is now inside the long wait.
    ASSERT_TRUE(PollUntil([&] { return control.GetIsAnimating() && control.FrameReady == 1; }));

    auto start = Clock::now();
    // Loading while a frame wait is running has to interrupt that wait, or this call would take
    // ten minutes.
    ASSERT_TRUE(control.LoadFromMemory(TwoFrameGif(10)));
    EXPECT_LT(Clock::now() - start, testing::kHangLimit);
    EXPECT_FALSE(control.GetIsAnimating());
    EXPECT_EQ(control.Loop, 0);
    // StopRequested is back to 0, so a later Draw on the new picture is not stopped at once.
    EXPECT_EQ(control.StopRequested, 0);

    ASSERT_TRUE(control.LoadFromMemory(slow));
    control.Draw();
    ASSERT_TRUE(PollUntil([&] { return control.GetIsAnimating(); }));
    start = Clock::now();
    control.Stop();
    EXPECT_LT(Clock::now() - start, testing::kHangLimit);
    EXPECT_FALSE(control.GetIsAnimating());
    // Unload empties the control, returns the background to the window colour and turns painting
    // back on.
    control.Unload();
    EXPECT_EQ(control.Width, 0);
    EXPECT_EQ(control.BackgroundColor, kWindowColor);
    EXPECT_EQ(control.PaintEnabled, 1);
}

TEST(AnimatedPicture, DrawFrameAtPutsTheFrameAtItsOwnPlaceOverWhatIsThere) {
    fixtures::GifSpec desc;
    desc.width = 4;
    desc.height = 2;
    desc.palette = {0x000000, kRed, kGreen};
    fixtures::GifFrameSpec second;
    // Frame 1 covers (2,1) to (3,1): index 2 is green and index 0 is transparent.
    second.left = 2;
    second.top = 1;
    second.width = 2;
    second.height = 1;
    second.indices = {2, 0};
    second.transparentIndex = 0;
    second.delay = 10;
    desc.frames = {fixtures::SolidFrame(0, 0, 4, 2, 1, 10), second};
    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(fixtures::MakeGif(desc)));
    const Rect paint{10, 10, 18, 14};  // twice the picture's size
    // The 8 x 4 paint rectangle doubles each picture pixel. Frame pixel (2,1) lands at x 14..15
    // and y 12..13. The transparent pixel at x 16..17 leaves the blue as it was.
    control.SetPaintRect(&paint);

    CDisplayDib target;
    target.Create(20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            target.SetPixel(x, y, Px(kBlue));
    }
    DrawContext dc(target);
    // A null rectangle uses PaintRect. Only frame 1 is drawn, with nothing of frame 0 under it, so
    // the blue shows everywhere except the green square.
    control.DrawFrameAt(dc, nullptr, 1);
    EXPECT_EQ(control.CurrentFrame, 1);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool green = x >= 14 && x < 16 && y >= 12 && y < 14;
            EXPECT_EQ(target.GetPixel(x, y), green ? Px(kGreen) : Px(kBlue)) << x << "," << y;
        }
    }

    // Frame 0 into another rectangle; indices are clamped.
    const Rect small{0, 0, 4, 2};
    // -3 is clamped to frame 0. The rectangle is the picture's own 4 x 2, so red covers x 0..3 and
    // y 0..1: (3,1) is red and (4,1) is still blue.
    control.DrawFrameAt(dc, &small, -3);
    EXPECT_EQ(control.CurrentFrame, 0);
    EXPECT_EQ(target.GetPixel(3, 1), Px(kRed));
    EXPECT_EQ(target.GetPixel(4, 1), Px(kBlue));
    // 99 is clamped to the last index, 1.
    control.DrawFrameAt(dc, &small, 99);
    EXPECT_EQ(control.CurrentFrame, 1);
}

TEST(AnimatedPicture, PaintFrameStretchesIntoPaintRectOnlyWhenEnabled) {
    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(TwoFrameGif(0)));
    // A 4 x 2 rectangle at (1,1), twice the 2 x 1 picture, covering x 1..4 and y 1..2.
    const Rect paint{1, 1, 5, 3};
    control.SetPaintRect(&paint);
    // Marks a frame as waiting, so the tests can see whether OnPaint consumed it.
    control.FrameReady = 1;
    CDisplayDib target;
    target.Create(6, 4);
    DrawContext dc(target);
    control.PaintEnabled = 0;
    // With painting disabled, OnPaint draws nothing and leaves FrameReady set. The target keeps
    // its initial black.
    control.OnPaint(dc);
    EXPECT_EQ(target.GetPixel(2, 2), Px(0x000000));
    EXPECT_EQ(control.FrameReady, 1);
    control.PaintEnabled = 1;
    // Nothing has played yet, so the control's buffer is still white. It is stretched over x 1..4
    // and y 1..2, while (5,2), just outside, stays black.
    control.OnPaint(dc);
    EXPECT_EQ(target.GetPixel(1, 1), kWhite);
    EXPECT_EQ(target.GetPixel(4, 2), kWhite);
    EXPECT_EQ(target.GetPixel(5, 2), Px(0x000000));
    EXPECT_EQ(control.FrameReady, 0);
    // A null rectangle resets PaintRect to the picture's own 2 x 1 at the origin.
    control.SetPaintRect(nullptr);
    EXPECT_EQ(control.PaintRect, (Rect{0, 0, 2, 1}));
}

TEST(AnimatedPicture, LoadsExactlyAFileRange) {
    const std::vector<uint8_t> gif = TwoFrameGif(10);
    std::string file = "before";
    file.append(gif.begin(), gif.end());
    file += "after";
    testing::TempDir dir;
    const std::string path = dir.Write("saver.scr", file);
    CAnimatedPicture control;
    // The six bytes of "before" precede the GIF, so offset 6 with the GIF's length loads exactly
    // its bytes. DataSize then equals that length.
    ASSERT_TRUE(control.LoadFromFileRange(path, 6, gif.size()));
    EXPECT_TRUE(control.IsAnimated());
    EXPECT_EQ(control.DataSize, gif.size());
    // Offset 6 plus the whole file's length runs six bytes past the end of the file. The load
    // fails and drops the GIF loaded before it.
    EXPECT_FALSE(control.LoadFromFileRange(path, 6, file.size()));
    EXPECT_FALSE(control.GetIsGif());
    EXPECT_FALSE(control.LoadFromFileRange(dir.File("missing.gif"), 0, 1));

    const std::string whole = dir.Write("whole.gif", std::string(gif.begin(), gif.end()));
    EXPECT_TRUE(control.LoadFromFile(whole));
    EXPECT_TRUE(control.IsAnimated());
}

TEST(AnimatedPicture, DamagedGifsNeverCrashTheControl) {
    fixtures::GifSpec desc;
    desc.width = 6;
    desc.height = 5;
    desc.palette = {0x000000, kRed, kGreen, kBlue};
    desc.loopExtension = true;
    desc.comment = true;
    desc.frames = {fixtures::SolidFrame(0, 0, 6, 5, 1, 5, 2),
                   fixtures::SolidFrame(1, 1, 3, 3, 2, 5, 3),
                   fixtures::SolidFrame(4, 4, 5, 5, 3, 5, 1)};  // reaches past the screen
    const std::vector<uint8_t> good = fixtures::MakeGif(desc);
    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(good));
    EXPECT_EQ(control.GetFrames().size(), 3u);

    // Loads every proper prefix of the good GIF. Whatever each one returns, the result must agree
    // with DCReady.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
        const bool ok = control.LoadFromMemory(part);
        EXPECT_EQ(ok, control.DCReady == 1) << cut;
    }
    // A fixed seed keeps the 300 damaged variants the same on every run.
    std::mt19937 rng(3);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bad = good;
        for (int k = 0; k < 4; ++k)
            bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
        // The signature is written back, so the damage reaches the blocks after it instead of
        // stopping at the signature check.
        std::copy_n("GIF89a", 6, bad.begin());
        // Animated results are also started and stopped, so damaged frames reach the playing
        // thread too.
        if (control.LoadFromMemory(bad) && control.IsAnimated()) {
            control.Draw();
            control.Stop();
        }
    }
}

}  // namespace
}  // namespace glowmere
