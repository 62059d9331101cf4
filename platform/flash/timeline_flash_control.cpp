// The stand-in Flash control: dispatch members acted on against the header and the
// timeline; the picture is the background colour.
#include "platform/flash/timeline_flash_control.h"

#include <cctype>

#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {
namespace {

// Only the subject is lowered, so `prefix` must be written in lower case; a subject shorter than
// the prefix fails.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// "scheme://" at the start: letters, digits, '+', '-', '.' after a first letter.
bool HasScheme(const std::string& s) {
    // The first "://" ends the scheme, and an empty scheme fails; "C:\movie.swf" has no "://" and
    // so counts as a plain path.
    const size_t colon = s.find("://");
    if (colon == std::string::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(s[0]))) {
        return false;
    }
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> FlashMoviePath(const std::string& address) {
    if (!StartsWithNoCase(address, "file:")) {
        if (HasScheme(address)) {
            return std::nullopt;
        }
        return address;
    }
    std::string rest = address.substr(5);
    if (rest.starts_with("//")) {
        const size_t slash = rest.find('/', 2);
        const std::string host = rest.substr(2, slash == std::string::npos ? slash : slash - 2);
        // The size check makes this an exact match that ignores case, not a prefix test.
        if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) {
            return std::nullopt;
        }
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    // "file:///" followed by an absolute path leaves a doubled slash.
    const size_t first = rest.find_first_not_of('/');
    if (first != std::string::npos && first > 1) {
        rest.erase(0, first - 1);
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    return rest;
}

uint32_t TimelineFlashControl::Now() const {
    return clock_ ? clock_->TickMs() : GetShowClock().TickMs();
}

// Create and Destroy both come here, so a new window never carries over the last animation,
// colour, zoom or modes; only clock_ outlives a reset.
void TimelineFlashControl::Reset() {
    hasWindow_ = false;
    visible_ = false;
    params_ = FlashWindowParams{};
    movie_ = SwfHeader{};
    readyState_ = kFlashReadyNothing;
    timeline_ = FlashTimeline{};
    background_ = kFlashDefaultBackground;
    scaleMode_ = 0;
    zoomPercent_ = 100;
    windowMode_ = "Window";
}

bool TimelineFlashControl::Create(const FlashWindowParams& params) {
    Reset();
    hasWindow_ = true;
    params_ = params;
    return true;
}

void TimelineFlashControl::Destroy() {
    Reset();
}

bool TimelineFlashControl::Show() {
    // Without a window Show leaves the control hidden.
    visible_ = hasWindow_;
    return hasWindow_;
}

bool TimelineFlashControl::Hide() {
    visible_ = false;
    return hasWindow_;
}

bool TimelineFlashControl::CapturePicture(CDisplayDib& out) {
    const Rect r = WindowRect();
    // The picture takes the window's size; on any failure `out` is destroyed rather than left half
    // made.
    if (r.IsEmpty() || !out.Create(r.Width(), r.Height()) || out.IsEmpty()) {
        out.Destroy();
        return false;
    }
    FillDib(out, r.Width(), r.Height(), background_);
    return true;
}

void TimelineFlashControl::LoadMovie(const std::string& address) {
    // Clearing first means a failed or empty load leaves no earlier movie running: an empty
    // address gives ready state 0, and a bad address or header gives 3.
    movie_ = SwfHeader{};
    timeline_.Unload();
    if (address.empty()) {
        readyState_ = kFlashReadyNothing;
        return;
    }
    const std::optional<std::string> path = FlashMoviePath(address);
    SwfHeader header;
    if (!path || ReadSwfHeaderFile(*path, header) != SwfHeaderResult::Ok) {
        readyState_ = kFlashReadyFailed;
        return;
    }
    movie_ = header;
    // The timeline starts playing at frame 1 from the moment of loading, and keeps the loop
    // setting already made.
    timeline_.Load(header.frameCount, header.frameRate88, Now());
    readyState_ = kFlashReadyComplete;
}

FlashResult TimelineFlashControl::Invoke(int32_t id, FlashCall call, const FlashValue& argument,
                                         FlashValue* result) {
    // The checks run in this order, and any one that fails returns before `result` is touched.
    if (!hasWindow_) {
        return FlashResult::NoWindow;
    }
    const FlashMember* member = FindFlashMember(id);
    if (member == nullptr) {
        return FlashResult::UnknownMember;
    }
    if (member->call != call) {
        return FlashResult::WrongCall;
    }
    if (TypeOf(argument) != member->argument) {
        return FlashResult::BadArgument;
    }
    // Members without a result leave `answer` empty, so a non-null `result` is then set to
    // std::monostate.
    FlashValue answer;
    // One clock reading serves the whole call.
    const uint32_t now = Now();
    switch (member->id) {
        case kFlashDispReadyState:
            answer = readyState_;
            break;
        case kFlashDispMovie:
            LoadMovie(std::get<std::string>(argument));
            break;
        case kFlashDispLoop:
            timeline_.SetLoop(std::get<bool>(argument), now);
            break;
        case kFlashDispCurrentFrame:
            answer = int32_t{timeline_.CurrentFrame(now)};
            break;
        case kFlashDispPlay:
            timeline_.Play(now);
            break;
        case kFlashDispStop:
        case kFlashDispStopPlay:
            timeline_.Stop(now);
            break;
        case kFlashDispRewind:
            timeline_.Rewind(now);
            break;
        case kFlashDispZoom:
            zoomPercent_ = std::get<int32_t>(argument);
            break;
        case kFlashDispScaleMode:
            scaleMode_ = std::get<int32_t>(argument);
            break;
        case kFlashDispBackgroundColor: {
            const int32_t c = std::get<int32_t>(argument);
            // Any negative value restores the default; otherwise only the low 24 bits are kept, so
            // 0x01FF0000 becomes 0xFF0000.
            background_ = c < 0 ? kFlashDefaultBackground : static_cast<COLORREF>(c) & 0xFFFFFFu;
            break;
        }
        case kFlashDispTotalFrames:
            answer = int32_t{timeline_.TotalFrames()};
            break;
        case kFlashDispPlaying:
        case kFlashDispIsPlaying:
            // Asked after the end of a non-looping movie, both members answer false, since the
            // timeline stops itself on reaching the last frame.
            answer = timeline_.Playing(now);
            break;
        case kFlashDispGotoFrame:
            timeline_.GotoFrame(std::get<int32_t>(argument), now);
            break;
        case kFlashDispWindowMode:
            windowMode_ = std::get<std::string>(argument);
            break;
    }
    if (result != nullptr) {
        *result = std::move(answer);
    }
    return FlashResult::Ok;
}

std::unique_ptr<FlashControl> CreateFlashControl(ShowClock* clock) {
    // The control starts without a window, so Invoke refuses every member until Create is called.
    return std::make_unique<TimelineFlashControl>(clock);
}

}  // namespace glowmere
