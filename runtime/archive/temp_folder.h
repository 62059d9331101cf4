// The temporary folder of the runtime: one private folder per process (mode 0700,
// under $TMPDIR or /tmp), made on first use and removed with everything in it when
// the show ends or the program exits. Member copies are named "ssq0D." plus the
// member's extension inside it. A folder whose process ended without removing it
// (a crash, a kill) is found by the next saver that starts, or the next saver the
// editor writes, through the record of its owner that every folder holds, and
// removed; a program stopped by a signal it handles removes its own at once
// (RemoveTempFolderOnSignal).
#pragma once

#include <string>

#include "runtime/archive/folder_removal.h"

namespace glowmere {

// Prefixes `name` with the private folder (which ends in '/') and returns 1;
// returns 0 and leaves `name` alone when no folder can be made.
int TempFolder(std::string& name);

// The private folder, ending in '/', made on first use; "" when it cannot be made,
// and then `why`, when given, names the folder tried last and the system's reason.
std::string PrivateTempFolder(std::string* why = nullptr);

// Removes the private folder and its contents. A later use makes a new one. Only
// the folder that was made goes, through descriptors (RemoveFolderTree): should
// its name stand for a link or another folder by then, that is left alone.
void RemoveTempFolder();

// Removes the private folder and what is in it, for a handler of a signal that
// ends the program, so async-signal-safe (no allocation, no lock). It works
// through the descriptors kept since the folder was made: the files in it go
// (links themselves, and empty folders; nothing inside is entered), wherever its
// name has gone, and the folder itself only while its name still stands for it.
// A forked child leaves its parent's folder alone. The folder is not made again
// afterwards: the program is to end.
void RemoveTempFolderOnSignal();

// The file in every private folder that names the process that made it: its pid,
// when it started (so a later process with the same pid is not taken for it), the
// boot and its pid namespace.
inline constexpr char kTempFolderOwnerFile[] = "owner";

// Removes the private folders that processes which no longer exist left under
// $TMPDIR and /tmp. Only folders named as ours, owned by the current user and
// holding an owner record whose process is gone are touched; a link is never
// followed, and a folder whose owner cannot be told (no record, another pid
// namespace) is left alone. Returns how many folders went.
int RemoveAbandonedTempFolders();

// The same two for a private folder somewhere else, such as one beside a file that
// is written whole before it takes its place: a new folder `prefix` + six random
// characters in `base` (mode 0700) holding the owner record, its path ending in
// '/' ("" when it cannot be made, and then `why` names `base` and the system's
// reason), and in `identity`, when given, the folder made, for its removal
// (RemoveFolderTree's `expected`); and the removal of the folders so named in
// `base` that a process which no longer exists left there, by the rules above.
std::string MakeOwnedFolder(const std::string& base, const std::string& prefix, std::string* why,
                            FolderIdentity* identity = nullptr);
int RemoveAbandonedFolders(const std::string& base, const std::string& prefix);

// The name of a member's temporary copy: "ssq0D." followed by the text after the
// last dot of the member name (the whole name when it has no dot). Only the name's
// last path component counts, so the copy always stays inside the folder.
std::string TempCopyName(const std::string& memberName);

}  // namespace glowmere
