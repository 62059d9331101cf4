#include "platform/media/mpv_device.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/media/media_headroom.h"
#include "platform/media/media_internal.h"
#include "platform/media/media_library.h"

namespace glowmere {
namespace {

using Clock = std::chrono::steady_clock;
using media_internal::MpvLibrary;
using media_internal::PlayNotices;
using media_internal::PlayState;

// A seek waits this long for the player to arrive at its new position.
constexpr auto kSeekWait = std::chrono::milliseconds(2000);
// RenderFrame waits this long for a frame at a new destination size.
constexpr auto kFrameWait = std::chrono::milliseconds(1000);
// Frames are never rendered larger than this in either direction.
constexpr int kMaxFrameSide = 16384;

// mpv's software renderer runs fastest on 64-byte aligned rows.
struct AlignedBuffer {
    uint8_t* data = nullptr;
    size_t stride = 0;
    int width = 0;
    int height = 0;

    ~AlignedBuffer() { std::free(data); }
    bool Fit(int w, int h) {
        if (w == width && h == height && data)
            return true;
        std::free(data);
        data = nullptr;
        width = height = 0;
        stride = (static_cast<size_t>(w) * 4 + 63) & ~static_cast<size_t>(63);
        const size_t size = stride * static_cast<size_t>(h);
        data = static_cast<uint8_t*>(std::aligned_alloc(64, size));
        if (!data)
            return false;
        width = w;
        height = h;
        return true;
    }
};

bool SizeUsable(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxFrameSide && h <= kMaxFrameSide;
}

// How mpv is to draw a frame: at `size`, the movie scaled by `scale` and moved by
// `pan` (of its scaled size) from the frame's top-left corner. With keepaspect and
// video-unscaled, mpv starts from the movie's own size, multiplies it by the scale
// and places it at pan times that, each rounded toward zero; the half pixels make
// those roundings land on the whole pixels meant.
struct Geometry {
    MediaSize size;
    double scaleX = 1, scaleY = 1, panX = 0, panY = 0;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};

// The part of `destination` (the movie at its size on some plane) inside
// `visible` (the part of that plane that is seen; none: all of it), for a movie
// whose own size is `picture` and which reaches mpv's renderer at `output` (smaller
// when the player reduces very large pictures). Before a destination is given, the
// movie's own rectangle stands for it, shrunk to fit the visible area.
Geometry GeometryFor(const MediaSize& picture, const MediaSize& output, const Rect* destination,
                     const Rect* visible) {
    Geometry g;
    if (!SizeUsable(picture.width, picture.height) || output.width <= 0 || output.height <= 0)
        return g;
    Rect movie{0, 0, picture.width, picture.height};
    if (destination != nullptr) {
        movie = *destination;
    } else if (visible != nullptr) {
        const double fit = std::min({1.0, static_cast<double>(visible->Width()) / picture.width,
                                     static_cast<double>(visible->Height()) / picture.height});
        movie.right = std::max(1, static_cast<int>(picture.width * fit));
        movie.bottom = std::max(1, static_cast<int>(picture.height * fit));
    }
    if (movie.IsEmpty())
        return g;
    const Rect part =
        destination != nullptr && visible != nullptr ? movie.Intersect(*visible) : movie;
    if (part.IsEmpty())
        return g;
    g.size = {part.Width(), part.Height()};
    g.scaleX = (movie.Width() + 0.5) / output.width;
    g.scaleY = (movie.Height() + 0.5) / output.height;
    g.panX = (movie.left - part.left - 0.5) / movie.Width();
    g.panY = (movie.top - part.top - 0.5) / movie.Height();
    return g;
}

uint32_t SecondsToMs(double seconds) {
    if (!(seconds > 0))
        return 0;
    if (seconds >= 4294967.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(seconds * 1000.0 + 0.5);
}

}  // namespace

// Everything of one open file. The lock guards the fields below it; it is never
// held while calling into mpv, whose threads take it from their callbacks.
struct MpvDevice::Session {
    explicit Session(const MpvLibrary& library) : lib(library) {}

    const MpvLibrary& lib;
    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
    bool video = false;

    std::mutex lock;
    std::condition_variable changed;  // open progress, seeks, frames
    std::condition_variable renderWanted;

    // Open progress.
    bool loaded = false;
    bool failed = false;
    std::string failure;
    bool hasAudio = false;
    bool hasVideo = false;
    // The most decoder threads the process's limits leave a movie, and where the
    // headroom is read.
    int decoderThreads = 1;
    std::function<MediaHeadroom()> headroom;
    uint32_t lengthMs = 0;
    MediaSize native;  // the movie's own picture size
    MediaSize output;  // its pictures' size as they reach the renderer

    // Playing.
    PlayState play;
    uint64_t restarts = 0;  // positions reached after loads and seeks
    bool quitEvents = false;

    // Frames.
    Rect destination;
    bool destinationSet = false;
    Rect visible;
    bool visibleSet = false;
    // What mpv was last told, and how often it was told; frames are made at its
    // size, and the current frame was made with the geometry of that count.
    Geometry applied;
    uint64_t geometryGeneration = 0;
    uint64_t frameGeometry = 0;
    // Orders working the geometry out and handing it to mpv, which the driving
    // thread (a new destination) and the event thread (the movie's size) both do.
    std::mutex geometryLock;
    bool frameWaiting = false;  // mpv has a new frame
    bool redraw = false;        // the current frame is wanted at another size
    bool quitRender = false;
    CDisplayDib frame;
    bool haveFrame = false;
    std::function<void()> onFrame;

    std::thread events;
    std::thread renderer;

    double GetDouble(const char* name, double fallback) const {
        double value = 0;
        return lib.mpv_get_property(mpv, name, MPV_FORMAT_DOUBLE, &value) >= 0 ? value : fallback;
    }
    int64_t GetInt(const std::string& name, int64_t fallback) const {
        int64_t value = 0;
        return lib.mpv_get_property(mpv, name.c_str(), MPV_FORMAT_INT64, &value) >= 0 ? value
                                                                                      : fallback;
    }
    std::string GetString(const std::string& name) const {
        char* value = lib.mpv_get_property_string(mpv, name.c_str());
        std::string out = value ? value : "";
        lib.mpv_free(value);
        return out;
    }

    // Works out the geometry for the current destination, visible area and movie
    // size and, when it changed, hands it to mpv before the frames take its size:
    // a render at a new size reads mpv's settings afresh, so no frame of that size
    // is drawn with the old ones.
    void ApplyGeometry();

    // One frame into `pixels` ("bgr0" at w x h, `stride` bytes a row).
    bool Render(uint8_t* pixels, int w, int h, size_t stride);

    void EventLoop();
    void HandleEvent(const mpv_event& event);
    // Once the file is open and before its decoder starts: as many decoder threads
    // as its picture size allows, and room for its pictures, or a failed open.
    void PrepareDecoder();
    // Sets the decoder up for pictures of `picture`'s size; why they cannot be
    // played, or empty.
    std::string PictureShortage(const MediaSize& picture);
    void OnFileLoaded();
    void RenderLoop();
};

void MpvDevice::Session::EventLoop() {
    for (;;) {
        const mpv_event* event = lib.mpv_wait_event(mpv, -1);
        HandleEvent(*event);
        PlayNotices::Queue due;
        bool quit = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            due = play.notices.Take();
            quit = quitEvents || event->event_id == MPV_EVENT_SHUTDOWN;
        }
        PlayNotices::Deliver(std::move(due));
        if (quit)
            return;
    }
}

void MpvDevice::Session::HandleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_FILE_LOADED:
            OnFileLoaded();
            break;
        case MPV_EVENT_VIDEO_RECONFIG: {
            const MediaSize size{static_cast<int>(GetInt("video-params/dw", 0)),
                                 static_cast<int>(GetInt("video-params/dh", 0))};
            const MediaSize out{static_cast<int>(GetInt("dwidth", 0)),
                                static_cast<int>(GetInt("dheight", 0))};
            {
                std::lock_guard<std::mutex> guard(lock);
                if (!SizeUsable(size.width, size.height) || out.width <= 0 || out.height <= 0 ||
                    (size == native && out == output))
                    break;
                native = size;
                output = out;
            }
            ApplyGeometry();
            break;
        }
        case MPV_EVENT_HOOK: {
            const auto* hook = static_cast<const mpv_event_hook*>(event.data);
            if (std::strcmp(hook->name, "on_preloaded") == 0)
                PrepareDecoder();
            lib.mpv_hook_continue(mpv, hook->id);
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART: {
            std::lock_guard<std::mutex> guard(lock);
            ++restarts;
            changed.notify_all();
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            std::lock_guard<std::mutex> guard(lock);
            if (std::strcmp(property->name, "eof-reached") == 0 &&
                property->format == MPV_FORMAT_FLAG) {
                const bool eof = *static_cast<const int*>(property->data) != 0;
                if (eof && !play.repeat)
                    play.ReachedEnd();
            } else if (std::strcmp(property->name, "duration") == 0 &&
                       property->format == MPV_FORMAT_DOUBLE) {
                lengthMs = SecondsToMs(*static_cast<const double*>(property->data));
            }
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            std::lock_guard<std::mutex> guard(lock);
            if (!loaded && !failed) {
                failed = true;
                failure = end->reason == MPV_END_FILE_REASON_ERROR
                              ? std::string("the file cannot be played: ") +
                                    lib.mpv_error_string(end->error)
                              : "the file holds nothing that can be played";
                changed.notify_all();
            } else if (end->reason == MPV_END_FILE_REASON_ERROR ||
                       end->reason == MPV_END_FILE_REASON_EOF) {
                // With keep-open the player only unloads a file on an error.
                play.Finish(end->reason == MPV_END_FILE_REASON_EOF ? MediaNotice::Successful
                                                                   : MediaNotice::Failure);
            }
            break;
        }
        default:
            break;
    }
}

std::string MpvDevice::Session::PictureShortage(const MediaSize& picture) {
    if (!media_internal::PictureSizePlayable(picture))
        return "the movie's pictures are too large to play: " + std::to_string(picture.width) +
               " x " + std::to_string(picture.height);
    const int threads = media_internal::DecoderThreadsFor(picture, decoderThreads);
    lib.mpv_set_property_string(mpv, "vd-lavc-threads", std::to_string(threads).c_str());
    // A picture far larger than can be seen is made smaller as it leaves the
    // decoder, so that the pictures queued behind it take little memory.
    Rect seen;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (visibleSet)
            seen = visible;
    }
    const MediaSize reduced =
        media_internal::ReducedPicture(picture, {seen.Width(), seen.Height()});
    if (reduced != picture) {
        const std::string scale =
            "scale=w=" + std::to_string(reduced.width) + ":h=" + std::to_string(reduced.height);
        lib.mpv_set_property_string(mpv, "vf", scale.c_str());
    }
    return media_internal::ShortOfHeadroom(
        headroom(), media_internal::DecodedPicturesNeed(picture, reduced, threads),
        "the media player");
}

void MpvDevice::Session::PrepareDecoder() {
    MediaSize largest;
    const int64_t tracks = GetInt("track-list/count", 0);
    for (int64_t i = 0; i < tracks; ++i) {
        const std::string prefix = "track-list/" + std::to_string(i) + "/";
        if (GetString(prefix + "type") != "video")
            continue;
        const MediaSize size{static_cast<int>(GetInt(prefix + "demux-w", 0)),
                             static_cast<int>(GetInt(prefix + "demux-h", 0))};
        if (static_cast<int64_t>(size.width) * size.height >
            static_cast<int64_t>(largest.width) * largest.height)
            largest = size;
    }
    if (largest.width <= 0 || largest.height <= 0)
        return;
    const std::string shortage = PictureShortage(largest);
    if (shortage.empty())
        return;
    // No decoder starts for a picture there is no room for.
    lib.mpv_set_property_string(mpv, "vid", "no");
    std::lock_guard<std::mutex> guard(lock);
    failed = true;
    failure = std::move(shortage);
    changed.notify_all();
}

void MpvDevice::Session::OnFileLoaded() {
    bool audio = false, picture = false;
    const int64_t tracks = GetInt("track-list/count", 0);
    for (int64_t i = 0; i < tracks; ++i) {
        const std::string prefix = "track-list/" + std::to_string(i) + "/";
        const std::string type = GetString(prefix + "type");
        if (type == "audio")
            audio = true;
        if (type == "video" && video && GetString(prefix + "selected") == "yes")
            picture = true;
    }
    const uint32_t length = SecondsToMs(GetDouble("duration", 0));
    std::lock_guard<std::mutex> guard(lock);
    hasAudio = audio;
    hasVideo = picture;
    if (length > 0)
        lengthMs = length;
    loaded = true;
    changed.notify_all();
}

void MpvDevice::Session::ApplyGeometry() {
    std::lock_guard<std::mutex> order(geometryLock);
    Geometry wanted;
    {
        std::lock_guard<std::mutex> guard(lock);
        wanted = GeometryFor(native, output, destinationSet ? &destination : nullptr,
                             visibleSet ? &visible : nullptr);
        if (wanted == applied)
            return;
    }
    if (SizeUsable(wanted.size.width, wanted.size.height)) {
        const std::pair<const char*, double> settings[] = {
            {"video-scale-x", wanted.scaleX},
            {"video-scale-y", wanted.scaleY},
            {"video-pan-x", wanted.panX},
            {"video-pan-y", wanted.panY},
        };
        for (auto [name, value] : settings)
            lib.mpv_set_property(mpv, name, MPV_FORMAT_DOUBLE, &value);
    }
    std::lock_guard<std::mutex> guard(lock);
    applied = wanted;
    ++geometryGeneration;
    redraw = true;
    renderWanted.notify_all();
}

bool MpvDevice::Session::Render(uint8_t* pixels, int w, int h, size_t stride) {
    int renderSize[2] = {w, h};
    int block = 0;
    char format[] = "bgr0";
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, renderSize},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return lib.mpv_render_context_render(render, params) >= 0;
}

void MpvDevice::Session::RenderLoop() {
    AlignedBuffer buffer;
    CDisplayDib staging;
    // A redraw asked for before the player has decoded its first frame (the movie's
    // size became known) renders a blank picture: it must not pass for that frame.
    bool decodedFrame = false;
    uint64_t renderedGeometry = 0;
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        renderWanted.wait(guard, [&] { return quitRender || frameWaiting || redraw; });
        if (quitRender)
            return;
        const bool fresh = std::exchange(frameWaiting, false);
        const bool again = std::exchange(redraw, false);
        const MediaSize size = applied.size;
        const uint64_t geometry = geometryGeneration;
        guard.unlock();

        const uint64_t flags = fresh ? lib.mpv_render_context_update(render) : 0;
        decodedFrame = decodedFrame || (flags & MPV_RENDER_UPDATE_FRAME) != 0;
        bool drawn = false;
        if ((flags & MPV_RENDER_UPDATE_FRAME) || again) {
            // Until the movie's size is known a frame is still taken, so that mpv
            // does not wait for it; the real one follows as a redraw.
            const bool usable = SizeUsable(size.width, size.height);
            const int w = usable ? size.width : 16, h = usable ? size.height : 16;
            if (geometry != std::exchange(renderedGeometry, geometry)) {
                // mpv reads its scale and pan again only when the frame's size
                // changes: a frame of one pixel first makes it read them for a
                // new geometry of the same size.
                alignas(64) uint8_t pixel[64];
                Render(pixel, 1, 1, sizeof pixel);
            }
            if (buffer.Fit(w, h)) {
                if (Render(buffer.data, w, h, buffer.stride) && usable &&
                    (staging.GetWidth() == w && staging.GetHeight() == h ? true
                                                                         : staging.Create(w, h))) {
                    // "bgr0" leaves the fourth byte undefined; our bitmaps want 255.
                    for (int y = 0; y < h; ++y) {
                        const auto* src =
                            reinterpret_cast<const uint32_t*>(buffer.data + buffer.stride * y);
                        uint32_t* dst = staging.GetLine(y);
                        for (int x = 0; x < w; ++x)
                            dst[x] = src[x] | 0xFF000000u;
                    }
                    drawn = true;
                }
                lib.mpv_render_context_report_swap(render);
            }
        }

        guard.lock();
        if (drawn && decodedFrame) {
            std::swap(frame, staging);
            haveFrame = true;
            frameGeometry = geometry;
            changed.notify_all();
            if (onFrame) {
                std::function<void()> callback = onFrame;
                guard.unlock();
                callback();
                guard.lock();
            }
        }
    }
}

MpvDevice::MpvDevice(MediaOptions options) : options_(std::move(options)) {}

MpvDevice::~MpvDevice() {
    Close();
}

MediaResult MpvDevice::Fail(MediaResult result, std::string text) {
    error_ = std::move(text);
    return result;
}

MediaResult MpvDevice::Open(const std::string& path, MediaUse use) {
    Close();
    error_.clear();
    std::string absolute;
    if (!media_internal::CheckMediaFile(path, absolute, error_))
        return MediaResult::Failed;

    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (!numeric || std::strcmp(numeric, "C") != 0)
        PrepareMediaLocale();

    // Before the library is loaded or started: a limit that leaves it too little
    // room fails this file, as one that cannot be played, and not the program.
    const MediaHeadroom headroom = media_internal::HeadroomNow(options_);
    const int decoderThreads =
        use == MediaUse::Movie ? media_internal::MovieDecoderThreads(headroom) : 0;
    const media_internal::MediaNeed need = media_internal::MpvNeed(
        use, decoderThreads, media_internal::LibraryLoaded(options_.mpvLibrary));
    if (std::string shortage = media_internal::ShortOfHeadroom(headroom, need, "the media player");
        !shortage.empty())
        return Fail(MediaResult::Failed, std::move(shortage));

    std::string why;
    const MpvLibrary* library = media_internal::LoadMpvLibrary(options_.mpvLibrary, why);
    if (library == nullptr)
        return Fail(MediaResult::Failed, "the media player library cannot be loaded: " + why);
    const MpvLibrary& lib = *library;

    auto session = std::make_unique<Session>(lib);
    session->video = use == MediaUse::Movie;
    session->decoderThreads = std::max(decoderThreads, 1);
    session->headroom = options_.headroom ? options_.headroom : ReadMediaHeadroom;
    session->mpv = lib.mpv_create();
    if (!session->mpv)
        return Fail(MediaResult::Failed, "the media player cannot start");
    mpv_handle* mpv = session->mpv;

    const std::string audioOutput = ResolveAudioOutput(options_);
    const std::pair<const char*, const char*> settings[] = {
        {"ao", audioOutput.c_str()},
        {"vo", session->video ? "libmpv" : "null"},
        {"vid", session->video ? "auto" : "no"},
        {"pause", "yes"},  // opened, not playing
        {"idle", "yes"},
        {"keep-open", "yes"},  // the last frame and the end position stay
        // The destination decides the shape, as a window would: mpv starts from the
        // movie's own size and the geometry scales and moves it (GeometryFor).
        {"keepaspect", "yes"},
        {"video-unscaled", "yes"},
        {"video-align-x", "-1"},
        {"video-align-y", "-1"},
        {"hr-seek", "yes"},
        {"sid", "no"},
        {"osd-level", "0"},
        // Only the file itself: no playlist entries, neighbouring files, scripts or
        // web lookups that a crafted file could point at.
        {"access-references", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        // Nor the built-in scripts (on-screen controller, statistics, console, profile
        // switching): we draw no controls, and each one starts a Lua interpreter and a
        // subtitle renderer per player. Under a tight memory limit that renderer's
        // failed start crashed inside its own clean-up.
        {"osc", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"cover-art-auto", "no"},
        {"audio-file-auto", "no"},
        {"sub-auto", "no"},
        {"input-default-bindings", "no"},
        {"terminal", "no"},
        {"audio-client-name", "Glowmere"},
    };
    for (const auto& [name, value] : settings)
        lib.mpv_set_option_string(mpv, name, value);
    if (lib.mpv_initialize(mpv) < 0) {
        lib.mpv_terminate_destroy(mpv);
        return Fail(MediaResult::Failed, "the media player cannot start");
    }
    if (session->video) {
        char api[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (lib.mpv_render_context_create(&session->render, mpv, params) < 0) {
            lib.mpv_terminate_destroy(mpv);
            return Fail(MediaResult::Failed, "the video renderer cannot start");
        }
        session->onFrame = onFrame_;
        session->visible = visible_;
        session->visibleSet = !visible_.IsEmpty();
        Session* s = session.get();
        lib.mpv_render_context_set_update_callback(
            session->render,
            [](void* data) {
                auto* self = static_cast<Session*>(data);
                std::lock_guard<std::mutex> guard(self->lock);
                self->frameWaiting = true;
                self->renderWanted.notify_all();
            },
            s);
        try {
            session->renderer = std::thread([s] { s->RenderLoop(); });
        } catch (const std::system_error&) {
            // Out of threads (a process limit, no address space for a stack): this
            // file fails like one that cannot be played, and the program goes on.
            lib.mpv_render_context_free(session->render);
            lib.mpv_terminate_destroy(mpv);
            return Fail(MediaResult::Failed, "the video renderer cannot start");
        }
    }
    if (session->video)
        lib.mpv_hook_add(mpv, 0, "on_preloaded", 0);
    lib.mpv_observe_property(mpv, 0, "eof-reached", MPV_FORMAT_FLAG);
    lib.mpv_observe_property(mpv, 0, "duration", MPV_FORMAT_DOUBLE);
    Session* s = session.get();
    try {
        session->events = std::thread([s] { s->EventLoop(); });
    } catch (const std::system_error&) {
        session_ = std::move(session);
        Close();  // ends the renderer, if there is one, and the player
        return Fail(MediaResult::Failed, "the media player cannot start");
    }
    session_ = std::move(session);

    const char* command[] = {"loadfile", absolute.c_str(), nullptr};
    if (lib.mpv_command(mpv, command) < 0) {
        Close();
        return Fail(MediaResult::Failed, "the file cannot be played");
    }

    // Ready once loaded and, for a movie, its first frame is drawn.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.openTimeoutMs);
    std::unique_lock<std::mutex> guard(s->lock);
    const bool settled = s->changed.wait_until(guard, deadline, [s] {
        return s->failed || (s->loaded && (!s->hasVideo || s->haveFrame));
    });
    const bool failed = s->failed;
    const std::string failure = s->failure;
    guard.unlock();
    if (!settled) {
        Close();
        return Fail(MediaResult::TimedOut, "the file did not open within " +
                                               std::to_string(options_.openTimeoutMs) + " ms");
    }
    if (failed) {
        Close();
        return Fail(MediaResult::Failed, failure);
    }
    return MediaResult::Ok;
}

void MpvDevice::Close() {
    if (!session_)
        return;
    Session* s = session_.get();
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->play.notices.End(MediaNotice::Aborted);
        s->quitEvents = true;
        s->quitRender = true;
        s->renderWanted.notify_all();
    }
    // The event thread delivers what is still queued, then ends.
    s->lib.mpv_wakeup(s->mpv);
    if (s->events.joinable())
        s->events.join();
    if (s->renderer.joinable())
        s->renderer.join();
    if (s->render)
        s->lib.mpv_render_context_free(s->render);
    s->lib.mpv_terminate_destroy(s->mpv);
    session_.reset();
}

bool MpvDevice::IsOpen() const {
    return session_ != nullptr;
}

MediaResult MpvDevice::Play(bool repeat, MediaNoticeCallback onDone) {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    PlayState::Start start;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        start = s->play.Play(repeat, std::move(onDone));
    }
    s->lib.mpv_wakeup(s->mpv);  // a superseded play's notice is due
    if (start == PlayState::Start::Over)
        return MediaResult::Ok;
    s->lib.mpv_set_property_string(s->mpv, "loop-file", repeat ? "inf" : "no");
    if (start == PlayState::Start::Restart)
        Seek(0);
    if (s->lib.mpv_set_property_string(s->mpv, "pause", "no") < 0) {
        std::lock_guard<std::mutex> guard(s->lock);
        s->play.Finish(MediaNotice::Failure);
        return Fail(MediaResult::Failed, "playing cannot start");
    }
    return MediaResult::Ok;
}

MediaResult MpvDevice::Pause() {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    bool pause = false;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        pause = s->play.Pause();
    }
    if (pause)
        s->lib.mpv_set_property_string(s->mpv, "pause", "yes");
    return MediaResult::Ok;
}

MediaResult MpvDevice::Resume() {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    PlayState::Resumed resumed;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        resumed = s->play.Resume();
    }
    if (resumed == PlayState::Resumed::NotPaused)
        return Fail(MediaResult::Failed, "the device is not paused");
    s->lib.mpv_wakeup(s->mpv);
    if (resumed == PlayState::Resumed::Resume)
        s->lib.mpv_set_property_string(s->mpv, "pause", "no");
    return MediaResult::Ok;
}

MediaResult MpvDevice::Stop() {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    s->lib.mpv_set_property_string(s->mpv, "pause", "yes");
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->play.Stop();
    }
    s->lib.mpv_wakeup(s->mpv);
    return MediaResult::Ok;
}

MediaResult MpvDevice::Seek(uint32_t positionMs) {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    uint64_t before = 0;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        if (s->lengthMs > 0 && positionMs > s->lengthMs)
            positionMs = s->lengthMs;
        before = s->restarts;
        s->play.atEnd = false;
    }
    const std::string seconds = std::to_string(positionMs / 1000.0);
    const char* command[] = {"seek", seconds.c_str(), "absolute+exact", nullptr};
    if (s->lib.mpv_command(s->mpv, command) < 0)
        return Fail(MediaResult::Failed, "the position cannot be reached");
    std::unique_lock<std::mutex> guard(s->lock);
    s->changed.wait_for(guard, kSeekWait, [&] { return s->restarts != before || s->play.atEnd; });
    return MediaResult::Ok;
}

MediaMode MpvDevice::Mode() const {
    if (!session_)
        return MediaMode::NotReady;
    std::lock_guard<std::mutex> guard(session_->lock);
    return session_->play.mode;
}

uint32_t MpvDevice::LengthMs() const {
    if (!session_)
        return 0;
    std::lock_guard<std::mutex> guard(session_->lock);
    return session_->lengthMs;
}

uint32_t MpvDevice::PositionMs() const {
    if (!session_)
        return 0;
    Session* s = session_.get();
    uint32_t length = 0;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        if (s->play.atEnd)
            return s->lengthMs;
        length = s->lengthMs;
    }
    const uint32_t position = SecondsToMs(s->GetDouble("time-pos", 0));
    return length > 0 && position > length ? length : position;
}

bool MpvDevice::HasSound() const {
    if (!session_)
        return false;
    std::lock_guard<std::mutex> guard(session_->lock);
    return session_->hasAudio;
}

bool MpvDevice::HasVideo() const {
    if (!session_)
        return false;
    std::lock_guard<std::mutex> guard(session_->lock);
    return session_->hasVideo;
}

MediaSize MpvDevice::NativeSize() const {
    if (!session_)
        return {};
    std::lock_guard<std::mutex> guard(session_->lock);
    return session_->native;
}

void MpvDevice::SetDestination(const Rect& destination) {
    if (!session_)
        return;
    Session* s = session_.get();
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->destination = destination;
        s->destinationSet = true;
    }
    s->ApplyGeometry();
}

void MpvDevice::SetVisibleArea(const Rect& area) {
    visible_ = area;
    if (!session_)
        return;
    Session* s = session_.get();
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->visible = area;
        s->visibleSet = !area.IsEmpty();
    }
    s->ApplyGeometry();
}

Rect MpvDevice::Destination() const {
    if (!session_)
        return {};
    std::lock_guard<std::mutex> guard(session_->lock);
    if (session_->destinationSet)
        return session_->destination;
    return Rect{0, 0, session_->native.width, session_->native.height};
}

bool MpvDevice::RenderFrame(CDisplayDib& target) {
    if (!session_)
        return false;
    Session* s = session_.get();
    std::unique_lock<std::mutex> guard(s->lock);
    if (!s->hasVideo)
        return false;
    const MediaSize size = s->applied.size;
    if (!SizeUsable(size.width, size.height))
        return false;
    const auto ready = [&] {
        return s->haveFrame && s->frameGeometry == s->geometryGeneration &&
               s->frame.GetWidth() == size.width && s->frame.GetHeight() == size.height;
    };
    if (!s->changed.wait_for(guard, kFrameWait, ready))
        return false;
    target = s->frame;
    return true;
}

void MpvDevice::SetFrameCallback(std::function<void()> onFrame) {
    onFrame_ = std::move(onFrame);
    if (session_) {
        std::lock_guard<std::mutex> guard(session_->lock);
        session_->onFrame = onFrame_;
    }
}

std::string MpvDevice::ErrorText() const {
    return error_;
}

}  // namespace glowmere
