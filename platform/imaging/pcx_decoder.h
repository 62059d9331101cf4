// PCX reader: 1, 2, 4 and 8 bits per pixel in one plane, 1-bit colour planes
// (EGA), and 24-bit colour in three planes (a fourth plane is ignored).
#pragma once

#include <span>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

bool IsPcxSignature(std::span<const uint8_t> head);
bool DecodePcx(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);

}  // namespace glowmere
