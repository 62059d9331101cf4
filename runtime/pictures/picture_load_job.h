// PictureLoadJob: the parameter record of one picture load. The scheduler fills the
// in-fields and starts the loader; the loader fills the out-fields and sets
// Succeeded and Finished last. Nobody but the loader touches Target, TargetDC or
// Control until Finished is 1.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "runtime/archive/saver_archive.h"
#include "runtime/archive/se_file_info.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

class CAnimatedPicture;

// A media group's background: two colours, the gradient's angle and whether a
// gradient (else the start colour alone) is painted.
struct BackgroundRecord {
    COLORREF StartColor = 0;
    COLORREF EndColor = 0xAAAAAA;
    int Angle = 45;
    int Gradient = 0;
};

struct PictureLoadJob {
    // out: where the picture lies on the screen.
    int Top = -1;
    int Left = -1;
    // in: the archive member to decode (Offset, Size in the saver file).
    const SEFileInfo* Member = nullptr;
    // in: the show's settings (resizing model, random position).
    const SaverSettings* JobSettings = nullptr;
    // in: the screen's colour depth. Every display here takes 32-bit pictures.
    int Depth = 32;
    // in: the saver file.
    std::string SaverPath;
    // in: where the decoded picture goes (the loaded picture, or a background image).
    CDisplayDib* Target = nullptr;
    // in: the compose bitmap, where the background is painted (screen size).
    CDisplayDib* TargetDC = nullptr;
    // in: the decoded background image of pictures.
    const CDisplayDib* BgImage = nullptr;
    // The running loader; not joinable when idle. Owned by the scheduler.
    std::thread Thread;
    // out: 1 when the loader has ended, successfully or not; written last.
    std::atomic<int> Finished{0};
    // out: 1 when the picture is ready; written just before Finished.
    std::atomic<int> Succeeded{0};
    // in: set by the show to end the load early; the loader then ends with Succeeded 0.
    std::atomic<int> Cancel{0};
    // in: the previous picture's value; out: 1 when this picture is an animated GIF
    // held by Control.
    int IsAnimated = 0;
    // in: the show is one picture, and it has been decoded already.
    int Single = 0;
    int SingleDone = 0;
    // in: draw BgImage as the background instead of the group's colours.
    int UseBgImage = 0;
    // in: the picture group's background.
    const BackgroundRecord* Group = nullptr;
    // in: the animated picture control.
    CAnimatedPicture* Control = nullptr;
    // in: the size of the show window (its rectangle starts at 0, 0).
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // in: the show runs in the preview window: every picture is scaled to fit.
    int Preview = 0;
};

}  // namespace glowmere
