// The transition handshake: the owner's start, ticks, repaints and close around a
// runner that the tests step by hand (or, for the close, a real thread).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "runtime/base/show_clock.h"
#include "runtime/transitions/slide_transition.h"
#include "runtime/transitions/transition_owner.h"
#include "runtime/transitions/transition_runner.h"
#include "runtime/transitions/transition_state.h"
#include "tests/support/poll_until.h"
#include "tests/unit/runtime/transitions/coded_frames.h"

namespace glowmere {
namespace {

using namespace glowmere::testing;

constexpr int kW = 64;
constexpr int kH = 48;

// Index 1 with its steps counted.
class CountingSlide : public CSlideTransition {
  public:
    explicit CountingSlide(int* steps)
        : CSlideTransition(1, glowmere::Rect{0, 0, kW, kH}), steps_(steps) {}
    int Step() override {
        ++*steps_;
        return CSlideTransition::Step();
    }

  private:
    int* steps_;
};

class TransitionRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetShowClock(&clock_);
        TheTransition.Reset();
    }
    void TearDown() override {
        CloseTransition(thread_);
        TheTransition.Reset();
        SetShowClock(nullptr);
    }
    // A runner whose every sleep moves the clock on by the time it would sleep. A
    // runner that would loop for ever is stopped after a while, so it fails a
    // test instead of hanging it.
    TransitionRunner HandRunner() {
        return TransitionRunner([this](int ms) {
            if (++sleeps_ > 5000)
                TheTransition.TransitionAbort = 1;
            clock_.Advance(static_cast<uint32_t>(ms));
        });
    }
    bool Repaint() {
        DrawContext dc(scene_.frame);
        return PaintTransition(dc, shown_, scene_.target);
    }
    bool FrameIs(uint32_t tag) const {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (scene_.frame.GetPixel(x, y) != Code(tag, x, y))
                    return false;
        return true;
    }

    ManualClock clock_{1000};
    CodedScene scene_{kW, kH};
    CDisplayDib shown_ = scene_.source;  // the picture on screen, replaced at the end
    std::thread thread_;
    int steps_ = 0;
    int sleeps_ = 0;
};

TEST_F(TransitionRunnerTest, ZeroDurationEndsAfterTwoStepsShowingTheTargetAtOnce) {
    TheTransition.CurrentTransition = new CountingSlide(&steps_);
    ASSERT_TRUE(ArmTransition(0));
    TransitionRunner runner = HandRunner();

    ASSERT_TRUE(runner.Start());
    EXPECT_EQ(TheTransition.RunnerStepping, 1);
    EXPECT_TRUE(Repaint());
    EXPECT_TRUE(FrameIs(kTargetTag)) << "the first frame already shows the final state";
    EXPECT_EQ(TheTransition.TransitionFrameDrawn, 1);

    EXPECT_TRUE(runner.RunOnce());  // second step: ended, and a frame was drawn
    EXPECT_EQ(TheTransition.TransitionFinished, 1);
    EXPECT_EQ(steps_, 2);

    EXPECT_TRUE(Repaint());
    EXPECT_EQ(TheTransition.TransitionComplete, 1);
    EXPECT_TRUE(FrameIs(kTargetTag));
    EXPECT_EQ(shown_.GetPixel(5, 5), T(5, 5)) << "the target is now the shown picture";
    EXPECT_FALSE(PollTransition(thread_)) << "the runner has not left its loop yet";

    EXPECT_FALSE(runner.RunOnce());
    runner.Finish();
    EXPECT_EQ(steps_, 2);
    const int live = CTransitionEffect::LiveCount();
    EXPECT_TRUE(PollTransition(thread_));
    EXPECT_EQ(TheTransition.CurrentTransition.load(), nullptr);
    EXPECT_EQ(CTransitionEffect::LiveCount(), live - 1);

    // Later repaints show the new picture.
    EXPECT_FALSE(Repaint());
    EXPECT_TRUE(FrameIs(kTargetTag));
}

TEST_F(TransitionRunnerTest, WithoutARepaintTheEffectNeverFinishes) {
    TheTransition.CurrentTransition = new CountingSlide(&steps_);
    ASSERT_TRUE(ArmTransition(1));
    TransitionRunner runner = HandRunner();
    ASSERT_TRUE(runner.Start());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(runner.RunOnce());
    EXPECT_EQ(TheTransition.CurrentTransition.load()->Running, 0) << "the clock ran out long ago";
    EXPECT_EQ(TheTransition.TransitionFinished, 0);
    EXPECT_FALSE(PollTransition(thread_));

    // One frame later it finishes, and the frame painted was the final state.
    EXPECT_TRUE(Repaint());
    EXPECT_TRUE(FrameIs(kTargetTag));
    EXPECT_TRUE(runner.RunOnce());
    EXPECT_EQ(TheTransition.TransitionFinished, 1);
}

TEST_F(TransitionRunnerTest, FramesFollowTheClockStepByStep) {
    TheTransition.CurrentTransition = new CountingSlide(&steps_);
    ASSERT_TRUE(ArmTransition(1));  // 1000 ms over W = 64: X moves 4.48 pixels per 70 ms
    TransitionRunner runner = HandRunner();
    ASSERT_TRUE(runner.Start());
    // Pass n steps at 70 * (n - 1) ms (the first pass comes before any sleep).
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 40);
        Repaint();
        if (TheTransition.TransitionComplete)
            break;
        ASSERT_TRUE(runner.RunOnce());
        const double p = std::min(70.0 * (n - 1) * kW / 1000.0, double{kW});
        EXPECT_EQ(TheTransition.CurrentTransition.load()->X, kW - static_cast<int>(p))
            << "pass " << n;
    }
    // The step at 1050 ms (pass 16) finds the clock finished: 1 + 16 steps.
    EXPECT_EQ(steps_, 17);
    EXPECT_TRUE(FrameIs(kTargetTag));
}

TEST_F(TransitionRunnerTest, InstantEffectWaitsForItsFrame) {
    TheTransition.CurrentTransition =
        NewTransitionEffect(0, Rect{0, 0, kW, kH}, &scene_.target, scene_.random).release();
    ASSERT_TRUE(ArmTransition(5));
    TransitionRunner runner = HandRunner();
    ASSERT_TRUE(runner.Start());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(runner.RunOnce());
    EXPECT_EQ(TheTransition.TransitionFinished, 0);
    EXPECT_TRUE(Repaint());
    EXPECT_TRUE(FrameIs(kTargetTag));
    ASSERT_TRUE(runner.RunOnce());
    EXPECT_EQ(TheTransition.TransitionFinished, 1);
}

TEST_F(TransitionRunnerTest, RepaintShowsTheSourceUntilTheRunnerSteps) {
    TheTransition.CurrentTransition = new CountingSlide(&steps_);
    ASSERT_TRUE(ArmTransition(1));
    EXPECT_FALSE(Repaint()) << "no frame before the runner's first step";
    EXPECT_TRUE(FrameIs(kSourceTag));
    EXPECT_EQ(TheTransition.TransitionFrameDrawn, 0);
}

TEST_F(TransitionRunnerTest, InactiveEffectIsNotSteppedAndTheRunnerStillSleeps) {
    TheTransition.CurrentTransition = new CountingSlide(&steps_);
    ArmTransition(1);
    TheTransition.CurrentTransition.load()->Active = 0;
    TransitionRunner runner = HandRunner();
    ASSERT_TRUE(runner.Start());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(runner.RunOnce());
    EXPECT_EQ(steps_, 1) << "only the starting step";
    EXPECT_EQ(sleeps_, 3);
}

// An effect whose step fails (no memory for its shapes) is given up, on its first
// step or a later one: it counts as finished, so the repaint puts the new picture
// on screen and the show goes on, and nothing leaves the runner's thread.
TEST_F(TransitionRunnerTest, AStepThatFailsGivesTheEffectUpAsFinished) {
    class FailingSlide : public CountingSlide {
      public:
        FailingSlide(int* steps, int failAt)
            : CountingSlide(steps), steps_(steps), failAt_(failAt) {}
        int Step() override {
            if (*steps_ + 1 == failAt_)
                throw std::bad_alloc();
            return CountingSlide::Step();
        }

      private:
        int* steps_;
        int failAt_;
    };
    for (const int failAt : {1, 3}) {
        SCOPED_TRACE("failing step " + std::to_string(failAt));
        TheTransition.Reset();
        steps_ = 0;
        TheTransition.CurrentTransition = new FailingSlide(&steps_, failAt);
        ASSERT_TRUE(ArmTransition(5));
        TransitionRunner runner = HandRunner();
        runner.Loop();
        EXPECT_EQ(TheTransition.TransitionFinished, 1);
        EXPECT_EQ(TheTransition.RunnerStepping, 0);
        Repaint();
        EXPECT_TRUE(FrameIs(kTargetTag));
        EXPECT_EQ(TheTransition.TransitionComplete, 1);
        DeleteCurrentTransition();
    }
}

TEST_F(TransitionRunnerTest, RunnerWithoutAnEffectEndsAtOnce) {
    TransitionRunner runner = HandRunner();
    EXPECT_EQ(runner.Loop(), 0);
    EXPECT_EQ(TheTransition.RunnerStepping, 0);
    EXPECT_EQ(sleeps_, 0);
}

TEST_F(TransitionRunnerTest, CloseJustBeforeTheRunnerStartsIsNotLost) {
    TheTransition.CurrentTransition = new CountingSlide(&steps_);
    ASSERT_TRUE(ArmTransition(60));
    // The window closes before the runner thread got going.
    TheTransition.TransitionComplete = 1;
    TheTransition.TransitionAbort = 1;
    TransitionRunner runner = HandRunner();
    EXPECT_EQ(runner.Loop(), 1);
    EXPECT_EQ(sleeps_, 0) << "the loop ended without a single pass";
    EXPECT_EQ(TheTransition.TransitionComplete, 1);
    EXPECT_EQ(TheTransition.TransitionAbort, 1);
    EXPECT_EQ(TheTransition.RunnerStepping, 0);
}

TEST_F(TransitionRunnerTest, ACloseDuringASleepEndsTheLoopBeforeAnotherStep) {
    TheTransition.CurrentTransition = new CountingSlide(&steps_);
    ASSERT_TRUE(ArmTransition(60));
    // The window closes while the runner sleeps after its third pass: the close
    // waits for that one sleep of 70 ms at most, never for another step.
    TransitionRunner runner([this](int ms) {
        EXPECT_EQ(ms, TransitionRunner::kStepIntervalMs);
        clock_.Advance(static_cast<uint32_t>(ms));
        if (++sleeps_ == 3) {
            TheTransition.TransitionComplete = 1;
            TheTransition.TransitionAbort = 1;
        }
    });
    EXPECT_EQ(runner.Loop(), 1);
    EXPECT_EQ(sleeps_, 3);
    EXPECT_EQ(steps_, 1 + 3) << "the starting step and one in each pass";
    EXPECT_EQ(TheTransition.RunnerStepping, 0);
}

TEST_F(TransitionRunnerTest, StartWithoutAnEffectStartsNoRunner) {
    // As after an allocation failure: every tick tries again, never piling up runners.
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_FALSE(StartTransition(thread_, 5));
        EXPECT_FALSE(thread_.joinable());
    }
}

class TransitionThreadTest : public TransitionRunnerTest {
  protected:
    void SetUp() override {
        TransitionRunnerTest::SetUp();
        SetShowClock(nullptr);  // real time for real threads
    }
};

TEST_F(TransitionThreadTest, CloseEndsARunnerThatIsStepping) {
    CreateTransitionEffect(TransitionPicture, TransitionSwitches{}, Rect{0, 0, kW, kH},
                           &scene_.target, scene_.random);
    ASSERT_TRUE(StartTransition(thread_, 60));
    ASSERT_TRUE(testing::PollUntil([] { return TheTransition.RunnerStepping != 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CloseTransition(thread_);
    EXPECT_FALSE(thread_.joinable());
    EXPECT_EQ(TheTransition.RunnerStepping, 0);
}

TEST_F(TransitionThreadTest, CloseRightAfterTheStartEndsTheRunner) {
    for (int round = 0; round < 20; ++round) {
        CreateTransitionEffect(TransitionPicture, TransitionSwitches{}, Rect{0, 0, kW, kH},
                               &scene_.target, scene_.random);
        ASSERT_TRUE(StartTransition(thread_, 60));
        CloseTransition(thread_);  // would wait for ever if the runner cleared the flags
        EXPECT_FALSE(thread_.joinable());
    }
}

TEST_F(TransitionThreadTest, RealRunnerCompletesWithRepaints) {
    CreateTransitionEffect(TransitionPicture, TransitionSwitches{}, Rect{0, 0, kW, kH},
                           &scene_.target, scene_.random);
    ASSERT_TRUE(StartTransition(thread_, 0));
    const auto deadline = std::chrono::steady_clock::now() + testing::kHangLimit;
    while (!PollTransition(thread_)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        Repaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(thread_.joinable());
    EXPECT_EQ(TheTransition.CurrentTransition.load(), nullptr);
    EXPECT_EQ(shown_.GetPixel(3, 4), T(3, 4));
}

TEST_F(TransitionThreadTest, NewEffectWhileARunnerStillStepsTheOldOne) {
    // A show that moves on without waiting: the old effect is replaced under the
    // runner's feet and a new start stops the old runner first.
    for (int round = 0; round < 10; ++round) {
        CreateTransitionEffect(TransitionPicture, TransitionSwitches{}, Rect{0, 0, kW, kH},
                               &scene_.target, scene_.random);
        ASSERT_TRUE(StartTransition(thread_, 60));
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * round));
    }
    CloseTransition(thread_);
    EXPECT_FALSE(thread_.joinable());
}

}  // namespace
}  // namespace glowmere
