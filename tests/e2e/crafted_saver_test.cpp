// Saver files crafted the way a hostile or careless author could make them, each
// played full screen on a private X server as a new user would: it must play or
// end cleanly, stay within a memory limit the test sets, and end on SIGTERM. The
// sanitized build runs the same table.
#include <gif_lib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <climits>
#include <fstream>
#include <functional>

#include "tests/e2e/show_on_xvfb.h"
#include "tests/support/process_stats.h"

namespace glowmere::e2e {
namespace {

// The memory a show may take. The plain build limits the child's address space
// (a show of 1024 x 768 maps about 400 MB); the sanitizers reserve terabytes of
// address space, so there the sanitizer's own resident-memory limit stands in.
constexpr rlim_t kAddressSpaceLimit = rlim_t{1536} << 20;
#ifdef GLOWMERE_SANITIZED
constexpr long kResidentLimitKb = 1800L << 10;
#else
constexpr long kResidentLimitKb = 800L << 10;
#endif

// What the test looks at while the saver plays.
enum class Watch {
    Plays,              // the window is up and the process lives
    PicturesChange,     // the show moves from its first picture to its second
    PictureStays,       // the first picture stays for many seconds
    BackgroundAndText,  // the background colour and the footer come up, the CPU rests
    KeyDuringLoad,      // a key during a long load takes the window away and ends the program
};

class CraftedSaver;

struct CraftedCase {
    const char* name;
    Watch watch;
    // Fills the saver; `fixture` makes pictures.
    std::function<void(CraftedSaver& fixture, SaverBuilder& b)> build;
};

void PrintTo(const CraftedCase& c, std::ostream* os) {
    *os << c.name;
}

int WriteToFile(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::ofstream*>(gif->UserData);
    out->write(reinterpret_cast<const char*>(data), n);
    return out->good() ? n : 0;
}

class CraftedSaver : public ShowOnXvfb, public ::testing::WithParamInterface<CraftedCase> {
  public:
    // An animated GIF of `frames` solid frames of w x h in a logical screen of
    // screenW x screenH, written frame by frame.
    std::string MakeGif(const std::string& name, int screenW, int screenH, int w, int h,
                        int frames) {
        const std::string path = dir.File(name);
        std::ofstream out(path, std::ios::binary);
        int error = 0;
        GifFileType* gif = EGifOpen(&out, WriteToFile, &error);
        if (!gif)
            return path;
        EGifSetGifVersion(gif, true);
        GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        ColorMapObject* map = GifMakeMapObject(4, colors);
        EGifPutScreenDesc(gif, screenW, screenH, 2, 0, map);
        std::vector<GifPixelType> line(static_cast<size_t>(w));
        for (int f = 0; f < frames; ++f) {
            GraphicsControlBlock gcb{};
            gcb.DelayTime = 5;
            gcb.TransparentColor = NO_TRANSPARENT_COLOR;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
            EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
            std::fill(line.begin(), line.end(), static_cast<GifPixelType>(1 + f % 3));
            for (int y = 0; y < h; ++y)
                EGifPutLine(gif, line.data(), w);
        }
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        return path;
    }

    // A small baseline JPEG whose frame header claims 10000 x 10000, cut before its
    // end: the decoder learns only at the end of the data that it cannot finish.
    std::string MakeTruncatedHugeJpeg() {
        const std::string small = MakeJpeg({"small", 200, 40, 40}, "16x16");
        std::string bytes = testing::ReadFileBytes(small);
        const size_t sof = bytes.find("\xFF\xC0", 2);
        EXPECT_NE(sof, std::string::npos);
        if (sof == std::string::npos)
            return small;
        // Marker, length (2), precision (1), height (2), width (2).
        const char dims[] = {'\x27', '\x10', '\x27', '\x10'};  // 10000, 10000
        bytes.replace(sof + 5, 4, dims, 4);
        const size_t eoi = bytes.rfind("\xFF\xD9");
        if (eoi != std::string::npos)
            bytes.resize(eoi);
        const std::string path = dir.File("huge.jpg");
        EXPECT_TRUE(testing::WriteFileBytes(path, bytes));
        return path;
    }

    std::string Picture(int colour) { return MakeJpeg(kPictureColours[colour], "1024x768"); }

  protected:
    void StartLimited(const std::string& path) {
#ifdef GLOWMERE_SANITIZED
        const QString asan = env.value("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") +
                                       QString("hard_rss_limit_mb=%1").arg(kResidentLimitKb >> 10));
        StartSaver(path, {"/s"});
#else
        StartSaver(path, {"/s"}, [] {
            const rlimit limit{kAddressSpaceLimit, kAddressSpaceLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        });
#endif
    }
};

TEST_P(CraftedSaver, PlaysOrEndsCleanlyWithinItsMemoryAndEndsOnSigterm) {
    const CraftedCase& c = GetParam();

    SaverBuilder b;
    b.settings().PictureResize = 1;
    b.settings().PictureShuffle = 0;
    b.settings().PictureRandomPosition = 0;
    b.settings().PictureTransitionTime = 1;
    b.settings().PictureDelay = 1;
    c.build(*this, b);
    const std::string path = dir.File("Crafted.scr");
    ASSERT_EQ(b.Write(path), ArcOk);

    StartLimited(path);
    const QString window = FindWindow({"--pid", QString::number(saver.processId())});
    ASSERT_FALSE(window.isEmpty()) << "no window";
    const qint64 pid = saver.processId();
    const QRect screen(0, 0, 1024, 768);

    switch (c.watch) {
        case Watch::Plays:
            QThread::msleep(3000);
            break;
        case Watch::PicturesChange: {
            const std::vector<std::string> seen = WatchPictures(screen, 200000, kShowLimitMs);
            EXPECT_GE(seen.size(), 2u) << "the show stood still";
            break;
        }
        case Watch::PictureStays: {
            // Once the first picture is there, for 8 s only it is seen: it stays for
            // its (very long) delay instead of giving way on the next tick.
            const std::vector<std::string> first = WatchPictures(screen, 600000, kShowLimitMs, 1);
            ASSERT_FALSE(first.empty()) << "the first picture never came";
            const std::vector<std::string> seen = WatchPictures(screen, 600000, 8000);
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.front(), first.front());
            EXPECT_EQ(seen.size(), 1u) << "the picture changed to " << seen.back();
            break;
        }
        case Watch::BackgroundAndText: {
            // The background show comes up in its start colour with the footer,
            // and the picture that cannot be read is not read again and again.
            bool background = false, footer = false;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < kShowLimitMs && !(background && footer)) {
                Screenshot shot;
                if (Shoot(shot)) {
                    background = background || Dominant(shot, screen, 600000) == "blue";
                    for (int x = 0; x < 1024 && !footer; x += 2) {
                        for (int y = 700; y < 768 && !footer; ++y)
                            footer = Near(shot.At(x, y), kPictureColours[3]);
                    }
                }
                QThread::msleep(200);
            }
            EXPECT_TRUE(background) << "the background never came";
            EXPECT_TRUE(footer) << "the footer never came";
            // Reading the picture again would take a core; the resting show takes a
            // small share of one, and a busy machine only gives it less.
            const long before = testing::ProcessCpuMs(static_cast<pid_t>(pid));
            QThread::msleep(2000);
            const long used = testing::ProcessCpuMs(static_cast<pid_t>(pid)) - before;
            EXPECT_LT(used, 800) << "ms of CPU in 2 s: the picture is read again and again";
            break;
        }
        case Watch::KeyDuringLoad: {
            // The large animation, the show's first picture, is being loaded once the
            // program grows: nothing else it does by then takes megabytes (each frame
            // of the animation takes two).
            const long startKb = testing::ProcessStatusKb(static_cast<pid_t>(pid), "VmRSS");
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < kShowLimitMs &&
                   testing::ProcessStatusKb(static_cast<pid_t>(pid), "VmRSS") <
                       startKb + (16 << 10))
                QThread::msleep(20);
            ASSERT_TRUE(PressKey(window));
            // How soon the window goes and the program ends is measured by
            // bench/show_key_bench; here, that they do.
            bool gone = false;
            t.start();
            while (!gone && t.elapsed() < kEndLimitMs) {
                const ToolResult r =
                    Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)});
                gone = r.finished && r.out.trimmed().isEmpty();
            }
            EXPECT_TRUE(gone) << "the window stayed after the key";
            ASSERT_TRUE(EndsWithin()) << "the program did not end after the key";
            EXPECT_EQ(saver.exitCode(), 0);
            return;
        }
    }

    ASSERT_EQ(saver.state(), QProcess::Running) << "the saver ended by itself";
    const long resident = testing::ProcessStatusKb(static_cast<pid_t>(pid), "VmHWM");
    EXPECT_GT(resident, 0);
    EXPECT_LT(resident, kResidentLimitKb) << "kB at the peak";

    saver.terminate();
    ASSERT_TRUE(EndsWithin()) << "still running long after SIGTERM";
    EXPECT_EQ(saver.exitCode(), 0);
}

TextParams Text(int kind, int duration, int orientation = 0, int height = -24) {
    TextParams p;
    p.Kind = kind;
    p.Duration = duration;
    p.Orientation = orientation;
    p.Height = height;
    return p;
}

const CraftedCase kCases[] = {
    {"IntMinTextHeightAndOrientation", Watch::PicturesChange,
     [](CraftedSaver& f, SaverBuilder& b) {
         b.AddFile(f.Picture(0)).AddFile(f.Picture(1));
         b.AddText("Upside down", Text(0, 1000, INT_MIN, INT_MIN));
     }},
    {"IntMinFooterHeight", Watch::PicturesChange,
     [](CraftedSaver& f, SaverBuilder& b) {
         b.AddFile(f.Picture(0)).AddFile(f.Picture(1));
         b.strings()[FooterText] = "Footer";
         b.settings().FooterHeight = INT_MIN;
     }},
    {"TwentyThousandFlyingLetters", Watch::PicturesChange,
     [](CraftedSaver& f, SaverBuilder& b) {
         b.AddFile(f.Picture(0)).AddFile(f.Picture(1));
         b.AddText(std::string(20000, 'W'), Text(7, 1000));
     }},
    {"TenThousandRotatedCharacters", Watch::PicturesChange,
     [](CraftedSaver& f, SaverBuilder& b) {
         b.AddFile(f.Picture(0)).AddFile(f.Picture(1));
         b.AddText(std::string(10000, 'W'), Text(0, 1000, 450));
     }},
    {"GifScreenOf65535Squared", Watch::PicturesChange,
     [](CraftedSaver& f, SaverBuilder& b) {
         b.AddFile(f.MakeGif("wide.gif", 65535, 65535, 1, 1, 2)).AddFile(f.Picture(0));
         b.AddFile(f.Picture(1));
     }},
    {"GifScreenOf20000Squared", Watch::PicturesChange,
     [](CraftedSaver& f, SaverBuilder& b) {
         b.AddFile(f.MakeGif("wide.gif", 20000, 20000, 1, 1, 2)).AddFile(f.Picture(0));
         b.AddFile(f.Picture(1));
     }},
    {"KeyDuringTheLoadOfALargeAnimationHidesTheWindowAndEndsTheProgram", Watch::KeyDuringLoad,
     [](CraftedSaver& f, SaverBuilder& b) {
         b.AddFile(f.MakeGif("big.gif", 1920, 1080, 1920, 1080, 100)).AddFile(f.Picture(0));
     }},
    {"TruncatedJpegOf10000Squared", Watch::BackgroundAndText,
     [](CraftedSaver& f, SaverBuilder& b) {
         b.AddFile(f.MakeTruncatedHugeJpeg());
         b.settings().PictureResize = 0;
         b.settings().PictureBgStartColor = 0xFF0000;  // blue, as 0x00BBGGRR
         b.AddText("Still here", Text(0, 1500));
         b.strings()[FooterText] = "The footer";
         b.settings().FooterColor = 0x00FFFF;  // yellow
     }},
    {"DelayBeyondTheClock", Watch::PictureStays,
     [](CraftedSaver& f, SaverBuilder& b) {
         b.AddFile(f.Picture(0)).AddFile(f.Picture(1));
         b.settings().PictureDelay = 3'000'000;
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, CraftedSaver, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CraftedCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace glowmere::e2e
