// A private folder for a benchmark's files, under $TMPDIR or /tmp, removed with
// everything in it when the benchmark ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace glowmere::bench {

struct ScratchFolder {
    std::string path;

    explicit ScratchFolder(const std::string& prefix) {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(templ.data()) == nullptr)
            std::abort();
        path = templ;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace glowmere::bench
