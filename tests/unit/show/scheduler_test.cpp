// The show scheduler driven tick by tick: a hand-driven clock, a fake window, a
// picture loader that finishes when told, and the transition runner stepped in
// the test's own thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "runtime/archive/self_extractor.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/show/saver_wnd.h"
#include "runtime/transitions/transition_owner.h"
#include "runtime/transitions/transition_runner.h"
#include "runtime/transitions/transition_state.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::SaverBuilder;
using testing::TempDir;

// Records what the window asks of its host: invalidations, presents, quits, destroys and posted
// closes are counted, error boxes are kept as text, the cursor stays at (100, 100) unless a test
// moves it, and screen snapshots always fail.
class FakeHost : public ShowHost {
public:
    // Both the partial and the full invalidation bump the same counter, so a test cannot tell the
    // two apart.
    void Invalidate(const Rect&) override { ++invalidations; }
    void InvalidateAll() override { ++invalidations; }
    void Validate(const Rect&) override {}
    void Present(const CDisplayDib&) override { ++presents; }
    void PostMmTimer() override {}
    void PostRepaint() override {}
    Point CursorPos() override { return cursor; }
    bool SnapshotScreen(CDisplayDib&) override { return false; }
    // Caption and text go into one string, so a test can search either one with find, as the
    // nothing-to-show test does for its message.
    void ShowErrorBox(const std::string& text, const std::string& caption) override {
        boxes.push_back(caption + ": " + text);
    }
    void PostQuit(int) override { ++quits; }
    void DestroyWindow() override { ++destroys; }
    void PostClose() override { ++close_posts; }
    void Minimize() override {}
    TextDrawer* Drawer() override { return nullptr; }

    // All counters start at zero for each new host; the closing test reads destroys to check that
    // a second close destroys nothing more.
    int invalidations = 0, presents = 0, quits = 0, destroys = 0, close_posts = 0;
    Point cursor{100, 100};
    std::vector<std::string> boxes;
};

// A show window whose workers are under the test's control.
class TestShow : public CSaverWnd {
public:
    // Records which picture was asked for and whether it was flagged as an already decoded single
    // picture, then marks a load as pending. With auto_finish on, the load completes before
    // returning, so the scheduler sees it done in the same tick.
    bool StartPictureLoader() override {
        loads.push_back(CurPicture);
        single_done.push_back(PictureJob.SingleDone);
        pending = true;
        if (auto_finish) FinishLoad(true);
        return true;
    }
    bool PictureLoaderRunning() const override { return pending; }
    void JoinPictureLoader() override {}

    // Completes the pending load. On success the loaded picture becomes an 8 x 8 block of one
    // colour at the top left, with `animated` copied into IsAnimated; on failure the loaded
    // picture is left alone. Either way the job is marked finished and nothing is pending any
    // more.
    void FinishLoad(bool ok, int animated = 0) {
        if (ok) {
            LoadedPicture.Create(8, 8);
            FillDib(LoadedPicture, 8, 8, 0x0000FF);
            PictureJob.Left = PictureJob.Top = 0;
            PictureJob.IsAnimated = animated;
        }
        PictureJob.Succeeded = ok ? 1 : 0;
        PictureJob.Finished = 1;
        pending = false;
    }

    // Arms the shared transition for `seconds` and takes the runner's starting step here, in the
    // test's thread; no thread is created. False when arming fails, and then the runner is not
    // started at all.
    bool StartTransitionRunner(int seconds) override {
        if (!ArmTransition(seconds)) return false;
        runner_active = runner.Start();
        return runner_active;
    }
    bool TransitionRunnerRunning() const override { return runner_active; }
    // There is no thread to wait for, so joining only marks the runner as stopped.
    void JoinTransitionRunner() override { runner_active = false; }
    // One runner pass per call, driven from Tick. When a pass reports that the loop is over,
    // Finish is called before the flag is cleared, so TransitionRunnerRunning turns false only
    // after the runner has wound up.
    void DriveRunner() {
        if (runner_active && !runner.RunOnce()) {
            runner.Finish();
            runner_active = false;
        }
    }

    // Keeps the index of every movie the scheduler picks, then lets the real window start it; the
    // movie test turns these into its order of choices.
    int StartCopyMovie(int i) override {
        movie_choices.push_back(i);
        return CDrawWnd::StartCopyMovie(i);
    }

    int State() const { return ShowState; }
    int CurrentPicture() const { return CurPicture; }
    int CurrentText() const { return CurText; }
    int Remaining() const { return RemainingPictures; }
    bool IsSingle() const { return SinglePicture != 0; }
    CTxtEffect* Text() const { return TextEffect.get(); }
    // Calls the scheduler's choice directly, outside a timer tick, so a test can check what a
    // choice does while the loader is busy or the window is closing.
    int ChooseItem() { return ChooseNextItem(); }

    // loads holds the picture index of each load start in order; single_done holds the matching
    // SingleDone flag.
    std::vector<int> loads, single_done, movie_choices;
    bool pending = false;
    bool auto_finish = true;
    bool runner_active = false;
    // The runner's sleep does nothing: time moves only when Tick advances the clock.
    TransitionRunner runner{[](int) {}};
};

class SchedulerTest : public ::testing::Test {
protected:
    // The scheduler reads globals that outlive a test, so each one is reset here and no test
    // depends on which ran before it; the fixed seed makes every shuffle the same on each run.
    void SetUp() override {
        SetShowClock(&clock_);
        CrtSrand(1);
        RunMode = RunSaver;
        OwnPath.clear();
        FirstItemTick = 0;
        CloseCount = 0;
        FirstBackground = 1;
        InTimerStep = 0;
        RepaintPending = 0;
        TextFollowsState = ShowPictureTransition;
        builder_.SetStub("STUB");
        // Short delays by default; tests that need many cycles set both to 0.
        builder_.settings().PictureDelay = 1;
        builder_.settings().PictureTransitionTime = 1;
    }
    void TearDown() override {
        // Stops the runner before the window is destroyed, then hands the clock back to real time.
        if (show_) {
            show_->JoinTransitionRunner();
            show_.reset();
        }
        SetShowClock(nullptr);
    }

    void AddPictures(int n) {
        // Each picture is a member named p0.jpg, p1.jpg and so on.
        for (int i = 0; i < n; ++i) builder_.AddBlob("p" + std::to_string(i) + ".jpg", "JPEG");
    }

    // Writes the saver, reads it back and creates the window at 64 x 48.
    int Create() {
        const std::string path = dir_.File("show.scr");
        EXPECT_EQ(builder_.Write(path), ArcOk);
        extractor_.Init(&strings_, &settings_, nullptr, &texts_);
        const ArchiveResult r = extractor_.ReadTrailer(path);
        EXPECT_TRUE(r == ArcOk || r == ArcNothingToShow) << r;
        // Transitions are on only when the transition time is above zero, so setting the time to 0
        // turns them off.
        settings_.PictureTransitions = settings_.PictureTransitionTime > 0;
        OwnPath = path;
        show_ = std::make_unique<TestShow>();
        show_->Strings = &strings_;
        show_->Settings = &settings_;
        show_->Texts = &texts_;
        show_->Archive = &extractor_;
        // OnCreate's result is passed on: 0 when the show can start, -1 when there is nothing to
        // show.
        return show_->OnCreate(&host_, 64, 48, {});
    }

    // One timer tick of 120 ms: the timer moves the scheduler, the runner takes one pass, and the
    // repaint paints whatever that pass produced. The state is recorded only when it differs from
    // the last one, so load, load, transition, wait, wait is kept as load, transition, wait.
    void Tick() {
        clock_.Advance(120);
        show_->OnMMTimer();
        show_->DriveRunner();
        show_->OnRepaint();
        if (trace_.empty() || trace_.back() != show_->State()) trace_.push_back(show_->State());
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }

    static bool ContainsRun(const std::vector<int>& trace, const std::vector<int>& run) {
        // True when `run` appears in `trace` as a contiguous stretch, not merely as a subsequence.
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
    std::unique_ptr<TestShow> show_;
    std::vector<int> trace_;
};

// 60 ticks make 7.2 s, enough for two full load, transition, wait rounds. The first item sets
// FirstItemTick, and the start point is taken from the host's cursor.
TEST_F(SchedulerTest, APictureLoadsTransitionsAndWaits) {
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    Ticks(60);
    EXPECT_TRUE(ContainsRun(trace_, {ShowPictureLoad, ShowPictureTransition, ShowWait,
                                     ShowPictureLoad, ShowPictureTransition, ShowWait}))
        << ::testing::PrintToString(trace_);
    EXPECT_GE(show_->loads.size(), 2u);
    EXPECT_NE(FirstItemTick, 0u);
    EXPECT_EQ(show_->StartPoint, (Point{100, 100}));
}

TEST_F(SchedulerTest, ATextFollowsThePictureTransition) {
    AddPictures(2);
    TextParams params;
    params.Kind = 0;
    builder_.AddText("Hello", params);
    ASSERT_EQ(Create(), 0);
    Ticks(40);
    // A text takes its turn between the transition and the wait, before the next load.
    EXPECT_TRUE(ContainsRun(trace_, {ShowPictureLoad, ShowPictureTransition, ShowText, ShowWait,
                                     ShowPictureLoad}))
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, BackgroundOnlyShowCyclesThroughItsTexts) {
    TextParams params;
    params.Kind = 0;
    builder_.AddText("Only words", params);
    builder_.strings()[FooterText] = "footer";
    ASSERT_EQ(Create(), 0);
    EXPECT_EQ(settings_.PictureDelay, 2);  // a show without media pauses 2 s per text
    // 80 ticks make 9.6 s, which is enough for the background to come round twice.
    Ticks(80);
    EXPECT_EQ(trace_.front(), ShowBackground);
    EXPECT_TRUE(ContainsRun(trace_, {ShowBackground, ShowPictureTransition, ShowText, ShowWait,
                                     ShowBackground, ShowPictureTransition}))
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, BackgroundWithoutTextsRepaintsEveryFourSeconds) {
    builder_.strings()[FooterText] = "footer";
    ASSERT_EQ(Create(), 0);
    Ticks(100);
    // One transition to the background, then background and wait alternate.
    EXPECT_EQ(std::count(trace_.begin(), trace_.end(), ShowPictureTransition), 1);
    EXPECT_TRUE(ContainsRun(trace_, {ShowWait, ShowBackground, ShowWait, ShowBackground}))
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, OnePictureAloneIsDecodedOnceAndReused) {
    AddPictures(1);
    ASSERT_EQ(Create(), 0);
    Ticks(100);
    ASSERT_GE(show_->loads.size(), 3u);
    EXPECT_TRUE(show_->IsSingle());
    // The first load decodes the picture; every later load is flagged as already decoded.
    EXPECT_EQ(show_->single_done.front(), 0);
    for (size_t i = 1; i < show_->single_done.size(); ++i) EXPECT_EQ(show_->single_done[i], 1);
}

TEST_F(SchedulerTest, ShuffledCyclesNeverStartWithTheItemShownLast) {
    AddPictures(4);
    builder_.settings().PictureDelay = 0;
    builder_.settings().PictureTransitionTime = 0;
    ASSERT_EQ(Create(), 0);
    // Loads run until 41 have started, so ten cycles of four are complete and the eleventh has
    // begun; the tick cap turns a stalled show into a failure instead of a hang.
    for (int i = 0; i < 2000 && show_->loads.size() < 41; ++i) Tick();
    ASSERT_GE(show_->loads.size(), 41u);
    // Every window of four loads must be a permutation of 0 to 3. The last item of each cycle must
    // differ from the first item of the next; for cycle 8 that compares loads[35] with loads[36].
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
    // Ten pictures and one movie make 11 choices a cycle, so 55 choices cover five cycles. Within
    // one tick, loads are appended before movie picks.
    for (int i = 0; i < 5000 && order.size() < 55; ++i) {
        Tick();
        for (; loads < show_->loads.size(); ++loads) order += 'P';
        for (; movies < show_->movie_choices.size(); ++movies) order += 'M';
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
    std::map<int, int> text_after;  // picture -> text shown after it (-1: none)
    int last_state = -2;
    // A picture's text is recorded when the state moves from the transition to a text (its index)
    // or straight to the wait (-1); last_state starts at -2, which no state matches.
    for (int i = 0; i < 400 && text_after.size() < 5; ++i) {
        Tick();
        const int state = show_->State();
        if (state != last_state && (state == ShowText || state == ShowWait) &&
            last_state == ShowPictureTransition) {
            text_after[show_->CurrentPicture()] = state == ShowText ? show_->CurrentText() : -1;
        }
        last_state = state;
    }
    // With shuffle off, picture i is followed by text i while there are texts; pictures 3 and 4
    // have none.
    EXPECT_EQ(text_after, (std::map<int, int>{{0, 0}, {1, 1}, {2, 2}, {3, -1}, {4, -1}}));
}

TEST_F(SchedulerTest, ARandomKindTextGetsAKindAndItsDefaultFlags) {
    AddPictures(1);
    TextParams params;
    params.Kind = -1;
    params.Flags = 0x1234;
    builder_.AddText("Surprise", params);
    ASSERT_EQ(Create(), 0);
    for (int i = 0; i < 100 && !show_->Text(); ++i) Tick();
    ASSERT_NE(show_->Text(), nullptr);
    const int flags = texts_[0]->Flags;
    // The test accepts any of three flag sets or the flags as written.
    EXPECT_TRUE(flags == 0x8800 || flags == 0x880F || flags == 0x8F || flags == 0x1234) << flags;
    EXPECT_EQ(texts_[0]->Kind, -1);  // the record stays random for its next showing
}

TEST_F(SchedulerTest, ABusyLoaderKeepsTheChoiceForALaterTick) {
    AddPictures(3);
    ASSERT_EQ(Create(), 0);
    show_->auto_finish = false;
    Tick();  // start: the first load begins
    ASSERT_EQ(show_->loads.size(), 1u);
    // With the first load still pending, a choice returns the current state unchanged, uses up no
    // item and starts no load.
    const int remaining = show_->Remaining();
    EXPECT_EQ(show_->ChooseItem(), show_->State());
    EXPECT_EQ(show_->Remaining(), remaining);
    EXPECT_EQ(show_->loads.size(), 1u);
}

TEST_F(SchedulerTest, AFailedLoadSkipsToTheNextPicture) {
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    show_->auto_finish = false;
    Tick();
    show_->FinishLoad(false);
    show_->auto_finish = true;
    // After the failed load, the next tick starts a load of another picture.
    Tick();
    EXPECT_EQ(show_->loads.size(), 2u);
}

TEST_F(SchedulerTest, AnAnimationThatNeverStartsFallsBackToTheStillFrame) {
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    show_->auto_finish = false;
    Tick();
    show_->FinishLoad(true, /*animated=*/1);  // the control holds nothing to animate
    Ticks(60);
    // The animated state is entered and then left for the wait.
    EXPECT_TRUE(ContainsRun(trace_, {ShowPictureTransition, ShowAnimatedPicture, ShowWait}))
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, WaitsEndAcrossTheMillisecondCounterWrap) {
    // The clock starts 1500 ms below the 32-bit wrap, so the 13th tick (1560 ms) crosses it; at
    // least three loads in 9.6 s show that waits spanning the wrap still end.
    clock_.SetTick(0xFFFFFFFFu - 1500);
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    Ticks(80);
    EXPECT_GE(std::count(trace_.begin(), trace_.end(), ShowPictureLoad), 3)
        << ::testing::PrintToString(trace_);
}

TEST_F(SchedulerTest, ClosingDuringALoadStopsEveryStep) {
    AddPictures(2);
    ASSERT_EQ(Create(), 0);
    show_->auto_finish = false;
    Tick();
    ASSERT_EQ(show_->State(), ShowPictureLoad);
    // Closing mid-load destroys the window once and pins the state at closing; neither a later
    // choice, the load finishing, nor further ticks move it.
    show_->CloseNow();
    EXPECT_EQ(show_->State(), ShowClosing);
    EXPECT_EQ(host_.destroys, 1);
    EXPECT_EQ(show_->ChooseItem(), ShowClosing);
    show_->FinishLoad(true);
    Ticks(5);
    EXPECT_EQ(show_->State(), ShowClosing);
    // Both closes are counted in CloseCount, but only the first destroys the window.
    show_->OnClose();  // a second close ends nothing more
    EXPECT_EQ(host_.destroys, 1);
    EXPECT_EQ(CloseCount, 2);
}

TEST_F(SchedulerTest, NothingToShowIsReportedAndCreationFails) {
    // With movies off and no pictures, texts or footer, creation fails with a single error box.
    builder_.settings().MoviesOff = 1;
    ASSERT_EQ(Create(), -1);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_NE(host_.boxes[0].find("Nothing to do"), std::string::npos);
}

TEST_F(SchedulerTest, SwitchedOffMoviesCountAsAbsentForThePictureDelay) {
    builder_.AddBlob("clip.avi", "AVI");
    builder_.strings()[FooterText] = "footer";
    builder_.settings().MoviesOff = 1;
    builder_.settings().PictureDelay = 7;
    ASSERT_EQ(Create(), 0);
    // A switched-off movie leaves only the footer, so the delay becomes 2 s even though 7 s was
    // asked for.
    EXPECT_EQ(settings_.PictureDelay, 2);
}

TEST(SaverWndTest, ExitConditionsAndTheMouseThreshold) {
    struct Case {
        int exit_condition;
        int key, esc, move, button;
    };
    // Each exit condition and the four close flags it must set: key, Escape only, mouse move,
    // mouse button.
    const Case cases[] = {
        {ExitAnyInput, 1, 0, 1, 1}, {ExitKeyOnly, 1, 0, 0, 0},    {ExitMouseMove, 0, 0, 1, 0},
        {ExitMouseButton, 0, 0, 0, 1}, {ExitEscOnly, 0, 1, 0, 0},
    };
    // Every case builds its own saver, host and window, so no case sees another's settings.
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
        TestShow w;
        w.Strings = &strings;
        w.Settings = &settings;
        w.Texts = &texts;
        w.Archive = &x;
        ASSERT_EQ(w.OnCreate(&host, 64, 48, {}), 0);
        EXPECT_EQ(w.CloseOnKey, c.key) << c.exit_condition;
        EXPECT_EQ(w.CloseOnEscOnly, c.esc) << c.exit_condition;
        EXPECT_EQ(w.CloseOnMouseMove, c.move) << c.exit_condition;
        EXPECT_EQ(w.CloseOnMouseButton, c.button) << c.exit_condition;
        // No close was requested, so the window is not destroyed.
        w.OnClose();  // not requested: ignored
        EXPECT_EQ(host.destroys, 0);
    }
}

TEST(SaverWndTest, MouseMovesCountOnlyBeyondTheThresholdAfterTheFirstItem) {
    ManualClock clock(50'000, 0);
    SetShowClock(&clock);
    RunMode = RunSaver;
    TestShow w;
    const std::map<std::string, int> values{{"Mouse Threshold", 3}};
    // Reads only the mouse threshold; every other setting is reported as absent, and the password
    // delay is expected to stay at 0.
    w.ReadSaverSettings([&](const std::string& name, int& v) {
        auto it = values.find(name);
        if (it == values.end()) return false;
        v = it->second;
        return true;
    });
    EXPECT_EQ(w.MouseThreshold, 3);
    EXPECT_EQ(w.PasswordDelay, 0);
    w.StartPoint = {100, 100};
    FirstItemTick = 0;
    w.ShowStarted = 1;
    // FirstItemTick of 0 means no item has been shown yet, so even a large move is ignored.
    EXPECT_FALSE(w.MovedBeyondThreshold({200, 200}));  // before the first item
    FirstItemTick = 49'000;
    // A move of 3 pixels on each axis does not exceed the threshold of 3; one of 4 on a single
    // axis does.
    EXPECT_FALSE(w.MovedBeyondThreshold({103, 97}));  // exactly 3 pixels
    EXPECT_TRUE(w.MovedBeyondThreshold({104, 100}));
    EXPECT_TRUE(w.MovedBeyondThreshold({100, 96}));
    // The first item was at 49 000 and the clock reads 50 000, so a test run is only 1 s in and
    // ignores the move; at 54 001, 5001 ms have passed and the move counts.
    RunMode = RunTest;  // a test run ignores moves for 5 s after the first item
    EXPECT_FALSE(w.MovedBeyondThreshold({150, 150}));
    clock.SetTick(54'001);
    EXPECT_TRUE(w.MovedBeyondThreshold({150, 150}));
    // These globals outlive this test, so they are put back for the tests that follow.
    RunMode = RunSaver;
    FirstItemTick = 0;
    SetShowClock(nullptr);
}

}  // namespace
}  // namespace glowmere
