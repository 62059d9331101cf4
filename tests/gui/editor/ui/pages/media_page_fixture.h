// For the tests of the sound and movies pages: the players a test chooses (the
// system's, or ones on a clock of the test's), clips made once with ffmpeg, and a
// page shown the way the main window shows it.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/editor_state.h"
#include "editor/document/kwel_doc.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/ui/pages/page_host.h"
#include "tests/doubles/media/fake_media_device.h"
#include "platform/media/media_device.h"
#include "runtime/base/show_clock.h"
#include "tests/gui/editor/ui/editor_fixture.h"
#include "tests/gui/editor/ui/pages/lone_page_host.h"
#include "tests/support/poll_until.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere::testing {

// Clips of the sizes the tests need, made once for the whole test program.
struct MediaPageClips {
    TempDir dir;
    // A tone of 1.5 s, as WAV and as MP3.
    std::string wav, mp3;
    // Movies of 1 s: larger than the preview frame, smaller, and wider in shape.
    std::string big, small, wide;
    // Files no player opens.
    std::string junkSound, junkMovie;
    bool made = false;

    MediaPageClips() {
        wav = dir.File("tone.wav");
        mp3 = dir.File("tone.mp3");
        big = dir.File("big.avi");
        small = dir.File("small.avi");
        wide = dir.File("wide.avi");
        ClipSpec sound;
        sound.width = 0;
        sound.seconds = 1.5;
        ClipSpec wave = sound;
        wave.audioCodec = "pcm_s16le";
        auto movie = [](int w, int h) {
            ClipSpec shape;
            shape.width = w;
            shape.height = h;
            shape.seconds = 1.0;
            return shape;
        };
        made = MakeClip(wav, wave) && MakeClip(mp3, sound) && MakeClip(big, movie(640, 480)) &&
               MakeClip(small, movie(80, 60)) && MakeClip(wide, movie(400, 50));
        junkSound = dir.Write("junk.mp3", "this is no sound at all");
        junkMovie = dir.Write("junk.avi", "RIFF and nothing after it");
    }
};

inline const MediaPageClips& Clips() {
    static MediaPageClips clips;
    return clips;
}

// A short clip of one of the kinds the show plays ("clip.<extension>", one second of
// pattern and tone or of tone alone, MIDI a melody), made on first use; "" when ffmpeg
// could not make it.
inline std::string KindClip(const std::string& extension) {
    static std::map<std::string, std::string> made;
    auto it = made.find(extension);
    if (it != made.end())
        return it->second;
    const std::string name = "clip." + extension;
    std::string path;
    if (extension == "mid" || extension == "midi") {
        path = Clips().dir.Write(name, MelodyMidi());
    } else {
        ClipSpec clip = ClipSpecFor(extension);
        clip.seconds = 1.0;
        path = Clips().dir.File(name);
        if (!MakeClip(path, clip))
            path.clear();
    }
    return made[extension] = path;
}

inline std::vector<std::string> Lines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

// Lets events through until `done` or the hang limit has passed; whether `done` came.
inline bool WaitUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, kHangLimitMs);
}

// A page of type `Page` in a recording host.
template <typename Page>
class MediaPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EditorApplication();
        PrepareMediaLocale();
        ASSERT_TRUE(Clips().made) << "ffmpeg could not make the test clips";
    }
    void TearDown() override {
        page.reset();
        SetShowClock(nullptr);
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }

    // Plays through players of the test's instead of the system's: every file lasts
    // `lengthMs` on `clock` (a movie of `videoSize`, sound alone when empty).
    void UseHandPlayers(uint32_t lengthMs, MediaSize videoSize = {}) {
        FakeMediaScript clip;
        clip.lengthMs = lengthMs;
        clip.videoSize = videoSize;
        handMedia.SetDefaultScript(clip);
        host.media = &handMedia;
        SetShowClock(&clock);
    }

    // The page shown the way the main window shows it, after `load` has filled the
    // document.
    Page& Show(const std::function<void(CKwelDoc&)>& load) {
        load(host.Document());
        page = std::make_unique<Page>(host);
        page->LoadFromDocument(host.Document());
        page->m_bReload = 1;
        page->resize(640, 420);
        page->show();
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        host.active = page.get();
        page->CreatePageWindow();
        page->OnSetActive();
        QCoreApplication::processEvents();
        return *page;
    }
    // Puts the caret on `line` as a click would.
    void Click(int line) {
        QListWidget* list = page->List();
        const QRect r = list->visualItemRect(list->item(line));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QCoreApplication::processEvents();
    }

    ScriptedDialogService dialogs;
    LonePageHost host{dialogs};
    ManualClock clock{1000};
    FakeMediaFactory handMedia;
    std::unique_ptr<Page> page;
};

}  // namespace glowmere::testing
