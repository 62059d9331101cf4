// The user's own folders as the desktop names them: the home folder and the XDG
// data home, where per-user programs, menus and data of ours live.
#pragma once

#include <string>

// ParentFolder, with which the callers of these folders make their parents, is
// runtime/base's, shared with the rest of the program.
#include "runtime/base/path_names.h"

namespace glowmere {

// $HOME when it is an absolute path, else the home folder of the user's account;
// "" when neither is known.
std::string HomeFolder();
// $XDG_DATA_HOME when it is an absolute path, else the home folder's
// ".local/share"; "" without a home folder.
std::string DataHomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else the home folder's ".config";
// "" without a home folder.
std::string ConfigHomeFolder();
// Creates `path` and any missing parents (new folders are private to the user);
// true when it exists as a folder afterwards.
bool MakeFolders(const std::string& path);

}  // namespace glowmere
