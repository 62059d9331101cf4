// TGA (Truevision) reader: colour-mapped, true-colour and grey pictures, raw or
// run-length coded, in any of the four row and column orders.
#pragma once

#include <span>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

// TGA files carry no magic number: this checks that the 18-byte header describes
// a picture this reader can decode, which other media files' first bytes do not.
bool IsTgaSignature(std::span<const uint8_t> head);
// Alpha is not taken as transparency (many files leave it zero).
bool DecodeTga(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);

}  // namespace glowmere
