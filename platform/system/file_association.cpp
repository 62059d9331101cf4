#include "platform/system/file_association.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

#include "platform/system/atomic_file.h"
#include "platform/system/uninstall_entry.h"
#include "platform/system/user_folders.h"

namespace glowmere {
namespace {

constexpr char kDefaultsSection[] = "[Default Applications]";

// Writes `bytes` unless the file holds them already; `written` tells which.
bool WriteWhenDifferent(const std::string& path, const std::string& bytes, bool& written) {
    std::string old;
    if (ReadWholeFile(path, old) == FileReadResult::Ok && old == bytes)
        return true;
    written = MakeFolders(ParentFolder(path)) && ReplaceFileAtomically(path, bytes, 0644);
    return written;
}

// The package as earlier editors wrote it, without the magic, or as this one does;
// the same as resources/desktop/glowmere-project.xml.
std::string MimePackage(bool withMagic = true) {
    std::string text = std::string(
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<mime-info "
                           "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                           "  <mime-type type=\"") +
                       kProjectMimeType + "\">\n" + "    <comment>VOMR Project</comment>\n" +
                       "    <icon name=\"" + kEditorIconName + "\"/>\n";
    // The first bytes of every version the project reader takes: "ZERP210", and
    // "JQF" followed by a version up to 40.
    if (withMagic) {
        text +=
            "    <magic priority=\"50\">\n"
            "      <match type=\"string\" value=\"ZERP210\" offset=\"0\"/>\n"
            "      <match type=\"string\" value=\"JQF\" offset=\"0\">\n";
        for (const char* version : {"0", "1", "2", "3", "40"})
            text += std::string("        <match type=\"string\" value=\"") + version +
                    "\" offset=\"3\"/>\n";
        text +=
            "      </match>\n"
            "    </magic>\n";
    }
    return text + "    <glob pattern=\"*.lvx\"/>\n" + "  </mime-type>\n</mime-info>\n";
}

// The entry as this editor writes it (with its mark) or as earlier ones did.
std::string DesktopEntry(const std::string& editorPath, bool marked = true) {
    std::string text = "[Desktop Entry]\nType=Application\nName=Glowmere\n";
    text += "Comment=Make a screen saver of your pictures, music, movies and texts\n";
    text += "Exec=" + DesktopEntryString(DesktopExecArgument(editorPath) + " %f") + "\n";
    text += "TryExec=" + DesktopEntryString(editorPath) + "\n";
    text += std::string("Icon=") + kEditorIconName + "\n";
    text += std::string("MimeType=") + kProjectMimeType + ";\n";
    text += "Categories=Graphics;\nTerminal=false\n";
    if (marked)
        text += std::string(kUserCopyKey) + "=true\n";
    return text;
}

// `text` without its Exec and TryExec lines, which name wherever the editor was.
std::string WithoutProgramLines(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string line = text.substr(at, end - at);
        if (line.rfind("Exec=", 0) != 0 && line.rfind("TryExec=", 0) != 0)
            out += line;
        at = end;
    }
    return out;
}

// Whether the entry `text` is one an editor wrote: ours but for the program it
// names, with the mark or as earlier editors wrote it.
bool IsEditorsEntry(const std::string& text) {
    const std::string rest = WithoutProgramLines(text);
    return rest != text && (rest == WithoutProgramLines(DesktopEntry("/vomr", true)) ||
                            rest == WithoutProgramLines(DesktopEntry("/vomr", false)));
}

// Removes the file at `path` when `ours` says its bytes are what an editor wrote.
bool RemoveWhenOurs(const std::string& path, const std::function<bool(const std::string&)>& ours) {
    std::string bytes;
    return !path.empty() && ReadWholeFile(path, bytes) == FileReadResult::Ok && ours(bytes) &&
           ::unlink(path.c_str()) == 0;
}

// The `levels` folders above `path` that its removal left empty, nearest first.
void RemoveEmptyFolders(std::string path, int levels) {
    for (int i = 0; i < levels; ++i) {
        path = ParentFolder(path);
        if (::rmdir(path.c_str()) != 0)
            return;
    }
}

// What update-mime-database makes of the packages in a MIME folder.
constexpr const char* kGeneratedMimeFiles[] = {
    "XMLnamespaces", "aliases",    "generic-icons", "globs",     "globs2", "icons",
    "magic",         "mime.cache", "subclasses",    "treemagic", "types",  "version"};

// Once no package is left in the user's MIME folder, its generated database says
// nothing any more: it goes, and the folders it leaves empty. True when it did.
bool RemoveEmptyMimeDatabase(const std::string& mimeFolder) {
    const std::string packages = mimeFolder + "/packages";
    if (::rmdir(packages.c_str()) != 0 && errno != ENOENT)
        return false;  // other packages are there (or it cannot go): the database stays
    for (const char* name : kGeneratedMimeFiles)
        ::unlink((mimeFolder + "/" + name).c_str());
    ::unlink((mimeFolder + "/" + kProjectMimeType + ".xml").c_str());
    const std::string media(kProjectMimeType, std::strchr(kProjectMimeType, '/'));
    ::rmdir((mimeFolder + "/" + media).c_str());
    ::rmdir(mimeFolder.c_str());
    return true;
}

// The lines of `text`, without their line ends.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool IsSectionHeader(const std::string& line) {
    return !line.empty() && line.front() == '[';
}

}  // namespace

std::string SystemDesktopEntry() {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list =
        dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find(':', at), list.size());
        std::string dir = list.substr(at, end - at);
        at = end + 1;
        // Only absolute folders count, as the desktop takes them.
        if (dir.empty() || dir[0] != '/')
            continue;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        const std::string entry = dir + "/applications/" + kEditorDesktopEntry;
        std::string bytes;
        if (ReadWholeFile(entry, bytes) == FileReadResult::Ok)
            return entry;
    }
    return {};
}

FileAssociationPaths DefaultFileAssociationPaths() {
    FileAssociationPaths paths;
    const std::string data = DataHomeFolder();
    const std::string config = ConfigHomeFolder();
    if (data.empty() || config.empty())
        return paths;
    paths.mimeFolder = data + "/mime";
    paths.mimePackage = paths.mimeFolder + "/packages/glowmere-project.xml";
    paths.desktopEntry = data + "/applications/" + kEditorDesktopEntry;
    paths.icon = data + "/icons/hicolor/48x48/apps/" + kEditorIconName + ".png";
    paths.mimeApps = config + "/mimeapps.list";
    return paths;
}

std::string SetDefaultApplication(const std::string& mimeAppsText, const std::string& mimeType,
                                  const std::string& entry) {
    std::vector<std::string> lines = SplitLines(mimeAppsText);
    const std::string wanted = mimeType + "=" + entry;
    bool inDefaults = false;
    size_t sectionEnd = lines.size();
    bool sectionFound = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsSectionHeader(lines[i])) {
            if (inDefaults) {
                sectionEnd = i;
                break;
            }
            inDefaults = lines[i] == kDefaultsSection;
            sectionFound = sectionFound || inDefaults;
            continue;
        }
        if (inDefaults && lines[i].compare(0, mimeType.size() + 1, mimeType + "=") == 0) {
            lines[i] = wanted;
            sectionFound = true;
            sectionEnd = std::string::npos;
            break;
        }
    }
    if (!sectionFound) {
        if (!lines.empty() && !lines.back().empty())
            lines.push_back("");
        lines.push_back(kDefaultsSection);
        lines.push_back(wanted);
    } else if (sectionEnd != std::string::npos) {
        // The section exists without our line: it goes after the section's last
        // line that is not blank.
        size_t insertAt = sectionEnd;
        while (insertAt > 0 && lines[insertAt - 1].empty())
            --insertAt;
        lines.insert(lines.begin() + static_cast<long>(insertAt), wanted);
    }
    return JoinLines(lines);
}

std::string RemoveDefaultApplication(const std::string& mimeAppsText, const std::string& mimeType,
                                     const std::string& entry) {
    std::vector<std::string> lines = SplitLines(mimeAppsText);
    const std::string ours = mimeType + "=" + entry;
    size_t header = std::string::npos;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsSectionHeader(lines[i])) {
            header = lines[i] == kDefaultsSection ? i : std::string::npos;
            continue;
        }
        if (header == std::string::npos || lines[i] != ours)
            continue;
        lines.erase(lines.begin() + static_cast<long>(i));
        // The section goes too when nothing but blank lines is left in it.
        size_t end = header + 1;
        while (end < lines.size() && !IsSectionHeader(lines[end]) && lines[end].empty())
            ++end;
        if (end == lines.size() || IsSectionHeader(lines[end])) {
            size_t from = header;
            // A last section takes the blank line that set it apart along; one
            // before another leaves it between the sections around it.
            if (end == lines.size() && from > 0 && lines[from - 1].empty())
                --from;
            lines.erase(lines.begin() + static_cast<long>(from),
                        lines.begin() + static_cast<long>(end));
        }
        break;
    }
    std::string text = JoinLines(lines);
    if (!mimeAppsText.empty() && mimeAppsText.back() != '\n' && !text.empty())
        text.pop_back();
    return text;
}

FileAssociationRemoval RemoveUserProjectFileType(const FileAssociationPaths& paths,
                                                 const std::string& iconPng) {
    FileAssociationRemoval removal;
    removal.mimePackageRemoved = RemoveWhenOurs(paths.mimePackage, [](const std::string& b) {
        return b == MimePackage(true) || b == MimePackage(false);
    });
    if (removal.mimePackageRemoved)
        removal.mimeDatabaseRemoved = RemoveEmptyMimeDatabase(paths.mimeFolder);
    removal.desktopEntryRemoved = RemoveWhenOurs(paths.desktopEntry, IsEditorsEntry);
    if (removal.desktopEntryRemoved)
        RemoveEmptyFolders(paths.desktopEntry, 1);
    removal.iconRemoved = !iconPng.empty() && RemoveWhenOurs(paths.icon, [&](const std::string& b) {
        return b == iconPng;
    });
    if (removal.iconRemoved)
        RemoveEmptyFolders(paths.icon, 4);  // apps, 48x48, hicolor, icons
    std::string mimeApps;
    if (!paths.mimeApps.empty() && ReadWholeFile(paths.mimeApps, mimeApps) == FileReadResult::Ok) {
        const std::string rest =
            RemoveDefaultApplication(mimeApps, kProjectMimeType, kEditorDesktopEntry);
        if (rest != mimeApps) {
            // A file that held nothing else goes as it came.
            removal.defaultRemoved = rest.find_first_not_of(" \t\r\n") == std::string::npos
                                         ? ::unlink(paths.mimeApps.c_str()) == 0
                                         : ReplaceFileAtomically(paths.mimeApps, rest, 0644);
        }
    }
    return removal;
}

FileAssociationResult RegisterProjectFileType(const FileAssociationPaths& paths,
                                              const std::string& editorPath,
                                              const std::string& iconPng) {
    FileAssociationResult result;
    if (paths.mimePackage.empty() || !UsableDesktopPath(editorPath))
        return result;
    bool ok = WriteWhenDifferent(paths.mimePackage, MimePackage(), result.mimePackageWritten);
    ok = WriteWhenDifferent(paths.desktopEntry, DesktopEntry(editorPath),
                            result.desktopEntryWritten) &&
         ok;
    if (!iconPng.empty())
        ok = WriteWhenDifferent(paths.icon, iconPng, result.iconWritten) && ok;
    std::string mimeApps;
    const FileReadResult read = ReadWholeFile(paths.mimeApps, mimeApps);
    if (read == FileReadResult::Unreadable) {
        ok = false;  // someone else's file we cannot read: leave it alone
    } else {
        const std::string wanted =
            SetDefaultApplication(mimeApps, kProjectMimeType, kEditorDesktopEntry);
        ok = WriteWhenDifferent(paths.mimeApps, wanted, result.defaultWritten) && ok;
    }
    result.ok = ok;
    return result;
}

}  // namespace glowmere
