// JPEG reader over libjpeg-turbo.
#pragma once

#include <span>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

bool IsJpegSignature(std::span<const uint8_t> head);
// Decodes a JPEG (baseline or progressive; grey, YCbCr, RGB, CMYK or YCCK) into a
// 32-bit bitmap. Corrupt data, even what libjpeg only warns about, is a failure.
bool DecodeJpeg(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);

}  // namespace glowmere
