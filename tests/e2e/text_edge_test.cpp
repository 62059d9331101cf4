// Texts against the screen's edge on a private X server: a marquee "At Bottom of
// screen" with letters that reach below the baseline keeps their tails on the
// screen, down to its last rows.
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "tests/e2e/show_on_xvfb.h"

namespace glowmere::e2e {
namespace {

const Colour kTextColour = {"text", 255, 255, 0};

using TextEdgeOnXvfb = ShowOnXvfb;

TEST_F(TextEdgeOnXvfb, AMarqueeAtTheBottomKeepsItsDescendersOnTheScreen) {
    SaverBuilder b;
    TextParams text;
    text.Kind = 4;            // marquee
    text.Flags = 0x1 | 0x40;  // left to right, at the bottom of the screen
    text.Height = -40;        // a 40-pixel font
    text.Duration = 20000;    // slow: it stands for several screenshots
    text.Color = 0x00FFFF;    // yellow
    b.AddText("gyp gyp gyp gyp gyp gyp gyp gyp gyp gyp gyp", text);
    b.strings()[SaverName] = "Edge";
    b.settings().PictureBgStartColor = 0x400000;  // dark blue
    const std::string path = dir.File("Edge.scr");
    ASSERT_EQ(b.Write(path), ArcOk);
    StartSaver(path, {"/s"});

    // Once the text has run well in: the lowest row that holds its colour.
    int lowestRow = -1;
    QElapsedTimer t;
    t.start();
    // The limit only catches a show that never gets there.
    while (t.elapsed() < 60000 && saver.state() == QProcess::Running && lowestRow < 0) {
        Screenshot shot;
        if (!Shoot(shot))
            continue;
        int textPixels = 0;
        for (const auto& px : shot.pixels)
            textPixels += Near(px, kTextColour) ? 1 : 0;
        if (textPixels < 2000) {
            QThread::msleep(200);
            continue;
        }
        for (int y = shot.height - 1; y >= 0 && lowestRow < 0; --y) {
            for (int x = 0; x < shot.width && lowestRow < 0; ++x) {
                if (Near(shot.At(x, y), kTextColour))
                    lowestRow = y;
            }
        }
    }
    // The tails of g, y and p reach the screen's last rows.
    EXPECT_GE(lowestRow, 768 - 3);
}

}  // namespace
}  // namespace glowmere::e2e
