/*
 * Builds and removes a per-user desktop entry that runs an installed saver with "/uninstall".
 * WriteUninstallEntry takes the file path from UninstallEntryPath, rejects saver paths that fail
 * UsableDesktopPath, and creates the parent folders. It then assembles the entry text, passing
 * every value through DesktopEntryString; the Exec path is first quoted by DesktopExecArgument.
 * The file is replaced atomically with mode 0644, and RemoveUninstallEntry recomputes the same
 * path and unlinks it.
 */
#include "platform/system/uninstall_entry.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include "platform/system/atomic_file.h"
#include "platform/system/user_folders.h"

namespace glowmere {
namespace {

// The length of the well-formed UTF-8 sequence at `i`, or 0.
size_t Utf8Length(const std::string& s, size_t i) {
    // Bytes are read as unsigned so that values of 0x80 and above compare against the hex ranges
    // instead of as negative chars.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        return 1;
    }
    size_t n = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // Lead bytes 0xC0, 0xC1 and 0xF5 or above, and a lone continuation byte 0x80 to 0xBF, all
    // reach the final else and give 0.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        hi = c == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size check comes first so that b never reads past the end. Only the second byte has a
    // narrowed range: for example, "\xE0\x80\x80" fails because 0x80 is below 0xA0.
    if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) {
        return 0;
    }
    for (size_t k = 2; k < n; ++k) {
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) {
            return 0;
        }
    }
    return n;
}

uint32_t Fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

}  // namespace

bool UsableDesktopPath(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        return false;
    }
    for (size_t i = 0; i < path.size();) {
        const auto c = static_cast<unsigned char>(path[i]);
        const size_t n = Utf8Length(path, i);
        // c is the lead byte, and a multi-byte sequence starts at 0xC2 or above, so this test
        // catches only single-byte control characters and DEL.
        if (n == 0 || c < 0x20 || c == 0x7F) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string DesktopEntryString(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const size_t n = Utf8Length(text, i);
        // A bad byte costs one replacement character and an advance of one byte, so "\xFF\xFF"
        // becomes two replacement characters.
        if (n == 0) {
            out += "\xEF\xBF\xBD";  // the replacement character
            ++i;
            continue;
        }
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == ' ' && out.empty()) {
            out += "\\s";  // a leading blank would be taken for spacing
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

std::string DesktopExecArgument(const std::string& argument) {
    std::string out = "\"";
    // For example, /opt/a$b%c becomes "/opt/a\$b%%c". The caller then runs the result through
    // DesktopEntryString, which doubles that backslash in the file.
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out += '\\';
        }
        out += c;
        if (c == '%') {
            out += '%';  // "%%" is a literal percent, not a field code
        }
    }
    return out + "\"";
}

std::string UninstallEntryPath(const std::string& saverTitle) {
    const std::string data = DataHomeFolder();
    if (data.empty()) {
        return {};
    }
    std::string slug;
    // The slug keeps at most 64 characters. Each other byte, including each byte of a UTF-8
    // sequence, becomes '_', so titles that differ only in such characters get the same slug and
    // differ only in the hash.
    for (char c : saverTitle) {
        if (slug.size() == 64) {
            break;
        }
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        slug += plain ? c : '_';
    }
    char hash[9];
    // The hash is taken over the whole title, not the slug. Eight hex digits and the terminating
    // NUL fill the nine bytes.
    std::snprintf(hash, sizeof hash, "%08x", Fnv1a(saverTitle));
    return data + "/applications/glowmere-uninstall-" + slug + "-" + hash + ".desktop";
}

bool WriteUninstallEntry(const std::string& saverTitle, const std::string& name,
                         const std::string& saverPath) {
    const std::string path = UninstallEntryPath(saverTitle);
    if (path.empty() || !UsableDesktopPath(saverPath) || !MakeFolders(ParentFolder(path))) {
        return false;
    }
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + DesktopEntryString(name) + "\n";
    // " /uninstall" stays outside the quotes, so it is a separate argument after the quoted path.
    text += "Exec=" + DesktopEntryString(DesktopExecArgument(saverPath) + " /uninstall") + "\n";
    text += "TryExec=" + DesktopEntryString(saverPath) + "\n";
    text += "Icon=preferences-desktop-screensaver\nTerminal=false\n";
    text += "Categories=Settings;DesktopSettings;\n";
    return ReplaceFileAtomically(path, text, 0644);
}

bool RemoveUninstallEntry(const std::string& saverTitle) {
    const std::string path = UninstallEntryPath(saverTitle);
    // A missing file counts as removed. errno is read only after unlink has failed, because of the
    // short-circuit.
    return !path.empty() && (::unlink(path.c_str()) == 0 || errno == ENOENT);
}

}  // namespace glowmere
