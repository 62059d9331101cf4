// PNG reader over libpng.
#pragma once

#include <span>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

bool IsPngSignature(std::span<const uint8_t> head);
// Every colour type and depth, interlaced or not. Transparency (an alpha channel or
// a tRNS chunk) is laid over black. Damage in the image data, or data that ends
// before the last row, is a failure; chunks after the image data are not read.
bool DecodePng(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);

}  // namespace glowmere
