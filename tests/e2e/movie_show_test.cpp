// Movies in real saver files on a private X server: a movie between two pictures
// comes and goes through transitions and moves while it plays, its copy lives in
// the program's private folder until SIGTERM; savers made of a movie alone, or of
// a movie and texts, play, show their texts and end on the input they are set to.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QThread>
#include <algorithm>
#include <functional>
#include <set>

#include "runtime/base/media_kind.h"
#include "tests/e2e/show_on_xvfb.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere::e2e {
namespace {

// A 320 x 240 movie, neither enlarged nor moved: centred on the 1024 x 768 screen.
const QRect kMovieArea(352, 264, 320, 240);
// Texts are placed in the top-left corner, away from the movie.
const QRect kTextArea(0, 0, 400, 100);
const Colour kRed = kPictureColours[0];
const Colour kBlue = kPictureColours[2];
const Colour kTextColour = {"text", 255, 255, 0};

class MovieOnXvfb : public ShowOnXvfb {
  protected:
    void SetUp() override {
        ShowOnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!testing::RunQuietly({"ffmpeg", "-version"}))
            GTEST_SKIP() << "no ffmpeg";
    }

    // A saver with a 2-second test pattern and a tone, in a file of that extension,
    // and whatever `compose` adds. The clip's frames, as ffmpeg decodes them, go into
    // `clipFrames`.
    std::string MakeMovieSaver(const std::string& name,
                               const std::function<void(SaverBuilder&)>& compose,
                               const std::string& extension = "avi") {
        const std::string clip = dir.File("clip." + extension);
        EXPECT_TRUE(testing::MakeClip(clip, testing::ClipSpecFor(extension)));
        const std::string raw = dir.File("clip.rgb");
        EXPECT_TRUE(testing::RunQuietly(
            {"ffmpeg", "-nostdin", "-y", "-i", clip, "-f", "rawvideo", "-pix_fmt", "rgb24", raw}));
        const std::string bytes = testing::ReadFileBytes(raw);
        const size_t frameSize = static_cast<size_t>(kMovieArea.width()) * kMovieArea.height() * 3;
        for (size_t at = 0; at + frameSize <= bytes.size(); at += frameSize)
            clipFrames.push_back(bytes.substr(at, frameSize));
        EXPECT_GE(clipFrames.size(), 40u) << "ffmpeg decoded too little of the clip";
        SaverBuilder b;
        b.AddFile(clip);
        b.settings().MovieResize = 0;
        b.settings().MovieRandomPosition = 0;
        b.settings().MovieTransitionTime = 1;
        b.settings().MovieDelay = 1;
        b.settings().PictureDelay = 1;
        b.settings().PictureTransitionTime = 1;
        compose(b);
        const std::string path = dir.File(name);
        EXPECT_EQ(b.Write(path), ArcOk);
        return path;
    }

    static void AddText(SaverBuilder& b) {
        TextParams text;
        text.Kind = 0;
        text.Flags = 0x1100;  // top left
        text.Height = -40;
        text.Duration = 1000;
        text.Color = 0x00FFFF;  // yellow: red and green
        b.AddText("Words after the movie", text);
    }

    enum class Seen { Red, Blue, Movie, Other };

    // The frame of the clip that the movie's area shows, or -1 when it shows none of
    // them closely (a picture, a transition under way, the background). The frame on
    // the screen differs from ffmpeg's by about two levels on average (their colour
    // conversions), each further frame of the test pattern by about half a level
    // more; a transition far from its end, or a picture, differs by tens.
    int FrameShown(const Screenshot& shot) const {
        constexpr int kStep = 4;
        constexpr double kMostDifference = 6.0;  // mean per colour and point
        int best = -1;
        double bestDifference = kMostDifference;
        for (size_t f = 0; f < clipFrames.size(); ++f) {
            const auto* frame = reinterpret_cast<const uint8_t*>(clipFrames[f].data());
            long sum = 0, points = 0;
            for (int y = 0; y < kMovieArea.height(); y += kStep) {
                for (int x = 0; x < kMovieArea.width(); x += kStep) {
                    const auto& px = shot.At(kMovieArea.left() + x, kMovieArea.top() + y);
                    const uint8_t* want =
                        frame + (static_cast<size_t>(y) * kMovieArea.width() + x) * 3;
                    for (int c = 0; c < 3; ++c)
                        sum += std::abs(px[c] - want[c]);
                    points += 3;
                }
            }
            const double difference = static_cast<double>(sum) / static_cast<double>(points);
            if (difference < bestDifference) {
                bestDifference = difference;
                best = static_cast<int>(f);
            }
        }
        return best;
    }

    // What the movie's area shows: a picture covering it, a frame of the clip, or
    // something else.
    Seen Classify(const Screenshot& shot, int frame) const {
        int red = 0, blue = 0, total = 0;
        for (int y = kMovieArea.top(); y <= kMovieArea.bottom(); y += 4) {
            for (int x = kMovieArea.left(); x <= kMovieArea.right(); x += 4) {
                const auto& px = shot.At(x, y);
                ++total;
                red += Near(px, kRed) ? 1 : 0;
                blue += Near(px, kBlue) ? 1 : 0;
            }
        }
        if (red * 10 >= total * 9)
            return Seen::Red;
        if (blue * 10 >= total * 9)
            return Seen::Blue;
        return frame >= 0 ? Seen::Movie : Seen::Other;
    }

    static int TextPixels(const Screenshot& shot) {
        int n = 0;
        for (int y = kTextArea.top(); y <= kTextArea.bottom(); ++y)
            for (int x = kTextArea.left(); x <= kTextArea.right(); ++x)
                n += Near(shot.At(x, y), kTextColour) ? 1 : 0;
        return n;
    }

    // The program's private folders under its TMPDIR, and the movie copies in them.
    QStringList PrivateFolders() const {
        return QDir(QString::fromStdString(tmp.path()))
            .entryList({"glowmere-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    bool MovieCopyExists() const {
        for (const QString& folder : PrivateFolders()) {
            if (QDir(QString::fromStdString(tmp.path()) + "/" + folder).exists("ssq0D.avi"))
                return true;
        }
        return false;
    }

    // Screenshots until `done` says so or `limitMs` has passed: what the movie's area
    // showed, which of the clip's frames came to the screen, and whether the copy
    // was there meanwhile.
    struct Watch {
        std::vector<Seen> order;  // what the area showed, each change once
        std::set<int> frames;     // the clip's frames seen
        bool endSeen = false;     // a frame of the clip's last third was seen ...
        bool restarted = false;   // ... and after it one of its first half: it began again
        bool copySeen = false;
        int textPixels = 0;
    };
    Watch WatchShow(int limitMs, const std::function<bool(const Watch&)>& done) {
        Watch w;
        const int clipLength = static_cast<int>(clipFrames.size());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs && saver.state() == QProcess::Running && !done(w)) {
            Screenshot shot;
            if (!Shoot(shot))
                continue;
            const int frame = FrameShown(shot);
            const Seen seen = Classify(shot, frame);
            if (seen == Seen::Movie) {
                w.frames.insert(frame);
                w.restarted = w.restarted || (w.endSeen && frame * 2 < clipLength);
                w.endSeen = w.endSeen || frame * 3 >= clipLength * 2;
                w.copySeen = w.copySeen || MovieCopyExists();
            }
            if (seen != Seen::Other && (w.order.empty() || w.order.back() != seen))
                w.order.push_back(seen);
            w.textPixels = std::max(w.textPixels, TextPixels(shot));
            QThread::msleep(20);
        }
        return w;
    }

    std::vector<std::string> clipFrames;  // rgb24, the movie area's size
};

TEST_F(MovieOnXvfb, AMovieBetweenTwoPicturesComesAndGoesThroughTransitionsAndMoves) {
    const std::string path = MakeMovieSaver("Between.scr", [this](SaverBuilder& b) {
        b.AddFile(MakeJpeg(kRed, "320x240"));
        b.AddFile(MakeJpeg(kBlue, "320x240"));
        b.settings().PictureResize = 0;
        b.settings().PictureRandomPosition = 0;
    });
    StartSaver(path, {"/s"});
    ASSERT_FALSE(FindWindow({"--pid", QString::number(saver.processId())}).isEmpty());

    // Until a picture has followed the movie and the movie was seen moving: should a
    // busy machine catch too few of its frames in one play, the show comes round to
    // it again.
    const Watch w = WatchShow(kShowLimitMs, [](const Watch& w) {
        const auto movie = std::find(w.order.begin(), w.order.end(), Seen::Movie);
        return movie != w.order.end() && movie + 1 != w.order.end() && w.frames.size() >= 4;
    });
    const auto movie = std::find(w.order.begin(), w.order.end(), Seen::Movie);
    ASSERT_NE(movie, w.order.end()) << "the movie was never seen";
    ASSERT_NE(movie + 1, w.order.end()) << "the show stayed on the movie";
    EXPECT_TRUE(*(movie + 1) == Seen::Red || *(movie + 1) == Seen::Blue);
    EXPECT_GE(w.frames.size(), 4u) << "the movie did not move while it played";
    EXPECT_TRUE(w.copySeen) << "no copy in the private folder while the movie played";

    // The desktop's daemon ends the saver: its private folder goes with it.
    EXPECT_FALSE(PrivateFolders().isEmpty());
    saver.terminate();
    ASSERT_TRUE(EndsWithin());
    EXPECT_EQ(saver.exitCode(), 0);
    EXPECT_TRUE(PrivateFolders().isEmpty()) << PrivateFolders().join(' ').toStdString();
}

// Every movie kind the show plays comes between two pictures and moves.
class MovieKindOnXvfb : public MovieOnXvfb, public ::testing::WithParamInterface<std::string> {};

TEST_P(MovieKindOnXvfb, PlaysBetweenTwoPictures) {
    const std::string path = MakeMovieSaver(
        "Kind.scr",
        [this](SaverBuilder& b) {
            b.AddFile(MakeJpeg(kRed, "320x240"));
            b.AddFile(MakeJpeg(kBlue, "320x240"));
            b.settings().PictureResize = 0;
            b.settings().PictureRandomPosition = 0;
        },
        GetParam());
    StartSaver(path, {"/s"});
    // The limit only catches a show that never gets there.
    const Watch w = WatchShow(120000, [](const Watch& w) {
        const auto movie = std::find(w.order.begin(), w.order.end(), Seen::Movie);
        return movie != w.order.end() && movie + 1 != w.order.end();
    });
    const auto movie = std::find(w.order.begin(), w.order.end(), Seen::Movie);
    ASSERT_NE(movie, w.order.end()) << "the movie was never seen";
    ASSERT_NE(movie + 1, w.order.end()) << "the show stayed on the movie";
    EXPECT_GE(w.frames.size(), 4u) << "the movie did not move while it played";
}

INSTANTIATE_TEST_SUITE_P(KindTable, MovieKindOnXvfb, ::testing::ValuesIn([] {
                             std::vector<std::string> kinds;
                             for (std::string_view e : ExtensionsOf(MediaKind::Movie))
                                 kinds.emplace_back(e);
                             return kinds;
                         }()),
                         [](const auto& info) { return info.param; });

TEST_F(MovieOnXvfb, AMovieAloneRepeatsAndAMouseMoveEndsIt) {
    const std::string path = MakeMovieSaver(
        "Alone.scr", [](SaverBuilder& b) { b.settings().ExitCondition = ExitMouseMove; });
    StartSaver(path, {"/s"});
    ASSERT_FALSE(FindWindow({"--pid", QString::number(saver.processId())}).isEmpty());

    // It plays on and on: watched until many of its frames were seen and it was seen
    // beginning again after its end.
    const Watch w =
        WatchShow(kShowLimitMs, [](const Watch& w) { return w.frames.size() >= 8 && w.restarted; });
    ASSERT_EQ(saver.state(), QProcess::Running);
    EXPECT_GE(w.frames.size(), 8u) << "the movie did not move while it played";
    EXPECT_TRUE(w.restarted) << "the movie did not begin again after its end";
    EXPECT_TRUE(w.copySeen);

    Tool("xdotool", {"mousemove", "400", "400"});
    ASSERT_TRUE(EndsWithin()) << "a mouse move did not end the movie";
    EXPECT_EQ(saver.exitCode(), 0);
    EXPECT_TRUE(PrivateFolders().isEmpty());
}

TEST_F(MovieOnXvfb, AMovieWithTextsShowsTheTextsAndAKeyEndsIt) {
    const std::string path = MakeMovieSaver("Texts.scr", [](SaverBuilder& b) {
        AddText(b);
        b.settings().ExitCondition = ExitKeyOnly;
    });
    StartSaver(path, {"/s"});
    const QString window = FindWindow({"--pid", QString::number(saver.processId())});
    ASSERT_FALSE(window.isEmpty());

    const Watch w = WatchShow(
        kShowLimitMs, [](const Watch& w) { return w.textPixels >= 200 && w.frames.size() >= 4; });
    EXPECT_GE(w.frames.size(), 4u) << "the movie did not move while it played";
    ASSERT_GE(w.textPixels, 200) << "no text after the movie";

    // A mouse move is not the configured input; a key is.
    Tool("xdotool", {"mousemove", "600", "600"});
    EXPECT_FALSE(saver.waitForFinished(1000)) << "a mouse move ended a show that closes on keys";
    ASSERT_TRUE(PressKey(window));
    ASSERT_TRUE(EndsWithin()) << "a key did not end the show";
    EXPECT_EQ(saver.exitCode(), 0);
}

}  // namespace
}  // namespace glowmere::e2e
