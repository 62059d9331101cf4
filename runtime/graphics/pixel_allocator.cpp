// Pixel memory: large bitmaps in mappings of their own, marked for huge pages.
#include "runtime/graphics/pixel_allocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace glowmere {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

constexpr std::size_t RoundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

bool Mapped(std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    // The address checker guards only the heap's blocks: under it every bitmap
    // comes from there, so that reading or writing past one is caught.
    (void)bytes;
    return false;
#else
    return bytes >= kHugePage;
#endif
}

}  // namespace

void* AllocatePixels(std::size_t bytes) {
    if (!Mapped(bytes))
        return ::operator new(bytes);
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePage)
        throw std::bad_alloc();
    const std::size_t length = RoundUp(bytes, kHugePage);
    // One huge page more than needed, so that an aligned stretch can be cut out:
    // only an aligned 2 MiB can be one huge page.
    void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto rawStart = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = RoundUp(rawStart, kHugePage);
    const std::size_t head = start - rawStart;
    if (head != 0)
        ::munmap(raw, head);
    if (kHugePage - head != 0)
        ::munmap(reinterpret_cast<void*>(start + length), kHugePage - head);
    // A hint: a kernel without huge pages gives the usual ones.
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void FreePixels(void* pixels, std::size_t bytes) noexcept {
    if (pixels == nullptr)
        return;
    if (!Mapped(bytes)) {
        ::operator delete(pixels);
        return;
    }
    ::munmap(pixels, RoundUp(bytes, kHugePage));
}

}  // namespace glowmere
