#include "platform/system/saver_desktop.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace glowmere {

namespace {

// X resource ids have 29 bits; anything larger names no window.
constexpr uint64_t kLargestWindowId = 0x1FFFFFFF;

// A window id as X tools write it: "0x" and hexadecimal digits, or decimal digits,
// and nothing else.
uint64_t ParseWindowId(const std::string& text) {
    if (text.empty() || text[0] == '-' || text[0] == '+' ||
        std::isspace(static_cast<unsigned char>(text[0]))) {
        return 0;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return 0;
    return v <= kLargestWindowId ? static_cast<uint64_t>(v) : 0;
}

}  // namespace

uint64_t FindPreviewHost() {
    return 0;
}

uint64_t ForegroundWindow() {
    const char* id = std::getenv("XSCREENSAVER_WINDOW");
    return id != nullptr ? ParseWindowId(id) : 0;
}

uint64_t ParseWindowNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > 0xFFFFFFFFu)
            return 0;  // no window has such a number
    }
    return negative ? 0 : value;
}

uint64_t WindowIdOption(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--window-id" || arguments[i] == "-window-id")
            return ParseWindowId(arguments[i + 1]);
    }
    return 0;
}

void ChangePassword(uint64_t /*parent*/) {}

}  // namespace glowmere
