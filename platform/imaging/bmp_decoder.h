// BMP reader: Windows and OS/2 bitmaps of 1, 2, 4, 8, 16, 24 and 32 bits per
// pixel, uncompressed, RLE4, RLE8 or with bit-field masks.
#pragma once

#include <span>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

bool IsBmpSignature(std::span<const uint8_t> head);
// The fourth byte of 32-bit pixels is not taken as transparency: most files leave it
// zero. Bitmaps that embed a JPEG or PNG, and OS/2 Huffman or RLE24 ones, are refused.
bool DecodeBmp(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);

}  // namespace glowmere
