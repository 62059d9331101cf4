// Reading a project file whole, and writing one so that a failure never leaves a
// damaged file behind: the new bytes go to a temporary file beside the old one,
// which replaces it only once it is complete on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glowmere {

// The file's bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Replaces (or creates) `path` with `bytes`. A link is followed, so the file it
// names is replaced; a replaced file keeps its permissions. On failure the old
// file is untouched and `error` says why.
bool ReplaceFileContents(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

}  // namespace glowmere
