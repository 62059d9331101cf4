// The runtime's command line: which mode, which window, which quiet flags.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/app/saver_app.h"
#include "runtime/base/run_mode.h"
#include "tests/support/saver_app_fakes.h"

namespace glowmere {
namespace {

using testing::RecordingBoxes;
using testing::RecordingDispatch;

// What one parse leaves: the mode and parent window from ParseCommandLine, and the two quiet
// globals read right after it.
struct Parsed {
    int mode;
    uint64_t parent;
    int quiet, quiet_default;
};

// QuietInstall and QuietSetDefault are program-wide, so they are zeroed before each parse or one
// case would carry its flags into the next; the parse must dispatch nothing.
Parsed Parse(std::vector<std::string> args) {
    RecordingDispatch dispatch;
    RecordingBoxes boxes;
    CSaverApp app(std::move(args), "/nowhere/saver.scr", dispatch, boxes);
    Parsed p{RunNone, 0, 0, 0};
    QuietInstall = 0;
    QuietSetDefault = 0;
    app.ParseCommandLine(p.mode, p.parent);
    p.quiet = QuietInstall;
    p.quiet_default = QuietSetDefault;
    EXPECT_TRUE(dispatch.calls.empty());
    return p;
}

// An empty list gives RunConfigure. Switches go by the letter after '/' or '-' in either case,
// while "/uninstall" must match exactly in lowercase with a slash. A second argument becomes the
// parent window whatever the first.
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
    };
    // The trace shows each argument in brackets, so {"/s", "1234"} reads "[/s][1234]" and an empty
    // argument still shows as "[]".
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) {
            shown += "[" + a + "]";
        }
        SCOPED_TRACE(shown);
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.mode, c.mode);
        EXPECT_EQ(p.parent, c.parent);
        // None of these arguments may set a quiet flag.
        EXPECT_EQ(p.quiet, 0);
        EXPECT_EQ(p.quiet_default, 0);
    }
}

// /q sets only QuietInstall and /i sets both; neither of them selects a mode.
TEST(CommandLine, QuietInstallFlags) {
    const struct {
        const char* arg;
        int quiet, quiet_default;
    } cases[] = {{"/q", 1, 0}, {"-Q", 1, 0}, {"/i", 1, 1}, {"-I", 1, 1}, {"/s", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const Parsed p = Parse({c.arg});
        // substr(1) drops the switch character, so only "/s" expects RunSaver; "-Q" leaves "Q" and
        // expects RunNone.
        EXPECT_EQ(p.mode, std::string(c.arg).substr(1) == "s" ? RunSaver : RunNone);
        EXPECT_EQ(p.quiet, c.quiet);
        EXPECT_EQ(p.quiet_default, c.quiet_default);
    }
}

// Leading blanks and '+' are skipped and digits are read up to the first other character ("12ab"
// gives 12). Hex, negatives and values past 32 bits give 0: 4294967295 is kept, while 4294967296
// gives 0.
TEST(CommandLine, WindowNumbersAreReadLikeAtoi) {
    const struct {
        const char* text;
        uint64_t value;
    } cases[] = {
        {"1234", 1234},
        {"  42", 42},
        {"+7", 7},
        {"12ab", 12},
        {"abc", 0},
        {"", 0},
        {"0x40000C", 0},
        {"-5", 0},
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseWindowNumber(c.text), c.value) << c.text;
    }
}

// XSCREENSAVER_WINDOW is taken as hex with 0x or as decimal (0x40000C and 4194316 are the same
// window); junk, empty or unset gives 0.
TEST(CommandLine, APreviewWithoutWindowGoesToTheDaemonsWindow) {
    // Kept so that the caller's environment can be put back after the cases overwrite it.
    const char* old = std::getenv("XSCREENSAVER_WINDOW");
    const std::string saved = old ? old : "";
    const struct {
        const char* env;
        uint64_t window;
    } cases[] = {{"0x40000C", 0x40000C}, {"4194316", 4194316}, {"junk", 0}, {"", 0}};
    for (const auto& c : cases) {
        ::setenv("XSCREENSAVER_WINDOW", c.env, 1);
        EXPECT_EQ(ForegroundWindow(), c.window) << c.env;
    }
    ::unsetenv("XSCREENSAVER_WINDOW");
    EXPECT_EQ(ForegroundWindow(), 0u);
    // Put back only if it was set; otherwise it stays unset.
    if (old) {
        ::setenv("XSCREENSAVER_WINDOW", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace glowmere
