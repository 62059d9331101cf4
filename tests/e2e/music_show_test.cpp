// A saver of music alone (a background show with music, a text and a footer) on a
// private X server, sound going nowhere: it plays its track from the private
// temporary folder, shows its text, closes on the input its exit condition names
// and on SIGTERM, and leaves no temporary folder behind.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <climits>
#include <string>
#include <vector>

#include "tests/e2e/show_on_xvfb.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere::e2e {
namespace {

class MusicShowOnXvfb : public ShowOnXvfb {
  protected:
    // Ten seconds of tone, one text in white on a dark blue background, a footer.
    std::string MakeMusicSaver() {
        const std::string tone = dir.File("tone.wav");
        testing::ClipSpec wave;
        wave.seconds = 10;
        wave.width = 0;
        wave.audioCodec = "pcm_s16le";
        if (!testing::MakeClip(tone, wave))
            return "";
        SaverBuilder b;
        b.AddFileAs(tone, "tone.wav");
        TextParams text;
        text.Kind = 0;
        text.Height = -80;
        text.Duration = 3000;
        b.AddText("Music only", text);
        b.strings()[SaverName] = "Music";
        b.strings()[FooterText] = "Listen";
        b.settings().PictureBgStartColor = 0x400000;
        b.settings().ExitCondition = ExitMouseMove;
        const std::string path = dir.File("Music.scr");
        EXPECT_EQ(b.Write(path), ArcOk);
        return path;
    }

    // Whether the saver holds `path` open (its player reads it).
    bool SaverHasOpen(const std::string& path) {
        const std::string fds = "/proc/" + std::to_string(saver.processId()) + "/fd";
        bool found = false;
        if (DIR* d = ::opendir(fds.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                char target[PATH_MAX];
                const std::string link = fds + "/" + e->d_name;
                const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
                if (n > 0 && std::string(target, static_cast<size_t>(n)) == path)
                    found = true;
            }
            ::closedir(d);
        }
        return found;
    }

    // Waits until the track's copy is in the private folder and the player has it
    // open; the copy's path, or "".
    std::string WaitForPlayingTrack(int limitMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs && saver.state() == QProcess::Running) {
            for (const std::string& folder : TempFolders()) {
                const std::string copy = folder + "/ssq0D.wav";
                if (testing::FileExists(copy) && SaverHasOpen(copy))
                    return copy;
            }
            QThread::msleep(50);
        }
        return "";
    }

    // Screenshots until the white text covers part of the screen.
    bool WaitForText(int limitMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs && saver.state() == QProcess::Running) {
            Screenshot shot;
            if (Shoot(shot)) {
                int white = 0;
                for (const auto& px : shot.pixels)
                    white += px[0] > 200 && px[1] > 200 && px[2] > 200;
                if (white > 500)
                    return true;
            }
            QThread::msleep(200);
        }
        return false;
    }
};

TEST_F(MusicShowOnXvfb, MusicAlonePlaysShowsItsTextAndClosesOnTheMouse) {
    const std::string path = MakeMusicSaver();
    ASSERT_FALSE(path.empty()) << "ffmpeg cannot make the tone";
    StartSaver(path, {"/s"});
    const QString window = FindWindow({"--pid", QString::number(saver.processId())});
    ASSERT_FALSE(window.isEmpty());

    const std::string copy = WaitForPlayingTrack(kShowLimitMs);
    ASSERT_FALSE(copy.empty()) << "the track never played from the private folder";
    struct stat folder {};
    ASSERT_EQ(::stat(copy.substr(0, copy.rfind('/')).c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_TRUE(WaitForText(kShowLimitMs)) << "the text never appeared";

    // Only a mouse move ends this show: a key does not.
    ASSERT_TRUE(PressKey(window));
    EXPECT_FALSE(saver.waitForFinished(1000)) << "a key ended a show that closes on the mouse";
    Tool("xdotool", {"mousemove", "100", "100"});
    Tool("xdotool", {"mousemove", "400", "300"});
    ASSERT_TRUE(EndsWithin()) << "a mouse move did not end the show";
    EXPECT_EQ(saver.exitCode(), 0);
    EXPECT_TRUE(TempFolders().empty());
}

TEST_F(MusicShowOnXvfb, SigtermWhileMusicPlaysLeavesNoTemporaryFolder) {
    const std::string path = MakeMusicSaver();
    ASSERT_FALSE(path.empty()) << "ffmpeg cannot make the tone";
    StartSaver(path, {"/s"});
    ASSERT_FALSE(WaitForPlayingTrack(kShowLimitMs).empty());
    ASSERT_EQ(TempFolders().size(), 1u);

    saver.terminate();
    ASSERT_TRUE(EndsWithin());
    EXPECT_EQ(saver.exitCode(), 0);
    EXPECT_TRUE(TempFolders().empty()) << "the private folder outlived the saver";
}

}  // namespace
}  // namespace glowmere::e2e
