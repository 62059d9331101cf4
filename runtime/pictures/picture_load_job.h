// PictureLoadJob: one picture load as a request and a result. The show makes the
// request in one piece before it starts the loader and does not touch it while the
// load runs; the loader fills the result and publishes it by setting Succeeded and
// then Finished, last. Everything the loader reads is held here by value or shared
// with it, so a loader that outlives its show still only touches what it holds.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "runtime/archive/media_background.h"
#include "runtime/archive/saver_archive.h"
#include "runtime/archive/se_file_info.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

class CAnimatedPicture;

// What a load is asked to do.
struct PictureLoadRequest {
    // The archive member to decode (Offset and Size in the saver file).
    SEFileInfo Member;
    // The show's settings (resizing model, random position).
    SaverSettings JobSettings;
    // The screen's colour depth. Every display here takes 32-bit pictures.
    int Depth = 32;
    // The saver file.
    std::string SaverPath;
    // Where the decoded picture goes (the loaded picture, or a background image).
    std::shared_ptr<CDisplayDib> Target;
    // The frame the picture is put together in, where the background is painted
    // (screen size); none for a background image.
    std::shared_ptr<CDisplayDib> TargetDC;
    // The decoded background image of pictures.
    std::shared_ptr<const CDisplayDib> BgImage;
    // The previous picture was an animated GIF held by Control.
    int IsAnimated = 0;
    // The show is one picture, and it has been decoded already (into Target).
    int Single = 0;
    int SingleDone = 0;
    // Draw BgImage as the background instead of the group's colours.
    int UseBgImage = 0;
    // The picture group's background.
    BackgroundRecord Group;
    // The animated picture control.
    std::shared_ptr<CAnimatedPicture> Control;
    // The size of the show window (its rectangle starts at 0, 0).
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // The show runs in the preview window: every picture is scaled to fit.
    int Preview = 0;
};

// What a load gives back; read only once Finished is 1.
struct PictureLoadResult {
    // Where the picture lies on the screen.
    int Top = -1;
    int Left = -1;
    // 1 when this picture is an animated GIF held by the request's Control.
    int IsAnimated = 0;
};

struct PictureLoadJob {
    PictureLoadRequest Request;
    PictureLoadResult Result;
    // The running loader; not joinable when idle. Owned by the show.
    std::thread Thread;
    // 1 when the loader has ended, successfully or not; written last, after the
    // result and Succeeded.
    std::atomic<int> Finished{0};
    // 1 when the picture is ready.
    std::atomic<int> Succeeded{0};
    // Set by the show to end the load early; the loader then ends with Succeeded 0.
    std::atomic<int> Cancel{0};

    // A new request, with the result and the flags started afresh. Only while no
    // load runs.
    void Prepare(PictureLoadRequest request) {
        Request = std::move(request);
        Restart();
    }
    // The result and the flags start afresh for the request held: nothing placed
    // yet, the picture counted as animated as the previous one was.
    void Restart() {
        Result = PictureLoadResult{};
        Result.IsAnimated = Request.IsAnimated;
        Finished = 0;
        Succeeded = 0;
        Cancel = 0;
    }
};

}  // namespace glowmere
