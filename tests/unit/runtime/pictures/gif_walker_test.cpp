// The GIF block walker: block kinds, the length of every kind, graphic blocks and
// the one-frame GIFs cut out of an animation.
#include <gtest/gtest.h>

#include <vector>

#include "platform/imaging/picture_decoder.h"
#include "runtime/pictures/gif_walker.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using Bytes = std::vector<uint8_t>;

// Concatenates the byte sequences in the order given.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Signature and a 2 x 2 screen with a 2-colour global table.
const Bytes kHeader = {'G',  'I', 'F', '8', '9', 'a', 2,   0,   2,  0,
                       0x80, 0,   0,   0,   0,   0,   255, 255, 255};
const Bytes kApplication = Join(
    {{0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {3, 1, 0, 0, 0}});
const Bytes kComment = {0x21, 0xFE, 2, 'h', 'i', 0};
// Delay 0x0132 = 306, disposal 3, transparent.
const Bytes kControl = {0x21, 0xF9, 4, (3 << 2) | 1, 0x32, 0x01, 0, 0};
// This descriptor gives left 1, top 2, width 3 and height 4, which the walk below reads back.
const Bytes kImage = {0x2C, 1, 0, 2, 0, 3, 0, 4, 0, 0, 2, 2, 0x4C, 0x01, 0};
// The colour table between the descriptor and the image data has to be counted in this block's
// length. The walk later reads its width as 1.
const Bytes kImageWithLocalTable = {0x2C, 0, 0, 0, 0, 1, 0, 1,    0,    0x80, 1,
                                    2,    3, 4, 5, 6, 2, 2, 0x4C, 0x01, 0};
const Bytes kPlainText =
    Join({{0x21, 0x01, 12, 0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 0, 1}, {2, 'o', 'k', 0}});

// The kind is named from the first one or two bytes. An unknown label, a lone 0x21, another first
// byte or empty data all give GifBlockOther, and nothing past the data is read.
TEST(GifWalker, NamesBlockKindsByTheirFirstBytes) {
    struct Case {
        Bytes bytes;
        int kind;
    } cases[] = {
        {{0x21, 0xFF}, GifBlockApplication},
        {{0x21, 0xFE}, GifBlockComment},
        {{0x21, 0xF9}, GifBlockControl},
        {{0x21, 0x01}, GifBlockPlainText},
        {{0x2C}, GifBlockImage},
        {{0x3B}, GifBlockTrailer},
        {{0x21, 0x02}, GifBlockOther},
        {{0x21}, GifBlockOther},
        {{0x00}, GifBlockOther},
        {{}, GifBlockOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GifBlockKindAt(c.bytes, 0), c.kind) << c.bytes.size();
}

TEST(GifWalker, MeasuresEveryBlockKindAndRefusesBlocksBeyondTheData) {
    struct Case {
        Bytes block;
        int kind;
    } cases[] = {
        {kApplication, GifBlockApplication},
        {kComment, GifBlockComment},
        {kControl, GifBlockControl},
        {kPlainText, GifBlockPlainText},
        {kImage, GifBlockImage},
        {kImageWithLocalTable, GifBlockImage},
        {{0x3B}, GifBlockTrailer},
    };
    // For each kind, the measured length is exactly the block's size. Bytes that follow do not
    // change it, and dropping the last byte makes the measurement fail.
    for (const Case& c : cases) {
        size_t length = 0;
        ASSERT_EQ(GifBlockKindAt(c.block, 0), c.kind);
        EXPECT_TRUE(GifBlockLength(c.block, 0, c.kind, length)) << "kind " << c.kind;
        EXPECT_EQ(length, c.block.size()) << "kind " << c.kind;
        // With anything following, the length stays; cut short by one byte, it fails.
        Bytes longer = Join({c.block, {0x3B, 0x3B}});
        EXPECT_TRUE(GifBlockLength(longer, 0, c.kind, length));
        EXPECT_EQ(length, c.block.size());
        const Bytes shorter(c.block.begin(), c.block.end() - 1);
        EXPECT_FALSE(GifBlockLength(shorter, 0, c.kind, length)) << "kind " << c.kind;
    }
    size_t length = 0;
    // Data of an unknown kind has no length to measure, so GifBlockLength fails.
    EXPECT_FALSE(GifBlockLength(Bytes{0x00, 0x00}, 0, GifBlockOther, length));
    // A sub-block announcing more bytes than there are.
    Bytes badLength = kImage;
    badLength[11] = 0xF0;
    EXPECT_FALSE(GifBlockLength(badLength, 0, GifBlockImage, length));
}

// Three graphic blocks: the image with its control extension, the plain text, and the image with a
// local table. The application and comment blocks are not counted, but a walk steps over them.
TEST(GifWalker, WalksGraphicBlocksWithTheirValues) {
    const Bytes data = Join({kHeader,
                             kApplication,
                             kComment,
                             kControl,
                             kComment,
                             kImage,
                             kPlainText,
                             kImageWithLocalTable,
                             {0x3B}});
    GifHeader header;
    ASSERT_TRUE(ReadGifHeader(data, header));
    EXPECT_EQ(header.Width, 2);
    // Two colours of three bytes each make 6 bytes.
    EXPECT_EQ(header.GlobalColorTableSize, 6u);
    EXPECT_EQ(CountGifGraphicBlocks(data), 3);

    // Size() is where the first block after the header and its colour table starts.
    size_t pos = header.Size();
    GifFrameInfo info;
    ASSERT_TRUE(WalkGraphicBlock(data, pos, &info));
    // A single walk consumes the application block, both comments, the control extension and the
    // image. A comment between the control and its image does not end the walk.
    EXPECT_EQ(pos, header.Size() + kApplication.size() + 2 * kComment.size() + kControl.size() +
                       kImage.size());
    EXPECT_EQ(info.Delay, 306);
    EXPECT_EQ(info.Disposal, 3);
    EXPECT_EQ(info.Transparent, 1);
    EXPECT_EQ(info.Left, 1);
    EXPECT_EQ(info.Top, 2);
    EXPECT_EQ(info.Width, 3);
    EXPECT_EQ(info.Height, 4);

    ASSERT_TRUE(WalkGraphicBlock(data, pos, &info));  // plain text, no control extension
    // A graphic block with no control extension before it reports delay -1.
    EXPECT_EQ(info.Delay, -1);
    ASSERT_TRUE(WalkGraphicBlock(data, pos, &info));
    EXPECT_EQ(info.Width, 1);
    const size_t atTrailer = pos;
    // At the trailer there is no graphic block left, and pos is left where it was.
    EXPECT_FALSE(WalkGraphicBlock(data, pos, &info));
    EXPECT_EQ(pos, atTrailer);

    // A control extension followed by something other than a picture, data of an
    // unknown kind, or a block cut short all end the walk.
    for (const Bytes& tail : {Join({kControl, kControl, kImage}), Bytes{0x00, 0x2C},
                              Bytes(kImage.begin(), kImage.end() - 1)}) {
        const Bytes bad = Join({kHeader, tail});
        size_t p = header.Size();
        // A failed walk leaves p where it started, and a null info is accepted.
        EXPECT_FALSE(WalkGraphicBlock(bad, p, nullptr));
        EXPECT_EQ(p, header.Size());
    }
}

TEST(GifWalker, HeaderIsCheckedBeforeItIsRead) {
    GifHeader header;
    // Twelve bytes end before the header is complete.
    EXPECT_FALSE(ReadGifHeader(Bytes(kHeader.begin(), kHeader.begin() + 12), header));
    // The colour table the descriptor announces must be there.
    EXPECT_FALSE(ReadGifHeader(Bytes(kHeader.begin(), kHeader.end() - 1), header));
    Bytes otherVersion = kHeader;
    otherVersion[4] = '8';
    EXPECT_FALSE(ReadGifHeader(otherVersion, header));
    // With a header that does not read, no graphic block is counted at all.
    EXPECT_EQ(CountGifGraphicBlocks(Join({otherVersion, kImage})), 0);
    EXPECT_EQ(CountGifGraphicBlocks(Bytes{'G', 'I', 'F'}), 0);
}

TEST(GifWalker, CutsOutFramesThatDecodeOnTheirOwn) {
    fixtures::GifSpec desc;
    desc.width = 5;
    desc.height = 4;
    desc.palette = {0x000000, 0xFF0000, 0x00FF00};
    desc.loopExtension = true;
    desc.frames = {fixtures::SolidFrame(0, 0, 5, 4, 1, 20),
                   fixtures::SolidFrame(2, 1, 3, 2, 2, 30, 2)};
    const Bytes gif = fixtures::MakeGif(desc);

    GifHeader header;
    ASSERT_TRUE(ReadGifHeader(gif, header));
    size_t pos = header.Size();
    GifFrameInfo info;
    const size_t start = pos;
    ASSERT_TRUE(WalkGraphicBlock(gif, pos, &info));
    ASSERT_TRUE(WalkGraphicBlock(gif, pos, &info));
    // The second frame alone.
    size_t second = start;
    // Walks again from the first block, so second ends at the start of the second frame's block.
    WalkGraphicBlock(gif, second, nullptr);
    const Bytes one = MakeOneFrameGif(gif, header, second, pos);
    // The copy holds the header and global table, the block bytes from second to pos, and a
    // trailer. The 14 is the 13 fixed header bytes plus that trailer byte.
    EXPECT_EQ(one.size(), 14 + header.GlobalColorTableSize + (pos - second));
    EXPECT_EQ(one.back(), 0x3B);
    EXPECT_EQ(CountGifGraphicBlocks(one), 1);

    DecodeOptions frameOnly;
    frameOnly.gifFrameOnly = true;
    DecodedPicture frame;
    // gifFrameOnly decodes just the frame's rectangle: 3 pixels wide at left 2, not the 5 x 4
    // screen.
    ASSERT_TRUE(DecodePicture(one, frameOnly, frame)) << frame.error;
    EXPECT_EQ(frame.bitmap.GetWidth(), 3);
    EXPECT_EQ(frame.left, 2);
    EXPECT_EQ(frame.bitmap.GetPixel(0, 0), fixtures::Px(0x00FF00));

    // An end past the data gives an empty result instead of a partial GIF.
    EXPECT_TRUE(MakeOneFrameGif(gif, header, pos, gif.size() + 1).empty());
}

}  // namespace
}  // namespace glowmere
