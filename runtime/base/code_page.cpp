/*
 * Converts project text to UTF-8. LegacyTextToUtf8 returns input that IsValidUtf8 accepts
 * unchanged and sends anything else through Windows1252ToUtf8. That function maps each byte to a
 * code point, with 0x80-0x9F going through a 32-entry table and every other byte taken as the code
 * point of the same number, then encodes it with AppendUtf8. The validator and the encoder split
 * lengths at the same bounds: 0x80, 0x800 and 0x10000.
 */
#include "runtime/base/code_page.h"

namespace glowmere {

namespace {

// Characters of Windows-1252 at 0x80-0x9F; the rest of the code page is Latin-1.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// The byte count comes from the code point's range. For example, U+00E9 is below 0x800, so it
// becomes 0xC0|(0xE9>>6) = 0xC3 followed by 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Each multi-byte sequence is decoded in full. The lead byte fixes how many continuation bytes
// follow and the smallest code point that length may carry, so an overlong form such as 0xC0 0x80
// (decoding to 0, below 0x80) is refused. Lead bytes 0x80-0xBF and 0xF8-0xFF match none of the
// masks and fall to the final else. An empty string is valid.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t cp;
        uint32_t least;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // s.size() - i counts the bytes left including the lead, so a lead wanting 2 continuation
        // bytes needs at least 3 bytes left. Written this way, the subtraction cannot wrap because
        // i < s.size().
        if (extra >= s.size() - i)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // A four-byte lead above 0xF4 still decodes past 0x10FFFF, and a three-byte form can spell
        // a UTF-16 surrogate; both are refused here.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view s) {
    std::string out;
    // This is only a hint. ASCII takes one output byte and 0xA0-0xFF take two, but table entries
    // may take more, so the string can still grow.
    out.reserve(s.size() * 2);
    for (char ch : s) {
        const auto b = static_cast<uint8_t>(ch);
        // Only 0x80-0x9F go through the table. Every other byte, ASCII and 0xA0-0xFF alike, is its
        // own code point, so 0xE9 becomes U+00E9.
        if (b >= 0x80 && b < 0xA0) {
            AppendUtf8(out, kHighControls[b - 0x80]);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

std::string LegacyTextToUtf8(std::string_view s) {
    // Windows-1252 text whose bytes happen to form valid UTF-8 is kept as UTF-8. Pure ASCII gives
    // the same bytes on either branch.
    if (IsValidUtf8(s))
        return std::string(s);
    return Windows1252ToUtf8(s);
}

}  // namespace glowmere
