// The GIF block walker of the animated picture control: it finds the graphic
// blocks (an image or plain text, with its optional control extension) of a GIF
// held in memory, so that each frame can be cut out as a stand-alone one-frame GIF.
// Every length is checked against the data before a byte is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace glowmere {

// Block kinds by the byte at the parse position (and, for extensions, the byte
// after it).
enum GifBlockKind : int {
    GifBlockOther = 0,
    GifBlockApplication = 1,  // 0x21 0xFF
    GifBlockComment = 2,      // 0x21 0xFE
    GifBlockControl = 3,      // 0x21 0xF9
    GifBlockPlainText = 4,    // 0x21 0x01
    GifBlockImage = 5,        // 0x2C
    GifBlockTrailer = 6,      // 0x3B
};

// Signature, logical screen descriptor and global colour table.
struct GifHeader {
    int Width = 0;
    int Height = 0;
    size_t GlobalColorTableSize = 0;
    // 13 + GlobalColorTableSize: where the first block starts.
    size_t Size() const { return 13 + GlobalColorTableSize; }
};

// The values of one graphic block.
struct GifFrameInfo {
    int Delay = -1;  // hundredths of a second; -1 without a control extension
    int Disposal = 0;
    int Transparent = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// True for data starting with "GIF87a" or "GIF89a".
bool HasGifSignature(std::span<const uint8_t> data);
// Reads the header; false when the signature is wrong or the data is too short to
// hold the screen descriptor and the colour table it announces.
bool ReadGifHeader(std::span<const uint8_t> data, GifHeader& header);

int GifBlockKindAt(std::span<const uint8_t> data, size_t pos);
// Length of the block of `kind` at `pos`, sub-blocks and their closing 0 included;
// false when the block would end beyond the data (or the kind has no length).
bool GifBlockLength(std::span<const uint8_t> data, size_t pos, int kind, size_t& length);

// Walks one graphic block from `pos`, skipping application and comment extensions
// in front of it. On success `pos` is moved past it and `info` (when given) holds
// its values; on failure (other data, the trailer, a block reaching beyond the
// data) `pos` is left alone.
bool WalkGraphicBlock(std::span<const uint8_t> data, size_t& pos, GifFrameInfo* info);

// Number of graphic blocks after the header, counted until the walk fails.
int CountGifGraphicBlocks(std::span<const uint8_t> data);

// A stand-alone GIF: the header bytes of `data`, its bytes [blockStart, blockEnd)
// and a trailer. The range must lie inside `data`.
std::vector<uint8_t> MakeOneFrameGif(std::span<const uint8_t> data, const GifHeader& header,
                                     size_t blockStart, size_t blockEnd);

}  // namespace glowmere
