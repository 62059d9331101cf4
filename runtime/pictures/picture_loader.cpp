#include "runtime/pictures/picture_loader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/imaging/byte_source.h"
#include "platform/imaging/picture_decoder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/pictures/animated_picture.h"
#include "runtime/pictures/gif_walker.h"

namespace glowmere {
namespace {

// A scale factor kept as the exact ratio num / den. The fit factor is a ratio of
// whole numbers; scaling with it in integers gives the fitting side exactly the
// screen's size, where w * (SW / w) in floating point can come out a hair below SW
// and lose a pixel to the truncation.
struct Ratio {
    int64_t num = 1;
    int64_t den = 1;
};

// The smaller of SW / w and SH / h (the height ratio when both are equal); 1 when
// either size is empty.
Ratio FitRatio(int64_t w, int64_t h, int64_t sw, int64_t sh) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return Ratio{};
    if (sw * h < sh * w)
        return Ratio{sw, w};
    return Ratio{sh, h};
}

PictureExtent ScaleBy(int64_t w, int64_t h, Ratio f, int sw, int sh) {
    const int64_t sw2 = w * f.num / f.den;
    const int64_t sh2 = h * f.num / f.den;
    return PictureExtent{static_cast<int>(std::min<int64_t>(sw2, sw)),
                         static_cast<int>(std::min<int64_t>(sh2, sh))};
}

int ResizeModelOf(const PictureLoadRequest& request) {
    return request.Preview ? ResizeZoomAndShrink : request.JobSettings.PictureResize;
}

// Brings the decoded picture in `target` to exactly w x h.
bool ResampleTo(CDisplayDib& target, PictureExtent size) {
    if (target.GetWidth() == size.width && target.GetHeight() == size.height)
        return true;
    CDisplayDib resized;
    if (!ResizeBilinear(target, size.width, size.height, resized))
        return false;
    target = std::move(resized);
    return true;
}

// Decodes a still picture into `target`. A decoder that can shrink while decoding
// (a large JPEG) delivers the smallest size still covering what the picture will
// be fitted to; the fitted size itself always comes from the original size.
bool DecodeStill(ByteSource& src, int screenW, int screenH, int model, CDisplayDib& target,
                 PictureExtent& original, const std::atomic<int>& cancel) {
    DecodeOptions options;
    options.cancelled = [&cancel] { return cancel.load() != 0; };
    options.targetSize = [&](int w, int h) {
        const PictureExtent fitted = FitPictureSize(w, h, screenW, screenH, model);
        return PictureSize{fitted.width, fitted.height};
    };
    DecodedPicture decoded;
    if (!DecodePicture(src, options, decoded))
        return false;
    original = PictureExtent{decoded.originalWidth, decoded.originalHeight};
    target = std::move(decoded.bitmap);
    return true;
}

void PaintBackground(const PictureLoadRequest& request) {
    if (!request.TargetDC)
        return;
    const int sw = request.ScreenWidth, sh = request.ScreenHeight;
    DrawContext dc(*request.TargetDC);
    if (request.UseBgImage && request.BgImage) {
        const Rect screen{0, 0, sw, sh};
        if (request.BgImage->DrawEx(dc, &screen, nullptr))
            return;
    }
    const BackgroundRecord& group = request.Group;
    if (group.Gradient) {
        MakeGradient(dc, 0, 0, sw, sh, group.StartColor, group.EndColor, group.Angle);
    } else {
        FillDib(*request.TargetDC, sw, sh, group.StartColor);
    }
}

bool RunLoad(PictureLoadJob& job) {
    const PictureLoadRequest& request = job.Request;
    PictureLoadResult& result = job.Result;
    if (!request.Target)
        return false;
    CDisplayDib& target = *request.Target;
    CAnimatedPicture* control = request.Control.get();
    const int sw = request.ScreenWidth, sh = request.ScreenHeight;
    const int model = ResizeModelOf(request);
    PictureExtent size;

    if (request.Single && request.SingleDone) {
        // The one picture of the show was fitted when it was first loaded; only its
        // position is drawn anew. (Fitting the fitted size again would, for one, make
        // a "Zoom 2X" picture grow with every cycle.)
        if (result.IsAnimated == 1 && control) {
            size = PictureExtent{control->PaintRect.Width(), control->PaintRect.Height()};
        } else {
            size = PictureExtent{target.GetWidth(), target.GetHeight()};
        }
    } else {
        result.IsAnimated = 0;
        // Exactly the member's bytes, and only when they lie inside the file.
        FileRangeSource file;
        if (!file.Open(request.SaverPath, request.Member.Offset, request.Member.Size))
            return false;
        PictureExtent original;
        if (DetectPictureFormat(file) == PictureFormat::Gif && control) {
            // Only a GIF can be animated; its bytes are read once and decoded once,
            // by the control (animated) or as a still.
            std::vector<uint8_t> bytes;
            if (!ReadAllBytes(file, bytes))
                return false;
            if (LoadAnimatedGif(*control, bytes, &job.Cancel)) {
                result.IsAnimated = 1;
                original = PictureExtent{control->Width, control->Height};
            } else {
                MemoryByteSource memory(bytes);
                if (job.Cancel || !DecodeStill(memory, sw, sh, model, target, original, job.Cancel))
                    return false;
            }
        } else {
            if (control)
                control->Unload();
            if (!DecodeStill(file, sw, sh, model, target, original, job.Cancel))
                return false;
        }
        size = FitPictureSize(original.width, original.height, sw, sh, model);
    }

    if (job.Cancel)
        return false;
    const bool randomPosition = request.JobSettings.PictureRandomPosition != 0;
    const Point at = PlacePicture(size.width, size.height, sw, sh, randomPosition);
    result.Left = at.x;
    result.Top = at.y;
    if (result.IsAnimated == 1) {
        const Rect r{at.x, at.y, at.x + size.width, at.y + size.height};
        control->SetPaintRect(&r);
    } else if (!ResampleTo(target, size)) {
        return false;
    }
    PaintBackground(request);
    return true;
}

bool RunBackgroundLoad(PictureLoadJob& job) {
    const PictureLoadRequest& request = job.Request;
    if (!request.Target)
        return false;
    const int sw = request.ScreenWidth, sh = request.ScreenHeight;
    FileRangeSource file;
    if (!file.Open(request.SaverPath, request.Member.Offset, request.Member.Size))
        return false;
    PictureExtent original;
    if (!DecodeStill(file, sw, sh, ResizeZoomAndShrink, *request.Target, original, job.Cancel))
        return false;
    // The image is always stretched over the whole screen; the fitted size only sets
    // the resolution it is kept at.
    const PictureExtent size =
        FitPictureSize(original.width, original.height, sw, sh, ResizeZoomAndShrink);
    const Point at = PlacePicture(size.width, size.height, sw, sh, false);
    job.Result.Left = at.x;
    job.Result.Top = at.y;
    return ResampleTo(*request.Target, size);
}

}  // namespace

PictureExtent FitPictureSize(int w, int h, int screenW, int screenH, int model) {
    const Ratio f = FitRatio(w, h, screenW, screenH);
    switch (model) {
        case ResizeZoomAndShrink:
            return ScaleBy(w, h, f, screenW, screenH);
        case ResizeZoomToFit:
            return f.num > f.den ? ScaleBy(w, h, f, screenW, screenH) : PictureExtent{w, h};
        case ResizeShrinkToFit:
            return f.num < f.den ? ScaleBy(w, h, f, screenW, screenH) : PictureExtent{w, h};
        case ResizeStretch:
            return PictureExtent{screenW, screenH};
        case ResizeZoom2X: {
            const int64_t w2 = 2 * static_cast<int64_t>(w), h2 = 2 * static_cast<int64_t>(h);
            const Ratio f2 = FitRatio(w2, h2, screenW, screenH);
            if (f2.num >= f2.den) {
                return PictureExtent{static_cast<int>(w2), static_cast<int>(h2)};
            }
            return ScaleBy(w2, h2, f2, screenW, screenH);
        }
        default:
            return PictureExtent{w, h};
    }
}

Point PlacePicture(int w, int h, int screenW, int screenH, bool randomPosition) {
    Point p;
    if (randomPosition) {
        if (screenW > w)
            p.x = CrtRand() % (screenW - w);
        if (screenH > h)
            p.y = CrtRand() % (screenH - h);
    } else {
        if (screenW > w)
            p.x = (screenW - w) / 2;
        if (screenH > h)
            p.y = (screenH - h) / 2;
    }
    return p;
}

namespace {

// Runs one load so that nothing escapes the worker: a picture that fails, memory
// that cannot be had and a stop request all end in Succeeded 0, and Finished is
// always written last.
int ReportLoad(PictureLoadJob& job, bool (*load)(PictureLoadJob&)) {
    bool ok = false;
    try {
        ok = load(job);
    } catch (...) {
        ok = false;
    }
    if (job.Cancel)
        ok = false;
    job.Succeeded = ok ? 1 : 0;
    job.Finished = 1;
    return ok ? 0 : -1;
}

}  // namespace

int ImageLoaderThread(PictureLoadJob& job) {
    CrtSrand(static_cast<uint32_t>(NowSeconds()));
    return ReportLoad(job, RunLoad);
}

int LoadBackgroundImage(PictureLoadJob& job) {
    return ReportLoad(job, RunBackgroundLoad);
}

void ComposePicture(CDisplayDib& frame, const CDisplayDib& loadedPicture, CAnimatedPicture* control,
                    bool animated, int left, int top) {
    DrawContext dc(frame);
    if (animated && control) {
        control->DrawFrameAt(dc, nullptr, 0);
    } else {
        const Rect r =
            Rect::FromXYWH(left, top, loadedPicture.GetWidth(), loadedPicture.GetHeight());
        loadedPicture.DrawEx(dc, &r, nullptr);
    }
}

int LoadAnimatedGif(CAnimatedPicture& control, std::span<const uint8_t> bytes,
                    const std::atomic<int>* cancel) {
    // Walking the blocks is cheap; only a GIF with more than one graphic block is
    // worth splitting and decoding frame by frame.
    if (CountGifGraphicBlocks(bytes) < 2) {
        control.Unload();
        return 0;
    }
    if (!control.LoadFromMemory(bytes, cancel))
        return 0;
    if (!control.IsAnimated()) {
        control.Unload();
        return 0;
    }
    return 1;
}

int LoadAnimatedGif(CAnimatedPicture& control, const std::string& path, uint64_t offset,
                    uint64_t size, const std::atomic<int>* cancel) {
    std::vector<uint8_t> bytes;
    if (!ReadFileRange(path, offset, size, bytes)) {
        control.Unload();
        return 0;
    }
    return LoadAnimatedGif(control, bytes, cancel);
}

}  // namespace glowmere
