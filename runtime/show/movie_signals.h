// MovieSignals: what one movie's player tells the show from threads of its own. A
// new frame is passed on to the window at once (one at a time); the end of a play
// and the outcome of the open wait here for the UI thread's next tick.
#pragma once

#include <atomic>
#include <mutex>

#include "runtime/show/show_host.h"

namespace glowmere {

class MovieSignals {
  public:
    explicit MovieSignals(ShowHost* host) : host_(host) {}

    // From the player's thread: a new frame can be had. Posts one movie frame to the
    // host unless one is still waiting to be shown.
    void FrameReady() {
        std::lock_guard<std::mutex> guard(lock_);
        if (host_ && !framePending_.exchange(1))
            host_->PostMovieFrame();
    }
    // The UI thread has taken the waiting frame; the next one is posted again.
    void FrameTaken() { framePending_ = 0; }
    // The show is closing: nothing is posted to its window any more.
    void Detach() {
        std::lock_guard<std::mutex> guard(lock_);
        host_ = nullptr;
    }

    // The notice that ended the play (a MediaNotice value), 0 while it plays.
    std::atomic<int> Notice{0};
    // Set by the copy worker once the player has opened the copy.
    std::atomic<int> Opened{0};

  private:
    std::mutex lock_;
    ShowHost* host_;
    std::atomic<int> framePending_{0};
};

}  // namespace glowmere
