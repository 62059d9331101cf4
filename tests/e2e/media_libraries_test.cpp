// The media libraries are loaded when a show first plays a sound or a movie: a
// saver of pictures, a text and a Flash item never maps libmpv, libfluidsynth or
// FFmpeg's libraries, and a saver with music maps libmpv once its track plays.
#include <QElapsedTimer>
#include <QThread>
#include <fstream>
#include <string>

#include "runtime/graphics/geometry.h"
#include "tests/e2e/show_on_xvfb.h"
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

}  // namespace
}  // namespace glowmere::e2e
