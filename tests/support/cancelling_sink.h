// An output stream for the archive writer that keeps what reaches it and can cancel
// the write after a given number of bytes, as a person pressing Cancel mid-member
// would. It reports its length as its position, so member offsets come out right.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/archive/archive_progress.h"

namespace glowmere::testing {

struct CancellingSink {
    std::string bytes;
    uint64_t cancel_after = UINT64_MAX;
    ArchiveProgress* progress = nullptr;

    uint64_t written() const { return bytes.size(); }

    static ssize_t Write(void* cookie, const char* data, size_t n) {
        auto* self = static_cast<CancellingSink*>(cookie);
        self->bytes.append(data, n);
        if (self->written() >= self->cancel_after) {
            self->progress->m_bContinue = 0;
        }
        return static_cast<ssize_t>(n);
    }
    static int Seek(void* cookie, off64_t* pos, int whence) {
        auto* self = static_cast<CancellingSink*>(cookie);
        if (whence != SEEK_CUR || *pos != 0) {
            return -1;
        }
        *pos = static_cast<off64_t>(self->written());
        return 0;
    }
    // Unbuffered, so the count is exact at every write.
    std::FILE* Open() {
        cookie_io_functions_t io = {nullptr, &Write, &Seek, nullptr};
        std::FILE* f = ::fopencookie(this, "w", io);
        std::setvbuf(f, nullptr, _IONBF, 0);
        return f;
    }
};

}  // namespace glowmere::testing
