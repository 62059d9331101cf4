// The imaging layer: format detection, JPEG and GIF decoding, limits on pictures
// from outside, and reading that never leaves its byte range.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/imaging/byte_source.h"
#include "platform/imaging/picture_decoder.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using fixtures::Px;

// A private folder for the test's files, removed afterwards.
class TempDir {
  public:
    // Builds the folder under TMPDIR, or under /tmp when TMPDIR is unset. mkdtemp replaces the six
    // X's in place, so the pattern string itself becomes the path; when mkdtemp fails, path_ stays
    // empty.
    TempDir() {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/imaging-test-XXXXXX";
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    // Removes only the files made through Write, then the folder itself; rmdir succeeds only on an
    // empty folder, so the files must go first.
    ~TempDir() {
        for (const std::string& f : files_)
            ::unlink(f.c_str());
        if (!path_.empty())
            ::rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes the bytes in binary mode so nothing is translated, and records the path for the
    // destructor. The stream is a temporary, so it is flushed and closed before the path is
    // returned.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string p = File(name);
        std::ofstream(p, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        files_.push_back(p);
        return p;
    }

  private:
    std::string path_;
    std::vector<std::string> files_;
};

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Largest difference in any blue, green or red byte over the whole picture, ignoring the top
// (alpha) byte; it walks a's size, so b must be at least as large. For 0xFF102030 against
// 0xFF0F2535 the bytes differ by 5, 5 and 1, giving 5.
int MaxChannelDifference(const CDisplayDib& a, const CDisplayDib& b) {
    int worst = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            const uint32_t p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                                 static_cast<int>((q >> shift) & 0xFF)));
            }
        }
    }
    return worst;
}

// True only when every pixel's top byte is 0xFF.
bool AllOpaque(const CDisplayDib& dib) {
    for (int y = 0; y < dib.GetHeight(); ++y) {
        for (int x = 0; x < dib.GetWidth(); ++x) {
            if ((dib.GetPixel(x, y) >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}

// Finds the start-of-frame segment and rewrites its height and width.
void PatchJpegSize(std::vector<uint8_t>& jpeg, int width, int height) {
    // Starts after the two-byte start marker and stops so that i + 8 stays inside the buffer. In a
    // baseline (C0) or progressive (C2) start-of-frame segment, i+2 and i+3 hold the length and
    // i+4 the precision; height and width follow, two bytes each, high byte first.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            return;
        }
    }
    // FAIL returns from this void function, so the caller goes on with an unchanged buffer while
    // the test is marked failed.
    FAIL() << "no start-of-frame segment";
}

TEST(PictureFormat, IsRecognisedBySignatureOnly) {
    struct Case {
        std::vector<uint8_t> head;
        PictureFormat format;
    } cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, PictureFormat::Jpeg},
        {{0xFF, 0xD8}, PictureFormat::Jpeg},
        {{0xFF}, PictureFormat::Unknown},
        {Bytes("GIF87a...."), PictureFormat::Gif},
        {Bytes("GIF89a"), PictureFormat::Gif},
        {Bytes("GIF88a...."), PictureFormat::Unknown},
        {Bytes("GIF8"), PictureFormat::Unknown},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, PictureFormat::Png},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, PictureFormat::Unknown},
        {{}, PictureFormat::Unknown},
    };
    // A JPEG needs both start bytes, a GIF the full six-byte signature with version 87a or 89a, a
    // PNG all eight signature bytes; anything shorter, another version or an empty head gives
    // Unknown.
    for (const Case& c : cases) {
        EXPECT_EQ(DetectPictureFormat(c.head), c.format) << c.head.size() << " bytes";
    }
}

// Each colour kind is compared with the pattern at quality 95, allowing up to 24 per channel for
// compression loss; a JPEG never brings a mask, and every pixel must come out opaque.
TEST(JpegDecoder, DecodesEveryColourKindToOpaqueBgrPixels) {
    const CDisplayDib pattern = fixtures::MakePattern(64, 48);
    struct Case {
        fixtures::JpegKind kind;
        int tolerance;
    } cases[] = {
        {fixtures::JpegKind::Color, 24},
        {fixtures::JpegKind::Progressive, 24},
        {fixtures::JpegKind::Cmyk, 24},
    };
    for (const Case& c : cases) {
        DecodedPicture out;
        ASSERT_TRUE(DecodePicture(fixtures::MakeJpeg(pattern, 95, c.kind), DecodeOptions{}, out))
            << out.error;
        EXPECT_EQ(out.format, PictureFormat::Jpeg);
        ASSERT_EQ(out.bitmap.GetWidth(), 64);
        ASSERT_EQ(out.bitmap.GetHeight(), 48);
        EXPECT_EQ(out.originalWidth, 64);
        EXPECT_TRUE(out.mask.empty());
        EXPECT_TRUE(AllOpaque(out.bitmap));
        EXPECT_LE(MaxChannelDifference(out.bitmap, pattern), c.tolerance)
            << "kind " << static_cast<int>(c.kind);
    }

    // A grey JPEG gives grey pixels: blue, green and red alike.
    DecodedPicture grey;
    ASSERT_TRUE(DecodePicture(fixtures::MakeJpeg(pattern, 95, fixtures::JpegKind::Grey),
                              DecodeOptions{}, grey));
    const uint32_t p = grey.bitmap.GetPixel(10, 40);
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    // The fixture stores the pattern's green byte as the grey value, so the decoded grey is
    // compared with green, within 8.
    EXPECT_NEAR(static_cast<int>(p & 0xFF),
                static_cast<int>((pattern.GetPixel(10, 40) >> 8) & 0xFF), 8);
}

TEST(JpegDecoder, ShrinksWhileDecodingOnlyAsFarAsTheTargetAllows) {
    const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(fixtures::MakePattern(800, 600), 90);
    struct Case {
        int targetW, targetH;
        int expectW, expectH;
    } cases[] = {
        {0, 0, 800, 600},        // no target: full size
        {300, 200, 300, 225},    // 3/8 covers 300 x 200; 2/8 (200 x 150) would not
        {100, 75, 100, 75},      // exactly 1/8
        {101, 75, 200, 150},     // one pixel more needs 2/8
        {800, 600, 800, 600},    // the full size itself
        {1600, 1200, 800, 600},  // enlarging later: full size
        {800, 1, 800, 600},      // one side needs everything
    };
    for (const Case& c : cases) {
        DecodeOptions options;
        int askedW = 0, askedH = 0;
        // The callback is handed the header's full size and returns the size wanted in the end;
        // the decoder then scales by the smallest n/8 that still covers both target sides, and a
        // zero target or one at or above full size leaves the picture whole.
        options.targetSize = [&](int w, int h) {
            askedW = w;
            askedH = h;
            return PictureSize{c.targetW, c.targetH};
        };
        DecodedPicture out;
        ASSERT_TRUE(DecodePicture(jpeg, options, out)) << out.error;
        EXPECT_EQ(askedW, 800);
        EXPECT_EQ(askedH, 600);
        EXPECT_EQ(out.bitmap.GetWidth(), c.expectW) << c.targetW << "x" << c.targetH;
        EXPECT_EQ(out.bitmap.GetHeight(), c.expectH) << c.targetW << "x" << c.targetH;
        // originalWidth and originalHeight keep the header's size however far the decode shrank.
        EXPECT_EQ(out.originalWidth, 800);
        EXPECT_EQ(out.originalHeight, 600);
    }
}

TEST(JpegDecoder, RefusesPicturesAboveTheLimits) {
    // A header claiming more than 100 megapixels is refused before any pixel is
    // made; the same header within the limit is read (and then fails on its data).
    std::vector<uint8_t> huge = fixtures::MakeJpeg(fixtures::MakePattern(16, 16), 80);
    // 10001 x 10000 is 100,010,000 pixels, just over 100 million.
    PatchJpegSize(huge, 10001, 10000);
    DecodedPicture out;
    EXPECT_FALSE(DecodePicture(huge, DecodeOptions{}, out));
    EXPECT_NE(out.error.find("too large"), std::string::npos) << out.error;
    EXPECT_TRUE(out.bitmap.IsEmpty());

    DecodeOptions small;
    // A 16 x 16 picture has 256 pixels, one over this limit.
    small.maxPixels = 255;
    EXPECT_FALSE(DecodePicture(fixtures::MakeJpeg(fixtures::MakePattern(16, 16), 80), small, out));

    // A progressive JPEG of 631 scans is refused; with a higher scan limit it decodes.
    const std::vector<uint8_t> manyScans = fixtures::MakeManyScanJpeg(16, 16, 9);
    EXPECT_FALSE(DecodePicture(manyScans, DecodeOptions{}, out));
    EXPECT_NE(out.error.find("scans"), std::string::npos) << out.error;
    DecodeOptions generous;
    // The scan limit belongs to the options, so raising it lets the very same bytes decode.
    generous.maxJpegScans = 1000;
    EXPECT_TRUE(DecodePicture(manyScans, generous, out)) << out.error;
    EXPECT_EQ(out.bitmap.GetWidth(), 16);
}

TEST(JpegDecoder, DamagedDataFailsCleanly) {
    const std::vector<uint8_t> good = fixtures::MakeJpeg(fixtures::MakePattern(96, 64), 90);
    DecodedPicture out;
    ASSERT_TRUE(DecodePicture(good, DecodeOptions{}, out));

    // Cut anywhere: in the headers, in the scan, just before the end marker.
    for (size_t cut : {size_t{2}, size_t{20}, good.size() / 3, good.size() / 2, good.size() - 2}) {
        // A cut at 2 leaves only the start marker; the last cut drops the two-byte end marker.
        // Each failure must leave the bitmap empty and an error text set.
        const std::vector<uint8_t> truncated(good.begin(),
                                             good.begin() + static_cast<ptrdiff_t>(cut));
        EXPECT_FALSE(DecodePicture(truncated, DecodeOptions{}, out)) << "cut at " << cut;
        EXPECT_TRUE(out.bitmap.IsEmpty());
        EXPECT_FALSE(out.error.empty());
    }

    // Garbage in the middle of the entropy-coded data: libjpeg only warns, we refuse.
    std::vector<uint8_t> corrupt = good;
    // Forty 0xFF bytes overwrite the middle of the scan data.
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 40; ++i)
        corrupt[i] = 0xFF;
    EXPECT_FALSE(DecodePicture(corrupt, DecodeOptions{}, out));

    // Random bytes behind a JPEG signature.
    std::mt19937 rng(7);
    // The fixed seed makes the 50 buffers, 200 to 837 bytes long, the same on every run; the first
    // two bytes are forced to the JPEG start marker so the noise reaches the JPEG decoder instead
    // of being turned away as Unknown.
    for (int round = 0; round < 50; ++round) {
        std::vector<uint8_t> noise(200 + round * 13);
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(rng());
        noise[0] = 0xFF;
        noise[1] = 0xD8;
        EXPECT_FALSE(DecodePicture(noise, DecodeOptions{}, out));
    }
}

TEST(GifDecoder, PlacesTheFirstImageOnTheLogicalScreenWithItsTransparency) {
    fixtures::GifSpec desc;
    desc.width = 4;
    desc.height = 3;
    desc.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    desc.background = 3;  // blue
    fixtures::GifFrameSpec f;
    f.left = 1;
    f.top = 1;
    f.width = 2;
    f.height = 2;
    // The 2 x 2 frame's rows are red, green, then transparent, red; it sits at (1,1) on the 4 x 3
    // screen.
    f.indices = {1, 2, 0, 1};  // index 0 is transparent
    f.transparentIndex = 0;
    f.delay = 10;
    // The second frame paints the whole screen green; the expectations below see none of it, so
    // only the first image is decoded.
    desc.frames = {f, fixtures::SolidFrame(0, 0, 4, 3, 2)};
    const std::vector<uint8_t> gif = fixtures::MakeGif(desc);

    DecodedPicture still;
    ASSERT_TRUE(DecodePicture(gif, DecodeOptions{}, still)) << still.error;
    EXPECT_EQ(still.format, PictureFormat::Gif);
    ASSERT_EQ(still.bitmap.GetWidth(), 4);
    ASSERT_EQ(still.bitmap.GetHeight(), 3);
    EXPECT_EQ(still.bitmap.GetPixel(0, 0), Px(0x0000FF));  // screen background
    EXPECT_EQ(still.bitmap.GetPixel(1, 1), Px(0xFF0000));
    EXPECT_EQ(still.bitmap.GetPixel(2, 1), Px(0x00FF00));
    EXPECT_EQ(still.bitmap.GetPixel(1, 2), Px(0x0000FF));  // transparent: background stays
    // One mask byte per screen pixel, 1 where the frame drew: (0,0) lies outside the frame, (1,1)
    // is red, and (1,2) holds the transparent index.
    ASSERT_EQ(still.mask.size(), 12u);
    EXPECT_EQ(still.mask[0], 0);
    EXPECT_EQ(still.mask[1 * 4 + 1], 1);
    EXPECT_EQ(still.mask[2 * 4 + 1], 0);

    DecodeOptions frameOnly;
    // With gifFrameOnly the bitmap has the frame's own size, its place on the screen comes through
    // left and top, and the mask covers only the frame.
    frameOnly.gifFrameOnly = true;
    DecodedPicture frame;
    ASSERT_TRUE(DecodePicture(gif, frameOnly, frame));
    ASSERT_EQ(frame.bitmap.GetWidth(), 2);
    ASSERT_EQ(frame.bitmap.GetHeight(), 2);
    EXPECT_EQ(frame.left, 1);
    EXPECT_EQ(frame.top, 1);
    EXPECT_EQ(frame.bitmap.GetPixel(1, 0), Px(0x00FF00));
    EXPECT_EQ(frame.mask, (std::vector<uint8_t>{1, 1, 0, 1}));
}

TEST(GifDecoder, ReadsInterlacedRowsIntoPlace) {
    fixtures::GifSpec desc;
    desc.width = 3;
    desc.height = 11;
    desc.palette.clear();
    // Eleven palette entries, 0x000000 up to 0xA0A0A0, one per row, so each decoded row shows
    // which source row landed there.
    for (uint32_t i = 0; i < 11; ++i)
        desc.palette.push_back(i * 0x101010);
    fixtures::GifFrameSpec f;
    f.width = 3;
    f.height = 11;
    // Eleven rows reach all four interlace passes: rows 0 and 8, then 4, then 2, 6 and 10, then
    // the odd rows.
    f.interlace = true;
    for (int y = 0; y < 11; ++y)
        f.indices.insert(f.indices.end(), 3, static_cast<uint8_t>(y));
    desc.frames = {f};
    DecodedPicture out;
    ASSERT_TRUE(DecodePicture(fixtures::MakeGif(desc), DecodeOptions{}, out)) << out.error;
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(out.bitmap.GetPixel(2, y), Px(y * 0x101010u)) << y;
    // No transparent index was given, so no mask is made.
    EXPECT_TRUE(out.mask.empty());
}

TEST(GifDecoder, DeliversAFrameAsPaletteIndicesWithItsOwnTable) {
    const std::vector<uint32_t> global = {0x000000, 0xFF0000, 0x00FF00};
    const std::vector<uint32_t> local = {0x111111, 0x222222, 0x333333};
    struct Case {
        bool localTable;
        bool interlace;
        int transparentIndex;
    };
    // Global table without transparency, a local table with index 2 transparent, and an interlaced
    // frame with index 0 transparent.
    for (const Case c : {Case{false, false, -1}, Case{true, false, 2}, Case{false, true, 0}}) {
        fixtures::GifSpec desc;
        desc.width = 8;
        desc.height = 12;
        desc.palette = global;
        fixtures::GifFrameSpec f;
        f.left = 2;
        f.top = 1;
        f.width = 3;
        f.height = 10;
        for (int i = 0; i < 30; ++i)
            f.indices.push_back(static_cast<uint8_t>(i % 3));
        f.transparentIndex = c.transparentIndex;
        f.delay = 5;
        f.interlace = c.interlace;
        if (c.localTable)
            f.localPalette = local;
        desc.frames = {f};
        DecodeOptions options;
        options.gifFrameOnly = true;
        // With gifIndices the frame comes back as raw indices and a palette, with no bitmap and no
        // mask.
        options.gifIndices = true;
        DecodedPicture out;
        ASSERT_TRUE(DecodePicture(fixtures::MakeGif(desc), options, out)) << out.error;
        EXPECT_TRUE(out.bitmap.IsEmpty());
        EXPECT_TRUE(out.mask.empty());
        EXPECT_EQ(out.originalWidth, 3);
        EXPECT_EQ(out.originalHeight, 10);
        EXPECT_EQ(out.left, 2);
        EXPECT_EQ(out.top, 1);
        // Indices come back in plain row order, the interlaced case included.
        EXPECT_EQ(out.indices, f.indices) << c.interlace;
        EXPECT_EQ(out.transparentIndex, c.transparentIndex);
        // The palette has 256 entries, each an opaque pixel, taken from the local table whenever
        // the frame has one.
        ASSERT_EQ(out.palette.size(), 256u);
        const std::vector<uint32_t>& table = c.localTable ? local : global;
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(out.palette[i], Px(table[i])) << i;
    }
}

TEST(PictureDecoder, AStopRequestEndsADecodeWithinItsRows) {
    fixtures::GifSpec desc;
    desc.width = 64;
    desc.height = 600;
    desc.palette = {0x000000, 0xFFFFFF};
    // 600 rows give every decoder room to look at the stop request several times.
    desc.frames = {fixtures::SolidFrame(0, 0, 64, 600, 1)};
    const std::vector<uint8_t> gif = fixtures::MakeGif(desc);
    const CDisplayDib pattern = fixtures::MakePattern(64, 600);
    const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(pattern);
    const std::vector<uint8_t> progressive =
        fixtures::MakeJpeg(pattern, 90, fixtures::JpegKind::Progressive);
    for (bool indices : {false, true}) {
        for (const std::vector<uint8_t>* data : {&gif, &jpeg, &progressive}) {
            DecodeOptions options;
            // Both GIF options are set together, so the second pass decodes the GIF frame as
            // indices; the JPEGs are given the same options.
            options.gifFrameOnly = options.gifIndices = indices;
            int looks = 0;
            // The request turns true on the third call; looks ending at exactly 3 shows the
            // decoder stops at the first true answer and asks no more.
            options.cancelled = [&looks] { return ++looks >= 3; };
            DecodedPicture out;
            EXPECT_FALSE(DecodePicture(*data, options, out));
            EXPECT_TRUE(out.stopped);
            EXPECT_EQ(looks, 3) << "stops at the first look that sees the request";
            EXPECT_TRUE(out.bitmap.IsEmpty());
            EXPECT_TRUE(out.indices.empty());

            // Nobody asking: the same picture decodes whole.
            options.cancelled = [] { return false; };
            EXPECT_TRUE(DecodePicture(*data, options, out)) << out.error;
            EXPECT_FALSE(out.stopped);
        }
    }
}

TEST(GifDecoder, RefusesHugeScreensAndDamagedData) {
    fixtures::GifSpec desc;
    desc.width = 8;
    desc.height = 8;
    desc.palette = {0x000000, 0xFFFFFF};
    fixtures::GifFrameSpec f = fixtures::SolidFrame(0, 0, 8, 8, 1);
    for (size_t i = 0; i < f.indices.size(); i += 3)
        f.indices[i] = 0;
    desc.frames = {f};
    const std::vector<uint8_t> good = fixtures::MakeGif(desc);
    DecodedPicture out;
    ASSERT_TRUE(DecodePicture(good, DecodeOptions{}, out));

    // Logical screen 65535 x 65535: far above the limit.
    std::vector<uint8_t> huge = good;
    // Bytes 6 to 9 hold the logical screen width and height, two little-endian bytes each; 0xFF in
    // all four claims 65535 x 65535, about 4.3 billion pixels.
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;
    EXPECT_FALSE(DecodePicture(huge, DecodeOptions{}, out));
    EXPECT_TRUE(out.bitmap.IsEmpty());

    // Cuts start right after the six-byte signature and step by three; each removes at least the
    // last two bytes, so the trailer is always gone.
    for (size_t cut = 6; cut < good.size() - 1; cut += 3) {
        const std::vector<uint8_t> truncated(good.begin(),
                                             good.begin() + static_cast<ptrdiff_t>(cut));
        EXPECT_FALSE(DecodePicture(truncated, DecodeOptions{}, out)) << "cut at " << cut;
    }

    // The first data sub-block claims more bytes than the file has.
    std::vector<uint8_t> badLength = good;
    // 13 bytes of signature and screen descriptor, then the 256-entry, three-byte global table
    // MakeGif writes: offset 781. SolidFrame sets no delay or transparency, so no control
    // extension comes before the image separator.
    const size_t image = 13 + 3 * 256;  // screen descriptor and global table
    ASSERT_EQ(badLength[image], 0x2C);
    badLength[image + 11] = 0xFF;  // after the 10-byte descriptor and the code size
    EXPECT_FALSE(DecodePicture(badLength, DecodeOptions{}, out));

    std::mt19937 rng(11);
    for (int round = 0; round < 50; ++round) {
        std::vector<uint8_t> noise(100 + round * 17);
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(rng());
        std::memcpy(noise.data(), "GIF89a", 6);
        // Any result, but no crash, and a failure never leaves pixels behind.
        const bool ok = DecodePicture(noise, DecodeOptions{}, out);
        // Success and a non-empty bitmap must go together.
        EXPECT_EQ(ok, !out.bitmap.IsEmpty());
    }
}

TEST(FileRangeSource, ReadsOnlyItsRangeAndOnlyInsideTheFile) {
    TempDir dir;
    const std::string path = dir.Write("saver.bin", "HEADmemberTAIL");
    FileRangeSource src;
    // The range covers bytes 4 to 9, "member".
    ASSERT_TRUE(src.Open(path, 4, 6));
    EXPECT_EQ(src.Size(), 6u);
    uint8_t buf[32] = {};
    EXPECT_EQ(src.ReadAt(0, buf, sizeof buf), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "member");
    // ReadAt offsets count from the range start, and reads are clipped at its end: from 4 only
    // "er" is left.
    EXPECT_EQ(src.ReadAt(4, buf, sizeof buf), 2u);
    EXPECT_EQ(src.ReadAt(6, buf, sizeof buf), 0u);
    // The largest uint64_t offset gives 0 instead of wrapping around into the range.
    EXPECT_EQ(src.ReadAt(~uint64_t{0}, buf, sizeof buf), 0u);

    // An empty range at the very end (14+0) is allowed, one starting past it (15+0) is not; the
    // last two overflow when offset and size are added and must still be refused.
    struct Range {
        uint64_t offset, size;
        bool ok;
    } ranges[] = {
        {0, 14, true},
        {14, 0, true},
        {10, 4, true},
        {10, 5, false},
        {15, 0, false},
        {1, ~uint64_t{0}, false},
        {~uint64_t{0}, 2, false},
    };
    for (const Range& r : ranges) {
        // One source is reopened for every range, so Open replaces whatever range was open before.
        EXPECT_EQ(src.Open(path, r.offset, r.size), r.ok) << r.offset << "+" << r.size;
    }
    EXPECT_FALSE(src.Open(dir.File("missing"), 0, 0));
    EXPECT_FALSE(src.Open(dir.path(), 0, 0));  // a folder is no picture file
}

TEST(FileRangeSource, DecodesAMemberWithoutReadingPastIt) {
    // A JPEG member between other bytes decodes from its range; the same range one
    // byte short fails, although the missing byte follows in the file.
    const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(fixtures::MakePattern(40, 30), 90);
    std::string file = "runtime bytes";
    // The JPEG starts after the 13 bytes of "runtime bytes", and more bytes follow it.
    const uint64_t offset = file.size();
    file.append(jpeg.begin(), jpeg.end());
    file += "file table and end marker";
    TempDir dir;
    const std::string path = dir.Write("saver.scr", file);

    FileRangeSource member;
    ASSERT_TRUE(member.Open(path, offset, jpeg.size()));
    DecodedPicture out;
    ASSERT_TRUE(DecodePicture(member, DecodeOptions{}, out)) << out.error;
    EXPECT_EQ(out.bitmap.GetWidth(), 40);

    ASSERT_TRUE(member.Open(path, offset, jpeg.size() - 1));
    // The missing byte lies right after the range in the file, so this failure shows the decoder
    // reads nothing beyond the range.
    EXPECT_FALSE(DecodePicture(member, DecodeOptions{}, out));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileRange(path, offset, jpeg.size(), bytes));
    EXPECT_EQ(bytes, jpeg);
    // A range of the whole file's length, starting at offset, runs past the end; the call fails
    // and empties bytes, which held the JPEG before.
    EXPECT_FALSE(ReadFileRange(path, offset, file.size(), bytes));
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace glowmere
