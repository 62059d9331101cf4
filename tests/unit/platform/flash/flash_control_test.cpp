// The platform's Flash control: its window, the checks every dispatch call
// passes, loading by address, the timeline on the show's clock, and the picture
// it gives (the background colour).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/flash/timeline_flash_control.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/flash/swf_fixtures.h"

namespace glowmere {
namespace {

using swf_fixtures::MakeSwf;
using swf_fixtures::SwfSpec;

// A window at the given rectangle, 64 by 48 by default, with the same style and id for every test.
FlashWindowParams Params(Rect rect = Rect{0, 0, 64, 48}) {
    FlashWindowParams p;
    p.rect = rect;
    p.style = 0x80880000u;
    p.id = 101;
    return p;
}

// The out value is returned whatever Invoke left in it, so a failed call yields a default
// FlashValue; the expectation names the member.
FlashValue Get(FlashControl& c, int32_t id, FlashCall call = FlashCall::Get) {
    FlashValue v;
    EXPECT_EQ(c.Invoke(id, call, {}, &v), FlashResult::Ok) << "member " << id;
    return v;
}

// The control holds a pointer to the clock, so the clock must be declared first (members are built
// in declaration order). It starts at 5000 and moves only by Advance, which makes frame positions
// exact.
class FlashControlTest : public ::testing::Test {
  protected:
    // std::get throws std::bad_variant_access if a member answers with another type.
    int32_t Frame() { return std::get<int32_t>(Get(control, kFlashDispCurrentFrame)); }
    bool Playing() { return std::get<bool>(Get(control, kFlashDispPlaying)); }
    int32_t Ready() { return std::get<int32_t>(Get(control, kFlashDispReadyState)); }
    int32_t Total() { return std::get<int32_t>(Get(control, kFlashDispTotalFrames)); }
    FlashResult Put(int32_t id, FlashValue v) {
        return control.Invoke(id, FlashCall::Put, v, nullptr);
    }
    FlashResult Method(int32_t id, FlashValue v = {}) {
        return control.Invoke(id, FlashCall::Method, v, nullptr);
    }

    testing::TempDir dir;
    ManualClock clock{5000};
    TimelineFlashControl control{&clock};
};

// Without a window every call fails with NoWindow before the member is looked at. After that, the
// checks cover the member id, the call kind, and the argument type: Loop wants a bool, so int32 1
// is rejected, and Zoom wants an int32, not a string. Destroy brings back NoWindow even for a call
// that just succeeded.
TEST_F(FlashControlTest, EveryCallChecksWindowMemberKindAndArgument) {
    EXPECT_EQ(control.Invoke(kFlashDispPlay, FlashCall::Method, {}, nullptr),
              FlashResult::NoWindow);
    ASSERT_TRUE(control.Create(Params()));
    const struct {
        int32_t id;
        FlashCall call;
        FlashValue argument;
        FlashResult expected;
    } cases[] = {
        {999, FlashCall::Method, {}, FlashResult::UnknownMember},
        {kFlashDispPlay, FlashCall::Get, {}, FlashResult::WrongCall},
        {kFlashDispReadyState, FlashCall::Put, int32_t{4}, FlashResult::WrongCall},
        {kFlashDispLoop, FlashCall::Put, int32_t{1}, FlashResult::BadArgument},
        {kFlashDispMovie, FlashCall::Put, {}, FlashResult::BadArgument},
        {kFlashDispZoom, FlashCall::Method, std::string("50"), FlashResult::BadArgument},
        {kFlashDispZoom, FlashCall::Method, int32_t{50}, FlashResult::Ok},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(control.Invoke(c.id, c.call, c.argument, nullptr), c.expected)
            << "member " << c.id;
    }
    control.Destroy();
    EXPECT_FALSE(control.HasWindow());
    EXPECT_EQ(control.Invoke(kFlashDispZoom, FlashCall::Method, int32_t{50}, nullptr),
              FlashResult::NoWindow);
}

// rate88 is 8.8 fixed point, so 10 * 256 is 10 frames a second, 100 ms a frame. At 250 ms two
// frames have passed, giving frame 3. At 550 ms five have passed, and 1 + 5 wraps round the 5
// frames to frame 1.
TEST_F(FlashControlTest, LoadsByAddressAndPlaysOnTheClock) {
    const std::string path =
        dir.Write("a.swf", MakeSwf(SwfSpec{.signature = 'C', .rate88 = 10 * 256, .frames = 5}));
    ASSERT_TRUE(control.Create(Params()));
    EXPECT_EQ(Ready(), kFlashReadyNothing);
    EXPECT_EQ(Total(), 0);
    ASSERT_EQ(Put(kFlashDispMovie, "file:///" + path), FlashResult::Ok);
    EXPECT_EQ(Ready(), kFlashReadyComplete);
    EXPECT_EQ(Total(), 5);
    EXPECT_EQ(control.Movie().stageWidth, 550);
    // A loaded animation plays at once and loops, as the callers expect of it.
    EXPECT_EQ(Frame(), 1);
    clock.Advance(250);
    EXPECT_EQ(Frame(), 3);
    clock.Advance(300);
    EXPECT_EQ(Frame(), 1);
    EXPECT_TRUE(Playing());

    // Rewind restarts at frame 1 on the current clock. 499 ms later it is on frame 5 and still
    // playing; at 500 ms it would pass the last frame, so without looping it stops and stays on 5.
    ASSERT_EQ(Put(kFlashDispLoop, false), FlashResult::Ok);
    ASSERT_EQ(Method(kFlashDispRewind), FlashResult::Ok);
    clock.Advance(499);
    EXPECT_EQ(Frame(), 5);
    EXPECT_TRUE(std::get<bool>(Get(control, kFlashDispIsPlaying, FlashCall::Method)));
    clock.Advance(1);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Frame(), 5);

    // After GotoFrame(2) and Play, 100 ms later it shows frame 3; StopPlay then freezes it there
    // however far the clock moves.
    ASSERT_EQ(Method(kFlashDispGotoFrame, int32_t{2}), FlashResult::Ok);
    EXPECT_EQ(Frame(), 2);
    ASSERT_EQ(Method(kFlashDispPlay), FlashResult::Ok);
    clock.Advance(100);
    EXPECT_EQ(Frame(), 3);
    ASSERT_EQ(Method(kFlashDispStopPlay), FlashResult::Ok);
    clock.Advance(1000);
    EXPECT_EQ(Frame(), 3);
    EXPECT_FALSE(Playing());
}

// Each round first loads a good 10-frame file, so the failed load has to clear an animation that
// is already loaded. Text that is not an animation, a missing file and an http address all fail
// the same way.
TEST_F(FlashControlTest, AFailedLoadReportsReadyStateThree) {
    const std::string good = dir.Write("good.swf", MakeSwf(SwfSpec{}));
    const std::string text = dir.Write("notes.swf", "just some text, not an animation");
    ASSERT_TRUE(control.Create(Params()));
    for (const std::string& address :
         {text, dir.File("missing.swf"), std::string("http://example.com/a.swf")}) {
        ASSERT_EQ(Put(kFlashDispMovie, good), FlashResult::Ok);
        ASSERT_EQ(Total(), 10);
        SCOPED_TRACE(address);
        ASSERT_EQ(Put(kFlashDispMovie, address), FlashResult::Ok);
        EXPECT_EQ(Ready(), kFlashReadyFailed);
        EXPECT_EQ(Total(), 0);  // the earlier animation is gone
        EXPECT_EQ(Frame(), 0);
        EXPECT_FALSE(Playing());
    }
}

// The scheme is matched without regard to case. An empty host or "localhost" is accepted and any
// other host is rejected, as are other schemes. Plain paths pass through without percent decoding.
TEST(FlashMoviePath, FileAddressesAndPlainPaths) {
    const struct {
        const char* address;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///tmp/a.swf", "/tmp/a.swf"},
        {"file:////tmp/a.swf", "/tmp/a.swf"},  // "file:///" followed by an absolute path
        {"FILE:///tmp/a.swf", "/tmp/a.swf"},
        {"file://localhost/tmp/a.swf", "/tmp/a.swf"},
        {"file:/tmp/a.swf", "/tmp/a.swf"},
        {"/tmp/my file%20.swf", "/tmp/my file%20.swf"},  // a plain path is taken as it is
        {"movie.swf", "movie.swf"},
        {"file://server/share/a.swf", std::nullopt},
        {"http://example.com/a.swf", std::nullopt},
        {"ftp://example.com/a.swf", std::nullopt},
        {"file://", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FlashMoviePath(c.address), c.path) << c.address;
    }
}

// Rect{10, 20, 42, 36} holds left, top, right and bottom, so the picture is 42 - 10 = 32 by 36 -
// 20 = 16. Capturing fails without a window, and a new window starts hidden.
TEST_F(FlashControlTest, PictureIsTheBackgroundColourAtTheWindowSize) {
    CDisplayDib picture;
    EXPECT_FALSE(control.CapturePicture(picture));
    ASSERT_TRUE(control.Create(Params(Rect{10, 20, 42, 36})));
    EXPECT_FALSE(control.IsVisible());
    EXPECT_EQ(control.WindowRect(), (Rect{10, 20, 42, 36}));

    // For 0x7F102030 the 0x7F is dropped and the low byte is red, giving red 0x30, green 0x20,
    // blue 0x10; -1 gives the default background.
    const struct {
        int32_t value;
        COLORREF shown;
    } colours[] = {
        {static_cast<int32_t>(RGB(200, 30, 7)), RGB(200, 30, 7)},  // red in the low byte
        {-1, kFlashDefaultBackground},
        {0x7F102030, RGB(0x30, 0x20, 0x10)},  // the high byte is not a colour
    };
    for (const auto& c : colours) {
        ASSERT_EQ(Put(kFlashDispBackgroundColor, c.value), FlashResult::Ok);
        ASSERT_TRUE(control.CapturePicture(picture));
        ASSERT_EQ(picture.GetWidth(), 32);
        ASSERT_EQ(picture.GetHeight(), 16);
        EXPECT_EQ(picture.GetPixel(0, 0), PixelFromColor(c.shown));
        EXPECT_EQ(picture.GetPixel(31, 15), PixelFromColor(c.shown));
    }
}

// Creating over an existing window resets visibility, the loaded animation, scale mode, window
// mode and looping.
TEST_F(FlashControlTest, CreatingAgainStartsAFreshWindow) {
    const std::string path = dir.Write("a.swf", MakeSwf(SwfSpec{}));
    ASSERT_TRUE(control.Create(Params()));
    ASSERT_EQ(Put(kFlashDispMovie, path), FlashResult::Ok);
    ASSERT_EQ(Put(kFlashDispLoop, false), FlashResult::Ok);
    ASSERT_EQ(Put(kFlashDispScaleMode, int32_t{2}), FlashResult::Ok);
    ASSERT_EQ(Put(kFlashDispWindowMode, std::string("Opaque")), FlashResult::Ok);
    ASSERT_TRUE(control.Show());
    EXPECT_EQ(control.ScaleMode(), 2);
    EXPECT_EQ(control.WindowMode(), "Opaque");

    ASSERT_TRUE(control.Create(Params(Rect{0, 0, 8, 8})));
    EXPECT_FALSE(control.IsVisible());
    EXPECT_EQ(Ready(), kFlashReadyNothing);
    EXPECT_EQ(Total(), 0);
    EXPECT_EQ(control.ScaleMode(), 0);
    EXPECT_EQ(control.WindowMode(), "Window");
    // The loop setting is back to the control's default too.
    ASSERT_EQ(Put(kFlashDispMovie, path), FlashResult::Ok);
    // Still playing after ten seconds only because looping was reset to on by the second Create.
    clock.Advance(10'000);
    EXPECT_TRUE(Playing());
}

// The test expects that no Flash control is registered.
TEST(FlashRegistration, NoPlayerIsRegisteredHere) {
    EXPECT_FALSE(IsFlashControlRegistered());
}

}  // namespace
}  // namespace glowmere
