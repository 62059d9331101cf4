// CAnimatedPicture: the picture control of the show and the editor's preview. It
// shows a still picture, or plays an animated GIF frame by frame on a thread of its
// own, honouring each frame's delay and disposal. It paints into CDisplayDib
// bitmaps; where a window control would invalidate itself it calls a callback.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/imaging/picture_decoder.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/geometry.h"
#include "runtime/pictures/gif_walker.h"

namespace glowmere {

// The one lock of all picture controls: guards the frame buffer, the save buffer
// and the frame list between an animation thread and whoever paints or draws
// frames. Never held while waiting for a thread.
std::mutex& PictureLock();

// The desktop colours the control's buffers start from: the window colour fills a
// new frame buffer, the (fixed, light grey) button-face colour clears disposed
// frames.
inline constexpr COLORREF kWindowColor = 0xFFFFFF;
inline constexpr COLORREF kButtonFaceColor = 0xF0F0F0;

// What one animation may hold in memory: its frames (one byte per pixel and a
// colour table each), the frame buffer and the save buffer (four bytes per pixel of
// the logical screen each), so a small crafted GIF cannot ask for gigabytes. A
// 1920 x 1080 animation fits about 250 frames.
inline constexpr uint64_t kMaxAnimationBytes = 512ull << 20;

class CAnimatedPicture {
  public:
    // One GIF frame. Its picture is kept as the GIF holds it, palette indices with
    // their colour table, and turned into 32-bit pixels only where it is drawn.
    struct Frame {
        std::vector<uint8_t> indices;   // width x height, row by row
        std::vector<uint32_t> palette;  // 256 pixels
        int transparentIndex = -1;      // the index that keeps what lies under it; -1: none
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        int delay = -1;  // hundredths of a second; -1 without a control extension
        int disposal = 0;
        int transparent = 0;
    };
    // The single picture of a still load.
    struct Still {
        CDisplayDib picture;
        std::vector<uint8_t> mask;  // 1 = covered, 0 = transparent; empty when all covered
    };
    // Called where the window would invalidate a rectangle: after a frame was
    // rendered (on the animation thread, with no lock held) and after Draw rendered a
    // still. Without one the control counts as not shown. It must not call Stop or
    // Unload.
    using InvalidateCallback = std::function<void(const Rect&)>;

    CAnimatedPicture();
    CAnimatedPicture(const CAnimatedPicture&) = delete;
    CAnimatedPicture& operator=(const CAnimatedPicture&) = delete;
    ~CAnimatedPicture();

    // The data stays the caller's; a failed load leaves the control empty. The load
    // runs on the calling thread; it ends early, as a failure, when `cancel` (when
    // given) is set or Stop is called from another thread, looking at both between
    // frames and between bands of rows.
    bool LoadFromMemory(std::span<const uint8_t> data, const std::atomic<int>* cancel = nullptr);
    bool LoadFromMemory(const uint8_t* data, size_t size) {
        return LoadFromMemory(std::span<const uint8_t>(data, size));
    }
    // Exactly the bytes [offset, offset + size) of the file; a range outside the file
    // fails.
    bool LoadFromFileRange(const std::string& path, uint64_t offset, uint64_t size,
                           const std::atomic<int>* cancel = nullptr);
    bool LoadFromFile(const std::string& path);

    // A still: renders it into the frame buffer, true. An animation: starts its
    // thread (ending one still running first), false. Otherwise false. When no
    // thread can be made the animation does not start (AnimationFailed).
    bool Draw();
    // The last Draw of an animation could not start its thread.
    bool AnimationFailed() const { return animationFailed_; }
    // Ends the animation thread and waits until it has ended. Called from another
    // thread while a load runs, it also asks that load to end (without waiting).
    void Stop();
    // Stops and frees everything; the control is empty again.
    void Unload();

    // Copies the frame buffer, stretched, to PaintRect of `dc`; clears FrameReady.
    void PaintFrame(DrawContext& dc);
    // Draws frame `index` (clamped; it becomes CurrentFrame) over what `dc` shows,
    // scaled from the picture's area to `dst` (PaintRect when null).
    void DrawFrameAt(DrawContext& dc, const Rect* dst, int index);
    // The destination for painting; null restores (0, 0, Width, Height).
    void SetPaintRect(const Rect* rect);
    void Rewind() { CurrentFrame = 0; }
    bool IsAnimated() const;
    bool GetIsGif() const { return IsGif != 0; }
    bool GetIsAnimating() const { return IsAnimating != 0; }
    PictureSize GetPictureSize() const { return PictureSize{Width, Height}; }
    void SetLoop(bool loop) { Loop = loop ? 1 : 0; }

    // The window's paint and destroy handlers.
    void OnPaint(DrawContext& dc);
    void OnDestroy() { Stop(); }
    void SetInvalidateCallback(InvalidateCallback callback) { invalidate_ = std::move(callback); }

    // The frames of an animation. They change only while no thread runs (loading
    // and unloading stop it first).
    const std::vector<Frame>& GetFrames() const { return Frames; }
    // How long frame `index` stays: its delay x 10 ms, or 100 ms when the delay is
    // below 5 or missing.
    int FrameDelayMs(int index) const;
    static int DelayToMs(int delay) { return delay < 5 ? 100 : delay * 10; }

    // Painting into the frame buffer is allowed (the show clears it before starting
    // an animation it paints itself).
    std::atomic<int> PaintEnabled{1};
    Rect PaintRect;
    int Width = 0;
    int Height = 0;
    COLORREF BackgroundColor = kWindowColor;
    std::atomic<int> CurrentFrame{0};
    size_t DataSize = 0;
    size_t ParsePos = 0;
    size_t GlobalColorTableSize = 0;
    std::atomic<int> IsGif{0};
    std::atomic<int> IsAnimating{0};
    std::atomic<int> Loop{0};
    std::atomic<int> Played{0};
    std::atomic<int> FrameReady{0};
    std::atomic<int> StopRequested{0};
    std::atomic<int> DCReady{0};

  private:
    bool LoadGif(std::span<const uint8_t> data, const DecodeOptions& base);
    bool LoadStill(std::span<const uint8_t> data, const DecodeOptions& base);
    // The one picture of a still load (a JPEG, or a GIF of one frame).
    static std::unique_ptr<Still> DecodeSingle(std::span<const uint8_t> data,
                                               const DecodeOptions& options);
    // The next frame after ParsePos as a stand-alone one-frame GIF.
    bool SplitGifFrames(std::span<const uint8_t> data, std::vector<uint8_t>& frameGif,
                        GifFrameInfo& info);
    bool PrepareFrameDC(int width, int height);

    void AnimationThread();
    void AnimationLoop();
    // Waits for `ms` or until Stop; true when stopped.
    bool WaitOrStop(int ms);
    // The helpers below run with PictureLock held.
    void RenderFrame(const Frame& frame);
    void FillFrameRect(const Frame& frame);
    void SaveUnder(const Frame& frame);
    void RestoreSaved();
    void Notify(const Rect& rect);

    GifHeader header_;
    std::unique_ptr<Still> Picture;
    std::vector<Frame> Frames;
    CDisplayDib frameBuffer_;
    CDisplayDib saveBuffer_;
    Rect savedRect_;
    bool hasSaved_ = false;

    std::thread thread_;
    bool animationFailed_ = false;
    // Set by Stop: a load running on another thread ends at its next look.
    std::atomic<int> loadStop_{0};
    std::mutex stopMutex_;
    std::condition_variable stopEvent_;
    InvalidateCallback invalidate_;
};

}  // namespace glowmere
