#include "platform/system/desktop_screen_saver.h"

#include "platform/system/atomic_file.h"
#include "platform/system/user_folders.h"
#include "platform/system/xscreensaver_config.h"

#include <functional>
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

// Reads the file, lets `edit` change the text and writes it back in one piece when
// `edit` answers that it did; `unchanged` is the answer when it did not.
ScreenSaverResult Edit(const std::function<bool(XScreenSaverConfig&)>& edit,
                       ScreenSaverResult unchanged) {
    std::string path;
    std::string text;
    if (!Load(path, text)) {
        return ScreenSaverResult::CannotRead;
    }
    XScreenSaverConfig config(std::move(text));
    if (!edit(config)) {
        return unchanged;
    }
    return ReplaceFileAtomically(path, config.Text(), 0644) ? ScreenSaverResult::Ok
                                                            : ScreenSaverResult::CannotWrite;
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
    return Edit(
        [&](XScreenSaverConfig& config) {
            return config.SetDefault(saverPath, label, formerPaths);
        },
        ScreenSaverResult::BadPath);
}

ScreenSaverResult RenewScreenSaverEntries(const std::string& saverPath, const std::string& label,
                                          const std::vector<std::string>& formerPaths) {
    return Edit(
        [&](XScreenSaverConfig& config) {
            return config.RenewEntries(saverPath, label, formerPaths);
        },
        ScreenSaverResult::Ok);
}

ScreenSaverResult ClearDefaultScreenSaver(const std::string& saverPath) {
    return Edit([&](XScreenSaverConfig& config) { return config.ClearDefault(saverPath); },
                ScreenSaverResult::Ok);
}

}  // namespace glowmere
