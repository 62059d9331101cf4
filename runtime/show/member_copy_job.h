// MemberCopyJob: the worker that copies one archive member out of the saver file
// into the program's private temporary folder before it is played (a movie, a
// Flash item), and then paints the item's background while the show waits.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/archive/member_copy.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/pictures/picture_load_job.h"

namespace glowmere {

// What one copy is asked to do, made in one piece before the worker starts. The
// worker holds it, and with it everything it reads and writes: nothing it touches
// belongs to the archive or to the show, so a worker let go by a close may go on
// after both are gone.
struct MemberCopyRequest {
    // The member and the saver file it is read from, by value.
    MemberSource Source;
    // Runs on the worker after a successful copy, with the copy's full path: what
    // may take a while before the item can be shown (a movie's player opening the
    // file) happens here rather than on the UI thread. Not run when the copy fails
    // or the job is stopped.
    std::function<void(const std::string& copyPath)> AfterCopy;

    // The item's background, painted into Target over the screen after the copy
    // (also when it failed): BgImage stretched over the screen when UseBgImage is set
    // and the image is not empty, else the group's gradient when its flag is set;
    // otherwise nothing (a plain colour is the show's to fill). No Target: nothing.
    std::shared_ptr<CDisplayDib> Target;
    std::shared_ptr<const CDisplayDib> BgImage;
    int UseBgImage = 0;
    BackgroundRecord Group;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
};

class MemberCopyJob {
  public:
    using Clock = std::chrono::steady_clock;

    MemberCopyJob() = default;
    // A worker still running is stopped and waited for at most kStopLimit; one
    // that has not ended by then is let go with what it holds.
    ~MemberCopyJob();
    MemberCopyJob(const MemberCopyJob&) = delete;
    MemberCopyJob& operator=(const MemberCopyJob&) = delete;

    static constexpr std::chrono::milliseconds kStopLimit{1000};

    // Starts the worker on `request`. False when a worker is still registered (not
    // yet collected) or no thread can be made.
    bool Start(MemberCopyRequest request);
    // A worker was started and has not been collected.
    bool Registered() const { return thread_.joinable(); }
    // The worker's report; Finished is written last.
    bool Finished() const { return state_ && state_->Finished.load(); }
    bool Succeeded() const { return state_ && state_->Succeeded.load(); }
    // The full path of the copy once Finished: set whenever a file was written,
    // also when what ran after the copy failed; "" when there is no copy.
    std::string OutPath() const;
    // Joins a finished worker and forgets it; returns Succeeded. Call only once
    // Finished is set.
    bool Collect();
    // Asks the worker to stop: a copy ends before its next chunk, and nothing runs
    // after it. Does not wait.
    void RequestStop();
    // Asks the worker to stop and waits for it until `until`. True when it has ended
    // (the copy it made is deleted); a worker that has not ended by then is let go
    // with what it holds, and the job is free again: it is not waited for twice.
    bool Stop(Clock::time_point until);

  private:
    // Shared with the worker, so a worker that outlives the job never touches
    // freed memory.
    struct State {
        MemberCopyRequest Request;
        std::atomic<int> Finished{0};
        std::atomic<int> Succeeded{0};
        std::atomic<int> Cancel{0};
        std::string OutPath;  // written by the worker before Finished
        std::mutex Lock;
        std::condition_variable Ended;
    };
    static void Run(State& state);
    static void Work(State& state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace glowmere
