// Reading a project file whole, and writing one so that a failure never leaves a
// damaged file behind: the new bytes go to a temporary file beside the old one,
// which replaces it only once it is complete on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace glowmere {

enum class ProjectFileRead {
    Read,        // `bytes` holds the file, or only its head when the head was refused
    Missing,     // nothing is at the path
    Unreadable,  // not a regular file (a folder, a FIFO, a device), or it cannot be read
    TooLarge,    // larger than the limit: nothing was read
};
// Reads a project file. Only a regular file is opened, and nothing else is waited
// on. Its first `headSize` bytes come first: when `headAccepted` refuses them,
// `bytes` holds just those, and the rest of the file is never read.
ProjectFileRead ReadProjectFile(const std::string& path, uint64_t maxBytes, size_t headSize,
                                const std::function<bool(std::span<const uint8_t>)>& headAccepted,
                                std::vector<uint8_t>& bytes);
// Whether `path` (after links) is a file that is there and that this user may not
// write: its owner's write bit is clear (a read-only file, for root too), or the
// system refuses this user write access. `error` then says why.
bool FileIsReadOnly(const std::string& path, std::string& error);
// Replaces (or creates) `path` with `bytes`. A link is followed, so the file it
// names is replaced; a replaced file keeps its permissions. A read-only file
// (FileIsReadOnly) is not replaced. On failure the old file is untouched and
// `error` says why.
bool ReplaceFileContents(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

}  // namespace glowmere
