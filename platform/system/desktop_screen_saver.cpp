#include "platform/system/desktop_screen_saver.h"

#include "platform/system/atomic_file.h"
#include "platform/system/user_folders.h"
#include "platform/system/xscreensaver_config.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace glowmere {
namespace {

// The file's text ("" when it does not exist yet); false when it cannot be read.
// `missing` tells whether there was no file.
bool Load(std::string& path, std::string& text, bool* missing = nullptr) {
    path = ScreenSaverConfigPath();
    if (path.empty()) {
        return false;
    }
    const FileReadResult read = ReadWholeFile(path, text);
    if (missing != nullptr) {
        *missing = read == FileReadResult::Missing;
    }
    return read != FileReadResult::Unreadable;
}

// What a saver made the default found, and whether it made the file.
struct SavedChoice {
    PriorChoice choice;
    bool madeFile = false;
};
using SavedChoices = std::map<std::string, SavedChoice>;

// One line per saver, its fields separated by tabs: the saver's path, the mode and
// the selection ("-" for no line, else "=" and the value), the selected entry, and
// flags for the lines and file SetDefault added ('t' timeout, 'p' programs, 'f'
// the file). Tabs, line ends and backslashes in a field are escaped.
std::string EscapeField(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string UnescapeField(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char n = s[++i];
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

std::string OptionalField(const std::optional<std::string>& value) {
    return value ? "=" + EscapeField(*value) : "-";
}

bool ReadOptionalField(const std::string& field, std::optional<std::string>& value) {
    if (field == "-") {
        value.reset();
        return true;
    }
    if (field.empty() || field[0] != '=') {
        return false;
    }
    value = UnescapeField(field.substr(1));
    return true;
}

// The remembered choices; a line that cannot be read is passed over.
SavedChoices LoadChoices() {
    SavedChoices choices;
    std::string text;
    const std::string path = PriorChoicesPath();
    if (path.empty() || ReadWholeFile(path, text) != FileReadResult::Ok) {
        return choices;
    }
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::vector<std::string> fields;
        for (size_t f = at;;) {
            const size_t tab = std::min(text.find('\t', f), end);
            fields.push_back(text.substr(f, tab - f));
            if (tab == end) {
                break;
            }
            f = tab + 1;
        }
        at = end + 1;
        SavedChoice saved;
        if (fields.size() != 5 || fields[0].empty() ||
            !ReadOptionalField(fields[1], saved.choice.mode) ||
            !ReadOptionalField(fields[2], saved.choice.selected)) {
            continue;
        }
        saved.choice.selectedEntry = UnescapeField(fields[3]);
        saved.choice.addedTimeout = fields[4].find('t') != std::string::npos;
        saved.choice.addedPrograms = fields[4].find('p') != std::string::npos;
        saved.madeFile = fields[4].find('f') != std::string::npos;
        choices[UnescapeField(fields[0])] = saved;
    }
    return choices;
}

// Writes the choices, or removes the file (and the folder it leaves empty) when
// there are none. A failure costs only the giving back.
void StoreChoices(const SavedChoices& choices) {
    const std::string path = PriorChoicesPath();
    if (path.empty()) {
        return;
    }
    if (choices.empty()) {
        if (::unlink(path.c_str()) == 0) {
            ::rmdir(ParentFolder(path).c_str());  // fails, as it should, when not empty
        }
        return;
    }
    std::string text;
    for (const auto& [saver, saved] : choices) {
        const PriorChoice& c = saved.choice;
        text += EscapeField(saver) + "\t" + OptionalField(c.mode) + "\t" +
                OptionalField(c.selected) + "\t" + EscapeField(c.selectedEntry) + "\t" +
                (c.addedTimeout ? "t" : "") + (c.addedPrograms ? "p" : "") +
                (saved.madeFile ? "f" : "") + "\n";
    }
    if (MakeFolders(ParentFolder(path))) {
        ReplaceFileAtomically(path, text, 0600);
    }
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

std::string PriorChoicesPath() {
    const std::string config = ConfigHomeFolder();
    return config.empty() ? std::string() : config + "/glowmere/screensaver-choices";
}

ScreenSaverResult SetDefaultScreenSaver(const std::string& saverPath, const std::string& label,
                                        const std::vector<std::string>& formerPaths) {
    std::string path;
    std::string text;
    bool missing = false;
    if (!Load(path, text, &missing)) {
        return ScreenSaverResult::CannotRead;
    }
    XScreenSaverConfig config(std::move(text));
    const std::string current = config.OurDefaultSaver();
    PriorChoice prior;
    if (!config.SetDefault(saverPath, label, formerPaths, &prior)) {
        return ScreenSaverResult::BadPath;
    }
    if (!ReplaceFileAtomically(path, config.Text(), 0644)) {
        return ScreenSaverResult::CannotWrite;
    }
    SavedChoices choices = LoadChoices();
    const auto former = [&](const std::string& p) {
        return std::find(formerPaths.begin(), formerPaths.end(), p) != formerPaths.end();
    };
    if (current == saverPath || former(current)) {
        // The saver was the choice already, maybe from its former place: the choice
        // from before it stays the one to give back.
        if (current != saverPath && choices.count(current) != 0) {
            choices[saverPath] = choices[current];
        }
    } else {
        choices[saverPath] = {prior, missing};
    }
    for (const std::string& p : formerPaths) {
        if (p != saverPath) {
            choices.erase(p);
        }
    }
    StoreChoices(choices);
    return ScreenSaverResult::Ok;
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
    std::string path;
    std::string text;
    if (!Load(path, text)) {
        return ScreenSaverResult::CannotRead;
    }
    SavedChoices choices = LoadChoices();
    const auto saved = choices.find(saverPath);
    const bool known = saved != choices.end();
    XScreenSaverConfig config(std::move(text));
    if (config.HasUnreadEntry(saverPath)) {
        // An entry for the saver where XScreenSaver does not read it, as in a list cut
        // off by DOS line ends: only the user can mend that line, so the file stays as
        // it is, the remembered choice too (as for a file that cannot be read at all),
        // and the caller says that the file may still name the saver.
        return ScreenSaverResult::CannotRead;
    }
    if (config.ClearDefault(saverPath, known ? &saved->second.choice : nullptr)) {
        // A file that held nothing but what this saver wrote goes as it came; a
        // link put in its place since stays, as the user's.
        struct stat st;
        const bool madeFile = known && saved->second.madeFile && config.Text().empty() &&
                              ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (madeFile ? ::unlink(path.c_str()) != 0 && errno != ENOENT
                     : !ReplaceFileAtomically(path, config.Text(), 0644)) {
            return ScreenSaverResult::CannotWrite;
        }
    }
    if (known) {
        choices.erase(saved);
        StoreChoices(choices);
    }
    return ScreenSaverResult::Ok;
}

}  // namespace glowmere
