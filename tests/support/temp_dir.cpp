/*
 * TempDir makes its folder with mkdtemp when built and removes it with all it holds when
 * destroyed. File and Write only join names onto that path, and Write throws where WriteFileBytes
 * would return false.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace glowmere::testing {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X's in place, so templ
    // becomes the folder's path.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/glowmere-test-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder under " + templ);
    }
    path_ = templ;
}

TempDir::~TempDir() {
    // Errors from remove_all land in ec, so the destructor never throws.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const {
    return path_ + "/" + name;
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    const std::string p = File(name);
    if (!WriteFileBytes(p, bytes)) {
        throw std::runtime_error("cannot write " + p);
    }
    return p;
}

std::string ReadFileBytes(const std::string& path) {
    // One bulk copy: savers hold the whole runtime, which a character-by-character
    // read takes seconds over in sanitizer builds.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Closing first makes a failed flush of the last bytes count as an error.
    return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symlink counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace glowmere::testing
