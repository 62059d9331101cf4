// The project file type on the desktop: ".lvx" files as a shared-mime-info type of
// their own, opened by the editor through its desktop entry, made the type's default
// application in the user's mimeapps.list. Everything is per user (XDG data and
// config homes), and each file is written only when its content differs.
#pragma once

#include <string>

namespace glowmere {

inline constexpr char kProjectMimeType[] = "application/x-glowmere-project";
inline constexpr char kEditorDesktopEntry[] = "glowmere-vomr.desktop";
inline constexpr char kEditorIconName[] = "glowmere-vomr";

// Where the association lives; built from the XDG folders by default.
struct FileAssociationPaths {
    std::string mimePackage;   // <data>/mime/packages/glowmere-project.xml
    std::string desktopEntry;  // <data>/applications/glowmere-vomr.desktop
    std::string icon;          // <data>/icons/hicolor/48x48/apps/glowmere-vomr.png
    std::string mimeApps;      // <config>/mimeapps.list
    std::string mimeFolder;    // <data>/mime, the database update-mime-database rebuilds
};
// Empty paths when the user has no home folder.
FileAssociationPaths DefaultFileAssociationPaths();

struct FileAssociationResult {
    bool ok = false;  // every part is in place
    bool mimePackageWritten = false;
    bool desktopEntryWritten = false;
    bool iconWritten = false;
    bool defaultWritten = false;
};

// Registers the editor at `editorPath` (absolute) for project files. `iconPng` is
// the program's icon as PNG bytes (none written when empty). The user's other
// lines of mimeapps.list are kept as they are.
FileAssociationResult RegisterProjectFileType(const FileAssociationPaths& paths,
                                              const std::string& editorPath,
                                              const std::string& iconPng);

// The text of `mimeAppsText` with the project type's default application set to
// `entry` in [Default Applications] (added when missing); the rest unchanged.
std::string SetDefaultApplication(const std::string& mimeAppsText, const std::string& mimeType,
                                  const std::string& entry);

}  // namespace glowmere
