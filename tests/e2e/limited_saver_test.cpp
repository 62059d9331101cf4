// A saver of a picture, a movie and a WAV started again and again under the memory
// limits of `ulimit -v 800000` and `ulimit -v 600000`, where threads and memory may
// be refused anywhere: no thread that cannot start ends it, the media player library
// starts only where it finds room (the program keeps the C library's per-thread
// arenas few) and its item fails otherwise, every run asked to stop ends with code
// 0, and the private folders of savers that ended by force are gone once a later
// saver has started.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <string>
#include <vector>

#include "tests/e2e/show_on_xvfb.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere::e2e {
namespace {

struct Limit {
    const char* name;
    rlim_t kilobytes;  // as ulimit -v takes it
    int runs;
};

class LimitedSaver : public ShowOnXvfb, public ::testing::WithParamInterface<Limit> {
  protected:
    void SetUp() override {
#ifdef GLOWMERE_SANITIZED
        GTEST_SKIP() << "the sanitizers reserve far more address space than the limit";
#endif
        ShowOnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!testing::RunQuietly({"ffmpeg", "-version"}))
            GTEST_SKIP() << "no ffmpeg";
    }

    std::string MakeSaver() {
        const std::string clip = dir.File("clip.avi");
        const std::string tone = dir.File("tone.wav");
        testing::ClipSpec wave;
        wave.seconds = 10;
        wave.width = 0;
        wave.audioCodec = "pcm_s16le";
        if (!testing::MakeClip(clip, testing::ClipSpec{}) || !testing::MakeClip(tone, wave))
            return "";
        SaverBuilder b;
        b.AddFile(MakeJpeg(kPictureColours[0]));
        b.AddFile(clip);
        b.AddFileAs(tone, "tone.wav");
        b.settings().PictureDelay = 1;
        b.settings().PictureTransitionTime = 1;
        b.settings().MovieDelay = 1;
        b.settings().MovieTransitionTime = 1;
        b.settings().MusicPause = 1;
        const std::string path = dir.File("Limited.scr");
        EXPECT_EQ(b.Write(path), ArcOk);
        return path;
    }

    // Until the saver has copied its track (the music then opens it at once), or
    // has ended.
    bool WaitForTrackCopy(QProcess& p, int limitMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs && p.state() == QProcess::Running) {
            for (const std::string& folder : TempFolders()) {
                if (testing::FileExists(folder + "/ssq0D.wav"))
                    return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    void Start(QProcess& p, const std::string& path, const std::string& errors, bool limited) {
        if (limited) {
            const rlim_t bytes = GetParam().kilobytes << 10;
            p.setChildProcessModifier([bytes] {
                const rlimit limit{bytes, bytes};
                ::setrlimit(RLIMIT_AS, &limit);
            });
        }
        p.setProcessEnvironment(env);
        p.setStandardErrorFile(QString::fromStdString(errors));
        p.start(QString::fromStdString(path), {"/s"});
    }
};

TEST_P(LimitedSaver, NeverAbortsAndLeavesNoFolderOnceALaterSaverStarted) {
    const int kRuns = GetParam().runs;
    const std::string path = MakeSaver();
    ASSERT_FALSE(path.empty()) << "ffmpeg cannot make the clips";

    int played = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string errors = dir.File("errors-" + std::to_string(run) + ".txt");
        QProcess p;
        Start(p, path, errors, true);
        ASSERT_TRUE(p.waitForStarted());
        // Long enough for the movie and the music to have been opened, or refused.
        if (WaitForTrackCopy(p, 15000)) {
            ++played;
            QThread::msleep(1500);
        }
        // The last run ends by force, as a crash would, and leaves its folder.
        const bool killed = run == kRuns - 1 && p.state() == QProcess::Running;
        if (killed) {
            p.kill();
        } else {
            p.terminate();
        }
        ASSERT_TRUE(p.waitForFinished(10000)) << "still running 10 s after SIGTERM";
        if (!killed) {
            // No signal ended it, inside the media library or elsewhere.
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << testing::ReadFileBytes(errors);
            EXPECT_EQ(p.exitCode(), 0);
        }
        // What ends the program from our code under such a limit is an exception
        // nobody catches (a thread that could not start among them), and the program
        // says so.
        const std::string said = testing::ReadFileBytes(errors);
        EXPECT_EQ(said.find("exception nobody caught"), std::string::npos) << said;
        EXPECT_EQ(said.find("terminate called"), std::string::npos) << said;
    }
    // The limit leaves the saver room to get to its music.
    EXPECT_GE(played, 1);

    // A later saver, without the limit, clears away what the others left.
    ASSERT_FALSE(TempFolders().empty()) << "no saver left a folder to clear";
    Start(saver, path, dir.File("errors-later.txt"), false);
    ASSERT_TRUE(saver.waitForStarted());
    const std::string own = "pid=" + std::to_string(saver.processId()) + "\n";
    auto othersLeft = [&] {
        int n = 0;
        for (const std::string& folder : TempFolders())
            n += testing::ReadFileBytes(folder + "/owner").rfind(own, 0) == 0 ? 0 : 1;
        return n;
    };
    QElapsedTimer t;
    t.start();
    while (othersLeft() > 0 && t.elapsed() < 10000 && saver.state() == QProcess::Running)
        QThread::msleep(50);
    EXPECT_EQ(othersLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(AddressSpace, LimitedSaver,
                         ::testing::Values(Limit{"Kb800000", 800000, 20},
                                           Limit{"Kb600000", 600000, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glowmere::e2e
