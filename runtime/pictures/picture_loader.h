// Loading a show picture straight out of the saver file, fitting it to the screen
// by one of the six resizing models, placing it, and composing it on its
// background.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"
#include "runtime/pictures/picture_load_job.h"

namespace glowmere {

// The resizing models of pictures (and movies).
enum PictureResizeModel : int {
    ResizeNone = 0,
    ResizeZoomAndShrink = 1,
    ResizeZoomToFit = 2,
    ResizeShrinkToFit = 3,
    ResizeStretch = 4,
    ResizeZoom2X = 5,
};

struct PictureExtent {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureExtent&, const PictureExtent&) = default;
};

// The size a w x h picture takes on a screenW x screenH screen under `model` (any
// unknown model behaves as ResizeNone). Scaled sizes are truncated and limited to
// the screen.
PictureExtent FitPictureSize(int w, int h, int screenW, int screenH, int model);
// Where a w x h picture goes: centred, or at a random place drawn from the calling
// thread's random source (left first, then top; a side that fills the screen
// stays 0 and draws nothing).
Point PlacePicture(int w, int h, int screenW, int screenH, bool randomPosition);

// The loader's thread function: decodes Member (or reuses the single picture),
// fits and places it, paints the background into TargetDC, and reports through
// Succeeded and Finished. Returns 0 on success, -1 on failure. Cancel ends it
// early, between frames and bands of rows, as a failure; nothing it meets (a
// damaged picture, memory that cannot be had) escapes it.
int ImageLoaderThread(PictureLoadJob& job);

// Decodes Member into Target at the resolution it will be shown with (fitted to
// the screen), on the calling thread. Returns 0 on success, -1 on failure.
int LoadBackgroundImage(PictureLoadJob& job);

// Puts the loaded picture on the background already in `frame` (the loader painted
// it there): frame 0 of the control at its paint rectangle when `animated`, else
// `loadedPicture` at (left, top). Draws in place and makes no bitmap.
void ComposePicture(CDisplayDib& frame, const CDisplayDib& loadedPicture, CAnimatedPicture* control,
                    bool animated, int left, int top);

// Offers a member of the saver file to the control: 1 when the control now holds
// an animated GIF, else 0 and the control is empty. `cancel` (when given) ends the
// load early.
int LoadAnimatedGif(CAnimatedPicture& control, const std::string& path, uint64_t offset,
                    uint64_t size, const std::atomic<int>* cancel = nullptr);
// The same for bytes already read.
int LoadAnimatedGif(CAnimatedPicture& control, std::span<const uint8_t> bytes,
                    const std::atomic<int>* cancel = nullptr);

}  // namespace glowmere
