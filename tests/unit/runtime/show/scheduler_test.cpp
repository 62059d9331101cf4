// The show scheduler driven tick by tick: a hand-driven clock, a fake window, a
// picture loader that finishes when told, and the transition runner stepped in
// the test's own thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "runtime/archive/self_extractor.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/draw_lock.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/pictures/picture_loader.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/show/movie_player.h"
#include "runtime/show/picture_player.h"
#include "runtime/show/saver_wnd.h"
#include "runtime/text/txt_marquee_effect.h"
#include "runtime/transitions/transition_effect.h"
#include "runtime/transitions/transition_factory.h"
#include "runtime/transitions/transition_owner.h"
#include "runtime/transitions/transition_runner.h"
#include "runtime/transitions/transition_state.h"
#include "tests/support/poll_until.h"
#include "tests/support/quiet_show_host.h"
#include "tests/support/recording_boxes.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using testing::RecordingBoxes;
using testing::SaverBuilder;
using testing::TempDir;

// What the window and the workers were asked to do, in order, across the fakes.
std::vector<std::string> g_events;

class FakeHost : public testing::QuietShowHost {
  public:
    FakeHost() { cursor = {100, 100}; }
    void Invalidate(const Rect&) override { ++invalidations; }
    void InvalidateAll() override { ++invalidations; }
    void Present(const CDisplayDib&) override { ++presents; }
    bool SnapshotScreen(CDisplayDib&) override {
        ++snapshots;
        return false;
    }
    void PostQuit(int) override { ++quits; }
    void DestroyWindow() override {
        ++destroys;
        g_events.push_back("destroy");
    }
    void PostClose() override { ++closePosts; }
    void HideAndRelease() override {
        ++hides;
        g_events.push_back("hide");
    }

    int invalidations = 0, presents = 0, quits = 0, destroys = 0, closePosts = 0, hides = 0;
    int snapshots = 0;
};

// Holds a loader thread until the test lets it go, and tells when it has ended.
struct LoaderGate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    bool done = false;

    void WaitOpen() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return open; });
    }
    void Set(bool LoaderGate::*flag) {
        {
            std::lock_guard<std::mutex> guard(lock);
            this->*flag = true;
        }
        changed.notify_all();
    }
    bool WaitDone(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, limit, [this] { return done; });
    }
};

// A show window whose workers are under the test's control.
class TestShow : public CSaverWnd {
  public:
    explicit TestShow(ShowInputs inputs) : CSaverWnd(std::move(inputs)) {
        closeLimitMs_ = 50;
        Pictures().SetHooks(
            {[this](const std::shared_ptr<PictureLoadJob>& job) { return StartPictureLoader(job); },
             [this](const PictureLoadJob& job) { return PictureLoaderRunning(job); },
             [this](PictureLoadJob& job) { JoinPictureLoader(job); }});
        MoviePlayer& movies = *FindPlayer<MoviePlayer>();
        movies.SetStartHook([this, &movies](int i) {
            movieChoices.push_back(i);
            return movies.StartCopy(i);
        });
    }

    // The window's own end stops the players once this part of it has gone: with
    // the real workers, never with the fakes below.
    ~TestShow() override {
        Pictures().SetHooks({});
        FindPlayer<MoviePlayer>()->SetStartHook({});
    }

    PicturePlayer& Pictures() const { return *FindPlayer<PicturePlayer>(); }
    int CurPicture() const { return Pictures().Group().Current(); }
    int RemainingPictures() const { return Pictures().Group().Remaining(); }

    bool StartPictureLoader(const std::shared_ptr<PictureLoadJob>& job) {
        job_ = job;
        if (loaderThrows)
            throw std::bad_alloc();
        if (noLoaderThread)
            return false;
        if (stuckLoader) {
            // A real loader thread that pays no heed to the stop request: it goes on
            // once the gate opens, writing into the bitmap its job shares.
            job->Thread = std::thread([job, gate = stuckLoader] {
                gate->WaitOpen();
                job->Request.Target->Create(64, 48);
                FillDib(*job->Request.Target, 64, 48, PictureColour(1));
                job->Succeeded = 1;
                job->Finished = 1;
                gate->Set(&LoaderGate::done);
            });
            return true;
        }
        loads.push_back(CurPicture());
        singleDone.push_back(job->Request.SingleDone);
        if (realLoader) {
            ImageLoaderThread(*job);  // on the test's thread, to the end
            return true;
        }
        pending = true;
        if (autoFinish)
            FinishLoad(failing.count(CurPicture()) == 0);
        return true;
    }
    // Like the real loader, the fake ends when asked to, unless told not to.
    bool PictureLoaderRunning(const PictureLoadJob& job) const {
        if (stuckLoader)
            return PicturePlayer::RealLoaderRunning(job);
        return pending && !(job.Cancel && !ignoresCancel);
    }
    bool PictureLoaderRunning() const { return PictureLoaderRunning(*job_); }
    void JoinPictureLoader(PictureLoadJob& job) {
        if (stuckLoader) {
            PicturePlayer::JoinRealLoader(job);
            return;
        }
        if (pending && !PictureLoaderRunning(job)) {
            g_events.push_back("join loader");
            FinishLoad(false);
        }
    }

    // Each picture fills the 64 x 48 screen with a colour of its own.
    static COLORREF PictureColour(int index) { return RGB(40 + 60 * index, 200 - 50 * index, 90); }

    // The load started last, into the picture its job shares.
    void FinishLoad(bool ok, int animated = 0) {
        if (ok) {
            CDisplayDib& loaded = *job_->Request.Target;
            loaded.Create(width, height);
            FillDib(loaded, width, height, PictureColour(CurPicture()));
            job_->Result.Left = job_->Result.Top = 0;
            job_->Result.IsAnimated = animated;
        }
        job_->Succeeded = ok ? 1 : 0;
        job_->Finished = 1;
        pending = false;
    }

    bool StartTransitionRunner(int seconds) override {
        if (forcedIndex >= 0) {
            // The effect the test asks for takes the place of the one drawn.
            std::lock_guard<DrawLockType> lock(DrawLock());
            delete TheTransition.CurrentTransition.exchange(nullptr);
            TheTransition.CurrentTransition = NewTransitionEffect(forcedIndex, TheShow.ScreenRect,
                                                                  NextFrame.get(), ThreadRandom())
                                                  .release();
        }
        if (!ArmTransition(seconds) || noRunnerThread)
            return false;
        runnerActive = runner.Start();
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
    int CurrentText() const { return CurText; }
    bool IsSingle() const { return SinglePicture != 0; }
    CTxtEffect* Text() const { return TextEffect.get(); }
    int ChooseItem() { return ChooseNextItem(); }
    const CAnimatedPicture& Control() const { return Pictures().GetAnimatedPicture(); }
    bool LoadCancelled() const { return job_->Cancel != 0; }

    std::vector<int> loads, singleDone, movieChoices;
    std::set<int> failing;  // pictures whose loads fail
    // The window's size, which every picture fills.
    int width = 64;
    int height = 48;
    // Every transition runs this effect when set.
    int forcedIndex = -1;
    bool pending = false;
    bool autoFinish = true;
    bool ignoresCancel = false;
    bool realLoader = false;
    // Out of threads or memory where the show starts its workers.
    bool loaderThrows = false;
    bool noLoaderThread = false;
    bool noRunnerThread = false;
    bool runnerActive = false;
    std::shared_ptr<LoaderGate> stuckLoader;
    TransitionRunner runner{[](int) {}};
    // The picture player's job, once a load has started.
    std::shared_ptr<PictureLoadJob> job_;
};

class SchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetShowClock(&clock_);
        ResetShowGlobals();
        builder_.SetStub("STUB");
        builder_.settings().PictureDelay = 1;
        builder_.settings().PictureTransitionTime = 1;
    }
    // The program-wide state a show starts from.
    void ResetShowGlobals() {
        CrtSrand(1);
        g_events.clear();
        runMode_ = RunSaver;
        TheShow.Reset();
        TheTransition.Reset();
    }
    void TearDown() override {
        if (show_) {
            show_->JoinTransitionRunner();
            show_.reset();
        }
        SetShowClock(nullptr);
    }

    void AddPictures(int n) {
        for (int i = 0; i < n; ++i)
            builder_.AddBlob("p" + std::to_string(i) + ".jpg", "JPEG");
    }

    // Writes the saver, reads it back and creates the window (64 x 48 unless asked).
    int Create(int width = 64, int height = 48, int forcedIndex = -1) {
        const std::string path = dir_.File("show.scr");
        EXPECT_EQ(builder_.Write(path), ArcOk);
        extractor_.Init(&strings_, &settings_, nullptr, &texts_);
        const ArchiveResult r = extractor_.ReadTrailer(path);
        EXPECT_TRUE(r == ArcOk || r == ArcNothingToShow) << r;
        settings_.PictureTransitions = settings_.PictureTransitionTime > 0;
        ShowInputs inputs;
        inputs.Strings = &strings_;
        inputs.Settings = &settings_;
        inputs.Texts = &texts_;
        inputs.Archive = &extractor_;
        inputs.Boxes = &boxes_;
        inputs.RunMode = runMode_;
        inputs.OwnPath = path;
        show_ = std::make_unique<TestShow>(std::move(inputs));
        show_->width = width;
        show_->height = height;
        show_->forcedIndex = forcedIndex;
        return show_->OnCreate(&host_, width, height);
    }

    void Tick() {
        clock_.Advance(120);
        show_->OnMMTimer();
        show_->DriveRunner();
        show_->OnRepaint();
        if (trace_.empty() || trace_.back() != show_->State())
            trace_.push_back(show_->State());
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            Tick();
    }

    static bool ContainsRun(const std::vector<int>& trace, const std::vector<int>& run) {
        return std::search(trace.begin(), trace.end(), run.begin(), run.end()) != trace.end();
    }

    ManualClock clock_{1000, 1'100'000'000};
    TempDir dir_;
    SaverBuilder builder_;
    SaverStrings strings_;
    SaverSettings settings_;
    TextList texts_;
    SelfExtractor extractor_;
    FakeHost host_;
    RecordingBoxes boxes_;
    int runMode_ = RunSaver;
    std::unique_ptr<TestShow> show_;
    std::vector<int> trace_;
};

TEST_F(SchedulerTest, APictureLoadsTransitionsAndWaits) {
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    Ticks(60);
    EXPECT_TRUE(ContainsRun(trace_, {ShowPictureLoad, ShowPictureTransition, ShowWait,
                                     ShowPictureLoad, ShowPictureTransition, ShowWait}))
        << ::testing::PrintToString(trace_);
    EXPECT_GE(show_->loads.size(), 2u);
    EXPECT_NE(TheShow.FirstItemTick, 0u);
    EXPECT_EQ(show_->StartPoint, (Point{100, 100}));
    // Each picture is decoded afresh: none is kept once it is on its background.
    for (int i = 0; i < 60 && show_->State() != ShowPictureTransition; ++i)
        Tick();
    ASSERT_EQ(show_->State(), ShowPictureTransition);
    EXPECT_FALSE(show_->Pictures().HoldsDecodedPicture());
}

// How a frame on screen relates to the two pictures of a transition.
enum class Seen { Old, New, Between };

Seen Classify(const CDisplayDib& screen, uint32_t oldPixel, uint32_t newPixel) {
    bool allOld = true, allNew = true;
    for (int y = 0; y < screen.GetHeight(); ++y) {
        for (int x = 0; x < screen.GetWidth(); ++x) {
            const uint32_t p = screen.GetPixel(x, y);
            allOld = allOld && p == oldPixel;
            allNew = allNew && p == newPixel;
        }
    }
    return allOld ? Seen::Old : allNew ? Seen::New : Seen::Between;
}

// Every picture change of two whole cycles is drawn: after each repaint of a
// transition the screen shows the old picture, then frames between the two, then
// the new one, and never the new picture before the effect has run.
TEST_F(SchedulerTest, EveryTransitionOfACycleIsDrawnFromTheOldPictureToTheNew) {
    AddPictures(3);
    builder_.settings().PictureShuffle = 0;
    builder_.settings().PictureTransitionTime = 2;
    ASSERT_EQ(Create(), 0);

    struct Change {
        int picture = -1;
        int index = -1;      // the effect's
        std::string frames;  // o, b, n per repaint
    };
    std::vector<Change> changes;
    int lastState = ShowStart;
    uint32_t oldPixel = 0;
    for (int i = 0; i < 600 && changes.size() < 8; ++i) {
        Tick();
        const int state = show_->State();
        if (state != ShowPictureTransition) {
            // The last frame before a transition state shows the old picture.
            oldPixel = show_->GetScreenBuffer()->GetPixel(0, 0);
        } else {
            if (lastState != ShowPictureTransition) {
                changes.emplace_back();
                changes.back().picture = show_->CurPicture();
            }
            Change& c = changes.back();
            if (const CTransitionEffect* effect = TheTransition.CurrentTransition.load())
                c.index = effect->Index();
            const uint32_t newPixel = PixelFromColor(TestShow::PictureColour(c.picture));
            switch (Classify(*show_->GetScreenBuffer(), oldPixel, newPixel)) {
                case Seen::Old:
                    c.frames += 'o';
                    break;
                case Seen::New:
                    c.frames += 'n';
                    break;
                case Seen::Between:
                    c.frames += 'b';
                    break;
            }
        }
        lastState = state;
    }
    // The first change comes from the start colour, so it is left to the others: six
    // changes make two cycles of three pictures.
    ASSERT_GE(changes.size(), 7u);
    for (size_t k = 1; k < 7; ++k) {
        const Change& c = changes[k];
        SCOPED_TRACE("change " + std::to_string(k) + " to picture " + std::to_string(c.picture) +
                     ", effect " + std::to_string(c.index) + ": " + c.frames);
        ASSERT_NE(c.index, -1);
        const size_t firstNew = c.frames.find('n');
        const size_t firstBetween = c.frames.find('b');
        if (c.index == 0) {
            EXPECT_EQ(firstBetween, std::string::npos);  // the instant effect
            continue;
        }
        // 2 s at one frame per 120 ms: most of the frames lie between the pictures.
        EXPECT_GE(std::count(c.frames.begin(), c.frames.end(), 'b'), 10);
        EXPECT_LT(firstBetween, firstNew) << "the new picture came before the effect";
        EXPECT_EQ(c.frames.find('o', firstBetween), std::string::npos);
    }
}

// Each region effect run by the show's own transition states: mid-way the screen
// shows both pictures at once, and at its end exactly the new one.
class RegionTransitionInShowTest : public SchedulerTest,
                                   public ::testing::WithParamInterface<int> {};

TEST_P(RegionTransitionInShowTest, MidWayShowsBothPicturesAndEndsOnTheNewOne) {
    AddPictures(2);
    builder_.settings().PictureShuffle = 0;
    builder_.settings().PictureTransitionTime = 2;
    // Large enough for every effect's cells, strips and bands.
    ASSERT_EQ(Create(160, 120, GetParam()), 0);

    const uint32_t first = PixelFromColor(TestShow::PictureColour(0));
    const uint32_t second = PixelFromColor(TestShow::PictureColour(1));
    int transitions = 0;
    int lastState = ShowStart;
    bool sawBoth = false;
    uint32_t lastFramePixel = 0;
    bool lastFrameWhole = false;
    for (int i = 0; i < 400; ++i) {
        Tick();
        const int state = show_->State();
        if (state == ShowPictureTransition && lastState != ShowPictureTransition)
            ++transitions;
        // The second transition goes from the first picture to the second.
        if (transitions == 2 && state == ShowPictureTransition) {
            const CDisplayDib& screen = *show_->GetScreenBuffer();
            int old = 0, fresh = 0;
            for (int y = 0; y < screen.GetHeight(); ++y)
                for (int x = 0; x < screen.GetWidth(); ++x) {
                    const uint32_t p = screen.GetPixel(x, y);
                    old += p == first;
                    fresh += p == second;
                }
            sawBoth = sawBoth || (old > 0 && fresh > 0);
        }
        if (transitions == 2 && lastState == ShowPictureTransition &&
            state != ShowPictureTransition) {
            // The transition is over: the screen holds the second picture alone.
            const CDisplayDib& screen = *show_->GetScreenBuffer();
            lastFrameWhole = Classify(screen, first, second) == Seen::New;
            lastFramePixel = screen.GetPixel(0, 0);
            break;
        }
        lastState = state;
    }
    ASSERT_EQ(transitions, 2);
    EXPECT_TRUE(sawBoth);
    EXPECT_TRUE(lastFrameWhole) << std::hex << lastFramePixel;
}

INSTANTIATE_TEST_SUITE_P(RegionIndices, RegionTransitionInShowTest,
                         ::testing::Values(15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 39, 40,
                                           41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
                                           55, 56, 57, 58, 59, 62));

TEST_F(SchedulerTest, ATextFollowsThePictureTransition) {
    AddPictures(2);
    TextParams params;
    params.Kind = 0;
    builder_.AddText("Hello", params);
    ASSERT_EQ(Create(), 0);
    Ticks(40);
    EXPECT_TRUE(ContainsRun(
        trace_, {ShowPictureLoad, ShowPictureTransition, ShowText, ShowWait, ShowPictureLoad}))
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, BackgroundOnlyShowCyclesThroughItsTexts) {
    TextParams params;
    params.Kind = 0;
    builder_.AddText("Only words", params);
    builder_.strings()[FooterText] = "footer";
    ASSERT_EQ(Create(), 0);
    EXPECT_EQ(settings_.PictureDelay, 2);  // a show without media pauses 2 s per text
    Ticks(80);
    EXPECT_EQ(trace_.front(), ShowBackground);
    EXPECT_TRUE(ContainsRun(trace_, {ShowBackground, ShowBackgroundTransition, ShowText, ShowWait,
                                     ShowBackground, ShowBackgroundTransition}))
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, BackgroundWithoutTextsRepaintsEveryFourSeconds) {
    builder_.strings()[FooterText] = "footer";
    ASSERT_EQ(Create(), 0);
    Ticks(100);
    // One transition to the background, then background and wait alternate.
    EXPECT_EQ(std::count(trace_.begin(), trace_.end(), ShowBackgroundTransition), 1);
    EXPECT_TRUE(ContainsRun(trace_, {ShowWait, ShowBackground, ShowWait, ShowBackground}))
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, OnePictureAloneIsDecodedOnceAndReused) {
    AddPictures(1);
    ASSERT_EQ(Create(), 0);
    Ticks(100);
    ASSERT_GE(show_->loads.size(), 3u);
    EXPECT_TRUE(show_->IsSingle());
    EXPECT_EQ(show_->singleDone.front(), 0);
    for (size_t i = 1; i < show_->singleDone.size(); ++i)
        EXPECT_EQ(show_->singleDone[i], 1);
    EXPECT_TRUE(show_->Pictures().HoldsDecodedPicture());
}

TEST_F(SchedulerTest, ShuffledCyclesNeverStartWithTheItemShownLast) {
    AddPictures(4);
    builder_.settings().PictureDelay = 0;
    builder_.settings().PictureTransitionTime = 0;
    ASSERT_EQ(Create(), 0);
    for (int i = 0; i < 2000 && show_->loads.size() < 41; ++i)
        Tick();
    ASSERT_GE(show_->loads.size(), 41u);
    for (size_t cycle = 0; cycle + 1 < 10; ++cycle) {
        std::vector<int> items(show_->loads.begin() + 4 * cycle,
                               show_->loads.begin() + 4 * cycle + 4);
        std::sort(items.begin(), items.end());
        EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 3})) << "cycle " << cycle;
        EXPECT_NE(show_->loads[4 * cycle + 3], show_->loads[4 * cycle + 4]) << "cycle " << cycle;
    }
}

TEST_F(SchedulerTest, TenPicturesAndOneMovieShowTheMovieOncePerCycle) {
    AddPictures(10);
    builder_.AddBlob("clip.avi", "AVI");
    builder_.settings().PictureDelay = 0;
    builder_.settings().PictureTransitionTime = 0;
    ASSERT_EQ(Create(), 0);
    // Record the order of choices: a picture load or a movie pick.
    std::string order;
    size_t loads = 0, movies = 0;
    for (int i = 0; i < 5000 && order.size() < 55; ++i) {
        Tick();
        for (; loads < show_->loads.size(); ++loads)
            order += 'P';
        for (; movies < show_->movieChoices.size(); ++movies)
            order += 'M';
    }
    ASSERT_GE(order.size(), 55u);
    for (size_t c = 0; c < 5; ++c) {
        const std::string cycle = order.substr(11 * c, 11);
        EXPECT_EQ(std::count(cycle.begin(), cycle.end(), 'M'), 1) << cycle;
    }
}

TEST_F(SchedulerTest, TextsFollowTheirItemsWhenAsked) {
    AddPictures(5);
    for (int i = 0; i < 3; ++i) {
        TextParams params;
        params.Kind = 0;
        builder_.AddText("text " + std::to_string(i), params);
    }
    builder_.settings().TextFollowsItem = 1;
    builder_.settings().PictureShuffle = 0;
    ASSERT_EQ(Create(), 0);
    std::map<int, int> textAfter;  // picture -> text shown after it (-1: none)
    int lastState = -2;
    for (int i = 0; i < 400 && textAfter.size() < 5; ++i) {
        Tick();
        const int state = show_->State();
        if (state != lastState && (state == ShowText || state == ShowWait) &&
            lastState == ShowPictureTransition) {
            textAfter[show_->CurPicture()] = state == ShowText ? show_->CurrentText() : -1;
        }
        lastState = state;
    }
    EXPECT_EQ(textAfter, (std::map<int, int>{{0, 0}, {1, 1}, {2, 2}, {3, -1}, {4, -1}}));
}

TEST_F(SchedulerTest, ARandomKindTextGetsTheSeededKindAndItsDefaultFlags) {
    AddPictures(1);
    TextParams params;
    params.Kind = -1;
    params.Flags = 0x1234;
    builder_.AddText("Surprise", params);
    // The show seeds its generator with the calendar clock; from this second the
    // transition's draw is followed by a 4 for the text: the marquee.
    clock_.SetSeconds(1'100'000'001);
    ASSERT_EQ(Create(), 0);
    for (int i = 0; i < 100 && !show_->Text(); ++i)
        Tick();
    ASSERT_NE(show_->Text(), nullptr);
    const CTxtEffect& effect = *show_->Text();
    EXPECT_EQ(typeid(effect), typeid(CTxtMarqueeEffect));
    EXPECT_EQ(texts_[0]->Flags, 0x8F);
    EXPECT_EQ(texts_[0]->Kind, -1);  // the record stays random for its next showing
}

TEST_F(SchedulerTest, ABusyLoaderKeepsTheChoiceForALaterTick) {
    AddPictures(3);
    ASSERT_EQ(Create(), 0);
    show_->autoFinish = false;
    Tick();  // start: the first load begins
    ASSERT_EQ(show_->loads.size(), 1u);
    const int remaining = show_->RemainingPictures();
    EXPECT_EQ(show_->ChooseItem(), show_->State());
    EXPECT_EQ(show_->RemainingPictures(), remaining);
    EXPECT_EQ(show_->loads.size(), 1u);
}

TEST_F(SchedulerTest, AFailedLoadSkipsToTheNextPicture) {
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    show_->autoFinish = false;
    Tick();
    show_->FinishLoad(false);
    show_->autoFinish = true;
    Tick();
    EXPECT_EQ(show_->loads.size(), 2u);
}

TEST_F(SchedulerTest, AnAnimationThatNeverStartsFallsBackToTheStillFrame) {
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    show_->autoFinish = false;
    Tick();
    show_->FinishLoad(true, /*animated=*/1);  // the control holds nothing to animate
    Ticks(60);
    EXPECT_TRUE(ContainsRun(trace_, {ShowPictureTransition, ShowAnimatedPicture, ShowWait}))
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, WaitsEndAcrossTheMillisecondCounterWrap) {
    clock_.SetTick(0xFFFFFFFFu - 1500);
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    Ticks(80);
    EXPECT_GE(std::count(trace_.begin(), trace_.end(), ShowPictureLoad), 3)
        << ::testing::PrintToString(trace_);
}

// Two animated GIFs one after the other, through the real loader and control:
// each plays to its last frame, that frame becomes the picture on screen, and
// the second animates as the first did.
TEST_F(SchedulerTest, AnimatedGifsPlayToTheirLastFrameOneAfterTheOther) {
    using fixtures::GifSpec;
    using fixtures::MakeGif;
    using fixtures::SolidFrame;
    const uint32_t firstColours[] = {0xFF0000, 0xFFFF00};
    const uint32_t lastColours[] = {0x0000FF, 0xFF00FF};
    for (int g = 0; g < 2; ++g) {
        GifSpec gif;
        gif.width = 16;
        gif.height = 12;
        gif.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
        // Three frames of 50 ms: red, green, blue for the first; yellow, cyan,
        // magenta for the second.
        for (int f = 0; f < 3; ++f) {
            gif.frames.push_back(SolidFrame(0, 0, 16, 12, static_cast<uint8_t>(1 + 3 * g + f), 5));
        }
        const std::vector<uint8_t> bytes = MakeGif(gif);
        builder_.AddBlob("anim" + std::to_string(g) + ".gif",
                         std::string(bytes.begin(), bytes.end()));
    }
    builder_.settings().PictureShuffle = 0;
    builder_.settings().PictureTransitionTime = 0;
    ASSERT_EQ(Create(), 0);
    show_->realLoader = true;

    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE("GIF " + std::to_string(g));
        for (int i = 0; i < 200 && show_->State() != ShowAnimatedPicture; ++i)
            Tick();
        ASSERT_EQ(show_->State(), ShowAnimatedPicture);
        ASSERT_EQ(show_->CurPicture(), g);
        const Rect at = show_->Control().PaintRect;
        ASSERT_EQ(at.Width(), 16);
        const int cx = (at.left + at.right) / 2, cy = (at.top + at.bottom) / 2;
        EXPECT_EQ(show_->GetShownFrame().GetPixel(cx, cy), fixtures::Px(firstColours[g]));
        Tick();  // starts the animation
        // The animation runs on its own clock; no frame is composed meanwhile, so
        // only the last one can reach the picture on screen.
        ASSERT_TRUE(testing::PollUntil([&] { return show_->Control().Played != 0; }));
        for (int i = 0; i < 10 && show_->State() == ShowAnimatedPicture; ++i)
            Tick();
        EXPECT_EQ(show_->State(), ShowWait);
        EXPECT_EQ(show_->GetShownFrame().GetPixel(cx, cy), fixtures::Px(lastColours[g]));
        EXPECT_EQ(show_->GetScreenBuffer()->GetPixel(cx, cy), fixtures::Px(lastColours[g]));
    }
}

TEST_F(SchedulerTest, ClosingDuringALoadStopsEveryStep) {
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    show_->autoFinish = false;
    Tick();
    ASSERT_EQ(show_->State(), ShowPictureLoad);
    show_->CloseNow();
    EXPECT_EQ(show_->State(), ShowClosing);
    EXPECT_EQ(host_.destroys, 1);
    EXPECT_EQ(show_->ChooseItem(), ShowClosing);
    show_->FinishLoad(true);
    Ticks(5);
    EXPECT_EQ(show_->State(), ShowClosing);
    show_->OnClose();  // a second close ends nothing more
    EXPECT_EQ(host_.destroys, 1);
    EXPECT_EQ(TheShow.CloseCount, 2);
}

// The window leaves the screen before any worker is waited for, the load is
// asked to stop, and a load that does not stop holds the close only so long.
// Without a thread for a worker, or without memory in a step, the show goes on:
// the item comes in without its effect, or is skipped, or the step is tried again.
TEST_F(SchedulerTest, NoThreadOrMemoryForAWorkerNeverStopsTheShow) {
    AddPictures(3);
    builder_.settings().PictureShuffle = 0;
    ASSERT_EQ(Create(), 0);

    // No runner for the effect: the picture replaces the old one at once.
    show_->noRunnerThread = true;
    for (int i = 0; i < 20 && show_->State() != ShowWait; ++i)
        Tick();
    ASSERT_EQ(show_->State(), ShowWait);
    EXPECT_EQ(show_->GetShownFrame().GetPixel(0, 0), PixelFromColor(TestShow::PictureColour(0)));
    EXPECT_EQ(TheTransition.CurrentTransition.load(), nullptr);
    show_->noRunnerThread = false;

    // A step that runs out of memory is given up; the next tick tries it again.
    show_->loaderThrows = true;
    Ticks(12);  // past the delay, into the choice of the next picture
    EXPECT_EQ(TheShow.InTimerStep, 0);
    show_->loaderThrows = false;
    const size_t loadsBefore = show_->loads.size();
    Tick();
    EXPECT_EQ(show_->loads.size(), loadsBefore + 1);

    // No thread for the loader: that picture is skipped and the next one chosen.
    for (int i = 0; i < 40 && show_->State() != ShowWait; ++i)
        Tick();
    show_->noLoaderThread = true;
    for (int i = 0; i < 20 && show_->State() != ShowStart; ++i)
        Tick();
    EXPECT_EQ(show_->State(), ShowStart);
    show_->noLoaderThread = false;
    Ticks(30);
    EXPECT_TRUE(ContainsRun(trace_, {ShowStart, ShowPictureLoad, ShowPictureTransition}))
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, AClosingWindowHidesFirstThenStopsItsWorkersWithinABound) {
    AddPictures(2);
    for (const bool stubborn : {false, true}) {
        SCOPED_TRACE(stubborn ? "a load that ignores the stop" : "a load that stops");
        ResetShowGlobals();
        ASSERT_EQ(Create(), 0);
        show_->autoFinish = false;
        show_->ignoresCancel = stubborn;
        Tick();
        ASSERT_EQ(show_->State(), ShowPictureLoad);
        const auto start = std::chrono::steady_clock::now();
        show_->CloseNow();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(show_->LoadCancelled());
        const std::vector<std::string> order =
            stubborn ? std::vector<std::string>{"hide", "destroy"}
                     : std::vector<std::string>{"hide", "join loader", "destroy"};
        EXPECT_EQ(g_events, order);
        // A load that does not stop has its limit's worth of time, and the close goes
        // while it still runs.
        if (stubborn) {
            EXPECT_TRUE(show_->PictureLoaderRunning()) << "the close waited for the load";
            EXPECT_GE(took, std::chrono::milliseconds(50)) << "the close gave the load no time";
        }
        show_->ignoresCancel = false;
        show_.reset();
    }
}

// The close and the window's end wait for a loader that will not stop only so
// long, and not twice; the loader then runs out on its own, and what it writes is
// still there to write into.
TEST_F(SchedulerTest, AWindowThatGoesLetsALoaderThatWillNotStopRunOutAlone) {
    AddPictures(2);
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "closed, then destroyed" : "destroyed without a close");
        ResetShowGlobals();
        ASSERT_EQ(Create(), 0);
        auto gate = std::make_shared<LoaderGate>();
        show_->stuckLoader = gate;
        Tick();
        ASSERT_EQ(show_->State(), ShowPictureLoad);
        if (closedFirst) {
            show_->CloseNow();
            EXPECT_EQ(host_.destroys, 1);
        }
        show_.reset();
        // The window has gone while its loader is still held.
        EXPECT_FALSE(gate->WaitDone(std::chrono::milliseconds(0)));
        gate->Set(&LoaderGate::open);
        EXPECT_TRUE(gate->WaitDone(testing::kHangLimit));
        host_.destroys = 0;
    }
}

TEST_F(SchedulerTest, OnlyTheFullScreenSaverStartsFromASnapshotOfTheDesktop) {
    AddPictures(1);
    const struct {
        RunModeValue mode;
        int snapshots;
    } cases[] = {{RunSaver, 1}, {RunTest, 0}, {RunInstallPreview, 0}, {RunPreview, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ResetShowGlobals();
        runMode_ = c.mode;
        host_.snapshots = 0;
        ASSERT_EQ(Create(), 0);
        EXPECT_EQ(host_.snapshots, c.snapshots);
        show_.reset();
    }
}

// Delays beyond what the 32-bit millisecond counter can tell apart are waited as
// the longest wait it can: the picture stays, instead of changing on every tick.
TEST_F(SchedulerTest, DelaysBeyondTheClocksReachAreClampedNotWrapped) {
    AddPictures(2);
    for (const int delay : {2'147'484, 3'000'000, 4'294'968, INT_MAX}) {
        SCOPED_TRACE(delay);
        ResetShowGlobals();
        trace_.clear();
        builder_.settings().PictureDelay = delay;
        ASSERT_EQ(Create(), 0);
        Ticks(300);  // 36 s
        EXPECT_EQ(show_->State(), ShowWait);
        EXPECT_EQ(std::count(trace_.begin(), trace_.end(), ShowPictureLoad), 1)
            << ::testing::PrintToString(trace_);
        show_.reset();
    }
}

// A picture that cannot be read is skipped for the rest of its cycle. When nothing
// of a whole cycle could be shown, the background show (background, texts and
// footer) stands in for that cycle only, and the next cycle reads the pictures
// again.
struct FailureCase {
    const char* name;
    int pictures;
    std::set<int> failing;
    bool wholeCycleFails;
};

class PictureFailureTest : public SchedulerTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PictureFailureTest,
       FailedPicturesAreSkippedForTheCycleAndAWholeCycleGivesWayToTheBackground) {
    const FailureCase& c = GetParam();
    AddPictures(c.pictures);
    TextParams params;
    params.Kind = 0;
    builder_.AddText("Still here", params);
    builder_.strings()[FooterText] = "footer";
    builder_.settings().PictureShuffle = 0;
    ASSERT_EQ(Create(), 0);
    show_->failing = c.failing;
    Ticks(400);
    std::map<int, int> loads;
    for (int p : show_->loads)
        ++loads[p];
    if (c.wholeCycleFails) {
        // Each cycle of failed reads is followed by one step of the background show
        // with its text, then the pictures are read again.
        EXPECT_TRUE(ContainsRun(trace_, {ShowPictureLoad, ShowBackground, ShowBackgroundTransition,
                                         ShowText, ShowWait, ShowPictureLoad, ShowBackground}))
            << ::testing::PrintToString(trace_);
        for (int p = 0; p < c.pictures; ++p)
            EXPECT_GE(loads[p], 3) << "picture " << p;
    } else {
        // The failing picture is read once per cycle, like the others.
        EXPECT_GE(loads[0], 3);
        EXPECT_NEAR(loads[1], loads[0], 1);
        EXPECT_EQ(std::count(trace_.begin(), trace_.end(), ShowBackground), 0);
    }
}

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureFailureTest,
                         ::testing::Values(FailureCase{"TheOnlyPicture", 1, {0}, true},
                                           FailureCase{"AllThree", 3, {0, 1, 2}, true},
                                           FailureCase{"OneOfThree", 3, {1}, false}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

// Pictures that cannot be read for a while (a full disk, a slow mount) cost one
// cycle: the background comes in for it, and the next cycle shows them.
TEST_F(SchedulerTest, PicturesThatFailForACycleAreShownInTheNext) {
    constexpr COLORREF kBackground = RGB(1, 2, 3);
    AddPictures(3);
    builder_.settings().PictureShuffle = 0;
    builder_.settings().PictureBgStartColor = kBackground;
    ASSERT_EQ(Create(), 0);
    show_->failing = {0, 1, 2};
    for (int i = 0; i < 100 && show_->State() != ShowBackground; ++i)
        Tick();
    ASSERT_EQ(show_->State(), ShowBackground) << ::testing::PrintToString(trace_);
    EXPECT_EQ(show_->loads, (std::vector<int>{0, 1, 2}));

    show_->failing.clear();
    bool backgroundShown = false;
    for (int i = 0; i < 200 && show_->loads.size() < 4; ++i) {
        Tick();
        backgroundShown =
            backgroundShown || show_->GetShownFrame().GetPixel(0, 0) == PixelFromColor(kBackground);
    }
    EXPECT_TRUE(backgroundShown) << "the background never came in";
    for (int i = 0; i < 100 && show_->State() != ShowWait; ++i)
        Tick();
    ASSERT_EQ(show_->State(), ShowWait);
    EXPECT_EQ(show_->CurPicture(), 0);
    EXPECT_EQ(show_->GetShownFrame().GetPixel(0, 0), PixelFromColor(TestShow::PictureColour(0)));
}

// While every picture fails, nothing spins: each is read once per cycle, and a
// cycle of failures is followed by the background for at least the picture delay
// (2 s when the delay is shorter), so on the hand-driven clock the reads of a
// picture come no faster than that wait allows.
TEST_F(SchedulerTest, NothingSpinsWhileEveryPictureFails) {
    AddPictures(3);
    for (const int delay : {0, 1, 5}) {
        SCOPED_TRACE("picture delay " + std::to_string(delay));
        ResetShowGlobals();
        builder_.settings().PictureDelay = delay;
        builder_.settings().PictureTransitionTime = 0;  // the quickest cycle there is
        ASSERT_EQ(Create(), 0);
        show_->failing = {0, 1, 2};
        constexpr int kTicks = 1000;  // 120 s
        Ticks(kTicks);
        const int64_t spanMs = int64_t{kTicks} * 120;
        const int64_t waitMs = std::max(delay, 2) * int64_t{1000};
        std::map<int, int> loads;
        for (int p : show_->loads)
            ++loads[p];
        for (int p = 0; p < 3; ++p) {
            EXPECT_LE(loads[p], spanMs / waitMs + 1) << "picture " << p;
            // And still tried again and again.
            EXPECT_GE(loads[p], spanMs / (waitMs + 3000)) << "picture " << p;
        }
        show_.reset();
    }
}

TEST_F(SchedulerTest, NothingToShowIsReportedAndCreationFails) {
    builder_.settings().MoviesOff = 1;
    ASSERT_EQ(Create(), -1);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].caption, "Nothing to do");
    EXPECT_EQ(boxes_.shown[0].icon, MbIconError);
}

std::string JpegOf(const CDisplayDib& picture) {
    const std::vector<uint8_t> bytes = fixtures::MakeJpeg(picture, 95);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> NamesOf(const std::vector<SEFileInfo>& items) {
    std::vector<std::string> names;
    for (const SEFileInfo& item : items)
        names.push_back(item.Name);
    return names;
}

// The background images are packed among the items: the picture's as the first
// picture, the movie's right after it or else as the first movie. Each leaves its
// list and is decoded as the show starts; one that is not there, or is no picture,
// turns its image off.
struct BackgroundImageCase {
    const char* name;
    struct Member {
        const char* name;
        bool image;  // a picture that decodes; else a few bytes of no picture
    };
    std::vector<Member> members;
    std::string pictureImage, movieImage;  // the paths the editor stored
    int movieTakesPicturesImage;
    std::vector<std::string> pictures, movies;  // the lists shown
    int pictureUsesImage, movieUsesImage;       // as the show starts
};

class BackgroundImageTest : public SchedulerTest,
                            public ::testing::WithParamInterface<BackgroundImageCase> {};

TEST_P(BackgroundImageTest, BackgroundImagesLeaveTheListsAndAreDecodedAsTheShowStarts) {
    const BackgroundImageCase& c = GetParam();
    const std::string image = JpegOf(fixtures::MakePattern(16, 12));
    for (const BackgroundImageCase::Member& member : c.members)
        builder_.AddBlob(member.name, member.image ? image : "DATA");
    builder_.strings()[PictureBgImagePath] = c.pictureImage;
    builder_.strings()[MovieBgImagePath] = c.movieImage;
    SaverSettings& s = builder_.settings();
    s.PictureBgUseImage = 1;
    s.MovieBgUseImage = 1;
    s.MovieBgSameAsPicture = 0;
    s.MovieBgPictureImage = c.movieTakesPicturesImage;
    ASSERT_EQ(Create(), 0);
    EXPECT_EQ(NamesOf(show_->Pictures().Group().Items()), c.pictures);
    EXPECT_EQ(NamesOf(show_->FindPlayer<MoviePlayer>()->Group().Items()), c.movies);
    EXPECT_EQ(settings_.PictureBgUseImage, c.pictureUsesImage);
    EXPECT_EQ(settings_.MovieBgUseImage, c.movieUsesImage);
    if (c.movieTakesPicturesImage) {
        EXPECT_EQ(strings_[MovieBgImagePath], c.pictureImage);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundImageTest,
    ::testing::Values(
        BackgroundImageCase{
            "BothAmongThePictures",
            {{"bg.jpg", true}, {"mbg.jpg", true}, {"p.jpg", false}, {"m.avi", false}},
            "C:\\Images\\bg.jpg",
            "/home/me/mbg.jpg",
            0,
            {"p.jpg"},
            {"m.avi"},
            1,
            1},
        BackgroundImageCase{"TheMoviesAtTheHeadOfTheMoviesIsNoPicture",
                            {{"p.jpg", false}, {"mbg.avi", false}, {"m.avi", false}},
                            "",
                            "mbg.avi",
                            0,
                            {"p.jpg"},
                            {"m.avi"},
                            0,
                            0},
        BackgroundImageCase{"NotTheFirstPictureIsShownAsOne",
                            {{"p.jpg", false}, {"bg.jpg", true}},
                            "bg.jpg",
                            "",
                            0,
                            {"p.jpg", "bg.jpg"},
                            {},
                            0,
                            0},
        BackgroundImageCase{"TheMoviesIsThePictures",
                            {{"bg.jpg", true}, {"p.jpg", false}, {"m.avi", false}},
                            "bg.jpg",
                            "mbg.jpg",
                            1,
                            {"p.jpg"},
                            {"m.avi"},
                            1,
                            0}),
    [](const ::testing::TestParamInfo<BackgroundImageCase>& info) {
        return std::string(info.param.name);
    });

// A picture smaller than the screen lies on the picture background image, which
// the show decoded as it started and the loader paints behind each picture.
TEST_F(SchedulerTest, ThePictureBackgroundImageLiesBehindAPicture) {
    constexpr COLORREF kImage = RGB(0, 0, 220);
    constexpr COLORREF kPicture = RGB(220, 0, 0);
    CDisplayDib image, picture;
    image.Create(16, 12);
    FillDib(image, 16, 12, kImage);
    picture.Create(16, 12);
    FillDib(picture, 16, 12, kPicture);
    builder_.AddBlob("bg.jpg", JpegOf(image)).AddBlob("p.jpg", JpegOf(picture));
    builder_.strings()[PictureBgImagePath] = "bg.jpg";
    builder_.settings().PictureBgUseImage = 1;
    builder_.settings().PictureBgStartColor = RGB(0, 200, 0);
    builder_.settings().PictureResize = ResizeNone;
    builder_.settings().PictureRandomPosition = 0;
    ASSERT_EQ(Create(), 0);
    show_->realLoader = true;
    for (int i = 0; i < 100 && show_->State() != ShowWait; ++i)
        Tick();
    ASSERT_EQ(show_->State(), ShowWait) << ::testing::PrintToString(trace_);
    const auto near = [](uint32_t pixel, COLORREF colour) {
        const uint32_t want = PixelFromColor(colour);
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                         static_cast<int>((want >> shift) & 0xFF)) > 12)
                return false;
        }
        return true;
    };
    const CDisplayDib& shown = show_->GetShownFrame();
    EXPECT_TRUE(near(shown.GetPixel(1, 1), kImage)) << std::hex << shown.GetPixel(1, 1);
    EXPECT_TRUE(near(shown.GetPixel(32, 24), kPicture)) << std::hex << shown.GetPixel(32, 24);
}

TEST_F(SchedulerTest, SwitchedOffMoviesCountAsAbsentForThePictureDelay) {
    builder_.AddBlob("clip.avi", "AVI");
    builder_.strings()[FooterText] = "footer";
    builder_.settings().MoviesOff = 1;
    builder_.settings().PictureDelay = 7;
    ASSERT_EQ(Create(), 0);
    EXPECT_EQ(settings_.PictureDelay, 2);
}

// The music waits for the show's first transition, however long the first
// picture takes to load.
TEST_F(SchedulerTest, TheMusicBeginsWithTheFirstTransition) {
    AddPictures(2);
    builder_.AddBlob("tune.wav", "RIFF");
    ASSERT_EQ(Create(), 0);
    show_->autoFinish = false;
    Ticks(10);
    ASSERT_EQ(show_->State(), ShowPictureLoad);
    EXPECT_EQ(show_->MusicPlayer()->MayStart, 0);
    show_->FinishLoad(true);
    Tick();
    ASSERT_EQ(show_->State(), ShowPictureTransition);
    EXPECT_EQ(show_->MusicPlayer()->MayStart, 0);
    Tick();  // the transition's first step
    EXPECT_EQ(show_->MusicPlayer()->MayStart, 1);
}

TEST(SaverWndTest, ExitConditionsAndTheMouseThreshold) {
    struct Case {
        int exit_condition;
        int key, esc, move, button;
    };
    const Case cases[] = {
        {ExitAnyInput, 1, 0, 1, 1},    {ExitKeyOnly, 1, 0, 0, 0}, {ExitMouseMove, 0, 0, 1, 0},
        {ExitMouseButton, 0, 0, 0, 1}, {ExitEscOnly, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        SaverBuilder b;
        b.SetStub("STUB");
        b.AddBlob("a.jpg", "JPEG");
        b.settings().ExitCondition = c.exit_condition;
        ASSERT_EQ(b.Write(dir.File("s.scr")), ArcOk);
        SaverStrings strings;
        SaverSettings settings;
        TextList texts;
        SelfExtractor x;
        x.Init(&strings, &settings, nullptr, &texts);
        ASSERT_EQ(x.ReadTrailer(dir.File("s.scr")), ArcOk);
        FakeHost host;
        TestShow w(ShowInputs{&strings, &settings, &texts, &x, nullptr, RunSaver, "", {}});
        ASSERT_EQ(w.OnCreate(&host, 64, 48), 0);
        EXPECT_EQ(w.CloseOnKey, c.key) << c.exit_condition;
        EXPECT_EQ(w.CloseOnEscOnly, c.esc) << c.exit_condition;
        EXPECT_EQ(w.CloseOnMouseMove, c.move) << c.exit_condition;
        EXPECT_EQ(w.CloseOnMouseButton, c.button) << c.exit_condition;
        w.OnClose();  // not requested: ignored
        EXPECT_EQ(host.destroys, 0);
    }
}

TEST(SaverWndTest, MouseMovesCountOnlyBeyondTheThresholdAfterTheFirstItem) {
    ManualClock clock(50'000, 0);
    SetShowClock(&clock);
    TheShow.Reset();
    const std::map<std::string, int> values{{"Mouse Threshold", 3}};
    const SaverValueReader reader = [&](const std::string& name, int& v) {
        auto it = values.find(name);
        if (it == values.end())
            return false;
        v = it->second;
        return true;
    };
    for (const int mode : {RunSaver, RunTest}) {
        SCOPED_TRACE(mode);
        TestShow w(ShowInputs{nullptr, nullptr, nullptr, nullptr, nullptr, mode, "", reader});
        w.ReadSaverSettings(reader);
        EXPECT_EQ(w.MouseThreshold, 3);
        EXPECT_EQ(w.PasswordDelay, 0);
        w.StartPoint = {100, 100};
        TheShow.FirstItemTick = 0;
        w.ShowStarted = 1;
        clock.SetTick(50'000);
        EXPECT_FALSE(w.MovedBeyondThreshold({200, 200}));  // before the first item
        TheShow.FirstItemTick = 49'000;
        // A test run ignores moves for 5 s after the first item.
        const bool counts = mode == RunSaver;
        EXPECT_FALSE(w.MovedBeyondThreshold({103, 97}));  // exactly 3 pixels
        EXPECT_EQ(w.MovedBeyondThreshold({104, 100}), counts);
        EXPECT_EQ(w.MovedBeyondThreshold({100, 96}), counts);
        clock.SetTick(54'001);
        EXPECT_TRUE(w.MovedBeyondThreshold({150, 150}));
    }
    TheShow.Reset();
    SetShowClock(nullptr);
}

}  // namespace
}  // namespace glowmere
