/*
 * Loads a still picture or a GIF from memory (the file loaders read their bytes into memory first)
 * into a frame buffer the size of the picture's logical screen, which painting copies from. An
 * animated GIF's frames are kept as palette indices; a worker thread draws each one into the frame
 * buffer, waits out its delay, applies its disposal (fill with the background or restore the
 * pixels saved under it) and calls the invalidate callback. The shared PictureLock guards the
 * frame buffer, frames and still picture between that thread and the painting calls, while
 * stopMutex_ and stopEvent_ carry stop requests. Every load starts with Unload, and Draw does
 * nothing until a load has set DCReady.
 */
#include "runtime/pictures/animated_picture.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#include "platform/imaging/byte_source.h"

namespace glowmere {
namespace {

// Every pixel write below goes through this intersection, so no line or column outside the bitmap
// is touched.
Rect ClipToBitmap(const Rect& r, const CDisplayDib& dib) {
    return r.Intersect(Rect{0, 0, dib.GetWidth(), dib.GetHeight()});
}

void FillArea(CDisplayDib& dib, const Rect& area, COLORREF color) {
    const Rect r = ClipToBitmap(area, dib);
    if (r.IsEmpty())
        return;
    const uint32_t pixel = PixelFromColor(color);
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(dib.GetLine(y) + r.left, dib.GetLine(y) + r.right, pixel);
}

// Copies `src` 1:1 over `dst` at (x, y), leaving the pixels under transparent ones
// (mask 0) as they are. Clipped to `dst`.
void BlitWithMask(CDisplayDib& dst, int x, int y, const CDisplayDib& src,
                  const std::vector<uint8_t>& mask) {
    const Rect r = ClipToBitmap(Rect::FromXYWH(x, y, src.GetWidth(), src.GetHeight()), dst);
    if (r.IsEmpty())
        return;
    // The mask is used only when it holds exactly one byte per source pixel; a mask of any other
    // size copies every pixel as opaque.
    const bool masked = mask.size() == static_cast<size_t>(src.GetWidth()) * src.GetHeight();
    for (int dy = r.top; dy < r.bottom; ++dy) {
        // Because r starts from the source rectangle, sy and r.left - x stay inside the source:
        // with x = -3, r.left is 0 and copying starts at source column 3.
        const int sy = dy - y;
        const uint32_t* from = src.GetLine(sy) + (r.left - x);
        uint32_t* to = dst.GetLine(dy) + r.left;
        const int count = r.Width();
        if (!masked) {
            std::copy(from, from + count, to);
            continue;
        }
        const uint8_t* m = mask.data() + static_cast<size_t>(sy) * src.GetWidth() + (r.left - x);
        for (int i = 0; i < count; ++i) {
            if (m[i])
                to[i] = from[i];
        }
    }
}

// Draws a frame 1:1 over `dst` at its own place, each index turned into its
// palette's pixel; pixels of the transparent index keep what lies under them.
// Clipped to `dst`.
void ComposeFrame(CDisplayDib& dst, const CAnimatedPicture::Frame& frame) {
    const Rect r =
        ClipToBitmap(Rect::FromXYWH(frame.left, frame.top, frame.width, frame.height), dst);
    // A frame is skipped unless its palette has exactly 256 entries and its indices cover width *
    // height pixels, so palette[from[i]] with a byte index can never read past the palette.
    if (r.IsEmpty() || frame.palette.size() != 256 ||
        frame.indices.size() != static_cast<size_t>(frame.width) * frame.height) {
        return;
    }
    const uint32_t* palette = frame.palette.data();
    const int transparent = frame.transparentIndex;
    const int count = r.Width();
    for (int dy = r.top; dy < r.bottom; ++dy) {
        const uint8_t* from = frame.indices.data() +
                              static_cast<size_t>(dy - frame.top) * frame.width +
                              (r.left - frame.left);
        uint32_t* to = dst.GetLine(dy) + r.left;
        // A negative transparent index means the frame has none, so every pixel is written.
        if (transparent < 0) {
            for (int i = 0; i < count; ++i)
                to[i] = palette[from[i]];
        } else {
            for (int i = 0; i < count; ++i) {
                if (from[i] != transparent)
                    to[i] = palette[from[i]];
            }
        }
    }
}

// What a frame costs in memory beyond its record.
uint64_t FrameBytes(int width, int height) {
    // One index byte per pixel plus a 256-entry palette of 4-byte pixels: a 100 x 50 frame costs
    // 5000 + 1024 = 6024 bytes.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) + 256 * sizeof(uint32_t);
}

}  // namespace

// One mutex shared by every picture, made on first use.
std::mutex& PictureLock() {
    static std::mutex lock;
    return lock;
}

CAnimatedPicture::CAnimatedPicture() = default;

CAnimatedPicture::~CAnimatedPicture() {
    Unload();
}

bool CAnimatedPicture::LoadFromMemory(std::span<const uint8_t> data,
                                      const std::atomic<int>* cancel) {
    Unload();
    // Unload's Stop has just set loadStop_ to 1; without clearing it, the cancelled callback would
    // report a stop at once.
    loadStop_ = 0;
    DataSize = data.size();
    DecodeOptions options;
    // The decoder asks this callback whether to give up: a Stop on this picture or the caller's
    // flag ends the decode.
    options.cancelled = [this, cancel] {
        return loadStop_.load() != 0 || (cancel && cancel->load() != 0);
    };
    bool ok = false;
    try {
        ok = HasGifSignature(data) ? LoadGif(data, options) : LoadStill(data, options);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // A failed or out-of-memory load is undone completely, so no half-loaded state remains.
    if (!ok)
        Unload();
    return ok;
}

bool CAnimatedPicture::LoadFromFileRange(const std::string& path, uint64_t offset, uint64_t size,
                                         const std::atomic<int>* cancel) {
    // Unloading first leaves the picture empty even when the read fails.
    Unload();
    std::vector<uint8_t> bytes;
    if (!ReadFileRange(path, offset, size, bytes))
        return false;
    return LoadFromMemory(bytes, cancel);
}

bool CAnimatedPicture::LoadFromFile(const std::string& path) {
    Unload();
    FileRangeSource file;
    std::vector<uint8_t> bytes;
    if (!file.OpenWhole(path) || !ReadAllBytes(file, bytes))
        return false;
    return LoadFromMemory(bytes);
}

std::unique_ptr<CAnimatedPicture::Still> CAnimatedPicture::DecodeSingle(
    std::span<const uint8_t> data, const DecodeOptions& options) {
    DecodedPicture decoded;
    if (!DecodePicture(data, options, decoded))
        return nullptr;
    auto picture = std::make_unique<Still>();
    picture->picture = std::move(decoded.bitmap);
    picture->mask = std::move(decoded.mask);
    return picture;
}

bool CAnimatedPicture::LoadStill(std::span<const uint8_t> data, const DecodeOptions& base) {
    Picture = DecodeSingle(data, base);
    if (!Picture)
        return false;
    // A still's size comes from the decoded bitmap, not from any header.
    Width = Picture->picture.GetWidth();
    Height = Picture->picture.GetHeight();
    PaintRect = Rect{0, 0, Width, Height};
    return PrepareFrameDC(Width, Height);
}

bool CAnimatedPicture::LoadGif(std::span<const uint8_t> data, const DecodeOptions& base) {
    IsGif = 1;
    // Nothing is read before the data is known to hold the screen descriptor and
    // the colour table it announces.
    if (!ReadGifHeader(data, header_))
        return false;
    GlobalColorTableSize = header_.GlobalColorTableSize;
    Width = header_.Width;
    Height = header_.Height;
    PaintRect = Rect{0, 0, Width, Height};
    // The logical screen becomes the frame buffer (and the save buffer): it is held
    // to the limits of any picture before anything is made for it.
    const uint64_t screenPixels = static_cast<uint64_t>(Width) * static_cast<uint64_t>(Height);
    // A zero-area screen is refused as well as one over the pixel limit.
    if (screenPixels == 0 || screenPixels > base.maxPixels)
        return false;

    ParsePos = header_.Size();
    int blocks = 0;
    // The counting walks a local position and stops at two blocks: one means a still GIF, zero
    // means nothing to show. ParsePos stays at the end of the header for SplitGifFrames.
    for (size_t pos = ParsePos; blocks < 2 && WalkGraphicBlock(data, pos, nullptr);)
        ++blocks;
    if (blocks == 0)
        return false;

    if (blocks == 1) {
        // A still GIF: the whole data as one picture, at the screen descriptor's size.
        Picture = DecodeSingle(data, base);
        if (!Picture)
            return false;
        return PrepareFrameDC(Width, Height);
    }

    // Frame buffer and save buffer first, then every frame as it comes.
    uint64_t bytes = 2 * 4 * screenPixels;
    // The budget starts with the frame and save buffers at 4 bytes per pixel, e.g. 960000 bytes
    // for a 400 x 300 screen, and each frame adds its record plus FrameBytes; going over it fails
    // the whole load.
    if (bytes > kMaxAnimationBytes)
        return false;
    DecodeOptions options = base;
    options.gifFrameOnly = true;
    options.gifIndices = true;
    std::vector<uint8_t> frameGif;
    GifFrameInfo info;
    while (SplitGifFrames(data, frameGif, info)) {
        // Cancellation is checked between frames as well as inside the decoder.
        if (options.cancelled())
            return false;
        bytes += sizeof(Frame) + FrameBytes(info.Width, info.Height);
        if (bytes > kMaxAnimationBytes)
            return false;
        DecodedPicture decoded;
        // A frame that cannot be decoded is dropped, unless the decoder stopped because of
        // cancellation, which fails the load.
        if (!DecodePicture(frameGif, options, decoded)) {
            if (decoded.stopped)
                return false;
            continue;
        }
        Frame frame;
        frame.indices = std::move(decoded.indices);
        frame.palette = std::move(decoded.palette);
        frame.transparentIndex = decoded.transparentIndex;
        frame.width = decoded.originalWidth;
        frame.height = decoded.originalHeight;
        frame.left = decoded.left;
        frame.top = decoded.top;
        frame.delay = info.Delay;
        frame.disposal = info.Disposal;
        frame.transparent = info.Transparent;
        Frames.push_back(std::move(frame));
    }
    if (Frames.empty())
        return false;
    return PrepareFrameDC(Width, Height);
}

bool CAnimatedPicture::SplitGifFrames(std::span<const uint8_t> data, std::vector<uint8_t>& frameGif,
                                      GifFrameInfo& info) {
    // Walks one graphic block from ParsePos, filling info, wraps it with the header as a
    // standalone one-frame GIF and moves ParsePos past it; false at the end of the blocks or when
    // the wrapping gives nothing.
    const size_t start = ParsePos;
    size_t end = start;
    if (!WalkGraphicBlock(data, end, &info))
        return false;
    frameGif = MakeOneFrameGif(data, header_, start, end);
    ParsePos = end;
    return !frameGif.empty();
}

bool CAnimatedPicture::PrepareFrameDC(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    // The buffer is made outside the lock and moved in under it, so a painter never sees a
    // half-made one. BackgroundColor set here is the colour the disposal fill and the loop restart
    // use.
    CDisplayDib buffer;
    if (!buffer.Create(width, height))
        return false;
    BackgroundColor = kButtonFaceColor;
    std::lock_guard<std::mutex> lock(PictureLock());
    frameBuffer_ = std::move(buffer);
    FillArea(frameBuffer_, Rect{0, 0, width, height}, kWindowColor);
    DCReady = 1;
    return true;
}

bool CAnimatedPicture::IsAnimated() const {
    // Animated only for a GIF with more than one decoded frame.
    return IsGif && Frames.size() > 1;
}

int CAnimatedPicture::FrameDelayMs(int index) const {
    // An index out of range gives a delay of 0.
    if (index < 0 || static_cast<size_t>(index) >= Frames.size())
        return 0;
    return DelayToMs(Frames[static_cast<size_t>(index)].delay);
}

bool CAnimatedPicture::Draw() {
    // The flag is reset on every call, so it reports only this start.
    animationFailed_ = false;
    if (!DCReady)
        return false;
    if (IsAnimated()) {
        // A second start must not leave the first thread running unowned.
        Stop();
        try {
            thread_ = std::thread(&CAnimatedPicture::AnimationThread, this);
        } catch (const std::system_error&) {
            // Out of threads: the picture is not animated, and whoever shows it
            // treats it as a picture that failed.
            animationFailed_ = true;
        }
        // Starting the animation returns false as well; the frames reach the screen through Notify
        // from the thread.
        return false;
    }
    if (!Picture)
        return false;
    {
        std::lock_guard<std::mutex> lock(PictureLock());
        const Still& p = *Picture;
        // A still of the screen's own size is copied 1:1 with its mask; any other size is scaled
        // into the whole buffer.
        if (p.picture.GetWidth() == Width && p.picture.GetHeight() == Height) {
            BlitWithMask(frameBuffer_, 0, 0, p.picture, p.mask);
        } else {
            DrawContext dc(frameBuffer_);
            const Rect whole{0, 0, Width, Height};
            p.picture.DrawEx(dc, &whole, nullptr);
        }
    }
    Notify(PaintRect);
    return true;
}

void CAnimatedPicture::Stop() {
    // loadStop_ also cancels a decode that is still running.
    loadStop_ = 1;
    IsAnimating = 0;
    {
        // Setting the flag under stopMutex_ means WaitOrStop cannot check the flag and then miss
        // the notification while it starts waiting.
        std::lock_guard<std::mutex> lock(stopMutex_);
        StopRequested = 1;
    }
    stopEvent_.notify_all();
    if (thread_.joinable()) {
        // Only the invalidate callback could call in from the thread itself; it is
        // told to end and joined by the next Stop from outside.
        if (thread_.get_id() == std::this_thread::get_id())
            return;
        thread_.join();
    }
    // Cleared only after the join, so the next thread's loop can run; the early return above keeps
    // it set so the calling thread's loop ends.
    StopRequested = 0;
}

void CAnimatedPicture::Unload() {
    // The thread is stopped before the buffers it draws into are released.
    Stop();
    PaintEnabled = 1;
    {
        std::lock_guard<std::mutex> lock(PictureLock());
        Picture.reset();
        Frames = {};
        frameBuffer_.Destroy();
        saveBuffer_.Destroy();
        hasSaved_ = false;
    }
    header_ = GifHeader{};
    PaintRect = Rect{};
    Width = Height = 0;
    BackgroundColor = kWindowColor;
    CurrentFrame = 0;
    DataSize = ParsePos = GlobalColorTableSize = 0;
    IsGif = IsAnimating = Loop = Played = FrameReady = StopRequested = DCReady = 0;
}

void CAnimatedPicture::SetPaintRect(const Rect* rect) {
    // Null means the picture's whole area.
    PaintRect = rect ? *rect : Rect{0, 0, Width, Height};
}

void CAnimatedPicture::PaintFrame(DrawContext& dc) {
    std::lock_guard<std::mutex> lock(PictureLock());
    if (!frameBuffer_.IsEmpty())
        frameBuffer_.DrawEx(dc, &PaintRect, nullptr);
    // Cleared once the frame buffer has been painted, so a set FrameReady marks a frame not yet
    // shown.
    FrameReady = 0;
}

void CAnimatedPicture::OnPaint(DrawContext& dc) {
    if (PaintEnabled)
        PaintFrame(dc);
}

void CAnimatedPicture::DrawFrameAt(DrawContext& dc, const Rect* dst, int index) {
    std::lock_guard<std::mutex> lock(PictureLock());
    if (Frames.empty() || Width <= 0 || Height <= 0)
        return;
    const Rect target = dst ? *dst : PaintRect;
    // The index is held to the frames there are (7 with five frames gives 4), and CurrentFrame is
    // updated so an animation started later goes on from this frame.
    index = std::clamp(index, 0, static_cast<int>(Frames.size()) - 1);
    CurrentFrame = index;

    // The picture's whole area, holding first what `dc` shows under it, so that
    // transparent pixels keep it; the frame goes in at its own place.
    CDisplayDib area;
    if (!area.Create(Width, Height))
        return;
    DrawContext areaDc(area);
    // What dc shows under PaintRect, scaled to the picture's size, becomes the background that
    // transparent pixels leave visible.
    areaDc.StretchCopy(Rect{0, 0, Width, Height}, dc.Target(), PaintRect);
    ComposeFrame(area, Frames[static_cast<size_t>(index)]);
    area.DrawEx(dc, &target, nullptr);
}

void CAnimatedPicture::AnimationThread() {
    IsAnimating = 1;
    // Played is reset for each run of the thread.
    Played = 0;
    AnimationLoop();
    IsAnimating = 0;
}

bool CAnimatedPicture::WaitOrStop(int ms) {
    // True when a stop is requested within ms milliseconds, false when the wait runs out.
    std::unique_lock<std::mutex> lock(stopMutex_);
    return stopEvent_.wait_for(lock, std::chrono::milliseconds(ms),
                               [this] { return StopRequested != 0; });
}

void CAnimatedPicture::AnimationLoop() {
    // The lock is held while drawing and released during Notify and the wait, so painting,
    // including painting from the invalidate callback, can take PictureLock meanwhile.
    std::unique_lock<std::mutex> lock(PictureLock());
    const int count = static_cast<int>(Frames.size());
    if (count == 0)
        return;

    // The show may have rewound the animation: undo what the frame it stopped on
    // left behind.
    {
        const Frame& f = Frames[static_cast<size_t>(std::clamp(CurrentFrame.load(), 0, count - 1))];
        if (f.disposal == 2 && CurrentFrame > 0) {
            FillFrameRect(f);
        } else if (f.disposal == 3 && hasSaved_) {
            RestoreSaved();
        }
    }

    while (!StopRequested) {
        const Frame& frame =
            Frames[static_cast<size_t>(std::clamp(CurrentFrame.load(), 0, count - 1))];
        // For disposal 3 the pixels under the frame are saved before it is drawn and put back
        // after its delay.
        if (frame.disposal == 3)
            SaveUnder(frame);
        RenderFrame(frame);
        FrameReady = 1;
        lock.unlock();
        Notify(PaintRect);

        // StopRequested is checked again because it may have been set while the lock was released.
        if (StopRequested || WaitOrStop(DelayToMs(frame.delay)))
            return;
        lock.lock();

        // A frame's disposal is applied after its delay and before the next frame is drawn.
        if (frame.disposal == 2) {
            FillFrameRect(frame);
        } else if (frame.disposal == 3) {
            RestoreSaved();
        }
        int next = CurrentFrame + 1;
        if (next >= count) {
            // With Loop the animation restarts from frame 0 on a buffer cleared to the background;
            // without it the last frame stays current, Played is set, and that frame is redrawn
            // after each delay until Stop.
            if (Loop) {
                next = 0;
                FillArea(frameBuffer_, Rect{0, 0, Width, Height}, BackgroundColor);
            } else {
                next = count - 1;
                Played = 1;
            }
        }
        CurrentFrame = next;
    }
}

void CAnimatedPicture::RenderFrame(const Frame& frame) {
    ComposeFrame(frameBuffer_, frame);
}

void CAnimatedPicture::FillFrameRect(const Frame& frame) {
    FillArea(frameBuffer_, Rect::FromXYWH(frame.left, frame.top, frame.width, frame.height),
             BackgroundColor);
}

void CAnimatedPicture::SaveUnder(const Frame& frame) {
    // Cleared first so a failed buffer creation leaves nothing to restore.
    hasSaved_ = false;
    const Rect r = ClipToBitmap(Rect::FromXYWH(frame.left, frame.top, frame.width, frame.height),
                                frameBuffer_);
    if (r.IsEmpty() || !saveBuffer_.Create(r.Width(), r.Height()))
        return;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint32_t* from = frameBuffer_.GetLine(y) + r.left;
        std::copy(from, from + r.Width(), saveBuffer_.GetLine(y - r.top));
    }
    savedRect_ = r;
    hasSaved_ = true;
}

void CAnimatedPicture::RestoreSaved() {
    if (!hasSaved_)
        return;
    for (int y = savedRect_.top; y < savedRect_.bottom; ++y) {
        const uint32_t* from = saveBuffer_.GetLine(y - savedRect_.top);
        std::copy(from, from + savedRect_.Width(), frameBuffer_.GetLine(y) + savedRect_.left);
    }
    // The saved pixels are put back at most once and then released.
    saveBuffer_.Destroy();
    hasSaved_ = false;
}

void CAnimatedPicture::Notify(const Rect& rect) {
    // Without a callback the change is not reported.
    if (invalidate_)
        invalidate_(rect);
}

}  // namespace glowmere
