// Flash items in the show, driven tick by tick: the platform's timeline control on
// a clock whose seconds follow its milliseconds, the copy worker and the picture
// loader run on the test's thread, and the transition runner stepped by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/flash/timeline_flash_control.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/pictures/picture_loader.h"
#include "runtime/show/flash_player.h"
#include "runtime/show/picture_player.h"
#include "runtime/show/saver_wnd.h"
#include "runtime/transitions/transition_owner.h"
#include "runtime/transitions/transition_runner.h"
#include "runtime/transitions/transition_state.h"
#include "tests/support/quiet_show_host.h"
#include "tests/support/saver_builder.h"
#include "tests/support/saver_read_back.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/flash/swf_fixtures.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::SaverBuilder;
using testing::SaverReadBack;
using testing::TempDir;

constexpr COLORREF kFlashBlue = RGB(0, 0, 200);
constexpr COLORREF kPictureRed = RGB(220, 0, 0);

// Milliseconds moved by hand; the calendar's seconds move with them.
class SecondsClock : public ShowClock {
  public:
    uint32_t TickMs() override { return ms_; }
    std::time_t NowSeconds() override { return 1'100'000'000 + ms_ / 1000; }
    void Advance(uint32_t ms) { ms_ += ms; }

  private:
    uint32_t ms_ = 500;
};

class Host : public testing::QuietShowHost {
  public:
    Host() { cursor = {5, 5}; }
    void PostClose() override { ++closePosts; }

    int closePosts = 0;
};

class FlashShow : public CSaverWnd {
  public:
    explicit FlashShow(ShowInputs inputs) : CSaverWnd(std::move(inputs)) {
        Flash().SetHooks({[this] { return MakeFlash(); },
                          [this](MemberCopyRequest r) { return StartFlashCopier(std::move(r)); }});
        FindPlayer<PicturePlayer>()->SetHooks({[](const std::shared_ptr<PictureLoadJob>& job) {
                                                   ImageLoaderThread(*job);
                                                   return true;
                                               },
                                               {},
                                               {}});
    }

    // The window's own end stops the players once this part of it has gone: with
    // the real workers, never with the fakes below.
    ~FlashShow() override { Flash().SetHooks({}); }

    FlashPlayer& Flash() const { return *FindPlayer<FlashPlayer>(); }
    int CurFlash() const { return Flash().Group().Current(); }
    const std::vector<SEFileInfo>& FlashItems() const { return Flash().Group().Items(); }

    std::unique_ptr<CShockwaveFlash> MakeFlash() {
        return std::make_unique<CShockwaveFlash>([this]() -> std::unique_ptr<FlashControl> {
            if (noPlayer)
                return nullptr;
            auto made = std::make_unique<TimelineFlashControl>();
            control = made.get();
            return made;
        });
    }
    bool StartFlashCopier(MemberCopyRequest request) {
        ++copies;
        if (!Flash().StartRealCopier(std::move(request)))
            return false;
        // Unless the test wants the worker running, the copy is complete before
        // the next tick, as if it had taken no time.
        while (!realCopier && !Flash().GetCopyJob().Finished())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    bool StartTransitionRunner(int seconds) override {
        runnerActive = ArmTransition(seconds) && runner.Start();
        return runnerActive;
    }
    bool TransitionRunnerRunning() const override { return runnerActive; }
    void JoinTransitionRunner() override { runnerActive = false; }
    void DriveRunner() {
        if (runnerActive && !runner.RunOnce()) {
            runner.Finish();
            runnerActive = false;
        }
    }

    int State() const { return ShowState; }
    const std::string& TempPath() const { return Flash().GetFlashTempPath(); }
    int Loop() const { return Flash().GetFlashLoop(); }
    bool BackgroundOnly() const { return NoMedia != 0; }
    const CDisplayDib& Next() const { return *NextFrame; }
    bool HasControlObject() const { return Flash().GetFlash() != nullptr; }

    bool noPlayer = false;
    bool realCopier = false;
    int copies = 0;
    TimelineFlashControl* control = nullptr;  // valid while the show has its Flash object
    bool runnerActive = false;
    TransitionRunner runner{[](int) {}};
};

std::string Swf(int frames, int fps) {
    swf_fixtures::SwfSpec shape;
    shape.frames = static_cast<uint16_t>(frames);
    shape.rate88 = static_cast<uint16_t>(fps * 256);
    return swf_fixtures::MakeSwf(shape);
}

std::string SolidJpeg(COLORREF colour) {
    CDisplayDib dib;
    dib.Create(64, 48);
    FillDib(dib, 64, 48, colour);
    const std::vector<uint8_t> bytes = fixtures::MakeJpeg(dib, 95);
    return std::string(bytes.begin(), bytes.end());
}

bool Near(uint32_t pixel, COLORREF colour) {
    const uint32_t want = PixelFromColor(colour);
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > 12)
            return false;
    }
    return true;
}

class FlashShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetShowClock(&clock_);
        Restart();
    }
    // A new show of a new saver, from the state a program starts in.
    void Restart() {
        if (show_) {
            show_->JoinTransitionRunner();
            show_.reset();
        }
        CrtSrand(1);
        TheShow.Reset();
        TheTransition.Reset();
        trace_.clear();
        builder_ = std::make_unique<SaverBuilder>();
        builder_->SetStub("STUB");
        SaverSettings& s = builder_->settings();
        s.PictureDelay = 1;
        s.PictureTransitionTime = 1;
        s.PictureShuffle = 0;
        s.FlashShuffle = 0;
        s.FlashDelay = 1;
        s.FlashTransitionTime = 1;
        s.FlashLastFrameTime = 1;
        s.FlashBgStartColor = static_cast<int32_t>(kFlashBlue);
    }
    void TearDown() override {
        if (show_) {
            show_->JoinTransitionRunner();
            show_.reset();
        }
        SetShowClock(nullptr);
    }

    int Create(int runMode = RunSaver) {
        const std::string path = dir_.File("show.scr");
        EXPECT_EQ(builder_->Write(path), ArcOk);
        show_.reset();
        saver_ = std::make_unique<SaverReadBack>(path);
        EXPECT_EQ(saver_->result, ArcOk);
        show_ = std::make_unique<FlashShow>(saver_->Inputs(runMode, path));
        return show_->OnCreate(&host_, 64, 48);
    }

    struct Step {
        int state;
        uint32_t atMs;
        int flash;  // CurFlash
    };

    void Tick() {
        clock_.Advance(120);
        show_->OnMMTimer();
        show_->DriveRunner();
        show_->OnRepaint();
        if (trace_.empty() || trace_.back().state != show_->State())
            trace_.push_back({show_->State(), clock_.TickMs(), show_->CurFlash()});
    }
    // Ticks until the show is in `state`, at most `limit` ticks; false if never.
    bool TickUntil(int state, int limit = 500) {
        for (int i = 0; i < limit && show_->State() != state; ++i)
            Tick();
        return show_->State() == state;
    }
    std::vector<int> States() const {
        std::vector<int> out;
        for (const Step& s : trace_)
            out.push_back(s.state);
        return out;
    }
    static bool Contains(const std::vector<int>& trace, const std::vector<int>& run) {
        return std::search(trace.begin(), trace.end(), run.begin(), run.end()) != trace.end();
    }
    uint32_t ScreenPixel() const { return show_->GetScreenBuffer()->GetPixel(32, 24); }

    SecondsClock clock_;
    TempDir dir_;
    std::unique_ptr<SaverBuilder> builder_;
    Host host_;
    std::unique_ptr<SaverReadBack> saver_;  // outlives the show
    std::unique_ptr<FlashShow> show_;
    std::vector<Step> trace_;
};

// A picture, then a Flash item of 24 frames at 12 a second: copied into the private
// folder, created over the whole screen, reached by a transition to its background,
// played for its timeline and the last-frame time, and left from its last picture.
TEST_F(FlashShowTest, AFlashItemBetweenPicturesPlaysItsTimelineAndLeavesFromItsPicture) {
    const std::string swf = Swf(24, 12);
    builder_->AddBlob("red.jpg", SolidJpeg(kPictureRed)).AddBlob("clip.swf", swf);
    builder_->settings().FlashScale = 2;
    ASSERT_EQ(Create(), 0);

    ASSERT_TRUE(TickUntil(ShowFlashTransition));
    const std::string copy = show_->TempPath();
    EXPECT_EQ(copy, PrivateTempFolder() + "ssq0D.swf");
    EXPECT_EQ(ReadFileBytes(copy), swf);
    ASSERT_NE(show_->control, nullptr);
    const TimelineFlashControl& control = *show_->control;
    EXPECT_EQ(control.WindowParams().style, 0x80880000u);
    EXPECT_EQ(control.WindowParams().rect, (Rect{0, 0, 64, 48}));
    EXPECT_EQ(control.WindowParams().id, 101);
    EXPECT_EQ(control.WindowParams().parent, static_cast<FlashParent>(&host_));
    EXPECT_EQ(control.Movie().frameCount, 24);
    EXPECT_EQ(control.BackgroundColor(), kFlashBlue);
    EXPECT_EQ(control.ScaleMode(), 2);
    EXPECT_FALSE(control.IsVisible());
    EXPECT_EQ(show_->Loop(), 0);
    // The transition's target is the item's background.
    Tick();
    EXPECT_TRUE(Near(show_->Next().GetPixel(32, 24), kFlashBlue));

    ASSERT_TRUE(TickUntil(ShowFlashPlay));
    Tick();  // shows and plays the control
    EXPECT_TRUE(control.IsVisible());
    EXPECT_EQ(control.WindowMode(), "Opaque");
    EXPECT_TRUE(Near(ScreenPixel(), kFlashBlue));
    EXPECT_TRUE(show_->Flash().HoldsPictures());

    ASSERT_TRUE(TickUntil(ShowWait));
    EXPECT_FALSE(show_->control->HasWindow());
    EXPECT_FALSE(show_->Flash().HoldsPictures()) << "the control's pictures outlived its play";
    EXPECT_FALSE(FileExists(copy));
    EXPECT_TRUE(show_->TempPath().empty());
    EXPECT_TRUE(Near(show_->GetShownFrame().GetPixel(32, 24), kFlashBlue));

    // From the play's start: 2 s of timeline, then more than the last-frame time of
    // 1 s counted in whole seconds from the second its last frame came.
    const auto play = std::find_if(trace_.begin(), trace_.end(),
                                   [](const Step& s) { return s.state == ShowFlashPlay; });
    ASSERT_NE(play + 1, trace_.end());
    const uint32_t played = (play + 1)->atMs - play->atMs;
    EXPECT_GE(played, 2900u);
    EXPECT_LE(played, 4200u);

    // The show goes on to the picture, from the item's last picture.
    ASSERT_TRUE(TickUntil(ShowPictureTransition));
    EXPECT_TRUE(Near(show_->GetShownFrame().GetPixel(32, 24), kFlashBlue));
    ASSERT_TRUE(TickUntil(ShowWait));
    EXPECT_TRUE(Near(ScreenPixel(), kPictureRed));
    EXPECT_TRUE(Contains(States(), {ShowFlashPrepare, ShowFlashTransition, ShowFlashPlay, ShowWait,
                                    ShowPictureLoad, ShowPictureTransition, ShowWait}))
        << ::testing::PrintToString(States());
}

// Items that cannot be shown count as shown; once every Flash item has failed, the
// list goes, and a show left without items becomes the background show.
TEST_F(FlashShowTest, ItemsThatCannotBeCreatedAreDroppedOnceAllHaveFailed) {
    const struct Case {
        const char* name;
        std::vector<std::string> swfs;
        int pictures;
        bool noPlayer;
        bool dropped;
    } cases[] = {
        {"an unreadable file alone", {"not a flash file"}, 0, false, true},
        {"no player, alone", {Swf(12, 12)}, 0, true, true},
        {"no player, two items beside a picture", {Swf(12, 12), Swf(6, 12)}, 1, true, true},
        {"one good and one unreadable item", {Swf(6, 12), "FWS\x0a"}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        for (int i = 0; i < c.pictures; ++i)
            builder_->AddBlob("p" + std::to_string(i) + ".jpg", SolidJpeg(kPictureRed));
        for (size_t i = 0; i < c.swfs.size(); ++i)
            builder_->AddBlob("f" + std::to_string(i) + ".swf", c.swfs[i]);
        ASSERT_EQ(Create(), 0);
        show_->noPlayer = c.noPlayer;

        // 72 s, several cycles. Between items no control window and no copy is left.
        int leftovers = 0;
        for (int i = 0; i < 600; ++i) {
            Tick();
            const int state = show_->State();
            if (state >= ShowFlashPrepare && state <= ShowFlashPlay)
                continue;
            const bool window = show_->control && show_->control->HasWindow();
            leftovers += window || FileExists(PrivateTempFolder() + "ssq0D.swf") ? 1 : 0;
        }
        EXPECT_EQ(leftovers, 0);
        const int items = static_cast<int>(c.swfs.size());
        if (c.dropped) {
            EXPECT_EQ(show_->copies, items) << "copied again after every item had failed";
            EXPECT_TRUE(show_->FlashItems().empty());
            EXPECT_EQ(show_->BackgroundOnly(), c.pictures == 0);
            if (c.pictures > 0) {
                EXPECT_TRUE(Contains(States(), {ShowPictureTransition, ShowWait, ShowPictureLoad,
                                                ShowPictureTransition}));
            }
        } else {
            EXPECT_GT(show_->copies, items);
            EXPECT_EQ(static_cast<int>(show_->FlashItems().size()), items);
            const std::vector<int> states = States();
            EXPECT_GE(std::count(states.begin(), states.end(), ShowFlashPlay), 3);
        }
    }
}

// A Flash-only saver with a text: each item plays its timeline, the text follows it,
// and the next item comes; nothing loops while a text is there.
TEST_F(FlashShowTest, AFlashOnlySaverPlaysEachItemAndShowsItsTexts) {
    builder_->AddBlob("a.swf", Swf(12, 12)).AddBlob("b.swf", Swf(6, 6));
    TextParams text;
    text.Kind = 0;
    text.Duration = 500;
    builder_->AddText("Between the clips", text);
    ASSERT_EQ(Create(), 0);
    for (int i = 0; i < 400; ++i)
        Tick();
    EXPECT_TRUE(Contains(States(),
                         {ShowFlashPrepare, ShowFlashTransition, ShowFlashPlay, ShowText, ShowWait,
                          ShowFlashPrepare, ShowFlashTransition, ShowFlashPlay, ShowText}))
        << ::testing::PrintToString(States());
    EXPECT_EQ(show_->Loop(), 0);
    std::vector<int> played;
    for (const Step& s : trace_)
        if (s.state == ShowFlashPlay)
            played.push_back(s.flash);
    ASSERT_GE(played.size(), 3u);
    EXPECT_EQ(played[0], 0);
    EXPECT_EQ(played[1], 1);
    EXPECT_EQ(played[2], 0);
}

// Alone in the show an item loops and ends only by standing still.
TEST_F(FlashShowTest, AnItemAloneLoopsAndEndsOnlyByStandingStill) {
    const struct {
        const char* name;
        int frames;
        bool endsWithin30s;
    } cases[] = {
        {"frames that keep moving", 6, false},
        {"a single frame", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        builder_->settings().FlashLastFrameTime = 2;
        builder_->AddBlob("alone.swf", Swf(c.frames, 12));
        ASSERT_EQ(Create(), 0);
        ASSERT_TRUE(TickUntil(ShowFlashPlay));
        EXPECT_EQ(show_->Loop(), 1);
        int left = 0;
        for (int i = 0; i < 250; ++i) {
            Tick();
            left += show_->State() != ShowFlashPlay ? 1 : 0;
        }
        EXPECT_EQ(left > 0, c.endsWithin30s);
    }
}

// The control's window, scaling and mode as each run mode and scale setting asks.
TEST_F(FlashShowTest, ScalingAndWindowFollowTheRunModeAndTheSetting) {
    const struct {
        int runMode;
        int scale;
        uint32_t style;
        int32_t scaleMode;
        int32_t zoom;
        const char* windowMode;
    } cases[] = {
        {RunSaver, 0, 0x80880000u, 0, 100, "Opaque"},  // the control's own
        {RunSaver, 1, 0x80880000u, 0, 100, "Opaque"},  // show all
        {RunSaver, 2, 0x80880000u, 2, 100, "Opaque"},  // exact fit
        {RunSaver, 3, 0x80880000u, 0, 50, "Opaque"},   // zoom 2x
        {RunSaver, 7, 0x80880000u, 0, 100, "Opaque"},   {RunTest, 2, 0x80880000u, 2, 100, "Opaque"},
        {RunPreview, 2, 0xC0880000u, 0, 100, "Window"},  // defaults inside the preview
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.runMode) + " scale " + std::to_string(c.scale));
        Restart();
        builder_->settings().FlashScale = c.scale;
        builder_->settings().FlashTransitionTime = 0;
        builder_->AddBlob("a.swf", Swf(50, 12));
        ASSERT_EQ(Create(c.runMode), 0);
        ASSERT_TRUE(TickUntil(ShowFlashPlay));
        Tick();
        ASSERT_NE(show_->control, nullptr);
        EXPECT_EQ(show_->control->WindowParams().style, c.style);
        EXPECT_EQ(show_->control->WindowParams().rect, (Rect{0, 0, 64, 48}));
        EXPECT_EQ(show_->control->ScaleMode(), c.scaleMode);
        EXPECT_EQ(show_->control->ZoomPercent(), c.zoom);
        EXPECT_EQ(show_->control->WindowMode(), c.windowMode);
    }
}

// A key closes the show while an item plays; the close takes the control and the
// copy with it, also while the copy is still being made.
TEST_F(FlashShowTest, AKeyClosesThePlayingItemAndTheCloseTakesTheControlAndTheCopy) {
    builder_->AddBlob("a.swf", Swf(200, 12));
    ASSERT_EQ(Create(), 0);
    ASSERT_TRUE(TickUntil(ShowFlashPlay));
    Tick();
    const std::string copy = show_->TempPath();
    ASSERT_TRUE(FileExists(copy));
    show_->OnKeyDown('A');
    EXPECT_EQ(host_.closePosts, 1);
    show_->OnClose();
    EXPECT_FALSE(show_->HasControlObject());
    EXPECT_FALSE(FileExists(copy));

    // The copy worker on a thread of its own, the close right after it started.
    Restart();
    builder_->AddBlob("a.swf", Swf(200, 12));
    ASSERT_EQ(Create(), 0);
    show_->realCopier = true;
    Tick();
    ASSERT_EQ(show_->State(), ShowFlashPrepare);
    show_->RequestClose();
    show_->OnClose();
    EXPECT_TRUE(show_->TempPath().empty());
    EXPECT_FALSE(FileExists(PrivateTempFolder() + "ssq0D.swf"));
}

}  // namespace
}  // namespace glowmere
