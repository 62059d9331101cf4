#include "platform/system/file_association.h"

#include <algorithm>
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

std::string MimePackage() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           kProjectMimeType + "\">\n" + "    <comment>VOMR Project</comment>\n" +
           "    <icon name=\"" + kEditorIconName + "\"/>\n" + "    <glob pattern=\"*.lvx\"/>\n" +
           "  </mime-type>\n</mime-info>\n";
}

std::string DesktopEntry(const std::string& editorPath) {
    std::string text = "[Desktop Entry]\nType=Application\nName=Glowmere\n";
    text += "Comment=Make a screen saver of your pictures, music, movies and texts\n";
    text += "Exec=" + DesktopEntryString(DesktopExecArgument(editorPath) + " %f") + "\n";
    text += "TryExec=" + DesktopEntryString(editorPath) + "\n";
    text += std::string("Icon=") + kEditorIconName + "\n";
    text += std::string("MimeType=") + kProjectMimeType + ";\n";
    text += "Categories=Graphics;\nTerminal=false\n";
    return text;
}

bool IsSectionHeader(const std::string& line) {
    return !line.empty() && line.front() == '[';
}

}  // namespace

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
    std::vector<std::string> lines;
    for (size_t at = 0; at < mimeAppsText.size();) {
        const size_t end = std::min(mimeAppsText.find('\n', at), mimeAppsText.size());
        lines.push_back(mimeAppsText.substr(at, end - at));
        at = end + 1;
    }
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
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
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
