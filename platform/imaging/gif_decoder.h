// GIF reader over giflib: the first image of a GIF file.
#pragma once

#include <span>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

bool IsGifSignature(std::span<const uint8_t> head);
// Decodes the first image. Without gifFrameOnly the result is the logical screen,
// filled with the screen's background colour, with the image placed on it; with it,
// the image alone at its own size. Transparent pixels are reported in `out.mask`.
// With gifFrameOnly and gifIndices, the image alone as palette indices.
bool DecodeGif(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);

}  // namespace glowmere
