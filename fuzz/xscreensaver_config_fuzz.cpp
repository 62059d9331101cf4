// Reads arbitrary bytes as ~/.xscreensaver, makes a saver the default and clears it
// again, giving back the choice it found or not: whatever the file held, the saver
// must then be exactly what the file selects, then no longer, and the parse of the
// written text must agree. The choice given back is the user's own and may be a
// program whose command reads like the saver's path: the check is that no entry of
// ours is left to clear, not what that command says.
#include <cstdint>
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
    // Cleared with what SetDefault found: the user's choice comes back, or nothing
    // is selected when it cannot (it was an entry of ours for this saver, now gone).
    glowmere::XScreenSaverConfig blank(config.Text());
    if (!config.ClearDefault(saver, &prior)) {
        __builtin_trap();
    }
    const std::string restored = config.DefaultSaver();
    if ((!restored.empty() && Collapsed(restored) != Collapsed(chosen)) ||
        glowmere::XScreenSaverConfig(config.Text()).DefaultSaver() != restored ||
        !NothingLeftToClear(config.Text(), saver)) {
        __builtin_trap();
    }
    // Cleared without it: nothing is selected.
    if (!blank.ClearDefault(saver) || !blank.DefaultSaver().empty() ||
        !NothingLeftToClear(blank.Text(), saver)) {
        __builtin_trap();
    }
    return 0;
}
