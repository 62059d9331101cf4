// Real saver files played on a private X server (Xvfb): the full-screen show and the
// preview inside another program's window, seen through screenshots, ended by a key,
// by SIGTERM and by the host window going away.
#include <QProcess>
#include <QRect>
#include <QSize>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/show_on_xvfb.h"

namespace glowmere::e2e {
namespace {

TEST_F(ShowOnXvfb, TheFullScreenShowChangesPicturesAndAKeyEndsIt) {
    const std::string path = MakeSaver();
    StartSaver(path, {"/s"});
    const QString window = FindWindow({"--pid", QString::number(saver.processId())});
    ASSERT_FALSE(window.isEmpty());

    const std::vector<std::string> seen =
        WatchPictures(QRect(0, 0, 1024, 768), 20000, kShowLimitMs);
    ASSERT_GE(seen.size(), 2u) << "the show did not move on from " << (seen.empty() ? "" : seen[0]);
    EXPECT_NE(seen[0], seen[1]);

    // How soon the key ends it is measured by bench/show_key_bench.
    ASSERT_TRUE(PressKey(window));
    ASSERT_TRUE(EndsWithin()) << "a key did not end the show";
    EXPECT_EQ(saver.exitCode(), 0);
}

// Where the session names no bus, the show starts none: the bus library would
// run dbus-launch from PATH, which leaves a bus daemon behind for the display. A
// stand-in on PATH notes whether it was run.
TEST_F(ShowOnXvfb, AShowInASessionWithoutABusStartsNoBusDaemon) {
    const std::string path = MakeSaver();
    const std::string tools = dir.File("tools");
    const std::string ran = dir.File("dbus-launch-ran");
    ASSERT_EQ(::mkdir(tools.c_str(), 0700), 0);
    {
        std::ofstream script(tools + "/dbus-launch");
        script << "#!/bin/sh\ntouch '" << ran << "'\nexit 1\n";
    }
    ASSERT_EQ(::chmod((tools + "/dbus-launch").c_str(), 0700), 0);
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("PATH", QString::fromStdString(tools) + ":" + env.value("PATH"));
    StartSaver(path, {"/s"});
    ASSERT_FALSE(FindWindow({"--pid", QString::number(saver.processId())}).isEmpty());
    // Qt has asked for its bus long before the show's second picture.
    ASSERT_GE(WatchPictures(QRect(0, 0, 1024, 768), 20000, kShowLimitMs).size(), 2u);
    saver.terminate();
    ASSERT_TRUE(EndsWithin());
    EXPECT_EQ(saver.exitCode(), 0);
    EXPECT_NE(::access(ran.c_str(), F_OK), 0) << "the show ran dbus-launch";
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
        const std::vector<std::string> seen =
            WatchPictures(QRect(50, 60, 400, 300), 8000, kShowLimitMs);
        ASSERT_GE(seen.size(), 2u);
        Screenshot shot;
        ASSERT_TRUE(Shoot(shot));
        EXPECT_EQ(Dominant(shot, QRect(600, 500, 300, 200), 1000), "") << "drawn outside the host";

        Tool("xdotool", {"windowsize", hostId, "300", "200"});
        EXPECT_EQ(WaitForSize(preview, QSize(300, 200)), QSize(300, 200));
        Tool("xdotool", {"windowsize", hostId, "400", "300"});

        saver.terminate();  // SIGTERM, as the desktop's screen saver daemon sends
        ASSERT_TRUE(EndsWithin());
        EXPECT_EQ(saver.exitCode(), 0);
    }
}

TEST_F(PreviewOnXvfb, ThePreviewEndsWhenItsHostGoesAway) {
    const std::string path = MakeSaver();
    StartSaver(path, {"/p", hostId});
    ASSERT_FALSE(FindWindow({"--name", "^Preview$"}).isEmpty());
    host.kill();
    host.waitForFinished();
    ASSERT_TRUE(EndsWithin());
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

    // The show gets round to its first picture again (change 4), and two changes
    // after the first are each seen in several screenshots between their pictures.
    // A change may legitimately come with the instant effect (one time in 63), and a
    // busy machine may take few screenshots of one, so the watch goes on over later
    // changes until two were seen drawn.
    void ExpectChangesDrawn(const QRect& area) {
        const ChangesSeen seen = WatchChanges(area, colours, 4, 2, kShowLimitMs);
        ASSERT_GE(seen.completed, 4) << "the show did not get through its pictures";
        std::string counts;
        for (int m : seen.mixed)
            counts += std::to_string(m) + " ";
        EXPECT_GE(seen.Drawn(), 2)
            << "screenshots between the pictures of changes 2, 3 ...: " << counts;
        saver.terminate();
        EXPECT_TRUE(EndsWithin());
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
