// The media libraries are loaded when a show first plays a sound or a movie: a
// saver of pictures, a text and a Flash item never maps libmpv, libfluidsynth or
// FFmpeg's libraries, and a saver with music maps libmpv once its track plays. A
// library that cannot be used (empty, or cut short by a full disk) costs the show
// its music and movies, and the saver says why on its standard error.
#include <dlfcn.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/graphics/geometry.h"
#include "tests/e2e/show_on_xvfb.h"
#include "tests/support/process_stats.h"
#include "tests/unit/platform/flash/swf_fixtures.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere::e2e {
namespace {

// The media libraries the process maps now, one line of its maps each.
std::string MappedMediaLibraries(qint64 pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string found, line;
    while (std::getline(maps, line)) {
        const size_t slash = line.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string name = line.substr(slash + 1);
        for (const char* media : {"libmpv", "libfluidsynth", "libav"}) {
            if (name.rfind(media, 0) == 0 && found.find(name) == std::string::npos)
                found += name + "\n";
        }
    }
    return found;
}

bool Covers(const Screenshot& shot, const Colour& colour) {
    return ShareOf(shot, colour, 16) >= 0.9;
}

class MediaLibrariesOnXvfb : public ShowOnXvfb {};

TEST_F(MediaLibrariesOnXvfb, AShowOfPicturesTextAndFlashMapsNoMediaLibrary) {
    const Colour& red = kPictureColours[0];
    const Colour& blue = kPictureColours[2];
    SaverBuilder b;
    b.AddFile(MakeJpeg(red));
    swf_fixtures::SwfSpec shape;
    shape.frames = 12;
    shape.rate88 = 12 * 256;
    b.AddBlob("clip.swf", swf_fixtures::MakeSwf(shape));
    TextParams text;
    text.Duration = 500;
    b.AddText("Words", text);
    b.strings()[FooterText] = "Footer $$TIME";
    SaverSettings& s = b.settings();
    s.PictureResize = 4;
    s.PictureDelay = 1;
    s.PictureTransitionTime = 1;
    s.FlashDelay = 0;
    s.FlashTransitionTime = 1;
    s.FlashBgStartColor = static_cast<int32_t>(RGB(blue.r, blue.g, blue.b));
    const std::string path = dir.File("Still.scr");
    ASSERT_EQ(b.Write(path), ArcOk);

    StartSaver(path, {"/s"});
    // Until the picture and the Flash item have both been on the screen.
    bool picture = false, flash = false;
    QElapsedTimer t;
    t.start();
    while (!(picture && flash) && t.elapsed() < kShowLimitMs &&
           saver.state() == QProcess::Running) {
        Screenshot shot;
        if (Shoot(shot)) {
            picture = picture || Covers(shot, red);
            flash = flash || Covers(shot, blue);
        }
        QThread::msleep(50);
    }
    ASSERT_TRUE(picture && flash) << "picture " << picture << ", Flash " << flash;
    EXPECT_EQ(MappedMediaLibraries(saver.processId()), "");

    saver.terminate();
    EXPECT_TRUE(EndsWithin());
    EXPECT_EQ(saver.exitCode(), 0);
}

TEST_F(MediaLibrariesOnXvfb, MusicLoadsTheMediaPlayerLibraryWhenItsTrackPlays) {
    const std::string tone = dir.File("tone.wav");
    testing::ClipSpec wave;
    wave.seconds = 10;
    wave.width = 0;
    wave.audioCodec = "pcm_s16le";
    ASSERT_TRUE(testing::MakeClip(tone, wave)) << "ffmpeg cannot make the track";
    SaverBuilder b;
    b.AddFile(MakeJpeg(kPictureColours[0]));
    b.AddFileAs(tone, "tone.wav");
    b.settings().PictureDelay = 1;
    b.settings().PictureTransitionTime = 1;
    const std::string path = dir.File("Music.scr");
    ASSERT_EQ(b.Write(path), ArcOk);

    StartSaver(path, {"/s"});
    QElapsedTimer t;
    t.start();
    std::string mapped;
    while (mapped.find("libmpv") == std::string::npos && t.elapsed() < kShowLimitMs &&
           saver.state() == QProcess::Running) {
        mapped = MappedMediaLibraries(saver.processId());
        QThread::msleep(100);
    }
    EXPECT_NE(mapped.find("libmpv"), std::string::npos) << "the music never loaded libmpv";

    saver.terminate();
    EXPECT_TRUE(EndsWithin());
    EXPECT_EQ(saver.exitCode(), 0);
}

// The lines of `text` that begin with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The loader finds the media player library first in LD_LIBRARY_PATH, where each
// case puts a copy that cannot be used: the show plays its pictures on without its
// movie and its track, says once for each on its standard error why it skipped
// it, however often it comes round to them, and ends with 0 when asked to.
TEST_F(MediaLibrariesOnXvfb, AnUnusableMediaLibrarySkipsItsItemsAndTheSaverSaysWhyOnce) {
    const std::string installed = testing::LoadedLibraryFile("libmpv.so.2");
    ASSERT_FALSE(installed.empty()) << dlerror();
    const std::string whole = testing::ReadFileBytes(installed);
    ASSERT_GT(whole.size(), 4096u);
    SaverBuilder b;
    b.AddFile(MakeJpeg(kPictureColours[0]));
    b.AddFile(MakeJpeg(kPictureColours[2]));
    // The library is refused before a file is looked at: any bytes will do.
    b.AddBlob("clip.avi", "movie bytes");
    b.AddBlob("tone.wav", "track bytes");
    SaverSettings& s = b.settings();
    s.PictureResize = 1;
    s.PictureShuffle = 0;
    s.PictureDelay = 1;
    s.PictureTransitionTime = 1;
    s.MovieDelay = 0;
    s.MusicPause = 0;
    const std::string path = dir.File("Skipping.scr");
    ASSERT_EQ(b.Write(path), ArcOk);

    const struct Case {
        const char* what;
        std::string library;
        const char* loaderSays;  // after the copy's path
    } cases[] = {
        {"empty", "", ": file too short"},
        {"cut short", whole.substr(0, whole.size() / 2),
         " is damaged (shorter than its headers say)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.File(std::string("lib-") + c.what);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string copy = folder + "/libmpv.so.2";
        ASSERT_TRUE(testing::WriteFileBytes(copy, c.library));
        const std::string errors = dir.File(std::string("errors-") + c.what + ".txt");
        QProcessEnvironment withCopy = env;
        withCopy.insert("LD_LIBRARY_PATH", QString::fromStdString(folder));
        saver.setProcessEnvironment(withCopy);
        saver.setStandardErrorFile(QString::fromStdString(errors));
        saver.start(QString::fromStdString(path), {"/s"});
        ASSERT_TRUE(saver.waitForStarted());

        const std::string reason =
            "the media player library cannot be loaded: " + copy + c.loaderSays;
        const std::vector<std::string> expected = {"KESTRUN: skipped clip.avi: " + reason,
                                                   "KESTRUN: skipped tone.wav: " + reason};
        QElapsedTimer t;
        t.start();
        while (LinesStartingWith(testing::ReadFileBytes(errors), "KESTRUN: skipped ").size() < 2 &&
               t.elapsed() < kShowLimitMs && saver.state() == QProcess::Running)
            QThread::msleep(100);
        // The pictures go on meanwhile, round and round, and the show comes back to
        // the movie and the track.
        const std::vector<std::string> seen =
            WatchPictures(QRect(0, 0, 1024, 768), 200000, kShowLimitMs, 4);
        EXPECT_EQ(seen.size(), 4u);

        saver.terminate();
        EXPECT_TRUE(EndsWithin());
        EXPECT_EQ(saver.exitCode(), 0);
        const std::string said = testing::ReadFileBytes(errors);
        EXPECT_EQ(LinesStartingWith(said, "KESTRUN: "), expected) << said;
    }
}

}  // namespace
}  // namespace glowmere::e2e
