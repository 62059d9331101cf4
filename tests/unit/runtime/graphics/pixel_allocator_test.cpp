// Bitmap memory: large bitmaps in mappings of their own, aligned for huge pages and
// given back whole; small ones from the heap. Sizes on both sides of the limit keep
// their pixels through copies and moves.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "runtime/graphics/display_dib.h"

namespace glowmere {
namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// True while the page at `p` is mapped in this process.
bool Mapped(const void* p) {
    const uintptr_t page = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(::sysconf(_SC_PAGESIZE) - 1);
    unsigned char resident = 0;
    return ::mincore(reinterpret_cast<void*>(page), 1, &resident) == 0 || errno != ENOMEM;
}

void FillPattern(CDisplayDib& dib) {
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            dib.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y * 7919 + x));
}

bool HasPattern(const CDisplayDib& dib) {
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            if (dib.GetPixel(x, y) != (0xFF000000u | static_cast<uint32_t>(y * 7919 + x)))
                return false;
    return true;
}

TEST(PixelAllocator, AScreenSizedBitmapIsAlignedForHugePagesAndGivenBackWhole) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address checker every bitmap comes from the heap";
#endif
    CDisplayDib screen;
    ASSERT_TRUE(screen.Create(1920, 1080));
    const uint8_t* bits = screen.GetBits();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bits) % kHugePage, 0u);
    EXPECT_EQ(screen.GetPixel(1919, 1079), 0xFF000000u);
    // The last byte, and the rest of its huge page, belong to the bitmap.
    const uint8_t* last = bits + screen.GetStride() * 1080 - 1;
    const uint8_t* pageEnd =
        reinterpret_cast<const uint8_t*>((reinterpret_cast<uintptr_t>(last) | (kHugePage - 1)));
    EXPECT_TRUE(Mapped(last));
    EXPECT_TRUE(Mapped(pageEnd));
    // Made again with as many pixels, it keeps its memory, all black again.
    screen.SetPixel(5, 5, 0xFFFFFFFFu);
    ASSERT_TRUE(screen.Create(1080, 1920));
    EXPECT_EQ(screen.GetBits(), bits);
    EXPECT_EQ(screen.GetPixel(5, 5), 0xFF000000u);
    screen.Destroy();
    EXPECT_FALSE(Mapped(bits));
    EXPECT_FALSE(Mapped(pageEnd));
}

TEST(PixelAllocator, BitmapsOnBothSidesOfTheLimitKeepTheirPixels) {
    // 2 MiB is the limit: 724 x 724 lies below it, 1024 x 512 on it, 1024 x 513
    // just above, 1920 x 1080 in the middle of its last huge page.
    struct Size {
        int width, height;
    };
    for (const Size s : {Size{724, 724}, Size{1024, 512}, Size{1024, 513}, Size{1920, 1080}}) {
        CDisplayDib a;
        ASSERT_TRUE(a.Create(s.width, s.height)) << s.width << "x" << s.height;
        FillPattern(a);
        CDisplayDib copy(a);
        EXPECT_TRUE(HasPattern(copy)) << s.width << "x" << s.height;
        CDisplayDib assigned;
        ASSERT_TRUE(assigned.Create(s.width, s.height));
        assigned = a;  // same size: into the storage it has
        EXPECT_TRUE(HasPattern(assigned)) << s.width << "x" << s.height;
        CDisplayDib moved(std::move(a));
        EXPECT_TRUE(a.IsEmpty());
        EXPECT_TRUE(HasPattern(moved)) << s.width << "x" << s.height;
        ASSERT_TRUE(moved.Create(s.height, s.width));  // as many pixels: black again
        EXPECT_EQ(moved.GetPixel(s.height - 1, s.width - 1), 0xFF000000u);
        ASSERT_TRUE(moved.Create(s.width, s.height + 1));  // more: made anew
        EXPECT_EQ(moved.GetPixel(s.width - 1, s.height), 0xFF000000u);
    }
}

}  // namespace
}  // namespace glowmere
