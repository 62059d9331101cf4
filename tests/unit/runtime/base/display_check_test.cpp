// The display check before Qt: which platforms Qt would try, in its order, and
// how each try goes against plugins, X servers and Wayland sockets, with the one
// line that says why none can start.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "runtime/base/display_check.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using Environment = std::map<std::string, std::string>;

// Probes over a made-up environment: the plugins of a usual Qt without Wayland's
// "wayland-egl", and one X server, at ":5".
struct FakeSystem {
    Environment environment;
    DisplayProbes Probes() {
        return {[this](const char* name) -> const char* {
                    const auto it = environment.find(name);
                    return it == environment.end() ? nullptr : it->second.c_str();
                },
                [](const std::string& platform) {
                    static const std::set<std::string> plugins = {"xcb", "wayland", "offscreen",
                                                                  "minimal"};
                    return plugins.count(platform) != 0;
                },
                [](const std::string& display) { return display == ":5"; }};
    }
};

std::string Trace(const Environment& environment) {
    std::string text;
    for (const auto& [name, value] : environment)
        text += name + "=" + value + " ";
    return text;
}

TEST(DisplayCheck, TriesThePlatformsInQtsOrder) {
    const struct {
        Environment environment;
        std::vector<std::string> platforms;
    } cases[] = {
        {{}, {"xcb"}},
        {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, {"xcb"}},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {"wayland", "xcb"}},
        // Qt asks only whether it is set.
        {{{"WAYLAND_DISPLAY", ""}}, {"wayland", "xcb"}},
        {{{"XDG_SESSION_TYPE", "wayland"}}, {"wayland", "xcb"}},
        {{{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":0"}}, {"offscreen"}},
        // An empty choice is no choice.
        {{{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":0"}}, {"xcb"}},
        {{{"QT_QPA_PLATFORM", "Bogus;wayland-egl:forcewaylandime;;xcb"}},
         {"bogus", "wayland-egl", "xcb"}},
        {{{"QT_QPA_PLATFORM", ";"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Trace(c.environment));
        FakeSystem system{c.environment};
        EXPECT_EQ(PlatformsToTry(system.Probes()), c.platforms);
    }
}

// A compositor's socket that accepts connections, and a file that is no socket.
class WaylandFolder {
  public:
    WaylandFolder() {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = Socket();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        dir_.Write("wayland-file", "not a socket");
    }
    ~WaylandFolder() { ::close(fd_); }
    const std::string& Path() const { return dir_.path(); }
    std::string Socket() const { return dir_.File("wayland-live"); }

  private:
    testing::TempDir dir_;
    int fd_ = -1;
};

TEST(DisplayCheck, SaysWhichDisplayCannotBeOpenedOrWhichPlatformStarts) {
    const WaylandFolder run;
    const std::string folder = run.Path();
    const struct {
        Environment environment;
        std::string starts;  // the platform that would start, or "" when none would
        std::string text;    // else the line that says why
    } cases[] = {
        {{{"DISPLAY", ":5"}}, "xcb", ""},
        {{{"DISPLAY", ":97"}},
         "",
         "cannot open the display: no X server accepts a connection at :97"},
        {{}, "", "cannot open the display: DISPLAY is not set"},
        {{{"DISPLAY", ""}}, "", "cannot open the display: DISPLAY is not set"},
        // Platforms that need no display start without one.
        {{{"QT_QPA_PLATFORM", "offscreen"}}, "offscreen", ""},
        {{{"QT_QPA_PLATFORM", "MINIMAL:enable_fonts"}}, "minimal", ""},
        {{{"QT_QPA_PLATFORM", "bogus"}, {"DISPLAY", ":5"}},
         "",
         "cannot open the display: Qt has no platform plugin \"bogus\""},
        {{{"QT_QPA_PLATFORM", "bogus;offscreen"}}, "offscreen", ""},
        {{{"QT_QPA_PLATFORM", ";"}},
         "",
         "cannot open the display: Qt has no platform plugin \";\""},
        // Wayland's socket, under the runtime folder or by its full path; else X.
        {{{"WAYLAND_DISPLAY", "wayland-live"}, {"XDG_RUNTIME_DIR", folder}}, "wayland", ""},
        {{{"WAYLAND_DISPLAY", run.Socket()}}, "wayland", ""},
        {{{"WAYLAND_DISPLAY", "nowhere"}, {"XDG_RUNTIME_DIR", folder}, {"DISPLAY", ":5"}},
         "xcb",
         ""},
        {{{"WAYLAND_DISPLAY", "nowhere"}, {"XDG_RUNTIME_DIR", folder}},
         "",
         "cannot open the display: no Wayland compositor accepts a connection at nowhere; "
         "DISPLAY is not set"},
        {{{"WAYLAND_DISPLAY", "wayland-file"}, {"XDG_RUNTIME_DIR", folder}, {"DISPLAY", ":97"}},
         "",
         "cannot open the display: no Wayland compositor accepts a connection at wayland-file; "
         "no X server accepts a connection at :97"},
        {{{"WAYLAND_DISPLAY", "wayland-live"}},
         "",
         "cannot open the display: no Wayland compositor accepts a connection at wayland-live; "
         "DISPLAY is not set"},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", folder}},
         "",
         "cannot open the display: no Wayland compositor accepts a connection at wayland-0; "
         "DISPLAY is not set"},
        // A name longer than a socket's address names no socket.
        {{{"WAYLAND_DISPLAY", "/" + std::string(200, 'w')}},
         "",
         "cannot open the display: no Wayland compositor accepts a connection at /" +
             std::string(200, 'w') + "; DISPLAY is not set"},
        // A socket handed over is Wayland's own business.
        {{{"WAYLAND_SOCKET", "5"}, {"WAYLAND_DISPLAY", "nowhere"}}, "wayland", ""},
        {{{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", "wayland-live"}},
         "",
         "cannot open the display: Qt has no platform plugin \"wayland-egl\" to open the "
         "display wayland-live"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Trace(c.environment));
        FakeSystem system{c.environment};
        const std::vector<DisplayTry> tries = TryDisplays(system.Probes());
        ASSERT_FALSE(tries.empty());
        EXPECT_EQ(DisplayOpens(tries), !c.starts.empty());
        if (!c.starts.empty())
            EXPECT_EQ(tries.back().platform, c.starts);
        else
            EXPECT_EQ(NoDisplayText(tries), c.text);
    }
}

}  // namespace
}  // namespace glowmere
