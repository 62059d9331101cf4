// Helpers the media backends share: checking a file before a library sees it, and
// the bookkeeping of the one pending play whose end must be reported.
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

}  // namespace glowmere::media_internal
