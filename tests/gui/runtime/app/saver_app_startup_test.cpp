// Start-up of the runtime with real saver files: the mode reached, the error box of
// a damaged saver, the names taken from the show, and what exit puts back.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/system/font_smoothing.h"
#include "runtime/app/program_globals.h"
#include "runtime/app/saver_app.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"
#include "tests/support/saver_app_fakes.h"
#include "tests/support/saver_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::RecordingBoxes;
using testing::RecordingDispatch;
using testing::SaverBuilder;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFileBytes;

// Fixture giving each test a fresh temporary folder and one builder. The recording dispatch and
// boxes log what the app asks for instead of opening windows or message boxes.
class StartupTest : public ::testing::Test {
  protected:
    StartupTest() {
        // The stub is set before any Write. ASaverWithNothingToShowSaysSo sets the same stub on
        // its own builder, so that its saver differs from these only in holding nothing.
        builder.SetStub("KESTRUN");
        // One picture and one text. Later checks depend on this: texts.size() == 1 and
        // GetFileCount() == 1 after start-up.
        builder.AddBlob("a.jpg", "picture").AddText("Hello");
    }

    // Writes the saver under `name` and returns its path.
    std::string Saver(const std::string& name = "Holiday.scr") {
        // EXPECT rather than ASSERT, so a failed write is reported but the path is still returned
        // and the test goes on to fail at start-up.
        const std::string path = dir.File(name);
        EXPECT_EQ(builder.Write(path), ArcOk);
        return path;
    }

    std::unique_ptr<CSaverApp> App(std::vector<std::string> args, const std::string& path) {
        // Every app made here reports into the fixture's one dispatch and boxes. That is why the
        // loops reset them before each case, so calls from an earlier case do not carry over.
        return std::make_unique<CSaverApp>(std::move(args), path, dispatch, boxes);
    }

    TempDir dir;
    SaverBuilder builder;
    RecordingDispatch dispatch;
    RecordingBoxes boxes;
};

TEST_F(StartupTest, EachModeReachesItsWindowOrDialog) {
    const std::string path = Saver();
    ::unsetenv("XSCREENSAVER_WINDOW");
    // init is InitInstance's result, calls is what the dispatch was asked for, and parent is the
    // window number handed over. For example, "/c 321" gives parent 321, and no arguments behave
    // as "/c". "/uninstall" returns false but still dispatches. "/q" leaves RunNone here because
    // the saver is a .scr; only the .exe form installs quietly.
    const struct {
        std::vector<std::string> args;
        int mode;
        bool init;
        std::vector<std::string> calls;
        uint64_t parent;
    } cases[] = {
        {{"/c"}, RunConfigure, true, {"info"}, 0},
        {{}, RunConfigure, true, {"info"}, 0},
        {{"/c", "321"}, RunConfigure, true, {"info"}, 321},
        {{"/s"}, RunSaver, true, {"saver"}, 0},
        {{"/t"}, RunTest, true, {"saver"}, 0},
        {{"/p", "0"}, RunPreview, true, {"preview"}, 0},
        {{"/p", "8888"}, RunPreview, true, {"preview"}, 8888},
        {{"/a"}, RunChangePassword, true, {}, 0},
        {{"/uninstall"}, RunUninstall, false, {"uninstall"}, 0},
        {{"x"}, RunNone, false, {}, 0},
        {{"/q"}, RunNone, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        // Fresh record per case, so calls and parent come from this case only.
        dispatch = RecordingDispatch();
        auto app = App(c.args, path);
        EXPECT_EQ(app->InitInstance(), c.init);
        EXPECT_EQ(TheProgram.RunMode, c.mode);
        EXPECT_EQ(dispatch.calls, c.calls);
        EXPECT_EQ(dispatch.parent, c.parent);
        // The recording dispatch makes no window unless makeWindow is set, so no mode ends up with
        // a main window here.
        EXPECT_FALSE(app->HasMainWindow);
        EXPECT_TRUE(boxes.shown.empty());
        // ExitInstance returns 0 in every mode, including those whose InitInstance returned false.
        EXPECT_EQ(app->ExitInstance(), 0);
    }
}

// The desktop's screen saver names its window in XSCREENSAVER_WINDOW: "/s" draws the
// full show into it, a preview without a window of its own goes there; its settings'
// preview appends "--window-id", which puts the full show into that window instead.
TEST_F(StartupTest, TheDesktopsWindowTakesTheSaverAndThePreview) {
    const std::string path = Saver();
    ::setenv("XSCREENSAVER_WINDOW", "0x200007", 1);
    // desktopWindow is where the full show draws, and parent is where a preview draws.
    // "--window-id" after the mode overrides the environment for both modes, and "/t" ignores
    // both.
    const struct {
        std::vector<std::string> args;
        std::string call;
        uint64_t parent;
        uint64_t desktopWindow;
    } cases[] = {
        {{"/s"}, "saver", 0, 0x200007},
        {{"/p", "0"}, "preview", 0x200007, 0},
        {{"/s", "--window-id", "0x1a"}, "saver", 0, 0x1a},
        {{"/p", "--window-id", "0x1a"}, "preview", 0x1a, 0},
        {{"/t"}, "saver", 0, 0},  // the editor's test run has a window of its own
    };
    for (const auto& c : cases) {
        // Traces the mode and its first argument. The one-argument case "/t" traces only the mode.
        SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
        dispatch = RecordingDispatch();
        auto app = App(c.args, path);
        app->InitInstance();
        EXPECT_EQ(dispatch.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(dispatch.parent, c.parent);
        EXPECT_EQ(dispatch.desktopWindow, c.desktopWindow);
        app->ExitInstance();
    }
    // The installation's Run choice is the user's own start: a window of its own.
    dispatch = RecordingDispatch();
    // Action 1 installs, RunAfter 1 then starts the show, and SetAsDefault 0 leaves the desktop's
    // default alone.
    InstallDlgFields run;
    run.Action = 1;
    run.RunAfter = 1;
    run.SetAsDefault = 0;
    dispatch.installChoice = run;
    // Home and the data and config folders are pointed into the temporary folder, so the
    // installation writes nowhere else.
    const ScopedEnv home("HOME", dir.path().c_str());
    const ScopedEnv data("XDG_DATA_HOME", nullptr);
    const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // The .exe name with no arguments is what brings up the install dialog before the show.
    auto app = App({}, Saver("Show.exe"));
    app->InitInstance();
    EXPECT_EQ(dispatch.calls, (std::vector<std::string>{"install dialog", "saver"}));
    // Although XSCREENSAVER_WINDOW is still set, the show after installing opens its own window.
    EXPECT_EQ(dispatch.desktopWindow, 0u);
    app->ExitInstance();
    ::unsetenv("XSCREENSAVER_WINDOW");
}

TEST_F(StartupTest, TheMessageLoopRunsOnlyWhileAShowWindowExists) {
    const std::string path = Saver();
    // makeWindow makes the dispatch create a show window, and the loop then returns loopExitCode,
    // which Run passes on.
    dispatch.makeWindow = true;
    dispatch.loopExitCode = 3;
    EXPECT_EQ(App({"/s"}, path)->Run(), 3);
    EXPECT_EQ(dispatch.calls, (std::vector<std::string>{"saver", "loop"}));

    // Without makeWindow no window exists, so Run skips the loop and returns 0.
    dispatch = RecordingDispatch();  // the window could not be made
    EXPECT_EQ(App({"/s"}, path)->Run(), 0);
    EXPECT_EQ(dispatch.calls, (std::vector<std::string>{"saver"}));
}

TEST_F(StartupTest, ADamagedSaverShowsTheErrorBoxAndStartsNothing) {
    const std::string good = Saver("good.scr");
    const std::string bytes = ReadFileBytes(good);
    std::string badMarker = bytes;
    // Replacing the final byte spoils the end marker. Only this case adds the INVALID_SIG and
    // damaged-saver lines before the path.
    badMarker[badMarker.size() - 1] = '?';
    // The opening every archive error text shares. The case-specific part follows the path line,
    // or for the bad marker comes before it.
    const std::string head =
        "Some internal error\nCannot load screen saver TOC\nCreation failed "
        "or file reading error occured  ";
    // "table cut off" keeps only the last 60 bytes of a good saver, so the end marker is intact
    // but the table it points to is not.
    const struct {
        const char* what;
        std::string file;  // bytes of the saver; empty: no file at all
        std::string tail;  // what follows the path line
        bool badMarker;
    } cases[] = {
        {"wrong end marker", badMarker, "", true},
        {"missing file", "", " NO_SOURCE", false},
        {"table cut off", bytes.substr(bytes.size() - 60), " \nINVALID OR MISSING TABLE OF CONTEXT",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File(std::string("damaged ") + c.what + ".scr");
        // An empty byte string writes no file at all, which gives NO_SOURCE.
        if (!c.file.empty()) {
            WriteFileBytes(path, c.file);
        }
        boxes.shown.clear();
        dispatch = RecordingDispatch();
        // Smoothing is off before each run, so the final check shows that exit restored it even
        // though start-up failed.
        SetFontSmoothing(0);
        auto app = App({"/s"}, path);
        // Run returns 1 after the error box, and the dispatch is never asked to start anything.
        EXPECT_EQ(app->Run(), 1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        const auto& box = boxes.shown[0];
        EXPECT_EQ(box.caption, "Cannot start screen saver");
        EXPECT_EQ(box.text, head + (c.badMarker ? " INVALID_SIG\nDamaged screeen saver" : "") +
                                "\nPath = " + path + "\n" + c.tail);
        EXPECT_EQ(box.icon, MbIconError);
        EXPECT_EQ(box.buttons, MbOk);
        EXPECT_TRUE(dispatch.calls.empty());
        // Exit still put the font smoothing back.
        EXPECT_EQ(GetFontSmoothing(), 0);
    }
    // Puts smoothing back on after the loop, as
    // ExitPutsBackSmoothingAndDropsTextsAndTemporaryCopies does too.
    SetFontSmoothing(1);
}

TEST_F(StartupTest, ErrorTextsForTheResultsNoDamagedFileProduces) {
    const std::string head =
        "Some internal error\nCannot load screen saver TOC\nCreation failed "
        "or file reading error occured  \nPath = /p/s.scr\n";
    // ArchiveErrorText is static, so results that real files cannot reach are checked directly.
    // NothingToShow adds only its code after the path, while CannotCreate adds an event line and
    // the damaged line after it.
    EXPECT_EQ(CSaverApp::ArchiveErrorText(ArcNothingToShow, "/p/s.scr"), head + " NOTHING_TO_DO");
    EXPECT_EQ(CSaverApp::ArchiveErrorText(ArcCannotCreate, "/p/s.scr"),
              head + " Unknown event\nDamaged screeen saver");
}

TEST_F(StartupTest, ASaverWithNothingToShowSaysSo) {
    // A builder with the stub but no blobs or texts writes a valid saver with nothing to show. Run
    // still returns 1 and names the path before NOTHING_TO_DO.
    SaverBuilder empty;
    empty.SetStub("KESTRUN");
    const std::string path = dir.File("empty.scr");
    ASSERT_EQ(empty.Write(path), ArcOk);
    EXPECT_EQ(App({"/s"}, path)->Run(), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("\nPath = " + path + "\n NOTHING_TO_DO"), std::string::npos);
}

TEST_F(StartupTest, TitleAndApplicationNameComeFromTheShowOrTheFile) {
    // The title drops one final .scr or .exe in any case: "Night.scr.exe" becomes "Night.scr" and
    // "a.b.scr" becomes "a.b". The application name takes SaverName first, then OutputPath, then
    // the title, as cases four and five show.
    const struct {
        const char* file;
        const char* saver_name;
        const char* output_path;
        const char* title;
        const char* app_name;
    } cases[] = {
        {"Holiday.scr", "", "", "Holiday", "Holiday"},
        {"Holiday.SCR", "", "", "Holiday", "Holiday"},
        {"Holiday.EXE", "", "", "Holiday", "Holiday"},
        {"Holiday.scr", "Summer Show", "/out/x.scr", "Summer Show", "Summer Show"},
        {"a.b.scr", "", "/out/x.scr", "a.b", "/out/x.scr"},
        {"a.b.scr", "", "", "a.b", "a.b"},
        {"Night.scr.exe", "", "", "Night.scr", "Night.scr"},
        {"noext", "", "", "noext", "noext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The builder is shared across cases, so both strings are set every time to keep an
        // earlier case's values out.
        builder.strings()[SaverName] = c.saver_name;
        builder.strings()[OutputPath] = c.output_path;
        const std::string path = Saver(c.file);
        // "/t", so that the .exe form does not install itself.
        auto app = App({"/t"}, path);
        ASSERT_TRUE(app->InitInstance());
        EXPECT_EQ(TheProgram.OwnPath, path);
        EXPECT_EQ(TheProgram.OwnShortPath, path);
        EXPECT_EQ(TheProgram.OwnFileName, c.file);
        EXPECT_EQ(TheProgram.SaverTitle, c.title);
        EXPECT_EQ(QCoreApplication::applicationName().toStdString(), c.app_name);
        EXPECT_EQ(QCoreApplication::organizationName().toStdString(), "Glowmere");
        app->ExitInstance();
    }
}

TEST_F(StartupTest, TheExeFormInstallsFirstUnlessItIsATestRun) {
    // No installChoice is set, so the install dialog counts as cancelled. "/t" skips installing
    // even for ".EXE", and "Show.exe.scr" ends in .scr, so it is a plain saver.
    const struct {
        const char* file;
        const char* arg;
        int mode;
        std::vector<std::string> calls;
    } cases[] = {
        // Cancelled: nothing is installed and the program ends.
        {"Show.exe", "/s", RunNone, {"install dialog"}},
        // The installation resets the mode: no information dialog follows.
        {"Show.exe", "/c", RunNone, {"install dialog"}},
        {"Show.EXE", "/t", RunTest, {"saver"}},
        {"Show.scr", "/s", RunSaver, {"saver"}},
        {"Show.exe.scr", "/s", RunSaver, {"saver"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.arg);
        // Reset so installChoice is unset, meaning cancelled, and calls start empty.
        dispatch = RecordingDispatch();
        auto app = App({c.arg}, Saver(c.file));
        app->InitInstance();
        EXPECT_EQ(TheProgram.RunMode, c.mode);
        EXPECT_EQ(dispatch.calls, c.calls);
        EXPECT_EQ(app->ExitInstance(), 0);
    }
}

TEST_F(StartupTest, StartUpTakesTheShowsSettingsAndSeedsTheRandomSource) {
    // After start-up the flag reads as the opposite of what was stored in both savers: stored 1
    // with time 0 reads 0, and stored 0 with time 5 reads 1.
    builder.settings().PictureTransitions = 1;
    builder.settings().PictureTransitionTime = 0;
    builder.settings().MusicPause = 17;
    const std::string noTransitions = Saver("a.scr");
    builder.settings().PictureTransitions = 0;
    builder.settings().PictureTransitionTime = 5;
    const std::string withTransitions = Saver("b.scr");

    // Start-up seeds the C runtime random source from this clock. The first CrtRand must therefore
    // equal the first value of a fresh CrtRandom seeded with 1234567.
    ManualClock clock(0, 1234567);
    SetShowClock(&clock);
    auto a = App({"/s"}, noTransitions);
    ASSERT_TRUE(a->InitInstance());
    EXPECT_EQ(CrtRand(), CrtRandom(1234567).Next());
    // Unset before the stack clock goes away, so later code does not reach it.
    SetShowClock(nullptr);
    EXPECT_EQ(a->settings.PictureTransitions, 0);
    EXPECT_EQ(a->settings.MusicPause, 17);
    ASSERT_EQ(a->texts.size(), 1u);
    EXPECT_EQ(a->extractor.GetFileCount(), 1);

    auto b = App({"/s"}, withTransitions);
    ASSERT_TRUE(b->InitInstance());
    EXPECT_EQ(b->settings.PictureTransitions, 1);
}

TEST_F(StartupTest, ExitPutsBackSmoothingAndDropsTextsAndTemporaryCopies) {
    // Starting from 0 makes both steps visible: the show turns smoothing on, and
    // SavedSmoothingSetting keeps the 0 that exit restores.
    SetFontSmoothing(0);
    auto app = App({"/s"}, Saver());
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(GetFontSmoothing(), 1);  // on for the show
    EXPECT_EQ(app->SavedSmoothingSetting, 0);
    // A file in the private temporary folder plays a temporary media copy. Exit must remove the
    // whole folder, not only the files it made.
    const std::string copies = PrivateTempFolder();
    WriteFileBytes(copies + "ssq0D.avi", "movie copy");
    EXPECT_EQ(app->texts.size(), 1u);

    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(GetFontSmoothing(), 0);
    EXPECT_TRUE(app->texts.empty());
    EXPECT_FALSE(FileExists(copies));
    SetFontSmoothing(1);
}

TEST_F(StartupTest, AShowIsGivenTheRecordsTheModeAndThePathStartUpFound) {
    const std::string path = Saver("Night.scr");
    // Two modes, to show RunMode comes from start-up and not a fixed value. Every other field
    // points at the app's own members and the boxes given to its constructor.
    for (const auto& [arg, mode] : {std::pair{"/p", RunPreview}, std::pair{"/t", RunTest}}) {
        SCOPED_TRACE(arg);
        auto app = App({arg}, path);
        ASSERT_TRUE(app->InitInstance());
        const ShowInputs inputs = app->MakeShowInputs();
        EXPECT_EQ(inputs.RunMode, mode);
        EXPECT_EQ(inputs.OwnPath, path);
        EXPECT_EQ(inputs.Strings, &app->strings);
        EXPECT_EQ(inputs.Settings, &app->settings);
        EXPECT_EQ(inputs.Texts, &app->texts);
        EXPECT_EQ(inputs.Archive, &app->extractor);
        EXPECT_EQ(inputs.Boxes, &boxes);
        EXPECT_TRUE(inputs.SaverValues);
        app->ExitInstance();
    }
}

TEST_F(StartupTest, CountMediaGoesByExtensionWithoutRegardToCase) {
    SaverBuilder b;
    b.SetStub("KESTRUN");
    // The four totals add to 18 of these 23 names. Names with no extension ("jpg"), a known word
    // before the dot ("jpg.q") or "n.txt" are counted nowhere, and not every listed extension
    // counts.
    for (const char* name :
         {"a.jpg", "b.JPEG", "c.Gif", "jpg",    "d.wav",  "e.MID",  "f.midi", "g.mp3",
          "h.avi", "i.MOV",  "j.mpg", "k.mpe",  "l.mpeg", "m.swf",  "n.txt",  "o.png",
          "p.bmp", "jpg.q",  "r.MP4", "s.webm", "t.ogg",  "u.flac", "v.aac"}) {
        b.AddBlob(name, "x");
    }
    const std::string path = dir.File("media.scr");
    ASSERT_EQ(b.Write(path), ArcOk);
    auto app = App({"/s"}, path);
    ASSERT_TRUE(app->InitInstance());
    // Each count starts at -1, so one the call leaves unset fails its check.
    int pictures = -1, movies = -1, music = -1, flash = -1;
    app->CountMedia(pictures, movies, music, flash);
    EXPECT_EQ(pictures, 4);
    EXPECT_EQ(music, 6);
    EXPECT_EQ(movies, 7);
    EXPECT_EQ(flash, 1);
}

}  // namespace
}  // namespace glowmere
