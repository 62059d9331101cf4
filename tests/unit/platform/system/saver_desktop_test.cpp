// What the desktop hands a starting saver: window numbers on the command line,
// XScreenSaver's window option and its environment variable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/saver_desktop.h"

namespace glowmere {
namespace {

// WindowIdOption looks for "--window-id" or "-window-id" and reads the argument that follows, in
// hex with "0x" or in decimal. Anything malformed, signed, padded or missing gives 0. So does
// 0x20000000, which is 2^29.
TEST(SaverDesktop, ReadsTheWindowXScreenSaverNamesInItsOption) {
    const struct {
        std::vector<std::string> args;
        uint64_t id;
    } cases[] = {
        {{"/p", "--window-id", "0x40000C"}, 0x40000C},
        {{"--window-id", "0x1a"}, 0x1A},
        {{"-window-id", "4194316"}, 4194316},
        {{"/p", "--window-id"}, 0},
        {{"--window-id", "zz"}, 0},
        {{"--window-id", "0x12zz"}, 0},
        {{"--window-id", "-5"}, 0},
        {{"--window-id", " 5"}, 0},
        {{"--window-id", "0x20000000"}, 0},  // beyond any X resource id
        {{"--window-id", "99999999999999999999999"}, 0},
        {{"/p", "1234"}, 0},
        {{}, 0},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(WindowIdOption(c.args), c.id) << joined;
    }
}

// Like atoi, leading blanks and "+" are allowed, and reading stops at the first non-digit. So
// "12ab" gives 12, and "0x40000C" stops at the "x" and gives 0. Values past 4294967295 give 0
// instead of wrapping.
TEST(SaverDesktop, WindowNumbersAreReadLikeAtoi) {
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

// ForegroundWindow reads XSCREENSAVER_WINDOW with the same rules as the option's value.
TEST(SaverDesktop, APreviewWithoutWindowGoesToTheDaemonsWindow) {
    const char* old = std::getenv("XSCREENSAVER_WINDOW");
    // The old value is copied, because setenv may invalidate the pointer getenv returned. The copy
    // is put back at the end so later tests see the environment unchanged.
    const std::string saved = old ? old : "";
    const struct {
        const char* env;
        uint64_t window;
    } cases[] = {{"0x40000C", 0x40000C},
                 {"4194316", 4194316},
                 {"junk", 0},
                 {"", 0},
                 {"0x20000000", 0},
                 {"-1", 0}};
    for (const auto& c : cases) {
        ::setenv("XSCREENSAVER_WINDOW", c.env, 1);
        EXPECT_EQ(ForegroundWindow(), c.window) << c.env;
    }
    ::unsetenv("XSCREENSAVER_WINDOW");
    // With the variable unset there is no window, and the result is 0.
    EXPECT_EQ(ForegroundWindow(), 0u);
    if (old) {
        ::setenv("XSCREENSAVER_WINDOW", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace glowmere
