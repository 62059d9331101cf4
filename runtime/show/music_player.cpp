#include "runtime/show/music_player.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "runtime/archive/member_copy.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"
#include "runtime/base/string_table.h"

namespace glowmere {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The pause between tracks comes from the saver file: never a wait the wrapping
// millisecond counter cannot tell from a passed one.
constexpr int64_t kLongestPauseMs = 0x7FFFFFFF;
// After a cycle in which no track could be played the tracks are tried again after
// the pause between tracks, but never sooner than this: with no pause, tracks that
// all fail would be copied and opened again and again without rest.
constexpr int64_t kShortestRetryMs = 1000;
// Each further such cycle in a row waits twice as long, up to this (or the pause
// itself, when that is longer): a track that was missing for a moment plays again
// soon, while tracks no player can open (each try costs the player's start) cost
// next to nothing over a long show.
constexpr int64_t kLongestRetryMs = 5 * 60 * 1000;

}  // namespace

int ExtractTrackThread(TrackCopyJob& job) {
    int result = MusicNextTrack;
    try {
        std::string path;
        if (CopyMemberToTempFolder(job.Source, path) == ArcOk) {
            job.OutPath = path;
            job.Succeeded = 1;
            result = MusicExtracting;
        }
    } catch (const std::exception&) {
        // Out of memory on the way: the track is skipped, as one that cannot be read.
    }
    job.Finished = 1;
    return result;
}

CMusicPlayer::CMusicPlayer(MediaFactory* media, std::shared_ptr<SkippedItems> skipped)
    : media_(media), skipped_(std::move(skipped)) {}

CMusicPlayer::~CMusicPlayer() {
    EndMusic();
}

bool CMusicPlayer::Setup(const SelfExtractor& archive, std::string saverPath, int shuffle,
                         int pauseSeconds) {
    saverPath_ = std::move(saverPath);
    Shuffle = shuffle;
    PauseSeconds = pauseSeconds;
    TrackPlayed.assign(Playlist.size(), 0);
    inBounds_.clear();
    for (const SEFileInfo& track : Playlist) {
        inBounds_.push_back(archive.MemberInBounds(track));
        if (!media_)
            continue;
        // The devices are made here, on the UI thread, so the music thread never
        // reaches the factory, which need not outlive the show.
        std::unique_ptr<MediaDevice>& device = IsMidiFile(track.Name) ? midiDevice_ : soundDevice_;
        if (!device)
            device = media_->CreateDevice(TempCopyName(track.Name));
    }
    ResetRound();
    return media_ != nullptr;
}

void CMusicPlayer::ResetRound() {
    CurTrack = -1;
    Remaining = static_cast<int>(Playlist.size());
    std::fill(TrackPlayed.begin(), TrackPlayed.end(), 0);
}

void CMusicPlayer::ClearPlaylist() {
    Playlist.clear();
    TrackPlayed.clear();
    inBounds_.clear();
    Remaining = 0;
    CurTrack = -1;
}

void CMusicPlayer::RequestPause() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        request_ = Request::Pause;
    }
    wakeUp_.notify_all();
}

void CMusicPlayer::RequestResume() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        request_ = Request::Resume;
    }
    wakeUp_.notify_all();
}

void CMusicPlayer::OpenGate() {
    if (MayStart.exchange(1) == 0)
        Wake();
}

void CMusicPlayer::RequestStop() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        StopRequested = 1;
    }
    wakeUp_.notify_all();
}

void CMusicPlayer::Wake() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        wake_ = true;
    }
    wakeUp_.notify_all();
}

bool CMusicPlayer::StartThread(std::thread& handle) {
    try {
        handle = std::thread([self = shared_from_this()] { self->MusicThread(); });
    } catch (const std::system_error&) {
        return false;
    }
    threadStarted_ = true;
    return true;
}

bool CMusicPlayer::Stop(std::thread& handle, std::chrono::milliseconds limit) {
    RequestStop();
    if (!threadStarted_) {
        EndMusic();
        return true;
    }
    bool ended;
    {
        std::unique_lock<std::mutex> guard(lock_);
        ended = wakeUp_.wait_for(guard, limit, [this] { return threadEnded_; });
    }
    if (!handle.joinable())
        return ended;  // let go by an earlier stop
    if (!ended) {
        // Stuck in a device or a long copy: it ends by itself, and what it uses is
        // its own.
        handle.detach();
        return false;
    }
    handle.join();
    return true;
}

int CMusicPlayer::MusicThread() {
    CrtSrand(static_cast<uint32_t>(NowSeconds()));
    while (!StopRequested) {
        const int before = State;
        try {
            Step();
        } catch (const std::exception&) {
            // Out of memory in a step: it is given up, and tried again after the wait.
        }
        // A step that moved the machine on is followed by the next at once; every
        // round of states passes one that waits (a copy, a play, a pause, a
        // request), so this never spins.
        if (State != before && State != MusicPlaying)
            continue;
        WaitAfterStep();
    }
    EndMusic();
    {
        std::lock_guard<std::mutex> guard(lock_);
        threadEnded_ = true;
    }
    wakeUp_.notify_all();
    return 1;
}

void CMusicPlayer::TakeRequest() {
    Request request;
    {
        std::lock_guard<std::mutex> guard(lock_);
        request = std::exchange(request_, Request::None);
    }
    const int state = State;
    if (request == Request::Pause) {
        if (state == MusicIdle || state == MusicPaused)
            return;
        // Without an open device there is nothing to pause, but nothing may start
        // either until the item is over: the resume goes back to where it was.
        resumeTo_ = state;
        State = MusicPauseRequested;
    } else if (request == Request::Resume && state == MusicPaused) {
        State = MusicResumeRequested;
    }
}

void CMusicPlayer::Step() {
    TakeRequest();
    switch (State) {
        case MusicResumeRequested:
            State = Resume();
            break;
        case MusicNextTrack: {
            if (!MayStart)
                break;
            if (Remaining == 0 && CurTrack >= 0) {
                // A whole cycle is over. When none of its tracks could be played (the
                // temporary folder full for a moment, a player that timed out), all
                // of them are tried again after a pause.
                if (!playedThisCycle_) {
                    ResetRound();
                    const int64_t first =
                        std::max(static_cast<int64_t>(PauseSeconds) * 1000, kShortestRetryMs);
                    PauseFor(std::min(first << std::min(failedCycles_, 16),
                                      std::max(first, kLongestRetryMs)));
                    ++failedCycles_;
                    break;
                }
                playedThisCycle_ = false;
            }
            if (!NextTrack())
                break;
            if (Playlist.size() == 1 && TrackExtracted) {
                // The one track's copy is still there.
                State = OpenAndPlay();
                break;
            }
            DeleteTempTrack();
            StartExtraction();
            break;
        }
        case MusicPlaying:
            if (GetMode() == MediaMode::Playing)
                break;
            CloseDevice();
            if (Playlist.size() > 1) {
                PauseFor(static_cast<int64_t>(PauseSeconds) * 1000);
            } else {
                State = MusicNextTrack;
            }
            break;
        case MusicExtracting:
            if (copyJob_ && copyJob_->Finished)
                FinishExtraction();
            break;
        case MusicBetweenTracks:
            if (static_cast<int32_t>(TickCount() - PauseUntil) > 0 && MayStart)
                State = MusicNextTrack;
            break;
        case MusicPauseRequested:
            Pause();
            break;
        default:
            break;
    }
}

void CMusicPlayer::PauseFor(int64_t ms) {
    PauseUntil = TickCount() + static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, kLongestPauseMs));
    State = MusicBetweenTracks;
}

void CMusicPlayer::StartExtraction() {
    auto job = std::make_shared<TrackCopyJob>();
    job->Source.SaverPath = saverPath_;
    job->Source.Member = Playlist[static_cast<size_t>(CurTrack)];
    job->Source.InBounds = inBounds_[static_cast<size_t>(CurTrack)];
    try {
        job->Thread = std::thread([this, job] {
            ExtractTrackThread(*job);
            Wake();
        });
    } catch (const std::system_error&) {
        // No thread for the copy: the track is skipped, as a failed copy would be.
        ReportSkipped(LoadRuntimeString(IdsSkippedNoThread));
        return;
    }
    copyJob_ = std::move(job);
    State = MusicExtracting;
}

void CMusicPlayer::FinishExtraction() {
    JoinCopyWorker();
    const std::shared_ptr<TrackCopyJob> job = std::move(copyJob_);
    if (job->Succeeded) {
        TrackTempPath = job->OutPath;
        TrackExtracted = 1;
        State = OpenAndPlay();
    } else {
        ReportSkipped(LoadRuntimeString(IdsSkippedNotCopied));
        State = MusicNextTrack;
    }
}

void CMusicPlayer::JoinCopyWorker() {
    if (copyJob_ && copyJob_->Thread.joinable())
        copyJob_->Thread.join();
}

void CMusicPlayer::WaitAfterStep() {
    const int state = State;
    if (state == MusicResumeRequested || state == MusicPauseRequested)
        return;  // acted on in the next step, at once
    std::unique_lock<std::mutex> guard(lock_);
    auto requested = [this] { return StopRequested || request_ != Request::None; };
    auto woken = [&] { return requested() || wake_; };
    if (state == MusicPlaying) {
        // A new play is first looked at a whole poll after it began, so a file that
        // ends at once cannot make the player spin; later its end notice wakes the
        // thread early.
        const SteadyClock::time_point firstLook = playStarted_ + kPlayingPoll;
        if (SteadyClock::now() < firstLook) {
            wakeUp_.wait_until(guard, firstLook, requested);
        } else {
            wakeUp_.wait_for(guard, kPlayingPoll, woken);
        }
    } else if (state == MusicBetweenTracks && MayStart) {
        const int64_t left = static_cast<int32_t>(PauseUntil - TickCount()) + 1;
        const auto wait =
            std::chrono::milliseconds(std::clamp<int64_t>(left, 1, kLongestWait.count()));
        wakeUp_.wait_for(guard, wait, woken);
    } else {
        // Waiting for the gate, the copy worker or a request: each wakes the thread.
        wakeUp_.wait_for(guard, kLongestWait, woken);
    }
    wake_ = false;
}

int CMusicPlayer::NextTrack() {
    const int n = static_cast<int>(Playlist.size());
    if (n == 0)
        return 0;
    int last = -1;
    if (Remaining == 0) {
        last = CurTrack;
        ResetRound();
    }
    if (Shuffle) {
        int c = CrtRand() % n;
        if (n > 1 && c == last)
            c = (c + 1) % n;
        while (TrackPlayed[static_cast<size_t>(c)])
            c = (c + 1) % n;
        TrackPlayed[static_cast<size_t>(c)] = 1;
        CurTrack = c;
    } else {
        CurTrack = (CurTrack + 1) % n;
        TrackPlayed[static_cast<size_t>(CurTrack)] = 1;
    }
    --Remaining;
    return 1;
}

MediaDevice* CMusicPlayer::DeviceFor(const std::string& path) const {
    return IsMidiFile(path) ? midiDevice_.get() : soundDevice_.get();
}

int CMusicPlayer::OpenAndPlay() {
    if (Playlist.empty())
        return MusicIdle;
    CloseDevice();
    MediaDevice* device = DeviceFor(TrackTempPath);
    // The layer's open has a time limit, so a damaged file fails here instead of
    // holding the music.
    if (!device || device->Open(TrackTempPath, MediaUse::Sound) != MediaResult::Ok) {
        ReportSkipped(device ? device->ErrorText() : std::string());
        return MusicNextTrack;
    }
    Device = device;
    // A lone track repeats by itself; a lone MIDI track is opened again at its end.
    repeatPlay_ = Playlist.size() == 1 && !IsMidiFile(TrackTempPath);
    if (PlayDevice() != MediaResult::Ok) {
        ReportSkipped(Device->ErrorText());
        CloseDevice();
        return MusicNextTrack;
    }
    playStarted_ = SteadyClock::now();
    playedThisCycle_ = true;
    failedCycles_ = 0;
    return MusicPlaying;
}

MediaResult CMusicPlayer::PlayDevice() {
    // The end notice comes on the device's thread and only wakes this one.
    return Device->Play(repeatPlay_, [this](MediaNotice) { Wake(); });
}

void CMusicPlayer::ReportSkipped(const std::string& reason) {
    if (!skipped_ || CurTrack < 0 || CurTrack >= static_cast<int>(Playlist.size()))
        return;
    skipped_->Report(Playlist[static_cast<size_t>(CurTrack)],
                     reason.empty() ? LoadRuntimeString(IdsSkippedCannotOpen) : reason);
}

void CMusicPlayer::Pause() {
    if (Device)
        Device->Pause();
    State = MusicPaused;
}

int CMusicPlayer::Resume() {
    if (!Device)
        return resumeTo_;
    if (Device->Mode() == MediaMode::Paused) {
        const MediaResult resumed = Device->Resume();
        if (resumed == MediaResult::Ok)
            return MusicPlaying;
        // A device that cannot continue after a pause plays on from where it is.
        if (resumed == MediaResult::Unsupported && PlayDevice() == MediaResult::Ok)
            return MusicPlaying;
    }
    // The track ended during the pause, or the device failed: the next one.
    CloseDevice();
    return MusicNextTrack;
}

MediaMode CMusicPlayer::GetMode() const {
    return Device ? Device->Mode() : MediaMode::NotReady;
}

void CMusicPlayer::CloseDevice() {
    if (!Device)
        return;
    Device->Close();
    Device = nullptr;
}

void CMusicPlayer::DeleteTempTrack() {
    if (TrackTempPath.empty())
        return;
    ::unlink(TrackTempPath.c_str());
    TrackTempPath.clear();
    // The one track's copy is gone: it is copied again when it comes next.
    TrackExtracted = 0;
}

void CMusicPlayer::EndMusic() {
    JoinCopyWorker();
    if (copyJob_ && copyJob_->Succeeded && TrackTempPath != copyJob_->OutPath) {
        // A copy that finished unseen is deleted too.
        ::unlink(copyJob_->OutPath.c_str());
    }
    copyJob_.reset();
    CloseDevice();
    DeleteTempTrack();
}

}  // namespace glowmere
