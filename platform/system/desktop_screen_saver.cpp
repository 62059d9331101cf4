#include "platform/system/desktop_screen_saver.h"

#include "platform/system/atomic_file.h"
#include "platform/system/user_folders.h"
#include "platform/system/xscreensaver_config.h"

#include <utility>

namespace glowmere {
namespace {

// The file's text ("" when it does not exist yet); false when it cannot be read.
bool Load(std::string& path, std::string& text) {
    path = ScreenSaverConfigPath();
    if (path.empty()) {
        return false;
    }
    return ReadWholeFile(path, text) != FileReadResult::Unreadable;
}

}  // namespace

std::string ScreenSaverConfigPath() {
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.xscreensaver";
}

ScreenSaverResult ReadDefaultScreenSaver(std::string& saver) {
    saver.clear();
    std::string path;
    std::string text;
    if (!Load(path, text)) {
        return ScreenSaverResult::CannotRead;
    }
    saver = XScreenSaverConfig(std::move(text)).DefaultSaver();
    return ScreenSaverResult::Ok;
}

ScreenSaverResult SetDefaultScreenSaver(const std::string& saverPath, const std::string& label,
                                        const std::vector<std::string>& formerPaths) {
    std::string path;
    std::string text;
    if (!Load(path, text)) {
        return ScreenSaverResult::CannotRead;
    }
    XScreenSaverConfig config(std::move(text));
    if (!config.SetDefault(saverPath, label, formerPaths)) {
        return ScreenSaverResult::BadPath;
    }
    return ReplaceFileAtomically(path, config.Text(), 0644) ? ScreenSaverResult::Ok
                                                            : ScreenSaverResult::CannotWrite;
}

ScreenSaverResult RenewScreenSaverEntries(const std::string& saverPath, const std::string& label,
                                          const std::vector<std::string>& formerPaths) {
    std::string path;
    std::string text;
    if (!Load(path, text)) {
        return ScreenSaverResult::CannotRead;
    }
    XScreenSaverConfig config(std::move(text));
    if (!config.RenewEntries(saverPath, label, formerPaths)) {
        return ScreenSaverResult::Ok;
    }
    return ReplaceFileAtomically(path, config.Text(), 0644) ? ScreenSaverResult::Ok
                                                            : ScreenSaverResult::CannotWrite;
}

ScreenSaverResult ClearDefaultScreenSaver(const std::string& saverPath) {
    std::string path;
    std::string text;
    if (!Load(path, text)) {
        return ScreenSaverResult::CannotRead;
    }
    XScreenSaverConfig config(std::move(text));
    if (!config.ClearDefault(saverPath)) {
        return ScreenSaverResult::Ok;
    }
    return ReplaceFileAtomically(path, config.Text(), 0644) ? ScreenSaverResult::Ok
                                                            : ScreenSaverResult::CannotWrite;
}

}  // namespace glowmere
