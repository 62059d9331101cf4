// Movies in the show, driven tick by tick with a fake player on a hand-driven
// clock: the copy into the private folder, the transition into the movie's first
// picture, its frames while it plays, the capture of its last picture, the close,
// and every way a movie can fail without holding the show.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/doubles/media/fake_media_device.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/show/movie_placement.h"
#include "tests/unit/runtime/show/show_fixture.h"

namespace glowmere {
namespace {

using testing::ShowFixture;

constexpr COLORREF kBackground = RGB(10, 20, 30);
const std::string kClip = "RIFF-not-really-a-movie-but-its-bytes-are-copied-as-they-are";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The files left in the private temporary folder beside its owner's record.
size_t CopiesLeft() {
    std::error_code ec;
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(PrivateTempFolder(), ec);
         !ec && it != std::filesystem::directory_iterator(); ++it) {
        n += it->path().filename() != kTempFolderOwnerFile ? 1 : 0;
    }
    return n;
}

class MovieTest : public ShowFixture {
  protected:
    void SetUp() override {
        ShowFixture::SetUp();
        FakeMediaScript script;
        script.lengthMs = 2000;
        script.videoSize = {32, 24};
        media_.SetDefaultScript(script);
        onPlayerThread_ = [this] { media_.Recorder().UpdateAll(); };
        SaverSettings& s = builder_.settings();
        s.MovieTransitionTime = 1;
        s.MovieDelay = 1;
        s.MovieResize = 0;
        s.MovieRandomPosition = 0;
        s.MovieBgSameAsPicture = 0;
        s.MovieBgStartColor = kBackground;
        s.PictureTransitionTime = 1;
        s.PictureDelay = 1;
    }
    void TearDown() override {
        ShowFixture::TearDown();
        RemoveTempFolder();
    }

    void AddMovie() { builder_.AddBlob("clip.avi", kClip); }
    void AddText() {
        TextParams params;
        params.Kind = 0;
        params.Duration = 500;
        builder_.AddText("After the movie", params);
    }
    void Script(const FakeMediaScript& script) { media_.SetDefaultScript(script); }
    std::vector<std::string> Log() { return media_.Recorder().Log(); }
    int Count(const std::string& entry) {
        const std::vector<std::string> log = Log();
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
    // Ticks while the show stays in `state`; how many.
    int TicksIn(int state, int limit = 200) {
        int n = 0;
        while (show_->State() == state && n < limit) {
            Tick();
            ++n;
        }
        return n;
    }

    FakeMediaFactory media_;
};

class MovieRunModeTest : public MovieTest, public ::testing::WithParamInterface<int> {};

TEST_P(MovieRunModeTest, AMovieIsCopiedShownPlayedToItsEndAndClosed) {
    const int runMode = GetParam();
    AddMovie();
    AddText();
    ASSERT_EQ(Create(runMode, &media_), 0);
    ASSERT_TRUE(TickUntil(ShowMovieTransition)) << ::testing::PrintToString(trace_);

    // The whole member went into the private folder, and the player opened that copy.
    const std::string copy = show_->MovieCopy();
    EXPECT_EQ(copy, PrivateTempFolder() + "ssq0D.avi");
    EXPECT_EQ(ReadFile(copy), kClip);
    EXPECT_EQ(Log(), std::vector<std::string>{"open " + copy});
    const Rect movie = show_->MovieRectangle();
    EXPECT_EQ(movie, (Rect{16, 12, 48, 36}));

    // The transition ends on the movie's first picture, over its background.
    ASSERT_TRUE(TickUntil(ShowMoviePlay));
    const CDisplayDib& shown = show_->GetShownFrame();
    const uint32_t first = shown.GetPixel(movie.left, movie.top);
    EXPECT_NE(first, PixelFromColor(kBackground));
    EXPECT_EQ(shown.GetPixel(movie.right - 1, movie.bottom - 1), first);
    EXPECT_EQ(shown.GetPixel(movie.left - 1, movie.top), PixelFromColor(kBackground));

    // While it plays, its own frames reach the screen buffer.
    std::set<uint32_t> seen;
    int playTicks = 0;
    while (show_->State() == ShowMoviePlay && playTicks < 100) {
        Tick();
        ++playTicks;
        seen.insert(show_->GetScreenBuffer()->GetPixel(movie.left + 1, movie.top + 1));
    }
    EXPECT_EQ(Count("play"), 1);
    EXPECT_GE(seen.size(), 10u) << "the movie did not move on screen";
    // It played to its end (2 s of the clock), then a few ticks to take the last
    // picture and close.
    EXPECT_GE(playTicks * 120, 2000);
    EXPECT_LE(playTicks * 120, 2000 + 5 * 120);
    EXPECT_EQ(show_->State(), ShowText);

    // Its last picture stays for the transition after it.
    const uint32_t last = show_->GetShownFrame().GetPixel(movie.left, movie.top);
    EXPECT_NE(last, first);
    EXPECT_NE(last, PixelFromColor(kBackground));
    EXPECT_EQ(show_->GetShownFrame().GetPixel(movie.right - 1, movie.bottom - 1), last);
    EXPECT_EQ(show_->Next().GetPixel(movie.left, movie.top), last);

    // Closed, its copy deleted, the pointer given back where it was taken.
    EXPECT_EQ(Log().back(), "close");
    EXPECT_EQ(media_.Recorder().OpenDevices(), 0u);
    EXPECT_FALSE(Exists(copy));
    EXPECT_TRUE(show_->MovieCopy().empty());
    EXPECT_EQ(host_.captures, runMode == RunPreview ? 0 : 1);
    EXPECT_EQ(host_.releases, host_.captures);
}

INSTANTIATE_TEST_SUITE_P(Modes, MovieRunModeTest, ::testing::Values(RunSaver, RunPreview),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == RunPreview ? "Preview" : "Saver";
                         });

enum class Fault { CopyFails, OpenFails, PlayFails, PlayBreaksOff };

struct FaultCase {
    const char* name;
    Fault fault;
};

class MovieFaultTest : public MovieTest, public ::testing::WithParamInterface<FaultCase> {};

// However a movie fails, the show moves on within a few ticks, asks its player
// nothing twice, and leaves no player open and no copy behind.
TEST_P(MovieFaultTest, AFailingMovieEndsAndTheShowGoesOn) {
    const Fault fault = GetParam().fault;
    FakeMediaScript script;
    script.videoSize = {32, 24};
    script.lengthMs = 2000;
    if (fault == Fault::OpenFails)
        script.openResult = MediaResult::Failed;
    if (fault == Fault::PlayFails)
        script.playResult = MediaResult::Failed;
    if (fault == Fault::PlayBreaksOff)
        script.endNotice = MediaNotice::Failure;
    Script(script);
    AddMovie();
    AddText();
    ASSERT_EQ(Create(RunSaver, &media_), 0);
    // A damaged saver file: the member can no longer be read in full.
    if (fault == Fault::CopyFails) {
        ASSERT_EQ(::truncate(path_.c_str(), 10), 0);
    }

    ASSERT_TRUE(TickUntil(ShowText)) << ::testing::PrintToString(trace_);
    const bool opens = fault != Fault::CopyFails;
    const bool plays = fault == Fault::PlayFails || fault == Fault::PlayBreaksOff;
    EXPECT_EQ(Count("open " + PrivateTempFolder() + "ssq0D.avi"), opens ? 1 : 0);
    EXPECT_EQ(Count("play"), plays ? 1 : 0);
    // Shown, it ends like any other movie, with its text; not shown, the show goes
    // back to the start, which chooses again.
    const std::vector<int> run = plays ? std::vector<int>{ShowMoviePlay, ShowText}
                                       : std::vector<int>{ShowMoviePrepare, ShowStart};
    EXPECT_NE(std::search(trace_.begin(), trace_.end(), run.begin(), run.end()), trace_.end())
        << ::testing::PrintToString(trace_);
    EXPECT_EQ(media_.Recorder().OpenDevices(), 0u);
    EXPECT_EQ(CopiesLeft(), 0u);
    EXPECT_EQ(host_.releases, host_.captures);
}

INSTANTIATE_TEST_SUITE_P(Faults, MovieFaultTest,
                         ::testing::Values(FaultCase{"CopyFails", Fault::CopyFails},
                                           FaultCase{"OpenFails", Fault::OpenFails},
                                           FaultCase{"PlayFails", Fault::PlayFails},
                                           FaultCase{"PlayBreaksOff", Fault::PlayBreaksOff}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

// A movie whose copy cannot be opened is given up for the cycle; one that fails
// in two cycles in a row is dropped for the rest of the show, so it is no longer
// copied and probed in every cycle, while one that fails now and then stays.
TEST_F(MovieTest, AMovieThatFailsTwiceInARowIsDroppedAndOneThatFailsOnceIsNot) {
    const struct Case {
        const char* name;
        std::string attempts;  // how the movie's opens go, in order: f fails, o opens
        bool dropped;
    } cases[] = {
        {"fails once", "fo", false},
        {"fails, plays, fails", "fofo", false},
        {"fails twice in a row", "ff", true},
    };
    const std::string moviePath = PrivateTempFolder() + "ssq0D.avi";
    builder_.settings().MovieDelay = 0;
    AddMovie();  // clip.avi, the one that fails
    builder_.AddBlob("other.mpg", kClip);
    AddText();  // so that a movie left alone does not repeat without end
    FakeMediaScript good;
    good.lengthMs = 500;
    good.videoSize = {32, 24};
    FakeMediaScript broken = good;
    broken.openResult = MediaResult::Failed;
    Script(good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrtSrand(1);
        TheShow.Reset();
        TheTransition.Reset();
        media_.Recorder().ClearLog();
        auto scriptFor = [&](size_t attempt) {
            const bool fails = attempt < c.attempts.size() && c.attempts[attempt] == 'f';
            media_.SetScript(moviePath, fails ? broken : good);
        };
        scriptFor(0);
        ASSERT_EQ(Create(RunSaver, &media_), 0);

        int opens = 0;
        for (int i = 0; i < 500; ++i) {  // 60 s: ten cycles and more
            Tick();
            const int now = Count("open " + moviePath);
            if (now != opens) {
                opens = now;
                scriptFor(static_cast<size_t>(opens));
            }
        }
        EXPECT_GE(Count("open " + PrivateTempFolder() + "ssq0D.mpg"), 8);
        if (c.dropped) {
            EXPECT_EQ(opens, 2) << "copied and opened again after two failures in a row";
            ASSERT_EQ(show_->MovieItems().size(), 1u);
            EXPECT_EQ(show_->MovieItems()[0].Name, "other.mpg");
        } else {
            EXPECT_GE(opens, 6);
            EXPECT_EQ(show_->MovieItems().size(), 2u);
        }
        EXPECT_EQ(CopiesLeft(), show_->MovieCopy().empty() ? 0u : 1u);
        show_.reset();
    }
}

struct MusicCase {
    const char* name;
    int muteMusic;
    bool movieHasSound;
};

class MovieMusicTest : public MovieTest, public ::testing::WithParamInterface<MusicCase> {
  protected:
    // Steps the music as its thread would until it is in `state`.
    bool StepMusicUntil(int state) {
        CMusicPlayer& music = *show_->MusicPlayer();
        return testing::PollUntil([&] {
            music.Step();
            return music.State == state;
        });
    }
};

// The music holds only while a movie with sound plays and the show asks for it,
// and plays on once the movie is over.
TEST_P(MovieMusicTest, MusicHoldsForAMovieWithSoundWhenAskedAndPlaysOnAfterIt) {
    const MusicCase& c = GetParam();
    FakeMediaScript track;
    track.lengthMs = 600000;
    track.videoSize = {0, 0};
    Script(track);
    FakeMediaScript movie;
    movie.lengthMs = 2000;
    movie.videoSize = {32, 24};
    movie.hasSound = c.movieHasSound;
    media_.SetScript(PrivateTempFolder() + "ssq0D.avi", movie);
    builder_.AddBlob("tune.wav", "RIFF-a-tune");
    builder_.settings().MovieMuteMusic = c.muteMusic;
    AddMovie();
    AddText();
    musicByHand_ = true;
    ASSERT_EQ(Create(RunSaver, &media_), 0);
    CMusicPlayer& music = *show_->MusicPlayer();

    // The music begins with the first transition, the one into the movie.
    ASSERT_TRUE(TickUntil(ShowMovieTransition));
    Tick();
    ASSERT_TRUE(StepMusicUntil(MusicPlaying)) << music.State;
    // The play begins on the first tick of the movie's state.
    ASSERT_TRUE(TickUntil(ShowMoviePlay));
    Tick();
    ASSERT_EQ(Count("play"), 1);  // the movie's (a lone track plays "play repeat")
    music.Step();
    const bool holds = c.muteMusic && c.movieHasSound;
    EXPECT_EQ(music.State, holds ? MusicPaused : MusicPlaying);
    EXPECT_EQ(Count("pause"), holds ? 1 : 0);

    ASSERT_TRUE(TickUntil(ShowText));
    music.Step();
    EXPECT_EQ(music.State, MusicPlaying);
    EXPECT_EQ(Count("resume"), holds ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovieMusicTest,
                         ::testing::Values(MusicCase{"MutedWithSound", 1, true},
                                           MusicCase{"MutedWithoutSound", 1, false},
                                           MusicCase{"NotMutedWithSound", 0, true}),
                         [](const ::testing::TestParamInfo<MusicCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MovieTest, ClosingWhileAMoviePlaysStopsAndClosesItAndDeletesItsCopy) {
    AddMovie();
    AddText();
    ASSERT_EQ(Create(RunSaver, &media_), 0);
    ASSERT_TRUE(TickUntil(ShowMoviePlay));
    for (int i = 0; i < 3; ++i)
        Tick();
    const std::string copy = show_->MovieCopy();
    ASSERT_TRUE(Exists(copy));
    ASSERT_EQ(host_.captures, 1);

    show_->OnClose();
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
              (std::vector<std::string>{"stop", "close"}));
    EXPECT_EQ(media_.Recorder().OpenDevices(), 0u);
    EXPECT_FALSE(Exists(copy));
    EXPECT_EQ(host_.releases, 1);
    Tick();
    EXPECT_EQ(show_->State(), ShowClosing);
    EXPECT_EQ(Log().size(), log.size());
}

TEST_F(MovieTest, ClosingWhileTheCopyRunsLeavesNoCopyAndNoOpenPlayer) {
    AddMovie();
    ASSERT_EQ(Create(RunSaver, &media_), 0);
    clock_.Advance(120);
    show_->OnMMTimer();  // the copy starts
    ASSERT_EQ(show_->State(), ShowMoviePrepare);
    show_->OnClose();
    EXPECT_EQ(media_.Recorder().OpenDevices(), 0u);
    EXPECT_EQ(CopiesLeft(), 0u);
}

TEST_F(MovieTest, AMovieThatIsTheWholeShowRepeatsWithoutEnd) {
    AddMovie();
    ASSERT_EQ(Create(RunSaver, &media_), 0);
    ASSERT_TRUE(TickUntil(ShowMoviePlay));
    // The first item started: a mouse move can now end the show.
    EXPECT_NE(TheShow.FirstItemTick, 0u);
    EXPECT_NE(show_->StartPoint, (Point{-1, -1}));
    for (int i = 0; i < 60; ++i)
        Tick();
    EXPECT_EQ(show_->State(), ShowMoviePlay);
    EXPECT_EQ(Count("play repeat"), 1);
    EXPECT_EQ(Count("play"), 0);
    EXPECT_EQ(Count("close"), 0);
}

TEST_F(MovieTest, AFooterOverAPlayingMovieStaysOnTopOfItsFrames) {
    constexpr COLORREF kFooter = RGB(250, 0, 250);
    AddMovie();
    builder_.settings().MovieResize = 4;  // over the whole screen, under the footer
    builder_.settings().FooterColor = kFooter;
    builder_.strings()[FooterText] = "ab";
    ASSERT_EQ(Create(RunSaver, &media_), 0);
    ASSERT_TRUE(TickUntil(ShowMoviePlay));
    // A full-screen movie plays one pixel short of the right and bottom edges.
    EXPECT_EQ(show_->MovieRectangle(), (Rect{0, 0, kWidth, kHeight}));
    Tick();
    EXPECT_EQ(show_->PlayRectangle(), (Rect{0, 0, kWidth - 1, kHeight - 1}));

    // The footer is 20 x 20 at the bottom's middle, 3 pixels up.
    const Point inFooter{kWidth / 2, kHeight - 10};
    std::set<uint32_t> movieSeen;
    for (int i = 0; i < 6; ++i) {
        media_.Recorder().UpdateAll();  // a new frame between the show's ticks
        show_->OnMovieFrame();
        const CDisplayDib& screen = *show_->GetScreenBuffer();
        EXPECT_EQ(screen.GetPixel(inFooter.x, inFooter.y), PixelFromColor(kFooter)) << i;
        movieSeen.insert(screen.GetPixel(2, 2));
        clock_.Advance(40);
    }
    EXPECT_GE(movieSeen.size(), 5u);
}

// A movie larger than the screen, shown as it is (from the corner, or centred when
// placed at random) or enlarged: the player hands the show only the part the
// screen shows, so no frame is ever larger than the screen, and that part covers
// the screen while it plays.
struct LargeMovieCase {
    const char* name;
    int resize;
    int random;
};

class LargeMovieTest : public MovieTest, public ::testing::WithParamInterface<LargeMovieCase> {};

TEST_P(LargeMovieTest, GivesFramesNoLargerThanTheScreen) {
    FakeMediaScript script;
    script.lengthMs = 1000;
    script.videoSize = {8000, 6000};
    Script(script);
    builder_.settings().MovieResize = GetParam().resize;
    builder_.settings().MovieRandomPosition = GetParam().random;
    AddMovie();
    AddText();  // the movie is not the whole show, so it ends
    ASSERT_EQ(Create(RunSaver, &media_), 0);
    ASSERT_TRUE(TickUntil(ShowMoviePlay));
    EXPECT_GT(show_->MovieRectangle().Width(), kWidth);
    for (int i = 0; i < 6; ++i) {
        media_.Recorder().UpdateAll();
        show_->OnMovieFrame();
        clock_.Advance(40);
    }
    const CDisplayDib& screen = *show_->GetScreenBuffer();
    EXPECT_NE(screen.GetPixel(0, 0), PixelFromColor(kBackground));
    EXPECT_NE(screen.GetPixel(kWidth - 1, kHeight - 1), PixelFromColor(kBackground));
    // To its end and the capture of its last picture.
    TicksIn(ShowMoviePlay);
    EXPECT_NE(show_->State(), ShowMoviePlay);
    const MediaSize largest = media_.Recorder().LargestFrame();
    EXPECT_GT(largest.width, 0);
    EXPECT_LE(largest.width, kWidth);
    EXPECT_LE(largest.height, kHeight);
}

INSTANTIATE_TEST_SUITE_P(Placements, LargeMovieTest,
                         ::testing::Values(LargeMovieCase{"AsItIs", 0, 0},
                                           LargeMovieCase{"AsItIsAtRandom", 0, 1},
                                           LargeMovieCase{"Enlarged", 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A movie stands on its own background, or on the pictures' when it is told to take
// theirs.
class MovieBackgroundTest : public MovieTest, public ::testing::WithParamInterface<int> {};

TEST_P(MovieBackgroundTest, AMovieStandsOnItsOwnBackgroundOrOnThePictures) {
    constexpr COLORREF kPictures = RGB(200, 100, 50);
    const int sameAsPicture = GetParam();
    SaverSettings& s = builder_.settings();
    s.MovieBgSameAsPicture = sameAsPicture;
    s.PictureBgStartColor = kPictures;
    AddMovie();
    ASSERT_EQ(Create(RunSaver, &media_), 0);
    ASSERT_TRUE(TickUntil(ShowMoviePlay));
    const Rect movie = show_->MovieRectangle();
    EXPECT_EQ(show_->GetShownFrame().GetPixel(movie.left - 1, movie.top),
              PixelFromColor(sameAsPicture ? kPictures : kBackground));
}

INSTANTIATE_TEST_SUITE_P(SameAsPictures, MovieBackgroundTest, ::testing::Values(0, 1));

// The placement of a movie on a 640 x 480 screen by the resizing model.
TEST(MoviePlacementTest, ResizingModelsRandomPositionAndThePreview) {
    struct Case {
        const char* name;
        Rect destination;
        int resize;
        bool random, preview;
        Rect want;
    };
    const Case cases[] = {
        {"small as it is, centred", {0, 0, 320, 240}, 0, false, false, {160, 120, 480, 360}},
        {"large as it is, from the corner", {0, 0, 800, 600}, 0, false, false, {0, 0, 800, 600}},
        {"large as it is, random keeps centre",
         {0, 0, 800, 600},
         0,
         true,
         false,
         {-80, -60, 720, 540}},
        {"small fitted", {0, 0, 320, 200}, 1, false, false, {0, 40, 640, 440}},
        {"large fitted", {0, 0, 1280, 720}, 1, false, false, {0, 60, 640, 420}},
        {"small only enlarged", {0, 0, 160, 120}, 2, false, false, {0, 0, 640, 480}},
        {"large only enlarged", {0, 0, 800, 600}, 2, false, false, {0, 0, 800, 600}},
        {"small only reduced", {0, 0, 160, 120}, 3, false, false, {240, 180, 400, 300}},
        {"large only reduced", {0, 0, 1280, 960}, 3, false, false, {0, 0, 640, 480}},
        {"stretched", {0, 0, 100, 50}, 4, true, false, {0, 0, 640, 480}},
        {"doubled", {0, 0, 200, 100}, 5, false, false, {120, 140, 520, 340}},
        {"doubled then fitted", {0, 0, 400, 300}, 5, false, false, {0, 0, 640, 480}},
        {"unknown model as it is", {0, 0, 320, 240}, 9, false, false, {160, 120, 480, 360}},
        {"reversed destination", {320, 240, 0, 0}, 0, false, false, {160, 120, 480, 360}},
        {"preview scales down", {0, 0, 1280, 720}, 0, false, true, {0, 60, 640, 420}},
        {"preview never enlarges", {0, 0, 160, 120}, 1, false, true, {240, 180, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int draws = 0;
        const MoviePlacement p = PlaceMovieRect(c.destination, 640, 480, c.resize, c.random,
                                                c.preview, [&] { return 1000 + draws++; });
        EXPECT_EQ(p.rect, c.want);
    }
    // At a random place a smaller movie lies between the corner and its centred place.
    for (int seed = 0; seed < 50; ++seed) {
        int n = seed * 7919;
        const Rect r =
            PlaceMovieRect({0, 0, 320, 240}, 640, 480, 0, true, false, [&] { return n++; }).rect;
        EXPECT_GE(r.left, 0);
        EXPECT_LT(r.left, 160);
        EXPECT_GE(r.top, 0);
        EXPECT_LT(r.top, 120);
        EXPECT_EQ(r.Width(), 320);
        EXPECT_EQ(r.Height(), 240);
    }

    // The rectangle it plays in is one pixel short only where it spans the screen.
    EXPECT_EQ(MoviePlayRect({0, 0, 640, 480}, 640, 480), (Rect{0, 0, 639, 479}));
    EXPECT_EQ(MoviePlayRect({0, 60, 640, 420}, 640, 480), (Rect{0, 60, 639, 420}));
    EXPECT_EQ(MoviePlayRect({160, 120, 480, 360}, 640, 480), (Rect{160, 120, 480, 360}));
}

}  // namespace
}  // namespace glowmere
