// The SWF header reader: plain, zlib and LZMA files made by the test, and headers
// that are cut short, lie about their contents or are no SWF at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/flash/swf_header.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/flash/swf_fixtures.h"

namespace glowmere {
namespace {

using swf_fixtures::Bytes;
using swf_fixtures::MakeSwf;
using swf_fixtures::SwfSpec;

SwfHeaderResult Read(const std::string& file, SwfHeader& h) {
    const std::vector<uint8_t> bytes = Bytes(file);
    return ReadSwfHeader(bytes, h);
}

struct GoodCase {
    const char* name;
    SwfSpec shape;
    SwfCompression compression;
    int width, height;
    double rate;
};

TEST(SwfHeader, ReadsStageRateAndCountOfEachKind) {
    SwfSpec odd;
    odd.xMin = -200;  // a stage that does not start at 0, and widths in part pixels
    odd.xMax = 6419;
    odd.yMin = 40;
    odd.yMax = 40 + 4799;
    odd.rate88 = 0x0C80;  // 12.5 fps
    odd.frames = 3;
    SwfSpec wide;
    wide.xMax = kMaxSwfStageSide * 20;  // the largest stage allowed, 31-bit fields
    wide.yMin = -(1 << 29);
    wide.yMax = -(1 << 29) + 20;
    wide.frames = 65535;
    const GoodCase cases[] = {
        {"plain", SwfSpec{}, SwfCompression::None, 550, 400, 24.0},
        {"zlib", SwfSpec{.signature = 'C'}, SwfCompression::Zlib, 550, 400, 24.0},
        {"lzma", SwfSpec{.signature = 'Z', .version = 13}, SwfCompression::Lzma, 550, 400, 24.0},
        {"odd", odd, SwfCompression::None, 330, 239, 12.5},
        {"odd zlib",
         [&] {
             SwfSpec s = odd;
             s.signature = 'C';
             return s;
         }(),
         SwfCompression::Zlib, 330, 239, 12.5},
        {"wide", wide, SwfCompression::None, kMaxSwfStageSide, 1, 24.0},
        {"wide lzma",
         [&] {
             SwfSpec s = wide;
             s.signature = 'Z';
             return s;
         }(),
         SwfCompression::Lzma, kMaxSwfStageSide, 1, 24.0},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        SwfHeader h;
        const std::string file = MakeSwf(c.shape);
        ASSERT_EQ(Read(file, h), SwfHeaderResult::Ok);
        EXPECT_EQ(h.compression, c.compression);
        EXPECT_EQ(h.version, c.shape.version);
        EXPECT_EQ(h.stageWidth, c.width);
        EXPECT_EQ(h.stageHeight, c.height);
        EXPECT_DOUBLE_EQ(h.FrameRate(), c.rate);
        EXPECT_EQ(h.frameCount, c.shape.frames);
        EXPECT_EQ(h.xMinTwips, c.shape.xMin);
        EXPECT_EQ(h.yMaxTwips, c.shape.yMax);
        EXPECT_EQ(h.fileLength, swf_fixtures::Body(c.shape).size() + 8);
    }
}

TEST(SwfHeader, CutShortAnywhereInTheHeaderIsTruncated) {
    for (const char sig : {'F', 'C', 'Z'}) {
        SwfSpec shape;
        shape.signature = sig;
        const std::string file = MakeSwf(shape);
        SwfHeader full;
        ASSERT_EQ(Read(file, full), SwfHeaderResult::Ok);
        // A compressed stream needs a few bytes beyond the header's own to yield it;
        // stopping short of those is enough to show the cut is seen.
        const size_t cutoffs = sig == 'F' ? static_cast<size_t>(full.headerLength) : 14;
        for (size_t n = 0; n < cutoffs; ++n) {
            SCOPED_TRACE(std::string(1, sig) + " cut at " + std::to_string(n));
            SwfHeader h;
            EXPECT_EQ(Read(file.substr(0, n), h), SwfHeaderResult::Truncated);
            EXPECT_EQ(h.frameCount, 0);
        }
    }
}

struct BadCase {
    const char* name;
    std::string file;
    SwfHeaderResult expected;
};

TEST(SwfHeader, RefusesHeadersThatCannotBeTrue) {
    auto with = [](auto change) {
        SwfSpec s;
        change(s);
        return MakeSwf(s);
    };
    std::string badProps = MakeSwf(SwfSpec{.signature = 'Z'});
    badProps[12] = static_cast<char>(0xFF);  // lc/lp/pb beyond their ranges
    std::string garbled = MakeSwf(SwfSpec{.signature = 'C'});
    garbled.replace(8, 4, "\xFF\xFF\xFF\xFF");
    const BadCase cases[] = {
        {"picture", "GIF89a\x01\x00\x01\x00\x00\x00\x00", SwfHeaderResult::NotSwf},
        {"other letter", with([](SwfSpec& s) { s.signature = 'X'; }), SwfHeaderResult::NotSwf},
        {"no frames", with([](SwfSpec& s) { s.frames = 0; }), SwfHeaderResult::NoFrames},
        {"no rate", with([](SwfSpec& s) { s.rate88 = 0; }), SwfHeaderResult::NoFrameRate},
        {"empty stage", with([](SwfSpec& s) { s.xMax = 19; }), SwfHeaderResult::BadStage},
        {"reversed stage", with([](SwfSpec& s) { s.yMin = 8000, s.yMax = 0; }),
         SwfHeaderResult::BadStage},
        {"huge stage", with([](SwfSpec& s) { s.xMax = 1'000'000 * 20; }),
         SwfHeaderResult::BadStage},
        {"widest fields", with([](SwfSpec& s) { s.xMin = -(1 << 30), s.xMax = (1 << 30) - 1; }),
         SwfHeaderResult::BadStage},
        {"frames without tags", with([](SwfSpec& s) { s.frames = 65535, s.taggedFrames = 10; }),
         SwfHeaderResult::TooManyFrames},
        {"frames beyond claimed length",
         with([](SwfSpec& s) { s.signature = 'C', s.frames = 500, s.taggedFrames = 1; }),
         SwfHeaderResult::TooManyFrames},
        {"plain file shorter than claimed", MakeSwf(SwfSpec{.frames = 100}).substr(0, 40),
         SwfHeaderResult::TooManyFrames},
        {"length below header", with([](SwfSpec& s) { s.claimedLength = 12; }),
         SwfHeaderResult::BadFileLength},
        {"bad lzma properties", badProps, SwfHeaderResult::BadCompressedData},
        {"bad zlib stream", garbled, SwfHeaderResult::BadCompressedData},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SwfHeader h;
        EXPECT_EQ(Read(c.file, h), c.expected);
        EXPECT_EQ(h.frameCount, 0);  // nothing half-read is left behind
        EXPECT_EQ(h.stageWidth, 0);
    }
}

// A zlib stream of empty stored blocks ahead of the header: the reader gives up
// after its probe instead of inflating on through the file.
std::string CwsAfterEmptyBlocks(int emptyBlocks) {
    const std::string body = swf_fixtures::Body(SwfSpec{});
    std::string file = "CWS\x0A";
    swf_fixtures::PutLe(file, static_cast<uint32_t>(8 + body.size()), 4);
    file += "\x78\x01";
    for (int i = 0; i < emptyBlocks; ++i) {
        file += std::string("\x00\x00\x00\xFF\xFF", 5);
    }
    file.push_back('\x01');  // final stored block
    swf_fixtures::PutLe(file, static_cast<uint32_t>(body.size()), 2);
    swf_fixtures::PutLe(file, static_cast<uint16_t>(~body.size()), 2);
    file += body;
    swf_fixtures::PutLe(file, 0, 4);  // adler-32, never reached
    return file;
}

TEST(SwfHeader, InflatesOnlyABoundedProbe) {
    SwfHeader h;
    EXPECT_EQ(Read(CwsAfterEmptyBlocks(100), h), SwfHeaderResult::Ok);
    EXPECT_EQ(h.frameCount, 10);
    EXPECT_EQ(Read(CwsAfterEmptyBlocks(kSwfCompressedProbe / 5 + 1), h),
              SwfHeaderResult::Truncated);
}

TEST(SwfHeader, LzmaDictionaryClaimDoesNotMatter) {
    // The properties ask for a 4 GiB dictionary; the header needs a few bytes of it.
    std::string file = MakeSwf(SwfSpec{.signature = 'Z'});
    file.replace(13, 4, "\xFF\xFF\xFF\xFF");
    SwfHeader h;
    ASSERT_EQ(Read(file, h), SwfHeaderResult::Ok);
    EXPECT_EQ(h.stageWidth, 550);
}

TEST(SwfHeader, ReadsFromFiles) {
    testing::TempDir dir;
    SwfHeader h;
    const std::string zws = dir.Write("a.swf", MakeSwf(SwfSpec{.signature = 'Z', .frames = 7}));
    ASSERT_EQ(ReadSwfHeaderFile(zws, h), SwfHeaderResult::Ok);
    EXPECT_EQ(h.frameCount, 7);
    // The plain file's real size bounds its frames, whatever its header claims.
    const std::string cut = dir.Write("cut.swf", MakeSwf(SwfSpec{.frames = 100}).substr(0, 60));
    EXPECT_EQ(ReadSwfHeaderFile(cut, h), SwfHeaderResult::TooManyFrames);

    EXPECT_EQ(ReadSwfHeaderFile(dir.File("missing.swf"), h), SwfHeaderResult::CannotOpen);
    EXPECT_EQ(ReadSwfHeaderFile(dir.path(), h), SwfHeaderResult::CannotOpen);
    // A pipe nobody writes to must not hang the caller.
    const std::string fifo = dir.File("pipe.swf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadSwfHeaderFile(fifo, h), SwfHeaderResult::CannotOpen);
}

}  // namespace
}  // namespace glowmere
