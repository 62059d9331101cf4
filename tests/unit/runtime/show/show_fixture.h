// A show window driven tick by tick for the tests of its movies and its frames: a
// window that records what it is asked to do and paints the footer as a plain box,
// the transition runner stepped on the test's own thread, and a saver file made by
// the test.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/archive/self_extractor.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/show/movie_player.h"
#include "runtime/show/picture_player.h"
#include "runtime/transitions/transition_owner.h"
#include "runtime/transitions/transition_runner.h"
#include "runtime/transitions/transition_state.h"
#include "tests/support/poll_until.h"
#include "tests/support/quiet_show_host.h"
#include "tests/support/saver_builder.h"
#include "tests/support/saver_read_back.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/runtime/text/fake_text_drawer.h"

namespace glowmere::testing {

// Measures like the fake drawer and fills each text's box with its colour, so
// what a frame drew over the picture can be seen in the screen buffer.
class BoxTextDrawer : public FakeTextDrawer {
  public:
    void DrawText(DrawContext& dc, const TextFont& font, std::string_view text, const Rect& box,
                  COLORREF color) override {
        FakeTextDrawer::DrawText(dc, font, text, box, color);
        dc.FillRect(box, color);
    }
};

class RecordingHost : public QuietShowHost {
  public:
    RecordingHost() { cursor = {10, 10}; }
    void Invalidate(const Rect& r) override {
        if (!r.IsEmpty())
            invalidated.push_back(r);
    }
    void InvalidateAll() override { invalidated.push_back(Rect{0, 0, 1 << 24, 1 << 24}); }
    void Present(const CDisplayDib&) override {
        if (!invalidated.empty())
            ++presents;
        copied = std::move(invalidated);
        invalidated.clear();
    }
    TextDrawer* Drawer() override { return &drawer; }
    // Called on the player's thread.
    void PostMovieFrame() override { ++movieFramesPosted; }
    void CaptureMouse() override { ++captures; }
    void ReleaseMouse() override { ++releases; }

    BoxTextDrawer drawer;
    std::vector<Rect> invalidated;  // since the last Present
    std::vector<Rect> copied;       // what the last Present copied to the window
    int presents = 0;               // Presents that had something to copy
    std::atomic<int> movieFramesPosted{0};
    int captures = 0, releases = 0;
};

// A show whose transition runner the test steps, with its inner state in view.
class ProbeShow : public CDrawWnd {
  public:
    using CDrawWnd::CDrawWnd;

    bool StartTransitionRunner(int seconds) override {
        if (!ArmTransition(seconds))
            return false;
        runnerActive_ = runner_.Start();
        return runnerActive_;
    }
    bool TransitionRunnerRunning() const override { return runnerActive_; }
    void JoinTransitionRunner() override { runnerActive_ = false; }
    // Tests that step the music themselves ask for no music thread.
    bool StartMusicThread() override { return musicByHand || CDrawWnd::StartMusicThread(); }
    bool musicByHand = false;
    void DriveRunner() {
        if (runnerActive_ && !runner_.RunOnce()) {
            runner_.Finish();
            runnerActive_ = false;
        }
    }

    // Until the picture loader and the movie's copy worker have reported: they run
    // for real, on threads of their own.
    void WaitForWorkers() {
        EXPECT_TRUE(PollUntil([this] {
            const MemberCopyJob& copy = Movies().GetCopyJob();
            return FindPlayer<PicturePlayer>()->ReadyForNext() &&
                   !(copy.Registered() && !copy.Finished());
        }));
    }

    MoviePlayer& Movies() const { return *FindPlayer<MoviePlayer>(); }
    const std::vector<SEFileInfo>& MovieItems() const { return Movies().Group().Items(); }
    int State() const { return ShowState; }
    const CDisplayDib& Next() const { return *NextFrame; }
    CDisplayDib& Shown() { return ShownFrame; }
    Rect MovieRectangle() const { return Movies().GetMovieRect(); }
    Rect PlayRectangle() const { return Movies().GetPlayRect(); }
    const std::string& MovieCopy() const { return Movies().GetMovieTempPath(); }
    const MediaDevice* Movie() const { return Movies().GetMovieDevice(); }
    bool Captured() const { return Movies().GetCaptureHeld() != 0; }

  private:
    TransitionRunner runner_{[](int) {}};
    bool runnerActive_ = false;
};

// Writes the saver the test composed, reads it back and makes the show, at 64 x 48
// unless asked otherwise, on a hand-driven clock.
class ShowFixture : public ::testing::Test {
  public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

  protected:
    void SetUp() override {
        SetShowClock(&clock_);
        CrtSrand(1);
        TheShow.Reset();
        TheTransition.Reset();
        builder_.SetStub("STUB");
    }
    void TearDown() override {
        if (show_) {
            show_->JoinTransitionRunner();
            show_.reset();
        }
        SetShowClock(nullptr);
    }

    // The saver as the builder has it, written to path_ and read back, shown on a
    // screen of the given size.
    int Create(int runMode = RunSaver, MediaFactory* media = nullptr, int width = kWidth,
               int height = kHeight) {
        path_ = dir_.File("show.scr");
        EXPECT_EQ(builder_.Write(path_), ArcOk);
        show_.reset();
        saver_ = std::make_unique<SaverReadBack>(path_);
        EXPECT_TRUE(saver_->result == ArcOk || saver_->result == ArcNothingToShow)
            << saver_->result;
        ShowInputs inputs = saver_->Inputs(runMode, path_, media);
        inputs.SkippedItem = skippedItem_;
        show_ = std::make_unique<ProbeShow>(std::move(inputs));
        show_->musicByHand = musicByHand_;
        return show_->OnCreate(&host_, width, height);
    }

    // One 120 ms tick as the window would run it: the step, then the player's own
    // thread (frames and notices), the frame it posted, the runner and the repaint.
    void Tick() {
        clock_.Advance(120);
        show_->WaitForWorkers();
        show_->OnMMTimer();
        if (onPlayerThread_)
            onPlayerThread_();
        if (host_.movieFramesPosted.exchange(0) > 0)
            show_->OnMovieFrame();
        show_->DriveRunner();
        show_->OnRepaint();
        if (trace_.empty() || trace_.back() != show_->State())
            trace_.push_back(show_->State());
    }
    // Ticks until the state is `state` (true) or `limit` ticks have passed.
    bool TickUntil(int state, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            Tick();
            if (show_->State() == state)
                return true;
        }
        return false;
    }

    ManualClock clock_{1000, 1'100'000'000};
    TempDir dir_;
    SaverBuilder builder_;
    std::string path_;
    RecordingHost host_;
    bool musicByHand_ = false;
    // Where the show tells the items it skips; none by default.
    SkippedItemSink skippedItem_;
    std::unique_ptr<SaverReadBack> saver_;  // outlives the show
    std::unique_ptr<ProbeShow> show_;
    std::vector<int> trace_;
    std::function<void()> onPlayerThread_;
};

}  // namespace glowmere::testing
