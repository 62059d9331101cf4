// How the pictures page reads a picture: whether a file can be added at all, and the
// preview of one file fitted into the page's preview area, made on a thread of its
// own so that a large picture never stops the page. Plain C++; the page hands the
// result over to its window.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

class CAnimatedPicture;

// The picture's place in an area of the given size: scaled by FitScale so that it
// touches two opposite borders (smaller pictures grow), truncated to whole pixels
// (at least one), centred with the halves rounded toward zero.
Rect FitPictureInArea(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

// Loads `path` into `control`; true when it holds an animated GIF now. A picture
// that loads but is not animated is unloaded again. Only a GIF can be animated, so
// other files are not read at all. `cancel`, when set, ends the load early.
bool LoadAnimatedPicture(CAnimatedPicture& control, const std::string& path,
                         const std::atomic<int>* cancel = nullptr);

// Whether a file can be added to the pictures: an animated GIF, or any picture the
// decoders read.
bool CanLoadPictureFile(const std::string& path);

// One finished preview.
struct PicturePreview {
    bool loaded = false;
    // An animated GIF, loaded and ready to start; null for a still picture.
    std::unique_ptr<CAnimatedPicture> animation;
    // A still picture, already at the size of `rect`.
    CDisplayDib picture;
    // Where the picture goes in the area.
    Rect rect;
};

class PicturePreviewLoader {
  public:
    // Told on the loader's thread when a preview is finished (loaded or not); never
    // told about a load that was cancelled. When no thread can be made for a load,
    // told at once, on the thread that started it, of a preview that failed.
    using Done = std::function<void(uint64_t ticket, std::shared_ptr<PicturePreview> preview)>;

    explicit PicturePreviewLoader(Done done);
    ~PicturePreviewLoader();
    PicturePreviewLoader(const PicturePreviewLoader&) = delete;
    PicturePreviewLoader& operator=(const PicturePreviewLoader&) = delete;

    // Cancels a load still running and starts one for `path` into an area of the given
    // size. Returns the ticket that its Done will carry.
    uint64_t Start(const std::string& path, int areaWidth, int areaHeight);
    // Ends a load still running, waiting for its thread; its Done is not called.
    void Cancel();

  private:
    void Run(uint64_t ticket, std::string path, int areaWidth, int areaHeight);

    Done done_;
    std::thread thread_;
    std::atomic<int> cancel_{0};
    uint64_t lastTicket_ = 0;
};

}  // namespace glowmere
