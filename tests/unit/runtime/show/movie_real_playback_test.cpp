// Real movies through the real player, headless: clips the test makes with ffmpeg
// (a moving test pattern with a tone) play in the show to their end, their frames
// reach the screen as they come, and their first and last pictures are captured
// for the transitions around them.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "runtime/archive/temp_folder.h"
#include "tests/support/poll_until.h"
#include "tests/unit/platform/media/media_clips.h"
#include "tests/unit/runtime/show/show_fixture.h"

namespace glowmere {
namespace {

using Clock = std::chrono::steady_clock;
using testing::ShowFixture;

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

struct ClipCase {
    const char* name;
    const char* file;
    testing::ClipSpec shape;
};

// The colours of the picture within `r`, and how many of its pixels differ in
// another picture.
std::set<uint32_t> Colours(const CDisplayDib& dib, const Rect& r) {
    std::set<uint32_t> out;
    for (int y = r.top; y < r.bottom; y += 2)
        for (int x = r.left; x < r.right; x += 2)
            out.insert(dib.GetPixel(x, y));
    return out;
}

int Differing(const CDisplayDib& a, const CDisplayDib& b, const Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += a.GetPixel(x, y) != b.GetPixel(x, y) ? 1 : 0;
    return n;
}

class RealMovieTest : public ShowFixture, public ::testing::WithParamInterface<ClipCase> {
  protected:
    void SetUp() override {
        ShowFixture::SetUp();
        SetShowClock(nullptr);  // the player keeps real time
        if (!testing::RunQuietly({"ffmpeg", "-version"}))
            GTEST_SKIP() << "no ffmpeg";
    }
    void TearDown() override {
        ShowFixture::TearDown();
        RemoveTempFolder();
    }
    // Ticks as the window would (with the frames the player posts in between) while
    // the show is in `state`, up to the hang limit.
    void RunWhile(int state) {
        testing::PollUntil([&] {
            Tick();
            return show_->State() != state;
        });
    }
};

TEST_P(RealMovieTest, PlaysToItsEndWithMovingFramesAndCapturesItsFirstAndLastPicture) {
    const std::string clip = dir_.File(GetParam().file);
    ASSERT_TRUE(testing::MakeClip(clip, GetParam().shape));
    builder_.AddFile(clip);
    TextParams text;
    text.Kind = 0;
    builder_.AddText("After", text);  // so the movie plays once
    SaverSettings& s = builder_.settings();
    s.MovieResize = 1;
    s.MovieRandomPosition = 0;
    s.MovieTransitionTime = 0;
    s.MovieDelay = 1;
    MediaOptions silent;
    silent.audioOutput = "null";
    silent.openTimeoutMs = testing::kHangLimitMs;  // a busy machine opens slowly
    SystemMediaFactory media(silent);
    ASSERT_EQ(Create(RunSaver, &media, kScreenWidth, kScreenHeight), 0);

    for (int state : {ShowStart, ShowMoviePrepare, ShowMovieTransition})
        RunWhile(state);
    ASSERT_EQ(show_->State(), ShowMoviePlay) << ::testing::PrintToString(trace_);
    const Rect movie = show_->MovieRectangle();
    EXPECT_EQ(movie, (Rect{0, 0, kScreenWidth, kScreenHeight}));
    ASSERT_NE(show_->Movie(), nullptr);
    EXPECT_NEAR(static_cast<double>(show_->Movie()->LengthMs()), 2000.0, 100.0);
    const CDisplayDib first = show_->GetShownFrame();

    const int presentsBefore = host_.presents;
    const auto start = Clock::now();
    RunWhile(ShowMoviePlay);
    const auto playedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(show_->State(), ShowText) << ::testing::PrintToString(trace_);
    // Played to its end, never faster than real time, its own frames copied to the
    // window as they came (how many a second is for the benchmarks to tell).
    EXPECT_GE(playedMs, 1900);
    EXPECT_GE(host_.presents - presentsBefore, 2);

    const CDisplayDib& last = show_->GetShownFrame();
    EXPECT_GE(Colours(first, movie).size(), 8u) << "the first picture is blank";
    EXPECT_GE(Colours(last, movie).size(), 8u) << "the last picture is blank";
    EXPECT_GE(Differing(first, last, movie), movie.Width() * movie.Height() / 100);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, RealMovieTest,
    ::testing::Values(ClipCase{"Avi", "clip.avi", testing::ClipSpec{}},
                      ClipCase{"Mpeg", "clip.mpg", testing::ClipSpecFor("mpg")}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glowmere
