// PSD reader: the composite (flattened) image that Photoshop stores after the
// layers, in bitmap, grey, duotone, indexed, RGB or CMYK mode at 1, 8 or 16 bits,
// raw or PackBits coded. Layers themselves are not read.
#pragma once

#include <span>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

bool IsPsdSignature(std::span<const uint8_t> head);
// Lab, 32-bit and zip-coded composites, and the large-document variant (PSB), are
// refused. Extra channels (alpha, spot colours) are ignored.
bool DecodePsd(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);

}  // namespace glowmere
