/*
 * Hands out the runtime bytes. The memory stub points into its caller's buffer; the file stub
 * reads the whole file once and keeps it.
 */
#include "runtime/archive/runtime_stub.h"

#include <fcntl.h>

#include "runtime/archive/posix_file.h"

namespace glowmere {

bool MemoryRuntimeStub::Load(std::span<const uint8_t>& bytes) {
    if (data_ == nullptr || size_ == 0) {
        return false;
    }
    bytes = std::span<const uint8_t>(data_, size_);
    return true;
}

bool FileRuntimeStub::Load(std::span<const uint8_t>& bytes) {
    if (data_.empty()) {
        PosixFile f;
        if (!f.Open(path_, O_RDONLY)) {
            return false;
        }
        const int64_t size = f.Size();
        // A file that is empty or cannot be sized counts as not found.
        if (size <= 0) {
            return false;
        }
        std::vector<uint8_t> data(static_cast<size_t>(size));
        if (!ReadExactlyAt(f.fd(), data.data(), data.size(), 0)) {
            return false;
        }
        // Kept only after a full read, so a failed load leaves data_ empty and the next call tries
        // again.
        data_ = std::move(data);
    }
    bytes = std::span<const uint8_t>(data_.data(), data_.size());
    return true;
}

}  // namespace glowmere
