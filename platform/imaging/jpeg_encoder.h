// JPEG writer over libjpeg-turbo: how the editor turns pictures the runtime cannot
// show into JPEG members.
#pragma once

#include <string>

#include "runtime/graphics/display_dib.h"

namespace glowmere {

// libjpeg's own default quality.
inline constexpr int kDefaultJpegQuality = 75;

// Writes `picture` as a baseline JFIF JPEG at libjpeg's default settings (4:2:0
// chroma subsampling) and the given quality to the open descriptor `fd`, from its
// current position. False, with the reason in `error`, for an empty picture or a
// write error (a full disk, for one); the descriptor stays open either way.
bool WriteJpeg(const CDisplayDib& picture, int fd, std::string& error,
               int quality = kDefaultJpegQuality);

}  // namespace glowmere
