// MediaBackground: the background behind one kind of item (pictures, movies or
// Flash), as the editor edits it and the show paints it. A saver keeps each kind's
// values as flat fields of its settings block and strings; this is the one shape
// our code passes them around in, read from and written back to those fields.
#pragma once

#include <string>

#include "runtime/archive/saver_archive.h"
#include "runtime/base/media_kind.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

// A media group's background as the show paints it now: two colours, the
// gradient's angle and whether a gradient (else the start colour alone) is painted,
// the random ones already picked.
struct BackgroundRecord {
    COLORREF StartColor = 0;
    COLORREF EndColor = 0xAAAAAA;
    int Angle = 45;
    int Gradient = 0;
};

// Colours 0x00BBGGRR, the angle in degrees as the gradient counts it, flags 0 or 1;
// the defaults are those of a new settings block. Flash items have no image.
struct MediaBackground {
    // The solid colour, or the gradient's first one; the show may pick it at random.
    COLORREF StartColor = 0;
    int RandomStartColor = 0;
    // The gradient's second colour and its direction, each of which the show may pick.
    COLORREF EndColor = 0xAAAAAA;
    int RandomEndColor = 0;
    int RandomAngle = 0;
    int Angle = 45;
    int Gradient = 0;
    // An image stretched over the screen instead of the colours.
    int UseImage = 0;
    std::string ImagePath;

    BackgroundRecord Record() const { return {StartColor, EndColor, Angle, Gradient}; }

    friend bool operator==(const MediaBackground&, const MediaBackground&) = default;
};

// The background of `kind` (Picture, Movie or Flash) as `settings` and `strings`
// hold it; any other kind has the defaults.
MediaBackground StoredBackground(MediaKind kind, const SaverSettings& settings,
                                 const SaverStrings& strings);
// Writes `background` into the fields of `kind`, and nothing else: Flash keeps no
// image, any other kind than the three keeps nothing.
void StoreBackground(MediaKind kind, const MediaBackground& background, SaverSettings& settings,
                     SaverStrings& strings);

}  // namespace glowmere
