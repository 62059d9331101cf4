// The runtime's command line: which mode, which window, which quiet flags.
#include <gtest/gtest.h>

#include "runtime/app/program_globals.h"
#include "runtime/app/saver_app.h"
#include "tests/support/saver_app_fakes.h"

namespace glowmere {
namespace {

using testing::RecordingBoxes;
using testing::RecordingDispatch;

// The parsed result: mode and parent window come from ParseCommandLine; the two quiet flags are
// read back from the global TheProgram.
struct Parsed {
    int mode;
    uint64_t parent;
    int quiet, quietDefault;
};

// The app is built with recording fakes. TheProgram is reset before parsing so quiet flags from an
// earlier case cannot carry over, and the parse must not dispatch anything.
Parsed Parse(std::vector<std::string> args) {
    RecordingDispatch dispatch;
    RecordingBoxes boxes;
    CSaverApp app(std::move(args), "/nowhere/saver.scr", dispatch, boxes);
    // The fields start at RunNone and 0, so a value the parser leaves untouched shows up as that.
    Parsed p{RunNone, 0, 0, 0};
    TheProgram.Reset();
    app.ParseCommandLine(p.mode, p.parent);
    p.quiet = TheProgram.QuietInstall;
    p.quietDefault = TheProgram.QuietSetDefault;
    EXPECT_TRUE(dispatch.calls.empty());
    return p;
}

// Read as rules: the letter after "/" or "-" picks the mode in either case, but only the exact
// "/uninstall" uninstalls. A number in the second argument, or one after a window-id switch in hex
// or decimal, becomes the parent window, and a second-argument number wins over the switch.
TEST(CommandLine, EachArgumentSelectsItsMode) {
    const struct {
        std::vector<std::string> args;
        int mode;
        uint64_t parent;
    } cases[] = {
        {{}, RunConfigure, 0},
        {{"/s"}, RunSaver, 0},
        {{"/S"}, RunSaver, 0},
        {{"-s"}, RunSaver, 0},
        {{"/s", "1234"}, RunSaver, 1234},
        {{"/saver-and-more"}, RunSaver, 0},  // only the letter after the switch counts
        {{"/t"}, RunTest, 0},
        {{"-T"}, RunTest, 0},
        {{"/c"}, RunConfigure, 0},
        {{"/c:1234"}, RunConfigure, 0},
        {{"-C", "77"}, RunConfigure, 77},
        {{"/a"}, RunChangePassword, 0},
        {{"/p", "0"}, RunPreview, 0},
        {{"/p"}, RunPreview, 0},
        {{"/P", "4711"}, RunPreview, 4711},
        {{"/l", "65011"}, RunPreview, 65011},
        {{"/p", "scrprev"}, RunPreview, 0},  // no preview host program here
        {{"/uninstall"}, RunUninstall, 0},
        {{"/Uninstall"}, RunNone, 0},
        {{"-uninstall"}, RunNone, 0},
        {{"/uninstall2"}, RunNone, 0},
        {{"x"}, RunNone, 0},
        {{"s"}, RunNone, 0},
        {{"/"}, RunNone, 0},
        {{""}, RunNone, 0},
        {{"/x"}, RunNone, 0},
        {{"x", "55"}, RunNone, 55},  // the window number whatever the first argument
        // XScreenSaver's settings preview adds its window after the entry's arguments.
        {{"/p", "--window-id", "0x40000C"}, RunPreview, 0x40000C},
        {{"/p", "0", "--window-id", "4194316"}, RunPreview, 4194316},
        {{"/p", "77", "--window-id", "0x1a"}, RunPreview, 77},
        {{"/p", "--window-id", "0x20000000"}, RunPreview, 0},
        // The desktop's entry runs "/s": with the settings' window it stays the saver
        // (start-up puts the show into that window).
        {{"/s", "--window-id", "0x40000C"}, RunSaver, 0x40000C},
        {{"-S", "-window-id", "12"}, RunSaver, 12},
        {{"/s", "--window-id", "0x20000000"}, RunSaver, 0},
        {{"/c", "--window-id", "0x1a"}, RunConfigure, 0x1a},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) {
            shown += "[" + a + "]";
        }
        // Each argument is shown in brackets, so an empty argument still appears as "[]" when a
        // case fails.
        SCOPED_TRACE(shown);
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.mode, c.mode);
        EXPECT_EQ(p.parent, c.parent);
        // No mode switch sets either quiet flag.
        EXPECT_EQ(p.quiet, 0);
        EXPECT_EQ(p.quietDefault, 0);
    }
}

TEST(CommandLine, QuietInstallFlags) {
    const struct {
        const char* arg;
        int quiet, quietDefault;
    } cases[] = {{"/q", 1, 0}, {"-Q", 1, 0}, {"/i", 1, 1}, {"-I", 1, 1}, {"/s", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const Parsed p = Parse({c.arg});
        // substr(1) drops the switch character; only "s" selects a mode, and the quiet switches
        // leave it at RunNone.
        EXPECT_EQ(p.mode, std::string(c.arg).substr(1) == "s" ? RunSaver : RunNone);
        EXPECT_EQ(p.quiet, c.quiet);
        EXPECT_EQ(p.quietDefault, c.quietDefault);
    }
}

}  // namespace
}  // namespace glowmere
