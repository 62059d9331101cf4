// Reads arbitrary bytes as a saver file, then copies out every member the reader
// accepts: nothing may read outside the file or write outside the target folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "runtime/archive/self_extractor.h"

namespace {

// Created once as a static, so every input reuses one private folder made by mkdtemp under TMPDIR,
// or /tmp when TMPDIR is unset or empty.
struct Scratch {
    std::string folder;  // private, with the saver file and an output folder in it
    std::string saver;
    std::string out;
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/read-trailer-fuzz-XXXXXX";
        if (::mkdtemp(templ.data()) == nullptr) {
            std::abort();
        }
        folder = templ;
        saver = folder + "/saver.scr";
        out = folder + "/out";
        std::filesystem::create_directory(out);
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, so cleanup at exit cannot end
        // in an exception.
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    {
        std::FILE* f = std::fopen(scratch.saver.c_str(), "wb");
        if (f == nullptr) {
            // An input that cannot be written to disk is skipped, not counted as a failure.
            return 0;
        }
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    glowmere::SaverStrings strings;
    glowmere::SaverSettings settings;
    glowmere::TextList texts;
    glowmere::SelfExtractor extractor;
    extractor.Init(&strings, &settings, nullptr, &texts);
    if (extractor.ReadTrailer(scratch.saver) != glowmere::ArcOk) {
        return 0;
    }
    // A trailer that reads as ArcOk must never place its members past the end of the file.
    if (extractor.MemberRegionEnd() > size) {
        __builtin_trap();
    }
    const int fd = ::open(scratch.saver.c_str(), O_RDONLY);
    // Each input is capped at eight members, all sharing the one descriptor.
    for (int i = 0; i < extractor.GetFileCount() && i < 8; ++i) {
        const glowmere::SEFileInfo* info = extractor.GetFileInfo(i);
        const bool in_bounds = extractor.MemberInBounds(i);
        // The sum is taken in 64 bits, so a large offset plus size cannot wrap below the file size
        // and slip past the check.
        if (in_bounds && uint64_t{info->Offset} + info->Size > size) {
            __builtin_trap();
        }
        const auto r = extractor.ExtractFile(fd, i, scratch.out + "/copy");
        // Copying a single member must succeed exactly when the extractor judges it in bounds.
        if ((r == glowmere::ArcOk) != in_bounds) {
            __builtin_trap();
        }
        extractor.ExtractFileToFolder(fd, i, scratch.out);
    }
    ::close(fd);
    // Everything extracted must have landed directly in the output folder.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.folder)) {
        const auto name = entry.path().filename().string();
        // Anything besides the saver file and the output folder means an extraction escaped its
        // target folder.
        if (name != "saver.scr" && name != "out") {
            __builtin_trap();
        }
    }
    std::error_code ec;
    // The output folder is emptied after each run, so the next input starts from an empty folder.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.out)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    return 0;
}
