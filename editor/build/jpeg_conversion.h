// The editor's picture conversion before a member is packed: the runtime shows
// JPEG and GIF pictures only, under the extensions .jpg, .jpeg and .gif, so every
// other picture is re-encoded as a temporary JPEG and stored as its stem + ".jpg".
#pragma once

#include "runtime/archive/self_extractor.h"

namespace glowmere {

// For member i of `job`, decided by what the source file holds, not by its name:
// - another picture format (PNG, TIFF, BMP, PCX, TGA, PPM/PGM, PSD): decoded and
//   written as a JPEG in the editor's private temporary folder under a name no one
//   else can take; job.TempPath names it and the member now points at it, named
//   after the source's stem with ".jpg". Returns 1.
// - a JPEG or GIF: packed as it is; one named otherwise than .jpg, .jpeg or .gif is
//   renamed stem + ".jpg" or ".gif" so that the show finds it. Returns 0.
// - anything else, or a source that cannot be opened (the writer reports that): 0.
// Returns -1 when a picture cannot be read (also a file named as one of the other
// picture formats whose content is none the editor reads) and -2 when its JPEG
// cannot be written; no temporary file remains then.
int ConvertImageToJpeg(SelfExtractor& job, int i);

// Makes `job` convert its members this way while it writes.
void UseJpegConversion(SelfExtractor& job);

}  // namespace glowmere
