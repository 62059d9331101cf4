// The folder installed savers live in, per user: a folder of ours under the XDG
// data home. Copying a saver there, and removing an installed saver's file. The
// settings the user's savers share live beside it, under the XDG config home.
#pragma once

#include <string>

namespace glowmere {

// "<data home>/glowmere/savers"; "" when the user has no home folder.
std::string SaverInstallFolder();
// "<config home>/glowmere/savers.conf": what the system keeps for every saver
// rather than for one (the installed savers' uninstall values, the "Screen Savers"
// values, the maker's address); "" when the user has no home folder.
std::string SharedSaverSettingsPath();
// Creates the folder when it is missing; true when it is there afterwards.
bool MakeSaverInstallFolder();
// `name` as an installed saver's file name: letters, digits, '.', '_' and '-' stay,
// every other character (a UTF-8 sequence counting as one) becomes '_'. The
// desktop's saver list can then run the file without quoting it, and lists it as
// installed.
std::string SaverFileNameFor(const std::string& name);
// The install folder's file `fileName`; "" for a name that is not one plain file
// name (empty, "." or "..", or with a '/'), or without an install folder.
std::string SaverInstallPath(const std::string& fileName);

enum class SaverCopyResult {
    Copied,
    Exists,  // `overwrite` was false and a file is already there: it is kept
    Failed,
};

// Copies the program at `from` to `to`, whole or not at all (a new file renamed
// into place, so a saver running from `to` is never half overwritten). The copy
// keeps the program's permission bits without group or world write, and its
// owner may always run it.
SaverCopyResult CopySaverFile(const std::string& from, const std::string& to, bool overwrite);

// Removes the saver's file at once: a running program keeps running from a
// removed file. True also when it was already gone. An install folder left empty
// goes too.
bool RemoveSaverFile(const std::string& path);

}  // namespace glowmere
