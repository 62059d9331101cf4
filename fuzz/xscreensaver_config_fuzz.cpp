// Reads arbitrary bytes as ~/.xscreensaver, clears a saver from it as it came, makes
// the saver the default and clears it again, giving back the choice it found or not:
// whatever the file held, the saver must then be exactly what the file selects, then
// no longer, with no entry of it left in the list, and the parse of the written text
// must agree. The choice given back is the user's own and may be a
// program whose command reads like the saver's path: the check is that no entry of
// ours is left to clear, not what that command says. The mode and selection given
// back are ones XScreenSaver writes, also when the remembered choice says anything
// else: after a NUL byte, the input holds such a choice's mode, and after a second
// NUL its selection.
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/xscreensaver_config.h"

namespace {

// A command with each run of blanks made one space: giving the choice back finds
// the user's program however XScreenSaver's settings lined its entry up, so an
// earlier entry of the same program with other blanks may be the one selected.
std::string Collapsed(const std::string& command) {
    std::string out;
    for (char c : command) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
        if (!blank) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

// No mode line, or one XScreenSaver knows, in any letter case.
bool AllowedMode(const std::optional<std::string>& mode) {
    if (!mode) {
        return true;
    }
    std::string lower;
    for (char c : *mode) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower == "off" || lower == "blank" || lower == "one" || lower == "random" ||
           lower == "random-same";
}

// No selection line, or a decimal integer in int range as XScreenSaver writes one.
bool AllowedSelection(const std::optional<std::string>& selected) {
    if (!selected) {
        return true;
    }
    long long v = 0;
    const char* end = selected->data() + selected->size();
    const auto [stop, error] = std::from_chars(selected->data(), end, v);
    return error == std::errc() && stop == end && v >= INT_MIN && v <= INT_MAX &&
           std::to_string(v) == *selected;
}

// The saver is no longer the one selected: clearing it again changes nothing.
bool NothingLeftToClear(const std::string& text, const std::string& saver) {
    glowmere::XScreenSaverConfig again(text);
    return again.OurDefaultSaver() != saver && !again.ClearDefault(saver) && again.Text() == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first line, when it is a path, also serves as the saver's path.
    std::string saver = "/home/u/.local/share/glowmere/savers/Holiday 'x'.scr";
    const size_t nl = text.find('\n');
    if (!text.empty() && text[0] == '/' && nl != std::string::npos) {
        saver = text.substr(0, nl);
    }
    glowmere::XScreenSaverConfig config(text);
    const std::string chosen = config.DefaultSaver();
    // Cleared from the file as it came, whatever it selects: no entry of ours is left
    // in the list, and a program of anyone else's that ran still runs.
    glowmere::XScreenSaverConfig asItCame(text);
    const bool oursRan = asItCame.OurDefaultSaver() == saver;
    asItCame.ClearDefault(saver);
    if (!NothingLeftToClear(asItCame.Text(), saver) ||
        (!oursRan && asItCame.DefaultSaver() != chosen)) {
        __builtin_trap();
    }
    glowmere::PriorChoice prior;
    if (!config.SetDefault(saver, text.substr(0, 40), {}, &prior)) {
        // Refused only for a path with control characters.
        for (char c : saver) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                return 0;
            }
        }
        __builtin_trap();
    }
    if (config.DefaultSaver() != saver || config.OurDefaultSaver() != saver ||
        glowmere::XScreenSaverConfig(config.Text()).OurDefaultSaver() != saver) {
        __builtin_trap();
    }
    std::string entrySaver;
    if (!glowmere::XScreenSaverConfig::SaverOfEntry(
            glowmere::XScreenSaverConfig::SaverEntry(saver, text), entrySaver) ||
        entrySaver != saver) {
        __builtin_trap();
    }
    const std::string setText = config.Text();
    // Cleared without what SetDefault found: nothing is selected.
    glowmere::XScreenSaverConfig blank(setText);
    if (!blank.ClearDefault(saver) || !blank.DefaultSaver().empty() ||
        !NothingLeftToClear(blank.Text(), saver)) {
        __builtin_trap();
    }
    // Cleared with it: the user's choice comes back, or nothing is selected when it
    // cannot (it was an entry of ours for this saver, now gone, or a mode or
    // selection XScreenSaver does not write).
    if (!config.ClearDefault(saver, &prior)) {
        __builtin_trap();
    }
    const std::string restored = config.DefaultSaver();
    if ((!restored.empty() && Collapsed(restored) != Collapsed(chosen)) ||
        glowmere::XScreenSaverConfig(config.Text()).DefaultSaver() != restored ||
        !NothingLeftToClear(config.Text(), saver) || !AllowedMode(config.Setting("mode")) ||
        !AllowedSelection(config.Setting("selected"))) {
        __builtin_trap();
    }
    // Cleared with a remembered choice that says anything: one that XScreenSaver
    // would not write is taken as none, and nothing of it reaches the file.
    const size_t nul = text.find('\0');
    if (nul == std::string::npos) {
        return 0;
    }
    glowmere::PriorChoice remembered = prior;
    const size_t split = text.find('\0', nul + 1);
    if (split == std::string::npos) {
        remembered.mode = text.substr(nul + 1);
        remembered.selected = "";
    } else {
        remembered.mode = text.substr(nul + 1, split - nul - 1);
        remembered.selected = text.substr(split + 1);
    }
    glowmere::XScreenSaverConfig given(setText);
    if (!given.ClearDefault(saver, &remembered)) {
        __builtin_trap();
    }
    if (!AllowedMode(remembered.mode) || !AllowedSelection(remembered.selected)) {
        if (given.Text() != blank.Text()) {
            __builtin_trap();
        }
    } else if ((given.Setting("mode") != remembered.mode && given.Setting("mode") != "blank") ||
               !AllowedSelection(given.Setting("selected")) ||
               !NothingLeftToClear(given.Text(), saver)) {
        __builtin_trap();
    }
    return 0;
}
