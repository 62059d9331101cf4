/*
 * Tests and previews picture files in two passes: first as an animated GIF through
 * CAnimatedPicture, then as a still picture through the decoders. CanLoadPictureFile runs both
 * passes on the calling thread. PicturePreviewLoader runs them on one worker thread per Start and
 * fits the result into the area. The worker shares cancel_ with the page, and each Start or Cancel
 * joins the previous thread first, so only one load runs at a time. Each result carries its
 * Start's ticket.
 */
#include "editor/ui/pages/picture_preview_loader.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <vector>

#include "platform/imaging/byte_source.h"
#include "platform/imaging/picture_decoder.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/pictures/animated_picture.h"

namespace glowmere {
namespace {

bool StartsAsGif(const std::string& path) {
    FileRangeSource file;
    uint8_t head[6] = {};
    // Only the first six bytes are read; a shorter file is not taken as a GIF.
    if (!file.OpenWhole(path) || file.ReadAt(0, head, sizeof head) != sizeof head)
        return false;
    return DetectPictureFormat(std::span<const uint8_t>(head, sizeof head)) == PictureFormat::Gif;
}

// Decodes `path`. A decoder that can shrink while decoding delivers no more than
// `wanted` asks (at least that size) once it knows the picture's own size.
bool DecodeFile(const std::string& path, DecodedPicture& out,
                std::function<PictureSize(int, int)> wanted,
                const std::atomic<int>* cancel = nullptr) {
    FileRangeSource file;
    if (!file.OpenWhole(path))
        return false;
    DecodeOptions options;
    options.targetSize = std::move(wanted);
    if (cancel != nullptr)
        options.cancelled = [cancel] { return cancel->load() != 0; };
    return DecodePicture(file, options, out);
}

}  // namespace

Rect FitPictureInArea(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
    // Example: if FitScale gives 0.25, a 400x200 picture in a 100x100 area becomes 100x50 at left
    // 0, top 25.
    const double scale = FitScale(0, 0, pictureWidth, pictureHeight, 0, 0, areaWidth, areaHeight);
    // The floor of 1 keeps a tiny scale from giving a zero-size rectangle.
    const int width = std::max(1, ClampToInt(pictureWidth * scale));
    const int height = std::max(1, ClampToInt(pictureHeight * scale));
    const int left = (areaWidth - width) / 2;
    const int top = (areaHeight - height) / 2;
    return Rect::FromXYWH(left, top, width, height);
}

bool LoadAnimatedPicture(CAnimatedPicture& control, const std::string& path,
                         const std::atomic<int>* cancel) {
    // Unloading first means a failed load leaves the control empty rather than holding its
    // previous picture.
    control.Unload();
    if (!StartsAsGif(path))
        return false;
    FileRangeSource file;
    std::vector<uint8_t> bytes;
    // The file is opened a second time to read it all, because the control loads from memory.
    if (!file.OpenWhole(path) || !ReadAllBytes(file, bytes))
        return false;
    if (!control.LoadFromMemory(bytes, cancel))
        return false;
    if (control.IsAnimated())
        return true;
    // A still GIF is unloaded, so the caller decodes it as a still picture instead.
    control.Unload();
    return false;
}

bool CanLoadPictureFile(const std::string& path) {
    // Running out of memory in either pass counts as not loadable.
    try {
        {
            CAnimatedPicture control;
            if (LoadAnimatedPicture(control, path))
                return true;
        }
        // Whether it decodes is all that counts here: JPEGs decode at their smallest
        // scale, which reads every bit of the file all the same.
        DecodedPicture decoded;
        // A 1x1 target asks the decoder for its smallest output.
        return DecodeFile(path, decoded, [](int, int) { return PictureSize{1, 1}; });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

PicturePreviewLoader::PicturePreviewLoader(Done done) : done_(std::move(done)) {}

PicturePreviewLoader::~PicturePreviewLoader() {
    Cancel();
}

uint64_t PicturePreviewLoader::Start(const std::string& path, int areaWidth, int areaHeight) {
    // Cancel joins the old thread before the flag is cleared; clearing it first could let the old
    // load miss its cancel and report.
    Cancel();
    cancel_ = 0;
    // Tickets start at 1 and only grow, so 0 never names a load.
    const uint64_t ticket = ++lastTicket_;
    try {
        thread_ =
            std::thread(&PicturePreviewLoader::Run, this, ticket, path, areaWidth, areaHeight);
    } catch (const std::system_error&) {
        // Out of threads: the preview fails, as one of an unreadable file would.
        done_(ticket, std::make_shared<PicturePreview>());
    }
    return ticket;
}

void PicturePreviewLoader::Cancel() {
    cancel_ = 1;
    if (thread_.joinable())
        thread_.join();
}

void PicturePreviewLoader::Run(uint64_t ticket, std::string path, int areaWidth, int areaHeight) {
    auto preview = std::make_shared<PicturePreview>();
    try {
        auto control = std::make_unique<CAnimatedPicture>();
        if (LoadAnimatedPicture(*control, path, &cancel_)) {
            const PictureSize size = control->GetPictureSize();
            preview->rect = FitPictureInArea(size.width, size.height, areaWidth, areaHeight);
            preview->animation = std::move(control);
            preview->loaded = true;
        } else {
            // The animation control is freed before the decode pass, so the two passes do not hold
            // memory at once.
            control.reset();
            DecodedPicture decoded;
            // The fitted size goes to the decoder, so a decoder that can shrink while decoding
            // skips the full size.
            const auto fitted = [areaWidth, areaHeight](int width, int height) {
                const Rect r = FitPictureInArea(width, height, areaWidth, areaHeight);
                return PictureSize{r.Width(), r.Height()};
            };
            if (DecodeFile(path, decoded, fitted, &cancel_)) {
                preview->rect = FitPictureInArea(decoded.originalWidth, decoded.originalHeight,
                                                 areaWidth, areaHeight);
                const CDisplayDib& bitmap = decoded.bitmap;
                // A bitmap already at the fitted size is used as it is; any other size is resized
                // bilinearly, and loaded follows that resize's result.
                if (bitmap.GetWidth() == preview->rect.Width() &&
                    bitmap.GetHeight() == preview->rect.Height()) {
                    preview->picture = std::move(decoded.bitmap);
                    preview->loaded = true;
                } else {
                    preview->loaded = ResizeBilinear(bitmap, preview->rect.Width(),
                                                     preview->rect.Height(), preview->picture);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // On running out of memory, a fresh empty preview reports failure.
        preview = std::make_shared<PicturePreview>();
    }
    // A cancelled load never reports, even when it finished.
    if (cancel_)
        return;
    done_(ticket, std::move(preview));
}

}  // namespace glowmere
