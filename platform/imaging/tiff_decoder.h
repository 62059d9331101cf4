// TIFF reader over libtiff: the first image of the file.
#pragma once

#include <span>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

bool IsTiffSignature(std::span<const uint8_t> head);
// Anything libtiff's RGBA interface reads (every photometric interpretation and
// compression it knows, strips or tiles, any orientation). Alpha is laid over black.
bool DecodeTiff(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);

}  // namespace glowmere
