/*
 * Plays a MIDI file through a fluidsynth library loaded at run time. Open reads the file and
 * parses it into a MidiTimeline. It checks the sound font and headroom, builds settings, synth and
 * player, picks an audio driver from the output list, and starts a worker thread on a Session.
 * Control methods lock the Session's mutex, update PlayState and the player, and wake the worker.
 * The worker delivers notices with the lock released, watches for the song's end, and with the
 * null output renders audio itself. Close, also run by the destructor, joins the worker before
 * freeing the Session.
 */
#include "platform/media/fluid_device.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/media/media_headroom.h"
#include "platform/media/media_internal.h"
#include "platform/media/media_library.h"
#include "platform/media/midi_timeline.h"

namespace glowmere {
namespace {

using Clock = std::chrono::steady_clock;
using media_internal::FluidSynthLibrary;
using media_internal::PlayNotices;
using media_internal::PlayState;

// MIDI files are small; anything larger than this is no song.
constexpr size_t kMaxMidiBytes = size_t{64} << 20;
// The synth's output rate; the null output's block of 441 frames per 10 ms is derived from it.
constexpr int kSampleRate = 44100;
// The null output renders in blocks of 10 ms, paced like a sound card.
constexpr int kBlockFrames = kSampleRate / 100;
constexpr auto kBlockTime = std::chrono::milliseconds(10);
// A driver plays on its own thread; the end of the song is looked for this often.
constexpr auto kEndPoll = std::chrono::milliseconds(20);

// The library logs to stderr by default; our callers get ErrorText instead.
void SilenceLibraryLog(const FluidSynthLibrary& lib) {
    // Runs once per process and covers every log level.
    static std::once_flag once;
    std::call_once(once, [&lib] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            lib.fluid_set_log_function(level, nullptr, nullptr);
    });
}

// fluidsynth's driver for one of our audio output names; null for names it has no
// driver for.
const char* DriverFor(std::string_view output) {
    // Only "pulse" is renamed. The other known names pass through as the same text, so the
    // returned pointer is the argument's own characters and lives only as long as the string it
    // views.
    if (output == "pulse")
        return "pulseaudio";
    if (output == "alsa" || output == "pipewire" || output == "jack" || output == "oss" ||
        output == "sdl2")
        return output.data();
    return nullptr;
}

// Splits a comma-separated list, trims spaces and tabs from each item and drops empty ones: "alsa,
// ,null," gives "alsa" and "null". The loop runs while start <= size so that the last item, which
// has no comma after it, is taken too.
std::vector<std::string> SplitOutputs(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string item = list.substr(start, end - start);
        const size_t first = item.find_first_not_of(" \t");
        const size_t last = item.find_last_not_of(" \t");
        if (first != std::string::npos)
            out.push_back(item.substr(first, last - first + 1));
        start = end + 1;
    }
    return out;
}

}  // namespace

// Everything one open file needs. The worker thread and the control methods share it, and the
// fields below `lock` are touched only under that lock.
struct FluidDevice::Session {
    explicit Session(const FluidSynthLibrary& library) : lib(library) {}

    const FluidSynthLibrary& lib;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_audio_driver_t* driver = nullptr;  // none: the worker renders (null output)
    MidiTimeline timeline;
    std::function<void(const int16_t*, size_t)> tap;

    // Guards the fields below; fluidsynth's own calls are thread-safe.
    std::mutex lock;
    std::condition_variable wake;
    PlayState play;
    bool seekPending = false;  // the player has not moved to seekTick yet
    uint64_t seekTick = 0;
    int tickBeforeSeek = 0;
    // Set once the player reports playing after the last Play or Resume; a finished status counts
    // as a failure only after that.
    bool seenPlaying = false;
    bool quit = false;
    std::thread worker;

    ~Session() {
        // The driver is deleted first, so it stops pulling audio from the synth before the player
        // and synth go.
        if (driver)
            lib.delete_fluid_audio_driver(driver);
        if (player) {
            lib.fluid_player_stop(player);
            lib.delete_fluid_player(player);
        }
        if (synth)
            lib.delete_fluid_synth(synth);
        if (settings)
            lib.delete_fluid_settings(settings);
    }

    uint64_t CurrentTickLocked() const {
        const int tick = lib.fluid_player_get_current_tick(player);
        return tick > 0 ? static_cast<uint64_t>(tick) : 0;
    }
    void CheckEndLocked();
    void SeekLocked(uint64_t tick);
    void WorkerLoop();
};

// The player keeps "playing" while notes ring out, so the end is where the ticks say.
void FluidDevice::Session::CheckEndLocked() {
    const int tick = lib.fluid_player_get_current_tick(player);
    // A seek has taken effect once the tick moves off the one seen before it. Until then the old
    // tick could look like the song's end, so the checks wait.
    if (seekPending && tick != tickBeforeSeek)
        seekPending = false;
    if (seekPending)
        return;
    const int status = lib.fluid_player_get_status(player);
    if (status == FLUID_PLAYER_PLAYING)
        seenPlaying = true;
    // At or past the timeline's last tick, a repeating song seeks back to 0; otherwise the player
    // stops and PlayState records the end.
    if (static_cast<uint64_t>(tick > 0 ? tick : 0) >= timeline.TotalTicks()) {
        if (play.repeat) {
            SeekLocked(0);
            return;
        }
        lib.fluid_player_stop(player);
        play.ReachedEnd();
    } else if (seenPlaying && status == FLUID_PLAYER_DONE) {
        // The player gave up before the song's end: it could not read the file.
        play.Finish(MediaNotice::Failure);
    }
}

void FluidDevice::Session::SeekLocked(uint64_t tick) {
    // -1 means all channels, so held notes do not carry over to the new position.
    lib.fluid_synth_all_notes_off(synth, -1);
    tickBeforeSeek = lib.fluid_player_get_current_tick(player);
    // fluidsynth takes an int tick, so larger targets are clamped to INT_MAX; seekTick keeps the
    // full value for PositionMs.
    lib.fluid_player_seek(player, static_cast<int>(std::min<uint64_t>(tick, INT_MAX)));
    seekPending = true;
    seekTick = tick;
}

void FluidDevice::Session::WorkerLoop() {
    std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * 2);
    Clock::time_point next = Clock::now();
    std::unique_lock<std::mutex> guard(lock);
    while (!quit) {
        // Notices are delivered with the lock released, so a callback may call back into the
        // device without deadlocking. The loop then starts over to take any more.
        if (play.notices.HasQueued()) {
            PlayNotices::Queue due = play.notices.Take();
            guard.unlock();
            PlayNotices::Deliver(std::move(due));
            guard.lock();
            continue;
        }
        // Waits until woken. Afterwards the render clock restarts from now, so time spent paused
        // or stopped is not rendered in a burst.
        if (play.mode != MediaMode::Playing) {
            wake.wait(guard);
            next = Clock::now();
            continue;
        }
        CheckEndLocked();
        if (play.mode != MediaMode::Playing)
            continue;
        // A driver renders on its own thread, so the worker here only polls for the end every 20
        // ms.
        if (driver) {
            wake.wait_for(guard, kEndPoll);
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (now < next) {
            wake.wait_until(guard, next);
            continue;
        }
        if (now - next > 10 * kBlockTime)
            next = now;  // fell behind (a stalled machine): do not rush to catch up
        guard.unlock();
        // Renders one block of interleaved stereo into the same buffer, left at even offsets and
        // right at odd, each with step 2, for 882 samples in all. The lock is released so control
        // calls are not held up.
        lib.fluid_synth_write_s16(synth, kBlockFrames, block.data(), 0, 2, block.data(), 1, 2);
        if (tap)
            tap(block.data(), static_cast<size_t>(kBlockFrames));
        guard.lock();
        next += kBlockTime;
    }
    // After quit, the notices still queued, such as the Aborted one from Close, are delivered
    // before the thread ends.
    PlayNotices::Queue due = play.notices.Take();
    guard.unlock();
    PlayNotices::Deliver(std::move(due));
}

FluidDevice::FluidDevice(MediaOptions options) : options_(std::move(options)) {}

FluidDevice::~FluidDevice() {
    Close();
}

MediaResult FluidDevice::Fail(MediaResult result, std::string text) {
    error_ = std::move(text);
    return result;
}

// Any open file is closed first. session_ is set only once everything has started, so on any
// failure the device stays closed and the partly built Session is destroyed.
MediaResult FluidDevice::Open(const std::string& path, MediaUse /*use*/) {
    Close();
    error_.clear();
    std::string absolute;
    std::vector<uint8_t> bytes;
    // CheckMediaFile gives the absolute path, which is then read whole, up to 64 MiB.
    if (!media_internal::CheckMediaFile(path, absolute, error_) ||
        !media_internal::ReadMediaFile(absolute, kMaxMidiBytes, bytes, error_))
        return MediaResult::Failed;

    std::string why;
    MidiTimeline timeline;
    if (!timeline.Read(bytes, why))
        return Fail(MediaResult::Failed, "the file cannot be played: " + why);
    std::string soundFont;
    if (!media_internal::CheckMediaFile(options_.soundFont, soundFont, why))
        return Fail(MediaResult::Failed,
                    "the General MIDI sound font is missing: " + options_.soundFont);
    // Before the library is loaded or started, as for libmpv.
    const media_internal::MediaNeed need =
        media_internal::FluidSynthNeed(media_internal::LibraryLoaded(options_.fluidSynthLibrary));
    // Refuses to start when current headroom falls short of what the synthesiser is expected to
    // need; that need depends on whether the library is already loaded.
    if (std::string shortage = media_internal::ShortOfHeadroom(
            media_internal::HeadroomNow(options_), need, "the MIDI synthesiser");
        !shortage.empty())
        return Fail(MediaResult::Failed, std::move(shortage));
    const FluidSynthLibrary* library =
        media_internal::LoadFluidSynthLibrary(options_.fluidSynthLibrary, why);
    if (library == nullptr)
        return Fail(MediaResult::Failed, "the MIDI synthesiser library cannot be loaded: " + why);
    const FluidSynthLibrary& lib = *library;

    auto session = std::make_unique<Session>(lib);
    session->timeline = std::move(timeline);

    SilenceLibraryLog(lib);
    session->settings = lib.new_fluid_settings();
    if (!session->settings)
        return Fail(MediaResult::Failed, "the MIDI synthesiser cannot start");
    lib.fluid_settings_setnum(session->settings, "synth.sample-rate", kSampleRate);
    // The player's clock is the samples rendered, so it keeps pace with the output.
    lib.fluid_settings_setstr(session->settings, "player.timing-source", "sample");
    session->synth = lib.new_fluid_synth(session->settings);
    if (!session->synth)
        return Fail(MediaResult::Failed, "the MIDI synthesiser cannot start");
    if (lib.fluid_synth_sfload(session->synth, soundFont.c_str(), 1) == FLUID_FAILED)
        return Fail(MediaResult::Failed,
                    "the General MIDI sound font cannot be read: " + options_.soundFont);
    session->player = lib.new_fluid_player(session->synth);
    if (!session->player ||
        lib.fluid_player_add_mem(session->player, bytes.data(), bytes.size()) != FLUID_OK)
        return Fail(MediaResult::Failed, "the MIDI player cannot start");

    bool renderItself = false;
    const std::string outputs = ResolveAudioOutput(options_);
    // Outputs are tried in list order. "null" stops the search and makes the worker render, names
    // with no driver are skipped, and the first driver that starts wins.
    for (const std::string& output : SplitOutputs(outputs)) {
        if (output == "null") {
            renderItself = true;
            break;
        }
        const char* driver = DriverFor(output);
        if (!driver)
            continue;
        lib.fluid_settings_setstr(session->settings, "audio.driver", driver);
        session->driver = lib.new_fluid_audio_driver(session->settings, session->synth);
        if (session->driver)
            break;
    }
    if (!session->driver && !renderItself)
        return Fail(MediaResult::Failed, "no audio output works (tried " + outputs + ")");
    // The sample tap only sees audio the worker renders, so it is set for the null output alone.
    if (renderItself)
        session->tap = options_.sampleTap;

    Session* s = session.get();
    // If the constructor throws, no thread has started, so the Session can be destroyed on return
    // without a join.
    try {
        session->worker = std::thread([s] { s->WorkerLoop(); });
    } catch (const std::system_error&) {
        // Out of threads: this file fails like one that cannot be played.
        return Fail(MediaResult::Failed, "the MIDI player cannot start");
    }
    session_ = std::move(session);
    return MediaResult::Ok;
}

void FluidDevice::Close() {
    if (!session_)
        return;
    {
        std::lock_guard<std::mutex> guard(session_->lock);
        // Queued under the lock, so the worker's last delivery after quit includes it.
        session_->play.notices.End(MediaNotice::Aborted);
        session_->quit = true;
        session_->wake.notify_all();
    }
    // Joined without holding the lock, which the worker needs in order to finish; only then is the
    // Session freed.
    session_->worker.join();
    session_.reset();
}

bool FluidDevice::IsOpen() const {
    return session_ != nullptr;
}

MediaResult FluidDevice::Play(bool repeat, MediaNoticeCallback onDone) {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    std::lock_guard<std::mutex> guard(s->lock);
    const PlayState::Start start = s->play.Play(repeat, std::move(onDone));
    s->wake.notify_all();
    // Over returns at once without touching the player, while Restart seeks back to tick 0 before
    // playing.
    if (start == PlayState::Start::Over)
        return MediaResult::Ok;
    if (start == PlayState::Start::Restart)
        s->SeekLocked(0);
    // Cleared so that a finished status left from the last run is not taken as a failure to read
    // the file.
    s->seenPlaying = false;
    if (s->lib.fluid_player_play(s->player) != FLUID_OK) {
        s->play.Finish(MediaNotice::Failure);
        return Fail(MediaResult::Failed, "playing cannot start");
    }
    return MediaResult::Ok;
}

MediaResult FluidDevice::Pause() {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    std::lock_guard<std::mutex> guard(s->lock);
    // all_sounds_off cuts ringing notes at once instead of letting them release.
    if (s->play.Pause()) {
        s->lib.fluid_player_stop(s->player);
        s->lib.fluid_synth_all_sounds_off(s->synth, -1);
    }
    return MediaResult::Ok;
}

MediaResult FluidDevice::Resume() {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    std::lock_guard<std::mutex> guard(s->lock);
    const PlayState::Resumed resumed = s->play.Resume();
    // Only a real pause restarts the player; any other result leaves the player alone but still
    // wakes the worker.
    if (resumed == PlayState::Resumed::NotPaused)
        return Fail(MediaResult::Failed, "the device is not paused");
    if (resumed == PlayState::Resumed::Resume) {
        s->seenPlaying = false;
        s->lib.fluid_player_play(s->player);
    }
    s->wake.notify_all();
    return MediaResult::Ok;
}

MediaResult FluidDevice::Stop() {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    std::lock_guard<std::mutex> guard(s->lock);
    if (s->play.Stop()) {
        s->lib.fluid_player_stop(s->player);
        s->lib.fluid_synth_all_sounds_off(s->synth, -1);
    }
    s->wake.notify_all();
    return MediaResult::Ok;
}

MediaResult FluidDevice::Seek(uint32_t positionMs) {
    if (!session_)
        return Fail(MediaResult::NotOpen, "no file is open");
    Session* s = session_.get();
    std::lock_guard<std::mutex> guard(s->lock);
    const uint64_t total = s->timeline.TotalTicks();
    const uint64_t tick = std::min(s->timeline.MsToTicks(positionMs), total);
    // A target at or past the end finishes playing, as reaching it would, instead of seeking.
    if (tick >= total) {
        s->lib.fluid_player_stop(s->player);
        s->seekPending = false;
        s->play.ReachedEnd();
        s->wake.notify_all();
        return MediaResult::Ok;
    }
    // Clearing atEnd lets PositionMs report the new position rather than the length.
    s->play.atEnd = false;
    s->SeekLocked(tick);
    return MediaResult::Ok;
}

MediaMode FluidDevice::Mode() const {
    if (!session_)
        return MediaMode::NotReady;
    std::lock_guard<std::mutex> guard(session_->lock);
    return session_->play.mode;
}

uint32_t FluidDevice::LengthMs() const {
    if (!session_)
        return 0;
    return session_->timeline.LengthMs();
}

uint32_t FluidDevice::PositionMs() const {
    if (!session_)
        return 0;
    Session* s = session_.get();
    std::lock_guard<std::mutex> guard(s->lock);
    if (s->play.atEnd)
        return s->timeline.LengthMs();
    // While a seek is pending, the player's tick is still the old one, so the target tick is
    // reported instead.
    const uint64_t tick = s->seekPending ? s->seekTick : s->CurrentTickLocked();
    return std::min(s->timeline.TicksToMs(tick), s->timeline.LengthMs());
}

bool FluidDevice::HasSound() const {
    return session_ && session_->timeline.NoteCount() > 0;
}

std::string FluidDevice::ErrorText() const {
    return error_;
}

}  // namespace glowmere
