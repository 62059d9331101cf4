/*
 * Checks, before Qt starts, whether some window-system platform could open. PlatformsToTry builds
 * Qt's order from the environment, TryDisplays runs TryPlatform on each until one has no fault,
 * and NoDisplayText or PlatformDidNotStartText turns the tries into one message. Environment,
 * plugin and X queries go through the DisplayProbes callbacks so tests can answer them; only the
 * Wayland socket is probed directly, through UnixSocketAnswers.
 */
#include "runtime/base/display_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "runtime/base/string_table.h"

namespace glowmere {
namespace {

// Folds an unset variable into "" and reports through `set` whether it existed, so callers that
// must tell unset from empty (WAYLAND_DISPLAY) can do so.
std::string Variable(const DisplayProbes& probes, const char* name, bool* set = nullptr) {
    const char* value = probes.environment(name);
    if (set != nullptr)
        *set = value != nullptr;
    return value != nullptr ? value : "";
}

// Qt's split of "name:arg:arg" with empty parts dropped: the name, in lower case.
std::string PlatformName(const std::string& entry) {
    // Leading colons are skipped, so "::xcb:arg" yields "xcb". When no further colon exists, find
    // gives npos, the length becomes huge, and substr takes the rest. An empty or all-colon entry
    // yields "".
    const size_t start = entry.find_first_not_of(':');
    if (start == std::string::npos)
        return {};
    std::string name = entry.substr(start, entry.find(':', start) - start);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Where libwayland looks for the compositor: a socket handed over in
// WAYLAND_SOCKET, else WAYLAND_DISPLAY (or "wayland-0"), under XDG_RUNTIME_DIR
// unless it is a full path.
struct WaylandSocket {
    bool handedOver = false;
    std::string name;  // as the user named it
    std::string path;  // "" when there is no folder to look in
};

WaylandSocket FindWaylandSocket(const DisplayProbes& probes) {
    WaylandSocket socket;
    Variable(probes, "WAYLAND_SOCKET", &socket.handedOver);
    bool set = false;
    socket.name = Variable(probes, "WAYLAND_DISPLAY", &set);
    // Only an unset variable falls back to "wayland-0". A set but empty one keeps its empty name,
    // whose path becomes XDG_RUNTIME_DIR followed by "/".
    if (!set)
        socket.name = "wayland-0";
    socket.path = socket.name;
    if (socket.name.empty() || socket.name[0] != '/') {
        const std::string folder = Variable(probes, "XDG_RUNTIME_DIR");
        // Without XDG_RUNTIME_DIR a relative name gets an empty path, which UnixSocketAnswers
        // refuses, so that case ends as NoAnswer unless a socket was handed over. Example: unset
        // WAYLAND_DISPLAY with XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/wayland-0.
        socket.path = folder.empty() ? std::string() : folder + "/" + socket.name;
    }
    return socket;
}

DisplayTry TryPlatform(const DisplayProbes& probes, const std::string& platform) {
    const bool x = platform == "xcb";
    // rfind at position 0 is a prefix test, so "wayland-egl" counts as Wayland too.
    const bool wayland = platform.rfind("wayland", 0) == 0;
    DisplayTry attempt{platform, {}, DisplayFault::None};
    WaylandSocket socket;
    if (x) {
        attempt.display = Variable(probes, "DISPLAY");
    } else if (wayland) {
        socket = FindWaylandSocket(probes);
        // The message names the socket as the user gave it; the path is used only when that name
        // is empty.
        attempt.display = socket.name.empty() ? socket.path : socket.name;
    }
    // The checks run in this order and the first failure wins, so a missing plugin hides any
    // display problem. A platform other than xcb or wayland* passes once its plugin exists.
    if (!probes.hasPlugin(platform))
        attempt.fault = DisplayFault::NoPlugin;
    else if (x && attempt.display.empty())  // an empty DISPLAY names no server either
        attempt.fault = DisplayFault::NotNamed;
    else if (x && !probes.xDisplayOpens(attempt.display))
        attempt.fault = DisplayFault::NoAnswer;
    else if (wayland && !socket.handedOver && !UnixSocketAnswers(socket.path))
        attempt.fault = DisplayFault::NoAnswer;
    return attempt;
}

std::string TryText(const DisplayTry& attempt) {
    switch (attempt.fault) {
        case DisplayFault::NoPlugin: {
            // The display is empty for platforms without one and for an unset DISPLAY, and then
            // the shorter text is used.
            if (attempt.display.empty())
                return FormatRuntimeString(IdsNoPlatformPlugin, attempt.platform);
            std::string text = FormatRuntimeString(IdsNoPlatformPluginFor, attempt.platform);
            // FormatRuntimeString is given one argument, so the display goes into "%2" here by
            // hand, at its first occurrence only.
            const size_t at = text.find("%2");
            if (at != std::string::npos)
                text.replace(at, 2, attempt.display);
            return text;
        }
        case DisplayFault::NotNamed:
            return LoadRuntimeString(IdsDisplayNotSet);
        case DisplayFault::NoAnswer:
            return FormatRuntimeString(
                attempt.platform == "xcb" ? IdsNoXServer : IdsNoWaylandCompositor, attempt.display);
        case DisplayFault::None:
            break;
    }
    return {};
}

}  // namespace

std::vector<std::string> PlatformsToTry(const DisplayProbes& probes) {
    std::vector<std::string> platforms;
    const std::string chosen = Variable(probes, "QT_QPA_PLATFORM");
    if (!chosen.empty()) {
        size_t start = 0;
        // The <= lets the loop see the piece after a trailing ';' and then stop. For "xcb;", it
        // tries "xcb", then an empty piece that is dropped, and ends with start at 5.
        while (start <= chosen.size()) {
            const size_t end = std::min(chosen.find(';', start), chosen.size());
            if (std::string name = PlatformName(chosen.substr(start, end - start)); !name.empty())
                platforms.push_back(std::move(name));
            start = end + 1;
        }
        // A non-empty value that yields no names, such as ";;", returns an empty list and does not
        // fall back to the defaults.
        return platforms;
    }
    bool waylandNamed = false;
    Variable(probes, "WAYLAND_DISPLAY", &waylandNamed);
    // In this branch Wayland comes first when named, and xcb is added last in every case.
    if (waylandNamed || Variable(probes, "XDG_SESSION_TYPE") == "wayland")
        platforms.push_back("wayland");
    platforms.push_back("xcb");
    return platforms;
}

std::vector<DisplayTry> TryDisplays(const DisplayProbes& probes) {
    const std::vector<std::string> platforms = PlatformsToTry(probes);
    // The raw QT_QPA_PLATFORM value is reported as the platform that has no plugin.
    if (platforms.empty())
        return {{Variable(probes, "QT_QPA_PLATFORM"), {}, DisplayFault::NoPlugin}};
    std::vector<DisplayTry> tries;
    for (const std::string& platform : platforms) {
        tries.push_back(TryPlatform(probes, platform));
        // Stops at the first platform that would start, so only the last entry can lack a fault;
        // every earlier entry failed.
        if (tries.back().fault == DisplayFault::None)
            break;
    }
    return tries;
}

bool DisplayOpens(const std::vector<DisplayTry>& tries) {
    return !tries.empty() && tries.back().fault == DisplayFault::None;
}

bool UnixSocketAnswers(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs a terminating zero, which the zero-initialised address provides only while
    // the path is shorter than the field. An empty or longer path counts as no answer.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    // SOCK_CLOEXEC keeps the probe socket from passing into any exec'd program. The socket is
    // closed right after connect whatever the outcome.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

std::string NoDisplayText(const std::vector<DisplayTry>& tries) {
    std::string why;
    for (const DisplayTry& attempt : tries) {
        // Tries without a fault add nothing, so the text lists only the failures, joined by "; ".
        if (attempt.fault == DisplayFault::None)
            continue;
        if (!why.empty())
            why += "; ";
        why += TryText(attempt);
    }
    return FormatRuntimeString(IdsNoDisplay, why);
}

std::string PlatformDidNotStartText(const std::vector<DisplayTry>& tries,
                                    const std::string& qtWords) {
    std::string why;
    if (tries.empty()) {
        why = LoadRuntimeString(IdsPlatformDidNotStart);
    } else {
        // The last try is the one that passed the check, so it names the platform Qt then failed
        // to start.
        const DisplayTry& started = tries.back();
        why = FormatRuntimeString(
            started.display.empty() ? IdsPlatformPluginDidNotStart : IdsPlatformPluginDidNotStartOn,
            started.platform);
        const size_t at = why.find("%2");
        if (at != std::string::npos)
            why.replace(at, 2, started.display);
    }
    // Qt's last words are added in parentheses only when there are any.
    if (!qtWords.empty())
        why += " (" + qtWords + ")";
    return FormatRuntimeString(IdsNoDisplay, why);
}

}  // namespace glowmere
