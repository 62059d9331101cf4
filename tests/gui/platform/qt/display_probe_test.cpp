// Qt's answers for the display check, asked before any application: the platform
// plugins Qt has, by their keys in any case, and an X display with no server.
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/display_probe.h"
#include "tests/support/xvfb_server.h"

namespace glowmere {
namespace {

TEST(DisplayProbe, FindsThePlatformPluginsQtHasByTheirKeys) {
    const struct {
        const char* platform;
        bool found;
    } cases[] = {
        {"offscreen", true}, {"OffScreen", true}, {"xcb", true},
        {"bogus", false},    {"", false},         {"libqxcb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        EXPECT_EQ(HasQtPlatformPlugin(c.platform), c.found);
    }
}

TEST(DisplayProbe, AnXDisplayWithoutAServerDoesNotOpen) {
    EXPECT_FALSE(XDisplayOpens(testing::XvfbServer::UnusedDisplay()));
}

}  // namespace
}  // namespace glowmere
