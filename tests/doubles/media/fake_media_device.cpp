/*
 * Simulates media playback for tests. A FakeMediaRecorder is shared by a factory and every device
 * it makes; it holds the live devices, the per-path scripts with a default, a log of calls and the
 * largest frame rendered. Each FakeMediaDevice registers in its constructor, copies its path's
 * script on Open, and derives its position from `position_` plus the ticks since `playStart_`.
 * End-of-play and abort notices queue in `play_` and are delivered outside the device lock by
 * Update (driven by UpdateAll) or by Close. Whenever both locks are held, the recorder's lock is
 * taken before a device's.
 */
#include "tests/doubles/media/fake_media_device.h"

#include <algorithm>

#include "runtime/base/show_clock.h"

namespace glowmere {

using media_internal::PlayNotices;
using media_internal::PlayState;

// Returns a copy, so the caller reads it without holding the lock.
std::vector<std::string> FakeMediaRecorder::Log() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return log_;
}

void FakeMediaRecorder::ClearLog() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    log_.clear();
}

void FakeMediaRecorder::Record(const std::string& entry) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    log_.push_back(entry);
}

// Paths without their own script get the default. The result is a copy, so later script changes do
// not touch an open device.
FakeMediaScript FakeMediaRecorder::ScriptFor(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = scripts_.find(path);
    return it != scripts_.end() ? it->second : defaultScript_;
}

size_t FakeMediaRecorder::OpenDevices() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    size_t count = 0;
    // IsOpen takes each device's lock under the recorder's, which keeps the recorder-then-device
    // order.
    for (FakeMediaDevice* device : devices_)
        count += device->IsOpen() ? 1 : 0;
    return count;
}

MediaSize FakeMediaRecorder::LargestFrame() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return largestFrame_;
}

void FakeMediaRecorder::NoteFrame(const MediaSize& size) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    largestFrame_.width = std::max(largestFrame_.width, size.width);
    largestFrame_.height = std::max(largestFrame_.height, size.height);
}

void FakeMediaRecorder::UpdateAll() {
    // Held throughout, so no other thread destroys a device during its turn; a
    // notice may still close or destroy devices, so each is looked up again.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::vector<FakeMediaDevice*> snapshot(devices_.begin(), devices_.end());
    for (FakeMediaDevice* device : snapshot) {
        // A device destroyed by an earlier device's notice is skipped. Its destructor, if run on
        // this thread, can relock the recursive mutex.
        if (devices_.count(device))
            device->Update();
    }
}

FakeMediaDevice::FakeMediaDevice(std::shared_ptr<FakeMediaRecorder> recorder)
    : recorder_(std::move(recorder)) {
    std::lock_guard<std::recursive_mutex> guard(recorder_->lock_);
    recorder_->devices_.insert(this);
}

FakeMediaDevice::~FakeMediaDevice() {
    // Close runs first, so an Aborted notice for an unfinished play is delivered while the device
    // is still registered.
    Close();
    std::lock_guard<std::recursive_mutex> guard(recorder_->lock_);
    recorder_->devices_.erase(this);
}

// Elapsed time is added only while playing. For example, with `position_` 1000, 2500 ms elapsed
// and a length of 3000, a repeating play gives 3500 % 3000 = 500 and a single play gives min(3500,
// 3000) = 3000. A repeating play of length 0 falls through to the clamp and gives 0.
uint32_t FakeMediaDevice::PositionLocked() const {
    if (play_.mode != MediaMode::Playing)
        return position_;
    const uint64_t at =
        position_ + static_cast<uint64_t>(static_cast<uint32_t>(TickCount() - playStart_));
    if (play_.repeat && script_.lengthMs > 0)
        return static_cast<uint32_t>(at % script_.lengthMs);
    return static_cast<uint32_t>(std::min<uint64_t>(at, script_.lengthMs));
}

void FakeMediaDevice::AdvanceLocked() {
    // Only a non-repeating play that has reached its length ends; repeating plays wrap forever.
    if (play_.mode != MediaMode::Playing || play_.repeat || PositionLocked() < script_.lengthMs)
        return;
    position_ = script_.lengthMs;
    // A successful end goes through ReachedEnd; any other scripted end notice finishes the play
    // with that notice.
    if (script_.endNotice == MediaNotice::Successful)
        play_.ReachedEnd();
    else
        play_.Finish(script_.endNotice);
}

void FakeMediaDevice::Update() {
    PlayNotices::Queue due;
    std::function<void()> frame;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // `wasPlaying` is read before advancing, so the turn on which play ends still fires a
        // frame.
        const bool wasPlaying = play_.mode == MediaMode::Playing;
        AdvanceLocked();
        due = play_.notices.Take();
        if (wasPlaying && script_.videoSize.width > 0)
            frame = onFrame_;
    }
    // The callback and notices run after the device lock is released: `lock_` is a plain mutex,
    // and a callback may call back into the device.
    if (frame)
        frame();
    PlayNotices::Deliver(std::move(due));
}

MediaResult FakeMediaDevice::Open(const std::string& path, MediaUse /*use*/) {
    Close();
    // The script is fetched and the open is logged before the device lock is taken, keeping the
    // lock order. The open is logged even when it fails.
    const FakeMediaScript script = recorder_->ScriptFor(path);
    recorder_->Record("open " + path);
    std::lock_guard<std::mutex> guard(lock_);
    script_ = script;
    // A failed open still stores the script, leaves `open_` false and sets the error text.
    if (script.openResult != MediaResult::Ok) {
        error_ = script.errorText;
        return script.openResult;
    }
    open_ = true;
    // Any previous play state is discarded, and the destination defaults to the whole native
    // frame.
    play_ = {};
    position_ = 0;
    destination_ = Rect{0, 0, script.videoSize.width, script.videoSize.height};
    return MediaResult::Ok;
}

void FakeMediaDevice::Close() {
    PlayNotices::Queue due;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_)
            return;
        // A pending play callback gets Aborted; it is delivered below, after the lock is released.
        play_.notices.End(MediaNotice::Aborted);
        due = play_.notices.Take();
        open_ = false;
    }
    recorder_->Record("close");
    PlayNotices::Deliver(std::move(due));
}

bool FakeMediaDevice::IsOpen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return open_;
}

MediaResult FakeMediaDevice::Play(bool repeat, MediaNoticeCallback onDone) {
    MediaResult result = MediaResult::Ok;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_) {
            result = MediaResult::NotOpen;
        } else if (script_.playResult != MediaResult::Ok) {
            error_ = script_.errorText;
            result = script_.playResult;
        } else {
            // The position is first frozen from the running clock, then reset to 0 when the play
            // state reports a restart.
            position_ = PositionLocked();
            if (play_.Play(repeat, std::move(onDone)) == PlayState::Start::Restart)
                position_ = 0;
            // Elapsed time counts from now on, added to the frozen `position_`.
            playStart_ = TickCount();
        }
    }
    // Every call is logged, failed ones included.
    recorder_->Record(repeat ? "play repeat" : "play");
    return result;
}

MediaResult FakeMediaDevice::Pause() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_)
            return MediaResult::NotOpen;
        // The position must be frozen before pausing, since PositionLocked adds elapsed time only
        // while the mode is Playing.
        position_ = PositionLocked();
        play_.Pause();
    }
    recorder_->Record("pause");
    return MediaResult::Ok;
}

MediaResult FakeMediaDevice::Resume() {
    MediaResult result = MediaResult::Ok;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_) {
            result = MediaResult::NotOpen;
        } else if (play_.mode == MediaMode::Paused && script_.resumeResult != MediaResult::Ok) {
            error_ = script_.errorText;
            result = script_.resumeResult;
        } else if (play_.Resume() == PlayState::Resumed::NotPaused) {
            result = MediaResult::Failed;
        } else {
            playStart_ = TickCount();
        }
    }
    recorder_->Record("resume");
    return result;
}

MediaResult FakeMediaDevice::Stop() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_)
            return MediaResult::NotOpen;
        position_ = PositionLocked();
        play_.Stop();
    }
    recorder_->Record("stop");
    return MediaResult::Ok;
}

MediaResult FakeMediaDevice::Seek(uint32_t positionMs) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_)
            return MediaResult::NotOpen;
        // For example, a seek to 5000 in a 3000 ms clip lands on 3000 and, when not repeating,
        // reaches the end. The log keeps the requested 5000.
        position_ = std::min(positionMs, script_.lengthMs);
        playStart_ = TickCount();
        play_.atEnd = false;
        if (position_ >= script_.lengthMs && !play_.repeat)
            play_.ReachedEnd();
    }
    recorder_->Record("seek " + std::to_string(positionMs));
    return MediaResult::Ok;
}

MediaMode FakeMediaDevice::Mode() const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!open_)
        return MediaMode::NotReady;
    // A single play that has run past its length reads as Stopped even before Update has advanced
    // it.
    if (play_.mode == MediaMode::Playing && !play_.repeat && PositionLocked() >= script_.lengthMs)
        return MediaMode::Stopped;
    return play_.mode;
}

uint32_t FakeMediaDevice::LengthMs() const {
    std::lock_guard<std::mutex> guard(lock_);
    return open_ ? script_.lengthMs : 0;
}

uint32_t FakeMediaDevice::PositionMs() const {
    std::lock_guard<std::mutex> guard(lock_);
    return open_ ? PositionLocked() : 0;
}

bool FakeMediaDevice::HasSound() const {
    std::lock_guard<std::mutex> guard(lock_);
    return open_ && script_.hasSound;
}

bool FakeMediaDevice::HasVideo() const {
    std::lock_guard<std::mutex> guard(lock_);
    return open_ && script_.videoSize.width > 0 && script_.videoSize.height > 0;
}

MediaSize FakeMediaDevice::NativeSize() const {
    std::lock_guard<std::mutex> guard(lock_);
    return open_ ? script_.videoSize : MediaSize{};
}

void FakeMediaDevice::SetDestination(const Rect& destination) {
    std::lock_guard<std::mutex> guard(lock_);
    destination_ = destination;
}

Rect FakeMediaDevice::Destination() const {
    std::lock_guard<std::mutex> guard(lock_);
    return destination_;
}

void FakeMediaDevice::SetVisibleArea(const Rect& area) {
    std::lock_guard<std::mutex> guard(lock_);
    visible_ = area;
}

bool FakeMediaDevice::RenderFrame(CDisplayDib& target) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // An empty visible area means no clipping. Otherwise only the overlap with the destination
        // is rendered, and the target is sized to that overlap.
        const Rect part = visible_.IsEmpty() ? destination_ : destination_.Intersect(visible_);
        if (!open_ || script_.videoSize.width <= 0 || part.IsEmpty())
            return false;
        if (!target.Create(part.Width(), part.Height()))
            return false;
        const uint32_t at = PositionLocked();
        // The fill colour is computed from the playback position alone, so two frames taken at the
        // same position are identical.
        const uint32_t pixel = 0xFF000000u | ((at * 2654435761u) >> 8 & 0x00FFFFFFu) | 0x00404040u;
        for (int y = 0; y < target.GetHeight(); ++y)
            std::fill_n(target.GetLine(y), target.GetWidth(), pixel);
    }
    // The recorder's lock comes before a device's (UpdateAll): taken without it.
    recorder_->NoteFrame({target.GetWidth(), target.GetHeight()});
    return true;
}

void FakeMediaDevice::SetFrameCallback(std::function<void()> onFrame) {
    std::lock_guard<std::mutex> guard(lock_);
    onFrame_ = std::move(onFrame);
}

std::string FakeMediaDevice::ErrorText() const {
    std::lock_guard<std::mutex> guard(lock_);
    return error_;
}

std::unique_ptr<MediaDevice> FakeMediaFactory::CreateDevice(const std::string& /*path*/) {
    // The path is unused here; the device picks its script by path when it is opened.
    return std::make_unique<FakeMediaDevice>(recorder_);
}

void FakeMediaFactory::SetDefaultScript(const FakeMediaScript& script) {
    std::lock_guard<std::recursive_mutex> guard(recorder_->lock_);
    // Scripts are copied at Open, so this affects only devices opened afterwards.
    recorder_->defaultScript_ = script;
}

void FakeMediaFactory::SetScript(const std::string& path, const FakeMediaScript& script) {
    std::lock_guard<std::recursive_mutex> guard(recorder_->lock_);
    recorder_->scripts_[path] = script;
}

}  // namespace glowmere
