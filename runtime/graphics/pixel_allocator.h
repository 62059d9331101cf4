// PixelAllocator: where the pixels of a bitmap live. A large bitmap is touched whole
// as soon as it is made (filled, copied or decoded into), and taken 4 KiB at a time
// that costs the kernel a fault per page: for a screen-sized bitmap more than the
// filling itself, and most of a show's start. So a bitmap of a huge page or more is
// mapped on its own, aligned and marked for huge pages (one fault per 2 MiB where
// the kernel offers them, the usual pages where it does not), and goes back to the
// system as soon as it is freed. Smaller ones come from the heap.
#pragma once

#include <cstddef>
#include <new>

namespace glowmere {

// `bytes` of pixel memory, uninitialised; throws std::bad_alloc when it cannot be had.
void* AllocatePixels(std::size_t bytes);
// Gives back what AllocatePixels(bytes) returned; nothing for null.
void FreePixels(void* pixels, std::size_t bytes) noexcept;

template <typename T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocatePixels(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreePixels(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace glowmere
