// Real saver files played on a private X server (Xvfb): the full-screen show and the
// preview inside another program's window, seen through screenshots, ended by a key,
// by SIGTERM and by the host window going away.
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QSize>

#include "tests/e2e/show_on_xvfb.h"

namespace glowmere::e2e {
namespace {

TEST_F(ShowOnXvfb, TheFullScreenShowChangesPicturesAndAKeyEndsIt) {
    const std::string path = MakeSaver();
    StartSaver(path, {"/s"});
    const QString window = FindWindow({"--pid", QString::number(saver.processId())});
    ASSERT_FALSE(window.isEmpty());

    const std::vector<std::string> seen = WatchPictures(QRect(0, 0, 1024, 768), 20000, 25000);
    ASSERT_GE(seen.size(), 2u) << "the show did not move on from " << (seen.empty() ? "" : seen[0]);
    EXPECT_NE(seen[0], seen[1]);

    QElapsedTimer t;
    ASSERT_TRUE(PressKey(window, t));
    ASSERT_TRUE(EndsWithin(3000));
    EXPECT_LT(t.elapsed(), kKeyToEndLimitMs) << "ms from the key to the end of the program";
    EXPECT_EQ(saver.exitCode(), 0);
}

TEST_F(PreviewOnXvfb, ThePreviewFillsItsHostFollowsItsSizeAndEndsOnSigterm) {
    const std::string path = MakeSaver();
    const uint64_t id = hostId.toULongLong();
    // The id as the desktop's settings pass it, and as XScreenSaver's preview does.
    const QStringList forms[] = {
        {"/p", QString::number(id)},
        {"/p", "--window-id", QString::asprintf("0x%llx", static_cast<unsigned long long>(id))},
    };
    for (const QStringList& args : forms) {
        SCOPED_TRACE(args.join(' ').toStdString());
        StartSaver(path, args);
        const QString preview = FindWindow({"--name", "^Preview$"});
        ASSERT_FALSE(preview.isEmpty());
        EXPECT_EQ(WaitForSize(preview, QSize(400, 300)), QSize(400, 300));

        // Pictures appear inside the host only (host at 50,60; 400x300).
        const std::vector<std::string> seen = WatchPictures(QRect(50, 60, 400, 300), 8000, 25000);
        ASSERT_GE(seen.size(), 2u);
        Screenshot shot;
        ASSERT_TRUE(Shoot(shot));
        EXPECT_EQ(Dominant(shot, QRect(600, 500, 300, 200), 1000), "") << "drawn outside the host";

        Tool("xdotool", {"windowsize", hostId, "300", "200"});
        EXPECT_EQ(WaitForSize(preview, QSize(300, 200)), QSize(300, 200));
        Tool("xdotool", {"windowsize", hostId, "400", "300"});

        saver.terminate();  // SIGTERM, as the desktop's screen saver daemon sends
        ASSERT_TRUE(EndsWithin(3000));
        EXPECT_EQ(saver.exitCode(), 0);
    }
}

TEST_F(PreviewOnXvfb, ThePreviewEndsWhenItsHostGoesAway) {
    const std::string path = MakeSaver();
    StartSaver(path, {"/p", hostId});
    ASSERT_FALSE(FindWindow({"--name", "^Preview$"}).isEmpty());
    host.kill();
    host.waitForFinished();
    ASSERT_TRUE(EndsWithin(5000));
    EXPECT_EQ(saver.exitCode(), 0);
}

// Three pictures of the screen's shape, fitted to the screen, in order, with
// transitions of 2 s and a delay of 1 s: every change after the first is watched
// for screenshots that show the old and the new picture at once.
class TransitionsOnXvfb : public PreviewOnXvfb {
  protected:
    const std::vector<Colour> colours{kPictureColours[0], kPictureColours[1], kPictureColours[2]};

    std::string MakeThreePictureSaver() {
        SaverBuilder b;
        for (const Colour& c : colours)
            b.AddFile(MakeJpeg(c));
        b.settings().PictureResize = 1;  // fit to the screen
        b.settings().PictureShuffle = 0;
        b.settings().PictureRandomPosition = 0;
        b.settings().PictureTransitionTime = 2;
        b.settings().PictureDelay = 1;
        const std::string path = dir.File("Three.scr");
        EXPECT_EQ(b.Write(path), ArcOk);
        return path;
    }

    // Changes 2, 3 and 4 are watched. One of them may legitimately come with the
    // instant effect (one time in 63), so two of the three must each be seen in
    // several screenshots between their pictures.
    void ExpectChangesDrawn(const QRect& area) {
        const ChangesSeen seen = WatchChanges(area, colours, 4, 30000);
        ASSERT_EQ(seen.completed, 4) << "the show did not get through its pictures";
        int drawn = 0;
        std::string counts;
        for (int m : seen.mixed) {
            drawn += m >= 2 ? 1 : 0;
            counts += std::to_string(m) + " ";
        }
        EXPECT_GE(drawn, 2) << "screenshots between the pictures of changes 2, 3, 4: " << counts;
        saver.terminate();
        EXPECT_TRUE(EndsWithin(3000));
    }
};

TEST_F(TransitionsOnXvfb, TheFullScreenShowDrawsEveryChange) {
    StartSaver(MakeThreePictureSaver(), {"/s"});
    ASSERT_FALSE(FindWindow({"--pid", QString::number(saver.processId())}).isEmpty());
    ExpectChangesDrawn(QRect(0, 0, 1024, 768));
}

TEST_F(TransitionsOnXvfb, TheTestRunDrawsEveryChange) {
    StartSaver(MakeThreePictureSaver(), {"/t"});
    ASSERT_FALSE(FindWindow({"--pid", QString::number(saver.processId())}).isEmpty());
    ExpectChangesDrawn(QRect(0, 0, 1024, 768));
}

TEST_F(TransitionsOnXvfb, ThePreviewDrawsEveryChange) {
    StartSaver(MakeThreePictureSaver(), {"/p", hostId});
    ASSERT_FALSE(FindWindow({"--name", "^Preview$"}).isEmpty());
    ExpectChangesDrawn(QRect(50, 60, 400, 300));
}

}  // namespace
}  // namespace glowmere::e2e
