// CShockwaveFlash: each operation reaches the control as the one dispatch call it
// stands for, answers come back typed, failures come back as results; and the
// wrapper over the platform's own control, as the show and the editor use it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/show/shockwave_flash.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/flash/swf_fixtures.h"

namespace glowmere {
namespace {

struct Recorded {
    int32_t id;
    FlashCall call;
    FlashValue argument;
};

// Records every call and answers with whatever the test put in `answer`.
class RecordingControl : public FlashControl {
  public:
    explicit RecordingControl(std::vector<Recorded>* log) : log_(log) {}
    bool Create(const FlashWindowParams& p) override {
        params = p;
        ++creates;
        return createSucceeds;
    }
    void Destroy() override { ++destroys; }
    bool HasWindow() const override { return true; }
    bool Show() override { return visible = true; }
    bool Hide() override { return !(visible = false); }
    bool IsVisible() const override { return visible; }
    Rect WindowRect() const override { return params.rect; }
    bool CapturePicture(CDisplayDib& out) override { return out.Create(2, 2); }
    FlashResult Invoke(int32_t id, FlashCall call, const FlashValue& argument,
                       FlashValue* result) override {
        log_->push_back({id, call, argument});
        if (result) {
            *result = answer;
        }
        return outcome;
    }

    FlashWindowParams params;
    int creates = 0, destroys = 0;
    bool createSucceeds = true, visible = false;
    FlashValue answer;
    FlashResult outcome = FlashResult::Ok;

  private:
    std::vector<Recorded>* log_;
};

class ShockwaveFlashTest : public ::testing::Test {
  protected:
    ShockwaveFlashTest()
        : flash([this] {
              auto c = std::make_unique<RecordingControl>(&log);
              control = c.get();
              ++made;
              return c;
          }) {}
    void SetUp() override {
        ASSERT_EQ(flash.Create("ignored", "", 0x80880000u, Rect{0, 0, 10, 10}, nullptr, 101), 1);
    }

    std::vector<Recorded> log;
    RecordingControl* control = nullptr;
    int made = 0;
    CShockwaveFlash flash;
};

TEST_F(ShockwaveFlashTest, EachOperationIsOneCallOfItsMember) {
    const struct {
        const char* name;
        std::function<void(CShockwaveFlash&)> op;
        int32_t id;
        FlashCall call;
        FlashValue argument;
    } ops[] = {
        {"GetReadyState", [](auto& f) { f.GetReadyState(); }, -525, FlashCall::Get, {}},
        {"SetMovie", [](auto& f) { f.SetMovie("file:///a.swf"); }, 102, FlashCall::Put,
         std::string("file:///a.swf")},
        {"SetLoop", [](auto& f) { f.SetLoop(true); }, 106, FlashCall::Put, true},
        {"GetCurrentFrame", [](auto& f) { f.GetCurrentFrame(); }, 107, FlashCall::Get, {}},
        {"Play", [](auto& f) { f.Play(); }, 112, FlashCall::Method, {}},
        {"Stop", [](auto& f) { f.Stop(); }, 113, FlashCall::Method, {}},
        {"Rewind", [](auto& f) { f.Rewind(); }, 116, FlashCall::Method, {}},
        {"Zoom", [](auto& f) { f.Zoom(50); }, 118, FlashCall::Method, int32_t{50}},
        {"SetScaleMode", [](auto& f) { f.SetScaleMode(2); }, 120, FlashCall::Put, int32_t{2}},
        {"SetBackgroundColor", [](auto& f) { f.SetBackgroundColor(0x00C0FFEE); }, 123,
         FlashCall::Put, int32_t{0x00C0FFEE}},
        {"GetTotalFrames", [](auto& f) { f.GetTotalFrames(); }, 124, FlashCall::Get, {}},
        {"GetPlaying", [](auto& f) { f.GetPlaying(); }, 125, FlashCall::Get, {}},
        {"StopPlay", [](auto& f) { f.StopPlay(); }, 126, FlashCall::Method, {}},
        {"GotoFrame", [](auto& f) { f.GotoFrame(0); }, 127, FlashCall::Method, int32_t{0}},
        {"IsPlaying", [](auto& f) { f.IsPlaying(); }, 129, FlashCall::Method, {}},
        {"SetWindowMode", [](auto& f) { f.SetWindowMode("Opaque"); }, 133, FlashCall::Put,
         std::string("Opaque")},
    };
    for (const auto& o : ops) {
        SCOPED_TRACE(o.name);
        log.clear();
        o.op(flash);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].id, o.id);
        EXPECT_EQ(log[0].call, o.call);
        EXPECT_EQ(log[0].argument, o.argument);
        // The platform's control takes the call in the same shape.
        const FlashMember* m = FindFlashMember(o.id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->call, o.call);
        EXPECT_EQ(m->argument, TypeOf(o.argument));
    }
}

TEST_F(ShockwaveFlashTest, AnswersAndFailuresComeBackAsValuesAndResults) {
    control->answer = int32_t{42};
    EXPECT_EQ(flash.GetTotalFrames(), 42);
    EXPECT_EQ(flash.GetLastResult(), FlashResult::Ok);
    control->answer = true;
    EXPECT_TRUE(flash.IsPlaying());

    // An answer of the wrong type is not trusted.
    control->answer = std::string("4");
    EXPECT_EQ(flash.GetReadyState(), 0);
    EXPECT_EQ(flash.GetLastResult(), FlashResult::BadResult);
    control->answer = int32_t{1};
    EXPECT_FALSE(flash.GetPlaying());
    EXPECT_EQ(flash.GetLastResult(), FlashResult::BadResult);

    // A failing control gives 0 or false and its reason.
    control->answer = int32_t{7};
    control->outcome = FlashResult::NoWindow;
    EXPECT_EQ(flash.GetCurrentFrame(), 0);
    EXPECT_EQ(flash.GetLastResult(), FlashResult::NoWindow);
    EXPECT_EQ(flash.Play(), FlashResult::NoWindow);
    control->outcome = FlashResult::Ok;
    EXPECT_EQ(flash.Play(), FlashResult::Ok);
}

TEST_F(ShockwaveFlashTest, CreatePassesTheWindowAndKeepsOneControl) {
    int marker = 0;
    EXPECT_EQ(control->params.style, 0x80880000u);
    EXPECT_EQ(control->params.id, 101);
    flash.DestroyWindow();
    EXPECT_EQ(control->destroys, 1);
    ASSERT_EQ(flash.Create(nullptr, "flash", 0xC0880000u, Rect{1, 2, 3, 4}, &marker, 7), 1);
    EXPECT_EQ(made, 1);  // the same control gets a new window
    EXPECT_EQ(control->creates, 2);
    EXPECT_EQ(control->params.windowName, "flash");
    EXPECT_EQ(control->params.rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(control->params.parent, &marker);
    control->createSucceeds = false;
    EXPECT_EQ(flash.Create(nullptr, nullptr, 0, Rect{}, nullptr, 0), 0);
}

TEST(ShockwaveFlash, WithoutAControlNothingIsCreatedOrCalled) {
    CShockwaveFlash flash([] { return std::unique_ptr<FlashControl>(); });
    EXPECT_EQ(flash.Create(nullptr, "", 0, Rect{0, 0, 4, 4}, nullptr, 101), 0);
    EXPECT_FALSE(flash.HasWindow());
    EXPECT_EQ(flash.GetTotalFrames(), 0);
    EXPECT_EQ(flash.GetLastResult(), FlashResult::NoWindow);
    CDisplayDib picture;
    EXPECT_FALSE(flash.CapturePicture(picture));
    flash.DestroyWindow();
}

// The show's use, from creation to capture, over the platform's control.
TEST(ShockwaveFlash, PlaysAGeneratedAnimationOnThePlatformControl) {
    testing::TempDir dir;
    const std::string path = dir.Write(
        "ssq0D.swf", swf_fixtures::MakeSwf({.signature = 'Z', .rate88 = 2 * 256, .frames = 4}));
    ManualClock clock(1000);
    CShockwaveFlash flash([&clock] { return CreateFlashControl(&clock); });
    ASSERT_EQ(flash.Create(nullptr, "", 0x80880000u, Rect{0, 0, 40, 30}, nullptr, 101), 1);
    flash.SetMovie("file:///" + path);
    ASSERT_NE(flash.GetReadyState(), kFlashReadyFailed);
    flash.Rewind();
    flash.SetLoop(false);
    flash.SetBackgroundColor(static_cast<int32_t>(RGB(0, 128, 255)));
    flash.SetScaleMode(0);
    ASSERT_TRUE(flash.ShowWindow());
    flash.SetWindowMode("Opaque");
    flash.Play();
    EXPECT_EQ(flash.GetTotalFrames(), 4);

    int lastFrame = flash.GetCurrentFrame();
    EXPECT_EQ(lastFrame, 1);
    // Two frames a second: the show's 120 ms ticks see every frame, in order.
    int ticks = 0;
    while (flash.GetPlaying() && ticks < 100) {
        clock.Advance(120);
        const int cur = flash.GetCurrentFrame();
        EXPECT_GE(cur, lastFrame);
        lastFrame = cur;
        ++ticks;
    }
    EXPECT_EQ(lastFrame, 4);
    EXPECT_EQ(ticks, 17);  // 2 s of timeline, seen on the 17th tick

    CDisplayDib picture;
    ASSERT_TRUE(flash.CapturePicture(picture));
    EXPECT_EQ(picture.GetWidth(), 40);
    EXPECT_EQ(picture.GetPixel(39, 29), PixelFromColor(RGB(0, 128, 255)));
    flash.Stop();
    ASSERT_TRUE(flash.HideWindow());
    flash.StopPlay();
    flash.DestroyWindow();
    EXPECT_FALSE(flash.HasWindow());
    EXPECT_EQ(flash.GetTotalFrames(), 0);
    EXPECT_EQ(flash.GetLastResult(), FlashResult::NoWindow);
}

}  // namespace
}  // namespace glowmere
