// CMusicPlayer: the show's background music. A thread of its own (MusicThread)
// steps a small state machine: choose the next track, copy it out of the saver file
// into the private temporary folder, play it, wait between tracks, and hold the
// music while a movie or Flash item with sound plays. Music errors never reach the
// user as a box and never stop the show: a track that fails is skipped, and told
// once as skipped (SkippedItems).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/media_device.h"
#include "runtime/archive/member_copy.h"
#include "runtime/archive/se_file_info.h"
#include "runtime/archive/self_extractor.h"
#include "runtime/show/skipped_items.h"

namespace glowmere {

// The player's states.
enum MusicState : int {
    MusicIdle = 0,             // no music: an empty playlist, music off
    MusicPaused = 1,           // held for a movie or Flash item; waits for a resume
    MusicResumeRequested = 2,  // the item is over: resume
    MusicNextTrack = 3,        // choose and prepare the next track
    MusicPlaying = 4,          // a track plays
    MusicExtracting = 5,       // the copy worker runs
    MusicBetweenTracks = 6,    // waits until PauseUntil
    MusicPauseRequested = 7,   // an item with sound begins: pause
};

// The copy of one track out of the saver file (ExtractTrackThread). It holds by
// value everything the worker reads, so the worker needs no archive object.
struct TrackCopyJob {
    MemberSource Source;
    // The copy's full path, set before Succeeded.
    std::string OutPath;
    // Written last by the worker; the music thread reads the rest only after it.
    std::atomic<int> Finished{0};
    std::atomic<int> Succeeded{0};
    std::thread Thread;
};

// The worker's body: 5 when the track was copied, 3 when it was not.
int ExtractTrackThread(TrackCopyJob& job);

class CMusicPlayer : public std::enable_shared_from_this<CMusicPlayer> {
  public:
    // `media` makes the player's devices; none: no music plays. A track skipped is
    // told to `skipped`, when there is one.
    explicit CMusicPlayer(MediaFactory* media, std::shared_ptr<SkippedItems> skipped = nullptr);
    // Closes the device, deletes the temporary track and waits for a copy worker.
    ~CMusicPlayer();
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    // --- Set-up, on the UI thread before the thread starts ---

    // Takes the show's values, makes one played flag per track and starts a cycle.
    // `archive` tells which tracks lie inside the saver file; the player keeps no
    // pointer to it. False when no device can be made for the tracks (no media
    // factory): then no music plays.
    bool Setup(const SelfExtractor& archive, std::string saverPath, int shuffle, int pauseSeconds);
    void ResetRound();
    void ClearPlaylist();

    // --- From the UI thread, any time ---

    // A movie or Flash item with sound begins: the music pauses (or, between
    // tracks, waits) until RequestResume. The music thread takes each request in
    // its next step; a request replaces one it has not taken yet, so a pause and a
    // resume that both come before it cancel out.
    void RequestPause();
    // The item is over: paused music plays on. Call it after every movie and Flash
    // item whatever State says: it is ignored when the music is not paused, and it
    // cancels a pause the thread has not taken yet.
    void RequestResume();
    // The show's first transition began (or the show has no items): music may start.
    void OpenGate();
    // Ends MusicThread after its current step.
    void RequestStop();

    // Starts MusicThread into `handle`. The thread shares the player, so the player
    // lives until the thread has ended, whoever lets go of it first. False when no
    // thread can be made.
    bool StartThread(std::thread& handle);
    // Stops the music: asks the thread to end and waits for it at most `limit`,
    // joining it once it has ended; a thread that takes longer is left to end alone
    // (it cleans up after itself). Without a thread, cleans up here. True when
    // nothing of the music runs any more.
    bool Stop(std::thread& handle, std::chrono::milliseconds limit);

    // --- The music thread (tests step the machine themselves) ---

    // Steps the machine until stopped, waiting in every state; returns 1.
    int MusicThread();
    // One step: takes a waiting request, then acts by State.
    void Step();
    // Chooses CurTrack: 1, or 0 for an empty playlist.
    int NextTrack();
    // Opens TrackTempPath and plays it: the next state, 4 playing, 3 on failure, 0
    // for an empty playlist.
    int OpenAndPlay();
    void Pause();
    // The state after a resume request.
    int Resume();
    // The open device's mode; NotReady when none is open.
    MediaMode GetMode() const;
    void CloseDevice();
    void DeleteTempTrack();
    // Waits for a copy worker, closes the device and deletes the temporary track.
    void EndMusic();

    // How long the thread waits between steps of a state that waits for something;
    // every wait ends early when what it waits for happens.
    static constexpr std::chrono::milliseconds kPlayingPoll{700};
    static constexpr std::chrono::milliseconds kLongestWait{1000};

    // Written by the UI thread.
    std::atomic<int> StopRequested{0};
    std::atomic<int> MayStart{0};
    // Written by the UI thread before the thread starts, then by the music thread.
    std::atomic<int> State{MusicIdle};
    uint32_t PauseUntil = 0;

    // The tracks, in file-table order, each with Index = its place in the table.
    // Filled before Setup; the music thread only reads it.
    std::vector<SEFileInfo> Playlist;

    // The music thread's own, once it runs.
    int PauseSeconds = 0;
    int Shuffle = 0;
    int CurTrack = -1;
    int TrackExtracted = 0;
    std::vector<int> TrackPlayed;
    int Remaining = 0;
    // The current temporary copy of a track, empty when there is none.
    std::string TrackTempPath;

  private:
    enum class Request { None, Pause, Resume };

    void TakeRequest();
    void WaitAfterStep();
    // Wakes the thread from its wait (a notice, the copy worker, the gate).
    void Wake();
    // The pause between tracks: `ms` from now, then the next track.
    void PauseFor(int64_t ms);
    void StartExtraction();
    void FinishExtraction();
    void JoinCopyWorker();
    MediaResult PlayDevice();
    // The current track is skipped for `reason`.
    void ReportSkipped(const std::string& reason);
    MediaDevice* DeviceFor(const std::string& path) const;

    // First, so that it outlives the devices, whose last notices wake the thread.
    std::mutex lock_;
    std::condition_variable wakeUp_;
    Request request_ = Request::None;
    bool wake_ = false;
    bool threadEnded_ = false;

    MediaFactory* const media_;
    const std::shared_ptr<SkippedItems> skipped_;
    std::string saverPath_;
    std::vector<bool> inBounds_;
    // Made by Setup, so the thread never needs the factory: one device for MIDI
    // files, one for everything else.
    std::unique_ptr<MediaDevice> midiDevice_;
    std::unique_ptr<MediaDevice> soundDevice_;
    // The open one, or none.
    MediaDevice* Device = nullptr;
    bool repeatPlay_ = false;
    std::shared_ptr<TrackCopyJob> copyJob_;
    // Where a pause taken with no device open goes back to.
    int resumeTo_ = MusicNextTrack;
    // A track of the current cycle played: after a cycle in which none could be
    // played, the player waits the pause between tracks (at least a second) before
    // it tries them all again, twice as long after each such cycle in a row
    // (failedCycles_ of them so far).
    bool playedThisCycle_ = false;
    int failedCycles_ = 0;
    std::chrono::steady_clock::time_point playStarted_;
    bool threadStarted_ = false;
};

}  // namespace glowmere
