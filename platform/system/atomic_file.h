// Whole-file reads and all-or-nothing replacement for the small per-user files
// the desktop layers edit: a reader sees the old file or the new one, never a part.
#pragma once

#include <string>
#include <sys/types.h>

namespace glowmere {

enum class FileReadResult {
    Ok,
    Missing,     // nothing at that path
    Unreadable,  // there, but not a regular file that could be read whole
};

// Files edited here are a few kilobytes; anything past this is not one of them.
constexpr size_t kMaxEditedFileBytes = 16u << 20;

FileReadResult ReadWholeFile(const std::string& path, std::string& bytes);

// Writes `bytes` to a new file in the same folder and renames it over `path`. An
// existing file keeps its permission bits and owner; a new one gets `newMode`. A
// symbolic link at `path` stays and its target is replaced. False on any error,
// with the old file untouched and no temporary file left behind.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, mode_t newMode);

}  // namespace glowmere
