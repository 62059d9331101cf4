// Helpers the media backends share: checking a file before a library sees it, and
// the mode of a device with the one pending play whose end must be reported.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/media_device.h"

namespace glowmere::media_internal {

// A file a backend may open: it exists, is a regular file (a pipe or a device
// would block the reader) and can be read. `absolute` gets its absolute path, so
// that no library reads a name as a protocol or an option.
bool CheckMediaFile(const std::string& path, std::string& absolute, std::string& error);

// The whole file into `bytes`, refused above `maxBytes`.
bool ReadMediaFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                   std::string& error);

// The pending play and the notices waiting to be delivered. Every call needs the
// device's lock; Deliver runs the callbacks and must be called without it.
class PlayNotices {
  public:
    using Queue = std::deque<std::pair<MediaNoticeCallback, MediaNotice>>;

    // A new play: a play still pending is superseded.
    void Begin(MediaNoticeCallback onDone) {
        End(MediaNotice::Superseded);
        pending_ = std::move(onDone);
        active_ = true;
    }
    // Ends the pending play, if any, with `notice`.
    void End(MediaNotice notice) {
        if (!active_)
            return;
        active_ = false;
        if (pending_)
            queue_.emplace_back(std::move(pending_), notice);
        pending_ = nullptr;
    }
    // Reports `notice` for a play that ends as soon as it starts.
    void Immediate(MediaNoticeCallback onDone, MediaNotice notice) {
        End(MediaNotice::Superseded);
        if (onDone)
            queue_.emplace_back(std::move(onDone), notice);
    }
    bool Active() const { return active_; }
    bool HasQueued() const { return !queue_.empty(); }
    Queue Take() { return std::exchange(queue_, {}); }

    static void Deliver(Queue queue) {
        for (auto& [callback, notice] : queue)
            callback(notice);
    }

  private:
    MediaNoticeCallback pending_;
    bool active_ = false;
    Queue queue_;
};

// What the commands and the end of the file do to a device's mode, the same for
// every backend; the backend does the playing. Every call needs the device's lock.
struct PlayState {
    MediaMode mode = MediaMode::Stopped;
    bool atEnd = false;  // the position is the end of the file
    bool repeat = false;
    PlayNotices notices;

    enum class Start { Play, Restart, Over };
    // Play: from the end a repeating play restarts (the backend goes back to the
    // start first), a single play is over at once.
    Start Play(bool repeatPlay, MediaNoticeCallback onDone) {
        if (atEnd && !repeatPlay) {
            notices.Immediate(std::move(onDone), MediaNotice::Successful);
            mode = MediaMode::Stopped;
            return Start::Over;
        }
        const bool restart = atEnd;
        atEnd = false;
        repeat = repeatPlay;
        mode = MediaMode::Playing;
        notices.Begin(std::move(onDone));
        return restart ? Start::Restart : Start::Play;
    }
    // True when the backend must pause.
    bool Pause() {
        if (mode != MediaMode::Playing)
            return false;
        mode = MediaMode::Paused;
        return true;
    }
    enum class Resumed { Playing, Resume, NotPaused, Over };
    // Resume: the backend plays on only for Resume; a play whose end came during
    // the pause is over.
    Resumed Resume() {
        if (mode == MediaMode::Playing)
            return Resumed::Playing;
        if (mode != MediaMode::Paused)
            return Resumed::NotPaused;
        if (atEnd) {
            Finish(MediaNotice::Successful);
            return Resumed::Over;
        }
        mode = MediaMode::Playing;
        return Resumed::Resume;
    }
    // True when the backend was playing or paused and must stop.
    bool Stop() {
        const bool active = mode == MediaMode::Playing || mode == MediaMode::Paused;
        mode = MediaMode::Stopped;
        notices.End(MediaNotice::Aborted);
        return active;
    }
    // The position reached the end of the file: a play in progress is over.
    void ReachedEnd() {
        atEnd = true;
        if (mode == MediaMode::Playing)
            Finish(MediaNotice::Successful);
    }
    // The play ends here, whatever the mode, with `notice`.
    void Finish(MediaNotice notice) {
        atEnd = true;
        mode = MediaMode::Stopped;
        notices.End(notice);
    }
};

}  // namespace glowmere::media_internal
