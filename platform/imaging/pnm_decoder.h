// PPM and PGM reader (Netpbm colour and grey pictures, binary and plain text,
// 8 or 16 bits per sample).
#pragma once

#include <span>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

bool IsPnmSignature(std::span<const uint8_t> head);
bool DecodePnm(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);

}  // namespace glowmere
