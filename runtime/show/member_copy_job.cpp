// The member copy worker: the copy into the private temporary folder, what runs
// after it, and the item's background.
#include "runtime/show/member_copy_job.h"

#include <unistd.h>

#include <chrono>
#include <exception>
#include <system_error>

#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {

MemberCopyJob::~MemberCopyJob() {
    Stop(Clock::now() + kStopLimit);
}

bool MemberCopyJob::Start(MemberCopyRequest request) {
    if (thread_.joinable())
        return false;
    auto state = std::make_shared<State>();
    state->Request = std::move(request);
    try {
        thread_ = std::thread([state] { Run(*state); });
    } catch (const std::system_error&) {
        return false;
    }
    state_ = std::move(state);
    return true;
}

std::string MemberCopyJob::OutPath() const {
    if (!state_ || !state_->Finished)
        return {};
    return state_->OutPath;
}

bool MemberCopyJob::Collect() {
    if (thread_.joinable())
        thread_.join();
    return Succeeded();
}

void MemberCopyJob::RequestStop() {
    if (state_)
        state_->Cancel = 1;
}

bool MemberCopyJob::Stop(Clock::time_point until) {
    if (!thread_.joinable())
        return true;
    State& state = *state_;
    state.Cancel = 1;
    bool ended;
    {
        std::unique_lock<std::mutex> guard(state.Lock);
        ended = state.Ended.wait_until(guard, until, [&] { return state.Finished.load() != 0; });
    }
    if (!ended) {
        // Stalled (a saver file that does not answer, a player that takes its time
        // to open): it ends alone with what it holds; a copy it still makes goes
        // with the private folder.
        thread_.detach();
        state_.reset();
        return false;
    }
    thread_.join();
    // Nobody took the copy over: it goes with the stopped job.
    if (!state.OutPath.empty())
        ::unlink(state.OutPath.c_str());
    state.OutPath.clear();
    return true;
}

void MemberCopyJob::Run(State& state) {
    try {
        Work(state);
    } catch (const std::exception&) {
        // Out of memory on the way: whatever was not done counts as failed.
    }
    // What the request shares (a player, the bitmaps) is its owner's again.
    state.Request.AfterCopy = nullptr;
    state.Request.Target.reset();
    state.Request.BgImage.reset();
    {
        std::lock_guard<std::mutex> guard(state.Lock);
        state.Finished = 1;
    }
    state.Ended.notify_all();
}

void MemberCopyJob::Work(State& state) {
    const MemberCopyRequest& request = state.Request;
    std::string path;
    // The copy counts only when the whole member landed in the private folder.
    if (CopyMemberToTempFolder(request.Source, path, &state.Cancel) == ArcOk) {
        state.OutPath = path;
        if (!state.Cancel && request.AfterCopy)
            request.AfterCopy(path);
        state.Succeeded = 1;
    }

    if (request.Target && !request.Target->IsEmpty() && !state.Cancel) {
        const int w = request.ScreenWidth, h = request.ScreenHeight;
        DrawContext dc(*request.Target);
        if (request.UseBgImage && request.BgImage && !request.BgImage->IsEmpty()) {
            request.BgImage->StretchDraw(dc, 0, 0, w, h);
        } else if (request.Group.Gradient) {
            MakeGradient(dc, 0, 0, w, h, request.Group.StartColor, request.Group.EndColor,
                         request.Group.Angle);
        }
    }
}

}  // namespace glowmere
