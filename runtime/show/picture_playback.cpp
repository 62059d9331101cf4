// CDrawWnd's picture loader: the request of one load, and the worker thread that
// runs it. The scheduler's picture states are in show_scheduler.cpp.
#include <chrono>
#include <system_error>
#include <thread>

#include "runtime/graphics/graphics_helpers.h"
#include "runtime/pictures/picture_loader.h"
#include "runtime/show/draw_wnd.h"

namespace glowmere {

// Builds the request the loader thread runs from: the settings are copied by value from *Settings,
// and Target and TargetDC are the buffers the load writes into.
PictureLoadRequest CDrawWnd::MakeLoadRequest(const SEFileInfo& member,
                                             std::shared_ptr<CDisplayDib> target) const {
    PictureLoadRequest request;
    request.Member = member;
    request.JobSettings = *Settings;
    request.Depth = GetScreenColorDepth();
    request.SaverPath = ownPath_;
    request.Target = std::move(target);
    request.TargetDC = ComposeBuffer;
    request.BgImage = PictureBgImage;
    request.IsAnimated = Animated;
    request.Single = SinglePicture;
    request.SingleDone = SingleLoaded;
    request.UseBgImage = Settings->PictureBgUseImage;
    request.Group = pictureGroup_.Background();
    request.Control = AnimatedPicture;
    request.ScreenWidth = TheShow.ScreenRect.Width();
    request.ScreenHeight = TheShow.ScreenRect.Height();
    request.Preview = runMode_ == RunPreview;
    return request;
}

bool CDrawWnd::StartPictureLoader() {
    // Any earlier loader is joined first: assigning a new std::thread over a joinable one would
    // call std::terminate.
    JoinPictureLoader();
    try {
        // The thread holds the job, and through it everything the load writes.
        pictureJob_->Thread = std::thread([job = pictureJob_] { ImageLoaderThread(*job); });
    } catch (const std::system_error&) {
        // No thread could be made; the job is left with no running loader.
        return false;
    }
    return true;
}

bool CDrawWnd::PictureLoaderRunning() const {
    // True only for a started thread that has not yet set Finished; a thread never started, or
    // already joined, counts as stopped.
    return pictureJob_->Thread.joinable() && !pictureJob_->Finished;
}

void CDrawWnd::JoinPictureLoader() {
    if (pictureJob_->Thread.joinable())
        pictureJob_->Thread.join();
}

// Sets Cancel, then polls every 2 ms until the loader sets Finished or `until` passes. On timeout
// it returns false and leaves the thread unjoined.
bool CDrawWnd::StopPictureLoader(std::chrono::steady_clock::time_point until) {
    pictureJob_->Cancel = 1;
    while (PictureLoaderRunning()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    JoinPictureLoader();
    return true;
}

}  // namespace glowmere
