// The desktop menu's entry for an installed saver, where a menu shows installed
// programs: a per-user desktop entry that starts the saver with "/uninstall".
#pragma once

#include <string>

namespace glowmere {

// "<data home>/applications/glowmere-uninstall-<title>-<hash>.desktop": the title
// reduced to letters, digits, '-' and '_', and a hash of the whole title so two
// titles never share an entry. "" without a home folder.
std::string UninstallEntryPath(const std::string& saverTitle);

// Writes the entry of the saver titled `saverTitle`: shown as `name`, running
// `saverPath` with "/uninstall", hidden by the menu once that file is gone.
// False when the path cannot be written into an entry (not absolute, control
// characters, not UTF-8) or the file cannot be written.
bool WriteUninstallEntry(const std::string& saverTitle, const std::string& name,
                         const std::string& saverPath);

// Removes it; true also when there was none.
bool RemoveUninstallEntry(const std::string& saverTitle);

// A desktop entry string value: escapes for line ends, tabs, backslashes and a
// leading blank; other control characters dropped, bytes that are not UTF-8
// replaced, so an outside string can never start a key of its own.
std::string DesktopEntryString(const std::string& text);
// True for an absolute path of valid UTF-8 without control characters: a path that
// a desktop entry can name and run.
bool UsableDesktopPath(const std::string& path);
// One argument of an Exec value, quoted so that no character in it is taken as
// a separator, a field code or a shell character (before the string escaping).
std::string DesktopExecArgument(const std::string& argument);

}  // namespace glowmere
