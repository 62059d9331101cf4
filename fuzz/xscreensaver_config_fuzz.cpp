// Reads arbitrary bytes as ~/.xscreensaver, makes a saver the default and clears it
// again, giving back the choice it found or not: whatever the file held, the saver
// must then be exactly what the file selects, then no longer, and the parse of the
// written text must agree.
#include <cstdint>
#include <string>

#include "platform/system/xscreensaver_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first line, when it is a path, also serves as the saver's path.
    std::string saver = "/home/u/.local/share/glowmere/savers/Holiday 'x'.scr";
    const size_t nl = text.find('\n');
    if (!text.empty() && text[0] == '/' && nl != std::string::npos) {
        saver = text.substr(0, nl);
    }
    glowmere::XScreenSaverConfig config(text);
    (void)config.DefaultSaver();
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
    if (config.DefaultSaver() != saver ||
        glowmere::XScreenSaverConfig(config.Text()).DefaultSaver() != saver) {
        __builtin_trap();
    }
    std::string entrySaver;
    if (!glowmere::XScreenSaverConfig::SaverOfEntry(
            glowmere::XScreenSaverConfig::SaverEntry(saver, text), entrySaver) ||
        entrySaver != saver) {
        __builtin_trap();
    }
    // Cleared with what SetDefault found, or without: the saver is gone either way.
    glowmere::XScreenSaverConfig blank(config.Text());
    if (!config.ClearDefault(saver, &prior) || config.DefaultSaver() == saver ||
        glowmere::XScreenSaverConfig(config.Text()).DefaultSaver() == saver) {
        __builtin_trap();
    }
    if (!blank.ClearDefault(saver) || blank.DefaultSaver() == saver) {
        __builtin_trap();
    }
    return 0;
}
