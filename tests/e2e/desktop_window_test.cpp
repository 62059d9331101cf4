// The full show inside a window the desktop's screen saver gives it, on a private X
// server: a window smaller than the screen (the preview pane of the screen saver
// settings) shows a smaller copy of what the screen would show, whether the window
// is named by XSCREENSAVER_WINDOW or by the settings' "--window-id".
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QThread>
#include <ostream>

#include "tests/e2e/show_on_xvfb.h"

// Rectangles as a person reads them in a failure.
void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}

namespace glowmere::e2e {
namespace {

const Colour kBlue = kPictureColours[2];
const QRect kHost(40, 40, 640, 360);

// What a screenshot shows of the show in `area`: the picture's and the footer's
// bounds (the footer: white pixels below the picture).
struct ShowSeen {
    QRect picture;
    QRect footer;
};

ShowSeen Look(const Screenshot& shot, const QRect& area) {
    ShowSeen seen;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const auto& px = shot.At(x, y);
            if (Near(px, kBlue))
                seen.picture |= QRect(x, y, 1, 1);
        }
    }
    for (int y = std::max(seen.picture.bottom() + 1, area.top()); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const auto& px = shot.At(x, y);
            if (px[0] > 128 && px[1] > 128 && px[2] > 128)
                seen.footer |= QRect(x, y, 1, 1);
        }
    }
    return seen;
}

class DesktopWindowOnXvfb : public PreviewOnXvfb {
  protected:
    DesktopWindowOnXvfb() {
        screenSize = "1280x720x24";
        hostGeometry = "640x360+40+40";
        // The saver starts from what its window shows: nothing white but the footer.
        hostColours = {"-bg", "black", "-fg", "black"};
    }

    // One picture of half the screen's size, kept at its own size and centred, on
    // black, with a white footer.
    std::string MakeHalfScreenSaver() {
        SaverBuilder b;
        b.AddFile(MakeJpeg(kBlue, "640x360"));
        b.strings()[FooterText] = "Footer of the show";
        b.strings()[FooterFace] = "Arial";
        b.settings().FooterHeight = -40;
        b.settings().FooterColor = 0xFFFFFF;
        b.settings().PictureResize = 0;  // its own size
        b.settings().PictureRandomPosition = 0;
        b.settings().PictureBgStartColor = 0x000000;
        b.settings().PictureBgGradient = 0;
        b.settings().PictureDelay = 60;
        b.settings().PictureTransitionTime = 1;
        b.settings().MusicOff = 1;
        const std::string path = dir.File("Half.scr");
        EXPECT_EQ(b.Write(path), ArcOk);
        return path;
    }

    // What the show looks like in `area` once its picture stands at `picture` and
    // two looks in a row agree (the first transition is over); the last look when
    // that did not come.
    ShowSeen WaitForShow(const QRect& area, const QRect& picture) {
        ShowSeen seen, before;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < kShowLimitMs && saver.state() == QProcess::Running) {
            Screenshot shot;
            if (Shoot(shot)) {
                before = seen;
                seen = Look(shot, area);
                if (seen.picture == picture && !seen.footer.isEmpty() &&
                    seen.footer == before.footer && seen.picture == before.picture)
                    break;
            }
            QThread::msleep(250);
        }
        return seen;
    }
};

TEST_F(DesktopWindowOnXvfb, AWindowSmallerThanTheScreenShowsTheScreensShowScaledDown) {
    const std::string path = MakeHalfScreenSaver();

    // On the whole screen the picture fills a quarter of it, centred.
    StartSaver(path, {"/s"});
    const QRect centred(320, 180, 640, 360);
    const ShowSeen full = WaitForShow(QRect(0, 0, 1280, 720), centred);
    EXPECT_EQ(full.picture, centred);
    ASSERT_FALSE(full.footer.isEmpty());
    saver.terminate();
    ASSERT_TRUE(EndsWithin());

    const QString hex = QString::asprintf("0x%llx", hostId.toULongLong());
    const struct {
        const char* how;
        QStringList args;
        bool inEnvironment;
    } forms[] = {
        {"the daemon's window", {"/s"}, true},
        {"the settings' preview pane", {"/s", "--window-id", hex}, false},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.how);
        if (form.inEnvironment)
            env.insert("XSCREENSAVER_WINDOW", hex);
        else
            env.remove("XSCREENSAVER_WINDOW");
        StartSaver(path, form.args);
        // Half the screen's size each way: the picture fills a quarter of the window,
        // centred in it, and the footer is half as tall as on the screen.
        const QRect quarter(kHost.left() + 160, kHost.top() + 90, 320, 180);
        const ShowSeen small = WaitForShow(kHost, quarter);
        EXPECT_EQ(small.picture, quarter);
        EXPECT_NEAR(small.footer.height(), full.footer.height() / 2.0, 3) << full.footer.height();
        EXPECT_NEAR(small.footer.width(), full.footer.width() / 2.0, 6) << full.footer.width();
        EXPECT_NEAR(small.footer.center().x(), kHost.center().x(), 3);
        EXPECT_GT(small.footer.top(), small.picture.bottom());
        EXPECT_LE(small.footer.bottom(), kHost.bottom());
        saver.terminate();
        ASSERT_TRUE(EndsWithin());
        EXPECT_EQ(saver.exitCode(), 0);
    }
}

}  // namespace
}  // namespace glowmere::e2e
