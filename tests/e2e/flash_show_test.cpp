// Flash items in a real saver on a private X server: the item's slot shows its
// background for the length of its timeline between transitions, and a Flash-only
// saver whose one file cannot be loaded settles into the background show.
#include <QDir>
#include <QElapsedTimer>
#include <QRect>
#include <QThread>

#include "runtime/graphics/geometry.h"
#include "tests/e2e/show_on_xvfb.h"
#include "tests/unit/flash/swf_fixtures.h"

namespace glowmere::e2e {
namespace {

const Colour& kBlue = kPictureColours[2];
const Colour& kMagenta = kPictureColours[4];

COLORREF ToColorRef(const Colour& c) {
    return RGB(c.r, c.g, c.b);
}

// What one screenshot shows: the share of the screen in one colour.
double Share(const Screenshot& shot, const Colour& colour) {
    int total = 0, hits = 0;
    for (int y = 0; y < shot.height; y += 8) {
        for (int x = 0; x < shot.width; x += 8) {
            ++total;
            hits += Near(shot.At(x, y), colour) ? 1 : 0;
        }
    }
    return total ? static_cast<double>(hits) / total : 0.0;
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
            seen.push_back(
                {t.elapsed(), Share(shot, kBlue),
                 Share(shot, kPictureColours[0]) >= 0.9 || Share(shot, kPictureColours[1]) >= 0.9});
            if (done(seen))
                break;
        }
        return seen;
    }
};

// Two pictures and a Flash item of 24 frames at 12 a second (2 s), transitions of
// 1 s, no delay after the item and no last-frame time: the screen is the item's
// blue from the end of the transition into it for 2 s and at most a second more,
// then the show goes on to a picture.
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
    // Until a picture covers the screen again after the item's blue.
    const std::vector<Seen> seen = Watch(24000, [](const std::vector<Seen>& v) {
        bool blue = false;
        for (const Seen& x : v) {
            blue = blue || x.blue >= 0.9;
            if (blue && x.picture)
                return true;
        }
        return false;
    });
    size_t first = 0;
    while (first < seen.size() && seen[first].blue < 0.9)
        ++first;
    ASSERT_LT(first, seen.size()) << "the Flash item's background never covered the screen";
    size_t after = first;
    while (after < seen.size() && seen[after].blue >= 0.9)
        ++after;
    ASSERT_LT(after, seen.size()) << "the show did not go on after the Flash item";
    ASSERT_GT(first, 0u);

    // The blue lasted at least from the first to the last screenshot that showed it,
    // at most from the one before to the one after.
    const qint64 atLeast = seen[after - 1].at - seen[first].at;
    const qint64 atMost = seen[after].at - seen[first - 1].at;
    // The item may come last in one cycle and first in the next: two plays in a
    // row, joined by a transition from blue to blue.
    // Beyond the timeline: up to a second until the whole-second clock has moved past
    // its last frame, and some ticks for the transitions' ends and the next load
    // (about 0.6 s here, more on a loaded machine).
    const int plays = atLeast > 4800 ? 2 : 1;
    EXPECT_GE(atMost, plays * 2000 + (plays - 1) * 1000)
        << "blue for " << atLeast << "-" << atMost << " ms";
    EXPECT_LE(atLeast, plays * 4600 + (plays - 1) * 1000)
        << "blue for " << atLeast << "-" << atMost << " ms";

    // Screenshots part blue, part the picture (or desktop) before and after: the
    // transitions drew their frames (one of them may be the instant effect).
    int mixed = 0;
    for (size_t i = first; i-- > 0 && !seen[i].picture;)
        mixed += seen[i].blue >= 0.05 ? 1 : 0;
    for (size_t i = after; i < seen.size() && !seen[i].picture; ++i)
        mixed += seen[i].blue >= 0.05 ? 1 : 0;
    EXPECT_GE(mixed, 2) << "screenshots between the item and its neighbours";
    EXPECT_TRUE(seen.back().picture);

    saver.terminate();
    EXPECT_TRUE(EndsWithin(3000));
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
    QElapsedTimer t;
    t.start();
    bool background = false;
    double mostBlue = 0;
    int backgroundShots = 0;
    while (t.elapsed() < 9000 && saver.state() == QProcess::Running) {
        Screenshot shot;
        if (!Shoot(shot))
            continue;
        mostBlue = std::max(mostBlue, Share(shot, kBlue));
        const bool magenta = Share(shot, kMagenta) >= 0.9;
        background = background || magenta;
        // Once there, it stays.
        if (background) {
            EXPECT_TRUE(magenta) << "at " << t.elapsed() << " ms";
            ++backgroundShots;
        }
    }
    EXPECT_TRUE(background) << "the background show never came";
    EXPECT_GE(backgroundShots, 5);
    EXPECT_LT(mostBlue, 0.05) << "the broken item was shown";
    // The copy of the item went with the item.
    const QStringList copies = QDir(QString::fromStdString(tmp.path()))
                                   .entryList({"glowmere-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : copies) {
        EXPECT_TRUE(QDir(QString::fromStdString(tmp.path()) + "/" + folder)
                        .entryList(QDir::Files)
                        .isEmpty());
    }

    QElapsedTimer since;
    ASSERT_TRUE(PressKey(window, since));
    ASSERT_TRUE(EndsWithin(3000));
    EXPECT_EQ(saver.exitCode(), 0);
}

}  // namespace
}  // namespace glowmere::e2e
