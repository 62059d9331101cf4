// The media layer: one device that plays a sound or a movie file, in place of the
// multimedia control interface the show and the editor were written against.
// Backends: libmpv for audio and video, libfluidsynth for MIDI files, each loaded
// when a device first needs it.
//
// Threads: a device is driven from one thread at a time (the show's UI thread, the
// music thread or an editor page). Completion notices and new-frame signals arrive
// on a worker thread of the device: post them to your own thread and return; never
// wait in a callback for the thread that drives the device. After Close (or the
// destructor) returns, no callback runs any more.
//
// Locale: libmpv refuses to start unless LC_NUMERIC is "C". Call
// PrepareMediaLocale() once on the main thread, after QApplication is made (Qt sets
// the user's locale) and before any worker thread starts. A device opened without
// it sets LC_NUMERIC itself, which is only safe while no other thread formats or
// parses numbers through the C library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

// Values as the multimedia control interface numbers its modes, so that "a mode
// below playing" still means not ready or stopped.
enum class MediaMode : int {
    NotReady = 524,
    Stopped = 525,
    Playing = 526,
    Paused = 529,
};

// How a play ended; values as the interface's notify codes.
enum class MediaNotice : int {
    Successful = 1,  // played to its end
    Superseded = 2,  // another Play replaced this one
    Aborted = 4,     // stopped or closed before its end
    Failure = 8,     // a playback error ended it
};

enum class MediaResult {
    Ok,
    NotOpen,      // no file is open
    Unsupported,  // the device cannot do this (Resume on a device without pause)
    TimedOut,     // the open did not finish within its time limit
    Failed,       // anything else; ErrorText() says what
};

// What the caller means to do with the file: music never shows pictures (a picture
// next to an audio file would otherwise be taken for its video).
enum class MediaUse { Sound, Movie };

using MediaNoticeCallback = std::function<void(MediaNotice)>;

struct MediaSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const MediaSize&, const MediaSize&) = default;
};

class MediaDevice {
  public:
    virtual ~MediaDevice() = default;

    // Opens `path` (closing what was open). A file that cannot be read, is no media
    // the backend knows, or takes longer than the open time limit fails; a failed
    // open leaves the device closed. Video opens with its first frame ready.
    virtual MediaResult Open(const std::string& path, MediaUse use) = 0;
    // Stops and closes; a pending play gets Aborted before Close returns.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Plays from the current position. `onDone` gets exactly one notice for this
    // play, unless `repeat` is set: a repeating play starts over at its end and
    // only ends by Stop, Close or another Play. Playing from the end reports
    // Successful at once.
    virtual MediaResult Play(bool repeat, MediaNoticeCallback onDone) = 0;
    // Pause keeps the position and the pending notice; Resume plays on. Resume
    // answers Unsupported where a device cannot continue after a pause, and Failed
    // when the device is not paused or playing.
    virtual MediaResult Pause() = 0;
    virtual MediaResult Resume() = 0;
    // Ends playing: the mode becomes Stopped, the position stays, the pending
    // notice is Aborted.
    virtual MediaResult Stop() = 0;
    // Moves to `positionMs` (clamped to the length) and returns when the device is
    // there; the mode does not change.
    virtual MediaResult Seek(uint32_t positionMs) = 0;

    virtual MediaMode Mode() const = 0;
    virtual uint32_t LengthMs() const = 0;
    virtual uint32_t PositionMs() const = 0;
    virtual bool HasSound() const = 0;
    virtual bool HasVideo() const = 0;

    // Video only. The movie's own picture size, and the rectangle it is shown in:
    // (0, 0, width, height) after Open. Frames are rendered at the rectangle's size.
    virtual MediaSize NativeSize() const = 0;
    virtual void SetDestination(const Rect& destination) = 0;
    virtual Rect Destination() const = 0;
    // The part of the destination's plane that is seen (a show's window), kept
    // from one file to the next; empty (the default): all of it. Frames then hold
    // only the destination's part inside it, scaled and cut by the player, so that
    // none is larger than the area whatever the movie's size; before a destination
    // is set the movie is shrunk to fit it.
    virtual void SetVisibleArea(const Rect& area) = 0;
    // The current frame into `target` (made its size), fourth byte 255: the
    // destination's part inside the visible area, at that part's size, its
    // top-left corner the part's. Waits briefly for a frame at a new size; false
    // when the device has no picture.
    virtual bool RenderFrame(CDisplayDib& target) = 0;
    // Called from a worker thread each time a new frame can be had by RenderFrame.
    virtual void SetFrameCallback(std::function<void()> onFrame) = 0;

    // Why the last call failed, in words for a message box.
    virtual std::string ErrorText() const = 0;
};

// The audio output list of the product: the first output that works is used.
inline constexpr const char* kDefaultAudioOutput = "pulse,alsa,null";
// Overrides the audio output when set (tests set it to "null").
inline constexpr const char* kAudioOutputVariable = "GLOWMERE_AUDIO_OUTPUT";
inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
inline constexpr uint32_t kDefaultOpenTimeoutMs = 5000;

// The process's limits and what it uses of them, read before a media library is
// started (see ReadMediaHeadroom).
struct MediaHeadroom {
    // The address space limit (RLIMIT_AS) and the address space mapped now
    // (VmSize), in bytes; no limit: 0.
    uint64_t addressLimit = 0;
    uint64_t addressUsed = 0;
    // The limit on the tasks (processes and threads) of the process's real user
    // (RLIMIT_NPROC) and how many that user runs now; no limit, or one the system
    // does not hold the process to (root, or the capability to raise it): 0.
    uint64_t taskLimit = 0;
    uint64_t tasksUsed = 0;
};

// Reads the limits and their use for this process (getrlimit, /proc).
MediaHeadroom ReadMediaHeadroom();

struct MediaOptions {
    // Comma-separated outputs in the order they are tried ("pulse", "alsa",
    // "pipewire", "jack", "null"). Empty: the variable above, else the default.
    std::string audioOutput;
    // The General MIDI sound font for MIDI files.
    std::string soundFont = kDefaultSoundFont;
    uint32_t openTimeoutMs = kDefaultOpenTimeoutMs;
    // MIDI through the null output only: every block of rendered samples
    // (interleaved stereo, 44100 Hz), so tests can listen.
    std::function<void(const int16_t* samples, size_t frames)> sampleTap;
    // The libraries' files, loaded when a device first opens a file of theirs: a
    // program that plays no sound and no movie never maps them. One that cannot be
    // loaded fails the open with the loader's reason.
    std::string mpvLibrary = "libmpv.so.2";
    std::string fluidSynthLibrary = "libfluidsynth.so.3";
    // Where a device reads the headroom before it starts its library; empty:
    // ReadMediaHeadroom. A device short of it fails its open with the reason.
    std::function<MediaHeadroom()> headroom;
};

// The audio output `options` ask for, after the variable and the default.
std::string ResolveAudioOutput(const MediaOptions& options);

// Makes the devices of the show and the editor. Tests swap in a fake.
class MediaFactory {
  public:
    virtual ~MediaFactory() = default;
    // A closed device of the kind that plays `path`, chosen by its extension.
    virtual std::unique_ptr<MediaDevice> CreateDevice(const std::string& path) = 0;
};

// The real devices: MIDI files (".mid", ".midi", any case) through fluidsynth,
// everything else through libmpv.
class SystemMediaFactory : public MediaFactory {
  public:
    explicit SystemMediaFactory(MediaOptions options = {}) : options_(std::move(options)) {}
    std::unique_ptr<MediaDevice> CreateDevice(const std::string& path) override;
    const MediaOptions& Options() const { return options_; }

  private:
    MediaOptions options_;
};

// True for the extensions that go to the MIDI backend.
bool IsMidiFile(const std::string& path);

// Sets LC_NUMERIC to "C" (see the top of this file).
void PrepareMediaLocale();

}  // namespace glowmere
