/*
 * Walks UTF-8 text one code point at a time, with SequenceLength as the single stepping rule, so
 * splitting, counting, cutting and indexing all agree on where characters begin; the blank test
 * and the line-break replacement work byte by byte.
 */
#include "runtime/text/text_chars.h"

namespace glowmere {

namespace {

// Length of the UTF-8 sequence that starts at s[i], or 1 when it is malformed.
size_t SequenceLength(std::string_view s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t len = 1;
    // ASCII bytes, continuation bytes, 0xC0, 0xC1 and leads above 0xF4 all keep length 1, so each
    // is a character of its own.
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
    }
    // A sequence cut off by the end of the text, or whose following bytes are not all of the form
    // 10xxxxxx, falls back to one byte, so callers always advance by at least one and never step
    // past the end.
    if (i + len > s.size())
        return 1;
    for (size_t k = 1; k < len; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 1;
    }
    return len;
}

}  // namespace

std::vector<size_t> CharStarts(std::string_view s) {
    std::vector<size_t> starts;
    // There is at most one start per byte, so this reserve covers the worst case.
    starts.reserve(s.size());
    for (size_t i = 0; i < s.size(); i += SequenceLength(s, i))
        starts.push_back(i);
    return starts;
}

size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += SequenceLength(s, i))
        ++n;
    return n;
}

std::string FirstChars(std::string_view s, size_t n) {
    size_t i = 0;
    // Stops after n characters or at the end of the text; n of 0 gives an empty string.
    for (size_t k = 0; k < n && i < s.size(); ++k)
        i += SequenceLength(s, i);
    return std::string(s.substr(0, i));
}

std::string CharAt(std::string_view s, size_t index) {
    size_t i = 0;
    // Scans from the start on every call, so the cost grows with the index; an index past the end
    // leaves the loop and returns empty.
    for (size_t k = 0; i < s.size(); ++k) {
        const size_t len = SequenceLength(s, i);
        if (k == index)
            return std::string(s.substr(i, len));
        i += len;
    }
    return {};
}

bool IsBlankText(std::string_view s) {
    for (char c : s) {
        // Only these six ASCII characters are blank; every other byte, non-ASCII bytes included,
        // counts as visible text.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
            return false;
    }
    return true;
}

std::string ReplaceBackslashN(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Both characters of the pair are consumed; a backslash at the end, or one followed by
        // anything but n, is copied unchanged.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace glowmere
