// Flash items in a real saver on a private X server: the item's slot shows its
// background for the length of its timeline between transitions, and a Flash-only
// saver whose one file cannot be loaded settles into the background show.
#include <QDir>
#include <QElapsedTimer>
#include <QRect>
#include <QThread>

#include "runtime/graphics/geometry.h"
#include "tests/e2e/show_on_xvfb.h"
#include "tests/unit/platform/flash/swf_fixtures.h"

namespace glowmere::e2e {
namespace {

const Colour& kBlue = kPictureColours[2];
const Colour& kMagenta = kPictureColours[4];

COLORREF ToColorRef(const Colour& c) {
    return RGB(c.r, c.g, c.b);
}

class FlashOnXvfb : public ShowOnXvfb {
  protected:
    struct Seen {
        qint64 at;     // ms since the watch began
        double blue;   // share of the Flash background
        bool picture;  // a picture covers the screen
    };

    // Screenshots for at most `limitMs`, until `done` says the run is enough.
    std::vector<Seen> Watch(int limitMs,
                            const std::function<bool(const std::vector<Seen>&)>& done) {
        std::vector<Seen> seen;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs && saver.state() == QProcess::Running) {
            Screenshot shot;
            if (!Shoot(shot))
                continue;
            seen.push_back({t.elapsed(), ShareOf(shot, kBlue),
                            ShareOf(shot, kPictureColours[0]) >= 0.9 ||
                                ShareOf(shot, kPictureColours[1]) >= 0.9});
            if (done(seen))
                break;
            QThread::msleep(20);
        }
        return seen;
    }

    // One stretch of the item's blue covering the screen, with a picture covering it
    // before and after: where it is in the screenshots, and how many screenshots
    // between it and those pictures were part blue (the transitions' frames).
    struct FlashPlay {
        size_t first = 0;  // the first screenshot all blue
        size_t after = 0;  // the first one after the blue
        int mixed = 0;
    };
    static std::vector<FlashPlay> Plays(const std::vector<Seen>& seen) {
        std::vector<FlashPlay> plays;
        size_t lastPicture = seen.size();  // none yet
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].picture) {
                lastPicture = i;
                continue;
            }
            if (seen[i].blue < 0.9 || lastPicture == seen.size() ||
                (i > 0 && seen[i - 1].blue >= 0.9))
                continue;
            FlashPlay play;
            play.first = i;
            play.after = i;
            while (play.after < seen.size() && seen[play.after].blue >= 0.9)
                ++play.after;
            size_t next = play.after;
            while (next < seen.size() && !seen[next].picture)
                ++next;
            if (next == seen.size())
                break;  // the show has not gone on to a picture yet
            for (size_t j = lastPicture + 1; j < next; ++j) {
                if ((j < play.first || j >= play.after) && seen[j].blue >= 0.05)
                    ++play.mixed;
            }
            plays.push_back(play);
            i = next - 1;
        }
        return plays;
    }
    static int Mixed(const std::vector<FlashPlay>& plays) {
        int mixed = 0;
        for (const FlashPlay& p : plays)
            mixed += p.mixed;
        return mixed;
    }
};

// Two pictures and a Flash item of 24 frames at 12 a second (2 s), transitions of
// 1 s, no delay after the item and no last-frame time: between two pictures the
// screen is the item's blue for at least its 2 s, and the show goes on to a picture;
// the transitions into and out of it are drawn (screenshots part blue).
TEST_F(FlashOnXvfb, AFlashItemShowsItsBackgroundForItsTimelineBetweenTransitions) {
    SaverBuilder b;
    b.AddFile(MakeJpeg(kPictureColours[0])).AddFile(MakeJpeg(kPictureColours[1]));
    swf_fixtures::SwfSpec shape;
    shape.frames = 24;
    shape.rate88 = 12 * 256;
    b.AddBlob("clip.swf", swf_fixtures::MakeSwf(shape));
    SaverSettings& s = b.settings();
    s.PictureResize = 1;
    s.PictureRandomPosition = 0;
    s.PictureTransitionTime = 1;
    s.PictureDelay = 1;
    s.FlashTransitionTime = 1;
    s.FlashDelay = 0;
    s.FlashLastFrameTime = 0;
    s.FlashBgStartColor = static_cast<int32_t>(ToColorRef(kBlue));
    const std::string path = dir.File("Flash.scr");
    ASSERT_EQ(b.Write(path), ArcOk);

    StartSaver(path, {"/s"});
    ASSERT_FALSE(FindWindow({"--pid", QString::number(saver.processId())}).isEmpty());
    // Until the item has come and gone between pictures, and the transitions were
    // seen in two screenshots or more (one of them may be the instant effect, and a
    // busy machine may catch few screenshots of one: then the item comes round again).
    const std::vector<Seen> seen = Watch(kShowLimitMs, [](const std::vector<Seen>& v) {
        const std::vector<FlashPlay> plays = Plays(v);
        return !plays.empty() && Mixed(plays) >= 2;
    });
    const std::vector<FlashPlay> plays = Plays(seen);
    ASSERT_FALSE(plays.empty()) << "the Flash item never came and went between pictures";

    // The blue lasted at most from the screenshot before the first that showed it to
    // the one after the last: at least the timeline, however busy the machine. The
    // item may come last in one cycle and first in the next: then two plays in a
    // row, joined by a transition from blue to blue, which only makes it longer.
    const FlashPlay& play = plays.front();
    const qint64 atLeast = seen[play.after - 1].at - seen[play.first].at;
    const qint64 atMost = seen[play.after].at - seen[play.first - 1].at;
    EXPECT_GE(atMost, 2000) << "blue for " << atLeast << "-" << atMost << " ms";
    EXPECT_GE(Mixed(plays), 2) << "screenshots between the item and its neighbours";
    EXPECT_TRUE(seen.back().picture);

    saver.terminate();
    EXPECT_TRUE(EndsWithin());
}

// A Flash-only saver whose file is no Flash animation: after the one failed try the
// show is the background show (its picture background colour), the item is never
// tried again, nothing is left in the temporary folder, and a key ends it.
TEST_F(FlashOnXvfb, AFlashOnlySaverWithAnUnreadableFileSettlesIntoTheBackgroundShow) {
    SaverBuilder b;
    b.AddBlob("broken.swf", "this is no Flash animation at all");
    b.settings().PictureBgStartColor = static_cast<int32_t>(ToColorRef(kMagenta));
    b.settings().FlashBgStartColor = static_cast<int32_t>(ToColorRef(kBlue));
    b.settings().PictureTransitionTime = 1;
    const std::string path = dir.File("Broken.scr");
    ASSERT_EQ(b.Write(path), ArcOk);

    StartSaver(path, {"/s"});
    const QString window = FindWindow({"--pid", QString::number(saver.processId())});
    ASSERT_FALSE(window.isEmpty());
    // Watched until the background show has been there for five screenshots and
    // five seconds, longer than the show would take to try the item again; every
    // screenshot from the first of them on shows it.
    QElapsedTimer t;
    t.start();
    bool background = false;
    qint64 backgroundAt = 0;
    double mostBlue = 0;
    int backgroundShots = 0;
    while (t.elapsed() < kShowLimitMs && saver.state() == QProcess::Running &&
           (backgroundShots < 5 || t.elapsed() - backgroundAt < 5000)) {
        Screenshot shot;
        if (!Shoot(shot))
            continue;
        mostBlue = std::max(mostBlue, ShareOf(shot, kBlue));
        const bool magenta = ShareOf(shot, kMagenta) >= 0.9;
        if (magenta && !background)
            backgroundAt = t.elapsed();
        background = background || magenta;
        // Once there, it stays.
        if (background) {
            EXPECT_TRUE(magenta) << "at " << t.elapsed() << " ms";
            ++backgroundShots;
        }
        QThread::msleep(250);
    }
    EXPECT_TRUE(background) << "the background show never came";
    EXPECT_GE(backgroundShots, 5);
    EXPECT_LT(mostBlue, 0.05) << "the broken item was shown";
    // The copy of the item went with the item.
    const QStringList copies = QDir(QString::fromStdString(tmp.path()))
                                   .entryList({"glowmere-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : copies) {
        EXPECT_TRUE(QDir(QString::fromStdString(tmp.path()) + "/" + folder)
                        .entryList({"ssq0D.*"}, QDir::Files)
                        .isEmpty());
    }

    ASSERT_TRUE(PressKey(window));
    ASSERT_TRUE(EndsWithin());
    EXPECT_EQ(saver.exitCode(), 0);
}

}  // namespace
}  // namespace glowmere::e2e
