// The project file type on the desktop: ".lvx" files as a shared-mime-info type of
// their own, opened by the editor through its desktop entry, made the type's default
// application in the user's mimeapps.list. Everything is per user (XDG data and
// config homes), and each file is written only when its content differs. An editor
// that the system has installed with its entry leaves all of that to the system's
// files, and takes away the copies an editor wrote for the user before.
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
// lines of mimeapps.list are kept as they are. The desktop entry carries a mark
// (kUserCopyKey) by which the editor knows it again.
FileAssociationResult RegisterProjectFileType(const FileAssociationPaths& paths,
                                              const std::string& editorPath,
                                              const std::string& iconPng);

// The key that marks a desktop entry the editor wrote for its user.
inline constexpr char kUserCopyKey[] = "X-Glowmere-User-Copy";

// The editor's entry as the system installed it: the first
// "<dir>/applications/glowmere-vomr.desktop" of the folders in $XDG_DATA_DIRS
// (/usr/local/share and /usr/share when it is empty); "" when none has it.
std::string SystemDesktopEntry();

struct FileAssociationRemoval {
    bool mimePackageRemoved = false;
    // The user's MIME database was left with no package of its own, and its
    // generated files went with it: no update is needed.
    bool mimeDatabaseRemoved = false;
    bool desktopEntryRemoved = false;
    bool iconRemoved = false;
    bool defaultRemoved = false;
};

// Takes back what RegisterProjectFileType wrote, for when the system holds the
// same files: the MIME package when it holds what an editor writes, the desktop
// entry when it carries the mark (or is the entry earlier editors wrote, without
// it), the icon when its bytes are `iconPng`, and the line of mimeapps.list that
// makes that entry the type's default (with the section it alone was in). A file
// the user made, or changed, stays.
FileAssociationRemoval RemoveUserProjectFileType(const FileAssociationPaths& paths,
                                                 const std::string& iconPng);

// The text of `mimeAppsText` with the project type's default application set to
// `entry` in [Default Applications] (added when missing); the rest unchanged.
std::string SetDefaultApplication(const std::string& mimeAppsText, const std::string& mimeType,
                                  const std::string& entry);
// The text of `mimeAppsText` without the line that makes `entry` the type's
// default, and without its [Default Applications] header (and the blank line
// before it) when no other line is left in that section; the rest unchanged.
std::string RemoveDefaultApplication(const std::string& mimeAppsText, const std::string& mimeType,
                                     const std::string& entry);

}  // namespace glowmere
