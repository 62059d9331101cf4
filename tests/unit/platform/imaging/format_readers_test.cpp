// The editor's further picture readers (PNG, TIFF, BMP, PCX, TGA, PPM/PGM, PSD) and
// the JPEG writer: every kind decodes to the pixels it was made from, other media
// files are never taken for pictures, and damaged or oversized files fail cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/picture_decoder.h"
#include "tests/unit/platform/imaging/format_fixtures.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using namespace fixtures;

uint32_t Same(uint32_t p) {
    return p;
}
uint32_t GreyOf(uint32_t p) {
    return 0xFF000000u | G(p) * 0x010101u;
}

struct Fixture {
    std::string name;
    PictureFormat format;
    const CDisplayDib* picture;
    Bytes bytes;
    std::function<uint32_t(uint32_t)> expect = Same;
    int tolerance = 0;
    // Bytes at the end the reader does not need (PNG's closing chunk, a PSD's alpha
    // channel).
    size_t optionalTail = 0;
};

// Odd sizes, so that row padding and partial bytes are exercised.
const CDisplayDib& Colourful() {
    static const CDisplayDib pic = MakePattern(37, 19);
    return pic;
}
const CDisplayDib& FewColours() {
    static const CDisplayDib pic = MakeFewColours(37, 19);
    return pic;
}
const CDisplayDib& BlackAndWhite() {
    static const CDisplayDib pic = MakeFewColours(37, 19, 2);
    return pic;
}

// A PSD with the size of its trailing alpha channel as the part the reader skips.
Fixture Psd(const char* name, const CDisplayDib* pic, PsdMode mode, bool packBits, int depth = 8,
            std::function<uint32_t(uint32_t)> expect = Same) {
    Fixture f{name, PictureFormat::Psd, pic, {}, std::move(expect)};
    f.bytes = MakePsd(*pic, mode, packBits, depth, &f.optionalTail);
    return f;
}

// Plain text cut inside its last number still reads as a picture (of a smaller
// last value): only the cuts before that number can be told apart.
Fixture PlainPpm(const CDisplayDib* pic) {
    Fixture f{"ppm plain", PictureFormat::Pnm, pic, MakePnm(*pic, '3')};
    const auto lastSpace = std::find(f.bytes.rbegin(), f.bytes.rend(), ' ');
    f.optionalTail = static_cast<size_t>(lastSpace - f.bytes.rbegin());
    return f;
}

std::vector<Fixture> AllKinds() {
    const CDisplayDib* rgb = &Colourful();
    const CDisplayDib* few = &FewColours();
    const CDisplayDib* bw = &BlackAndWhite();
    const std::string tmp = ::testing::TempDir();
    using F = PictureFormat;
    return {
        {"bmp 24", F::Bmp, rgb, MakeBmp(*rgb, BmpKind::Rgb24)},
        {"bmp 24 top-down", F::Bmp, rgb, MakeBmp(*rgb, BmpKind::Rgb24TopDown)},
        {"bmp 32 masks", F::Bmp, rgb, MakeBmp(*rgb, BmpKind::Bits32)},
        {"bmp 16 565", F::Bmp, rgb, MakeBmp(*rgb, BmpKind::Bits16), Same, 8},
        {"bmp 8", F::Bmp, few, MakeBmp(*few, BmpKind::Pal8)},
        {"bmp 8 rle", F::Bmp, few, MakeBmp(*few, BmpKind::Pal8Rle)},
        {"bmp 4", F::Bmp, few, MakeBmp(*few, BmpKind::Pal4)},
        {"bmp 4 rle", F::Bmp, few, MakeBmp(*few, BmpKind::Pal4Rle)},
        {"bmp 1", F::Bmp, bw, MakeBmp(*bw, BmpKind::Pal1)},
        {"bmp os/2", F::Bmp, rgb, MakeBmp(*rgb, BmpKind::Core)},
        {"pcx 24", F::Pcx, rgb, MakePcx(*rgb, PcxKind::Rgb24)},
        {"pcx 8", F::Pcx, few, MakePcx(*few, PcxKind::Pal8)},
        {"pcx 4 planes", F::Pcx, few, MakePcx(*few, PcxKind::Pal4Planes)},
        {"pcx mono", F::Pcx, bw, MakePcx(*bw, PcxKind::Mono)},
        {"tga 24", F::Tga, rgb, MakeTga(*rgb, TgaKind::Rgb24, false, false)},
        {"tga 24 rle top-down", F::Tga, rgb, MakeTga(*rgb, TgaKind::Rgb24, true, true)},
        {"tga 32 rle", F::Tga, few, MakeTga(*few, TgaKind::Rgb32, true, false)},
        {"tga 16", F::Tga, rgb, MakeTga(*rgb, TgaKind::Rgb16, false, true), Same, 8},
        {"tga mapped rle", F::Tga, few, MakeTga(*few, TgaKind::Mapped8, true, false)},
        {"tga grey", F::Tga, rgb, MakeTga(*rgb, TgaKind::Grey8, false, false), GreyOf},
        {"ppm", F::Pnm, rgb, MakePnm(*rgb, '6')},
        {"ppm 16-bit", F::Pnm, rgb, MakePnm(*rgb, '6', 65535)},
        PlainPpm(rgb),
        {"pgm", F::Pnm, rgb, MakePnm(*rgb, '5'), GreyOf},
        {"pgm plain 4-bit", F::Pnm, rgb, MakePnm(*rgb, '2', 15), GreyOf, 17},
        Psd("psd rgb packbits", rgb, PsdMode::Rgb, true),
        Psd("psd rgb raw 16-bit", rgb, PsdMode::Rgb, false, 16),
        Psd("psd grey", rgb, PsdMode::Grey, true, 8, GreyOf),
        Psd("psd indexed", few, PsdMode::Indexed, false),
        Psd("psd cmyk", rgb, PsdMode::Cmyk, true),
        {"png rgb", F::Png, rgb, MakePng(*rgb, PngKind::Rgb), Same, 0, 12},
        {"png 16-bit", F::Png, rgb, MakePng(*rgb, PngKind::Rgb16), Same, 1, 12},
        {"png grey", F::Png, rgb, MakePng(*rgb, PngKind::Grey), GreyOf, 0, 12},
        {"png palette", F::Png, few, MakePng(*few, PngKind::Palette), Same, 0, 12},
        {"png interlaced", F::Png, rgb, MakePng(*rgb, PngKind::Interlaced), Same, 0, 12},
        {"tiff", F::Tiff, rgb, MakeTiff(*rgb, TiffKind::Rgb, tmp)},
        {"tiff lzw", F::Tiff, rgb, MakeTiff(*rgb, TiffKind::RgbLzw, tmp)},
        {"tiff deflate tiles", F::Tiff, rgb, MakeTiff(*rgb, TiffKind::RgbDeflateTiled, tmp)},
        {"tiff grey", F::Tiff, rgb, MakeTiff(*rgb, TiffKind::Grey, tmp), GreyOf},
        {"tiff palette", F::Tiff, few, MakeTiff(*few, TiffKind::Palette, tmp)},
    };
}

// The largest difference of any channel between the decoded picture and what the
// fixture expects of its source.
int WorstDifference(const CDisplayDib& got, const Fixture& f) {
    int worst = 0;
    for (int y = 0; y < got.GetHeight(); ++y) {
        for (int x = 0; x < got.GetWidth(); ++x) {
            const uint32_t a = got.GetPixel(x, y), b = f.expect(f.picture->GetPixel(x, y));
            if ((a >> 24) != 0xFF)
                return 256;
            for (int shift = 0; shift < 24; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                 static_cast<int>((b >> shift) & 0xFF)));
            }
        }
    }
    return worst;
}

TEST(FormatReaders, EveryKindDecodesToThePixelsItWasMadeFrom) {
    for (const Fixture& f : AllKinds()) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.bytes.empty());
        EXPECT_EQ(DetectPictureFormat(f.bytes), f.format);
        DecodedPicture out;
        ASSERT_TRUE(DecodePicture(f.bytes, DecodeOptions{}, out)) << out.error;
        EXPECT_EQ(out.format, f.format);
        ASSERT_EQ(out.bitmap.GetWidth(), 37);
        ASSERT_EQ(out.bitmap.GetHeight(), 19);
        EXPECT_EQ(out.originalWidth, 37);
        EXPECT_EQ(out.originalHeight, 19);
        EXPECT_LE(WorstDifference(out.bitmap, f), f.tolerance);
    }
}

TEST(FormatReaders, OtherMediaFilesAreNotTakenForPictures) {
    // The first bytes of the files a show also packs; the editor converts whatever is
    // recognised as a picture, so none of these may be.
    const std::vector<std::pair<const char*, Bytes>> heads = {
        {"mp3 with tag", {'I', 'D', '3', 3, 0, 0, 0, 0, 0x0F, 0x76, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"mp3 frame", {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"wave",
         {'R', 'I', 'F', 'F', 0x24, 8, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0}},
        {"avi", {'R', 'I', 'F', 'F', 0, 0, 1, 0, 'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T', 0, 0}},
        {"midi", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 0x60, 'M', 'T', 'r', 'k'}},
        {"mpeg", {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8, 0, 0, 1, 0xBB}},
        {"mpeg video",
         {0, 0, 1, 0xB3, 0x16, 0, 0xF0, 0x13, 0xFF, 0xFF, 0xE0, 0x18, 0, 0, 1, 0xB5, 0, 0}},
        {"mp4", {0, 0, 0, 0x20, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0, 'i', 's'}},
        {"wmv",
         {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0, 0xAA, 0, 0x62, 0xCE, 0x6C,
          0, 0}},
        {"flash", {'F', 'W', 'S', 6, 0x20, 0, 0, 0, 0x78, 0, 5, 0x5F, 0, 0, 0x0F, 0xA0, 0, 0}},
        {"zipped flash", {'C', 'W', 'S', 8, 0x20, 0, 0, 0, 0x78, 0x9C, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0, 0}},
        {"text",
         {'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n', 0, 0, 0, 0}},
        {"zeros", Bytes(32, 0)},
    };
    for (const auto& [what, head] : heads)
        EXPECT_EQ(DetectPictureFormat(head), PictureFormat::Unknown) << what;
}

TEST(FormatReaders, ShortOrDamagedFilesFailWithoutLeavingPixels) {
    std::mt19937 rng(17);
    for (const Fixture& f : AllKinds()) {
        SCOPED_TRACE(f.name);
        DecodedPicture out;
        // Cut anywhere before the last byte the picture needs.
        const size_t needed = f.bytes.size() - f.optionalTail;
        const size_t step = std::max<size_t>(1, needed / 97);
        for (size_t cut = 0; cut < needed; cut += step) {
            const Bytes prefix(f.bytes.begin(), f.bytes.begin() + static_cast<ptrdiff_t>(cut));
            EXPECT_FALSE(DecodePicture(prefix, DecodeOptions{}, out)) << "cut at " << cut;
            EXPECT_TRUE(out.bitmap.IsEmpty());
            EXPECT_FALSE(out.error.empty());
        }
        // Scribbled-on copies: any result, but a failure leaves no pixels and a
        // success a whole picture.
        for (int round = 0; round < 40; ++round) {
            Bytes damaged = f.bytes;
            const int flips = 1 + round % 8;
            for (int i = 0; i < flips; ++i)
                damaged[rng() % damaged.size()] = static_cast<uint8_t>(rng());
            const bool ok = DecodePicture(damaged, DecodeOptions{}, out);
            EXPECT_EQ(ok, !out.bitmap.IsEmpty());
            if (ok) {
                EXPECT_EQ(static_cast<uint64_t>(out.bitmap.GetWidth()) * out.bitmap.GetHeight(),
                          static_cast<uint64_t>(out.originalWidth) * out.originalHeight);
            }
        }
        // The signature followed by noise.
        for (int round = 0; round < 20; ++round) {
            Bytes noise(64 + rng() % 4000);
            for (uint8_t& b : noise)
                b = static_cast<uint8_t>(rng());
            std::copy(f.bytes.begin(), f.bytes.begin() + 4, noise.begin());
            const bool ok = DecodePicture(noise, DecodeOptions{}, out);
            EXPECT_EQ(ok, !out.bitmap.IsEmpty());
        }
    }
}

TEST(FormatReaders, PicturesAboveThePixelLimitAreRefused) {
    for (const Fixture& f : AllKinds()) {
        SCOPED_TRACE(f.name);
        DecodeOptions options;
        options.maxPixels = 37 * 19 - 1;
        DecodedPicture out;
        EXPECT_FALSE(DecodePicture(f.bytes, options, out));
        EXPECT_NE(out.error.find("too large"), std::string::npos) << out.error;
        options.maxPixels = 37 * 19;
        EXPECT_TRUE(DecodePicture(f.bytes, options, out)) << out.error;
    }
}

// A header patched to claim a huge picture, in a file that holds a small one: the
// reader must give up before it makes the bitmap, since the data cannot fill it.
TEST(FormatReaders, HeadersClaimingMoreThanTheFileHoldsAreRefusedEarly) {
    const CDisplayDib& pic = Colourful();
    auto patch16 = [](Bytes b, size_t at, uint16_t v, bool bigEndian = false) {
        b[at] = static_cast<uint8_t>(bigEndian ? v >> 8 : v);
        b[at + 1] = static_cast<uint8_t>(bigEndian ? v : v >> 8);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"bmp width", patch16(MakeBmp(pic, BmpKind::Rgb24), 18, 9000)},
        {"pcx height", patch16(MakePcx(pic, PcxKind::Rgb24), 10, 60000)},
        {"tga height", patch16(MakeTga(pic, TgaKind::Rgb24, false, false), 14, 9000)},
        {"tga rle height", patch16(MakeTga(pic, TgaKind::Rgb24, true, false), 14, 60000)},
        {"psd width", patch16(MakePsd(pic, PsdMode::Rgb, false), 20, 9000, true)},
        {"psd packbits width", patch16(MakePsd(pic, PsdMode::Rgb, true), 20, 9000, true)},
    };
    for (const Case& c : cases) {
        DecodedPicture out;
        EXPECT_FALSE(DecodePicture(c.bytes, DecodeOptions{}, out)) << c.what;
        EXPECT_TRUE(out.bitmap.IsEmpty()) << c.what;
        EXPECT_EQ(out.originalWidth, 0) << c.what << ": " << out.error;
    }
    Bytes pnm;
    Append(pnm, "P6\n9000 9000\n255\n");
    pnm.resize(pnm.size() + 1000, 7);
    DecodedPicture out;
    EXPECT_FALSE(DecodePicture(pnm, DecodeOptions{}, out));
    EXPECT_EQ(out.originalWidth, 0) << out.error;
}

// The address space this process has reserved at its most, in kB.
long PeakAddressSpaceKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    long kb = -1;
    char line[256];
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmPeak: %ld", &kb) == 1)
            break;
    }
    if (status != nullptr)
        std::fclose(status);
    return kb;
}

// A chunk that only describes the picture, placed before its pixels and claiming
// two gigabytes in a file of a few hundred bytes: the reader fails without taking
// what the claim asks for (each case decodes in a child of its own, whose peak
// starts at what it has).
TEST(FormatReaders, PngChunksClaimingGigabytesTakeNoMemory) {
    const Bytes png = MakePng(Colourful(), PngKind::Rgb);
    const size_t afterHeader = 8 + 8 + 13 + 4;
    for (const char* type : {"sPLT", "tEXt", "zTXt", "iTXt", "iCCP", "eXIf", "ruSt"}) {
        SCOPED_TRACE(type);
        Bytes crafted(png.begin(), png.begin() + static_cast<ptrdiff_t>(afterHeader));
        Put32BE(crafted, 0x73737373u);
        Append(crafted, type);
        crafted.resize(crafted.size() + 200, 's');
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const long before = PeakAddressSpaceKb();
            DecodedPicture out;
            const bool ok = DecodePicture(crafted, DecodeOptions{}, out);
            const long grown = PeakAddressSpaceKb() - before;
            _exit(ok ? 2 : grown > 64 * 1024 ? 3 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 2) << "the damaged file decoded";
        EXPECT_NE(WEXITSTATUS(status), 3) << "the claim was allocated";
    }
}

TEST(FormatReaders, TransparencyIsLaidOverBlack) {
    const CDisplayDib& pic = Colourful();
    const Bytes files[] = {
        MakePng(pic, PngKind::RgbAlpha, 128),
        MakeTiff(pic, TiffKind::RgbAlpha, ::testing::TempDir(), 128),
    };
    for (const Bytes& file : files) {
        DecodedPicture out;
        ASSERT_TRUE(DecodePicture(file, DecodeOptions{}, out)) << out.error;
        const uint32_t src = pic.GetPixel(36, 18), got = out.bitmap.GetPixel(36, 18);
        EXPECT_EQ(got >> 24, 0xFFu);
        EXPECT_NEAR(R(got), R(src) * 128 / 255, 1) << static_cast<int>(out.format);
        EXPECT_NEAR(G(got), G(src) * 128 / 255, 1);
        EXPECT_NEAR(B(got), B(src) * 128 / 255, 1);
    }
}

TEST(BmpReader, FollowsRleDeltasLiteralsAndAnEarlyEnd) {
    // 5 x 3, palette 0 black, 1 red, 2 green, 3 blue. Bottom row first:
    //   run of 2 red, literal green blue green (padded), end of line;
    //   delta 3 right 1 up (to x 3 of the top row), run of 2 blue, end of bitmap.
    // The middle row and the top row's first three pixels are never set: black.
    Bytes b;
    Append(b, "BM");
    Put32LE(b, 0);
    Put32LE(b, 0);
    Put32LE(b, 14 + 40 + 16);
    Put32LE(b, 40);
    Put32LE(b, 5);
    Put32LE(b, 3);
    Put16LE(b, 1);
    Put16LE(b, 8);
    Put32LE(b, 1);  // RLE8
    b.resize(14 + 40, 0);
    b.insert(b.end(), {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0});
    b.insert(b.end(), {2, 1, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 3, 1, 2, 3, 0, 1});
    DecodedPicture out;
    ASSERT_TRUE(DecodePicture(b, DecodeOptions{}, out)) << out.error;
    const uint32_t k = Px(0), r = Px(0xFF0000), g = Px(0x00FF00), u = Px(0x0000FF);
    const uint32_t expected[3][5] = {{k, k, k, u, u}, {k, k, k, k, k}, {r, r, g, u, g}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(out.bitmap.GetPixel(x, y), expected[y][x]) << x << "," << y;
    }
    // Without the end-of-bitmap marker the stream runs out: damaged.
    b.erase(b.end() - 2, b.end());
    EXPECT_FALSE(DecodePicture(b, DecodeOptions{}, out));
}

TEST(TgaReader, HonoursBothOrderBits) {
    const CDisplayDib& pic = FewColours();
    for (bool topDown : {false, true}) {
        Bytes tga = MakeTga(pic, TgaKind::Rgb24, false, topDown);
        tga[17] |= 0x10;  // right to left: the file holds each row mirrored
        DecodedPicture out;
        ASSERT_TRUE(DecodePicture(tga, DecodeOptions{}, out)) << out.error;
        EXPECT_EQ(out.bitmap.GetPixel(0, 0), pic.GetPixel(36, 0)) << topDown;
        EXPECT_EQ(out.bitmap.GetPixel(36, 18), pic.GetPixel(0, 18)) << topDown;
    }
}

TEST(JpegWriter, WritesAJpegThatDecodesToThePicture) {
    const CDisplayDib pic = MakePattern(101, 67);
    const std::string path = ::testing::TempDir() + "/writer-" + std::to_string(::getpid());
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    std::string error;
    ASSERT_TRUE(WriteJpeg(pic, fd, error)) << error;
    ::close(fd);
    FileRangeSource src;
    ASSERT_TRUE(src.OpenWhole(path));
    DecodedPicture out;
    ASSERT_TRUE(DecodePicture(src, DecodeOptions{}, out)) << out.error;
    ::unlink(path.c_str());
    EXPECT_EQ(out.format, PictureFormat::Jpeg);
    ASSERT_EQ(out.bitmap.GetWidth(), 101);
    ASSERT_EQ(out.bitmap.GetHeight(), 67);
    Fixture f{"jpeg", PictureFormat::Jpeg, &pic, {}};
    EXPECT_LE(WorstDifference(out.bitmap, f), 24);
}

TEST(JpegWriter, ReportsWhatCannotBeWritten) {
    const CDisplayDib pic = MakePattern(300, 200);
    std::string error;
    // A full disk.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_FALSE(WriteJpeg(pic, full, error));
    EXPECT_FALSE(error.empty());
    ::close(full);
    // A descriptor open for reading only, and none at all.
    const int readOnly = ::open("/dev/null", O_RDONLY);
    error.clear();
    EXPECT_FALSE(WriteJpeg(pic, readOnly, error));
    ::close(readOnly);
    EXPECT_FALSE(WriteJpeg(pic, -1, error));
    // Nothing to write.
    error.clear();
    EXPECT_FALSE(WriteJpeg(CDisplayDib(), 1, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace glowmere
