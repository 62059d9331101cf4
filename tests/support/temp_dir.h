// Test helpers for files: a private temporary folder that removes itself, and
// whole-file reads and writes.
#pragma once

#include <string>

namespace glowmere::testing {

// A folder of its own (mode 0700) under $TMPDIR or /tmp, removed with its contents
// when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing '/'.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string File(const std::string& name) const;
    // Writes `bytes` to File(name) and returns that path.
    std::string Write(const std::string& name, const std::string& bytes) const;

  private:
    std::string path_;
};

// The whole file, or "" when it cannot be read (check FileExists for the difference).
std::string ReadFileBytes(const std::string& path);
// Creates or replaces the file; false on any error.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

}  // namespace glowmere::testing
