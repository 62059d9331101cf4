// CDrawWnd: the window a show runs in, as plain logic. It owns the media groups,
// the off-screen bitmaps, the scheduler's state, the text effect and the worker
// threads; a Qt adapter forwards the window's events to it and implements
// ShowHost. The full-screen CSaverWnd derives from it.
//
// Files: draw_wnd.cpp (creation, buffers, frames, close), show_scheduler.cpp (the
// states and choices), and one file per kind of item: picture_playback.cpp (the
// picture loader), flash_playback.cpp (Flash items), movie_playback.cpp (movies);
// the music plays on a thread of its own (music_player.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/archive/saver_archive.h"
#include "runtime/archive/se_file_info.h"
#include "runtime/archive/self_extractor.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/geometry.h"
#include "runtime/pictures/animated_picture.h"
#include "runtime/pictures/picture_load_job.h"
#include "runtime/show/flash_frame_watch.h"
#include "runtime/show/media_group.h"
#include "runtime/show/member_copy_job.h"
#include "runtime/show/movie_signals.h"
#include "runtime/show/music_player.h"
#include "runtime/show/shockwave_flash.h"
#include "runtime/show/show_globals.h"
#include "runtime/show/show_host.h"
#include "runtime/show/show_inputs.h"
#include "runtime/show/show_state.h"
#include "runtime/show/show_timer.h"
#include "runtime/text/text_drawer.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {

class CDrawWnd {
  public:
    // The show of `inputs`; its window is made by OnCreate.
    explicit CDrawWnd(ShowInputs inputs, bool autoDelete = false);
    // Stops the timer and every worker as the close does, within kCloseLimitMs (after
    // a close, without waiting again): a worker that has not ended by then is left
    // to finish on its own with what it holds.
    virtual ~CDrawWnd();
    CDrawWnd(const CDrawWnd&) = delete;
    CDrawWnd& operator=(const CDrawWnd&) = delete;

    // What the creator hands over (through the inputs) before the window is created.
    SaverStrings* const Strings;
    SaverSettings* const Settings;
    TextList* const Texts;
    SelfExtractor* const Archive;

    // Window creation: the show's lists, buffers and timer for a window of the given
    // size. Returns 0, or -1 when there is nothing to show (after the message box).
    int OnCreate(ShowHost* host, int width, int height);

    // The handlers of the window's messages. Neither lets an exception out: a step
    // or a frame that fails (no memory for a bitmap, no thread) is given up and the
    // next tick tries again.
    void OnMMTimer();
    void OnRepaint();
    // A movie's new frame, posted by the host from the movie's thread: drawn into
    // the screen buffer at the movie's place and copied to the window at once, so
    // the movie moves at its own frame rate between the show's frames.
    void OnMovieFrame();
    // The close sequence: the window leaves the screen and gives back the keyboard
    // and pointer first, then the workers are stopped, the devices closed, and the
    // workers waited for, all within kCloseLimitMs. Safe to run more than once; only
    // the first call ends the window (full screen) or the program's loop (preview).
    virtual void OnClose();

    // The whole close, every wait in it included, ends within this, well inside the
    // exit watchdog's time: every worker is told to stop before any is waited for,
    // and all the waits share one deadline. A worker that has not ended by then (a
    // load, a copy or a player stuck on a file, the music thread inside a device
    // call) is let go and ends alone with what it holds.
    static constexpr int kCloseLimitMs = 1000;

    // The background music. Movies and Flash items with sound ask it to pause and,
    // when they are over, to resume.
    CMusicPlayer* MusicPlayer() { return musicPlayer_.get(); }

    // Input and state that CSaverWnd reads.
    int CloseOnKey = 0;
    int CloseOnMouseMove = 0;
    int CloseOnMouseButton = 0;
    int CloseOnEscOnly = 0;
    int CursorVisible = 0;
    Point StartPoint{-1, -1};
    int ShowStarted = 0;
    const bool AutoDelete;

    int GetShowState() const { return ShowState; }
    const CDisplayDib* GetScreenBuffer() const { return ScreenBuffer.get(); }
    const CDisplayDib& GetShownFrame() const { return ShownFrame; }

    // The media groups' members by the names the show's records give them.
    const std::vector<SEFileInfo>& Pictures() const { return pictureGroup_.Items(); }
    int CurPicture() const { return pictureGroup_.Current(); }
    int RemainingPictures() const { return pictureGroup_.Remaining(); }
    const std::vector<SEFileInfo>& Movies() const { return movieGroup_.Items(); }
    int CurMovie() const { return movieGroup_.Current(); }
    int RemainingMovies() const { return movieGroup_.Remaining(); }
    const std::vector<SEFileInfo>& FlashItems() const { return flashGroup_.Items(); }
    int CurFlash() const { return flashGroup_.Current(); }
    int RemainingFlash() const { return flashGroup_.Remaining(); }

  protected:
    // Start of the show: lists, background members, music, close flags. 0, or -1 when
    // there is nothing to show.
    int StartShow();
    // False when a buffer or the first frame cannot be made.
    bool CreateBuffers(int width, int height);

    // The scheduler.
    // Deadline = now + ms, the wait clamped to 0 .. the longest the wrapping
    // millisecond counter can tell apart (2^31 - 1 ms, about 24.8 days).
    void SetDeadline(int64_t ms);
    void BuildMediaLists();
    int ChooseNextItem();
    int ChooseNextText(int itemIndex);
    void RandomizeColors();
    void PaintBackground();
    void TextOrWait(int kindState, int itemIndex, int delaySeconds);
    void FirstItem();
    // The show has no items left (every one dropped): from now on it goes on as one
    // without media (background, texts and footer).
    void ShowBackgroundOnly();
    // The state after an item failed and its kind may have dropped items: the start,
    // which chooses again, or the background show when no item is left.
    int AfterDrop();
    // No item of the cycle could be shown: one step of the background show stands in
    // for the cycle, then the items are tried again.
    void StartBackgroundCycle();
    // An item of the cycle comes on screen.
    void NoteItemShown();
    // The picture delay; in a cycle shown as the background, at least a background
    // show's text delay, so that failing items are never tried faster than that.
    int PictureDelaySeconds() const;
    // One step of a transition state: returns true when the transition has ended and
    // the state's follow-up is to run.
    bool StepTransition(int kind, int transitionTime);

    void OnStateStart();
    void OnStateWait();
    void OnStateAnimatedPicture();
    void OnStateFlashPrepare();
    void OnStateFlashTransition();
    void OnStateFlashPlay();
    void OnStateMoviePlay();
    void OnStatePictureLoad();
    void OnStateMoviePrepare();
    void OnStatePictureTransition();
    void OnStateMovieTransition();
    void OnStateText();
    void OnStateBackground();

    // Workers: the copy of the item's member out of the saver file. Zero when the
    // copy cannot start: the scheduler counts the item as shown and chooses again.
    virtual int StartCopyMovie(int listIndex);
    virtual int StartCopySwf(int listIndex);

    // Movies (movie_playback.cpp). The player opens the copy on the copy worker;
    // OpenMovie takes it over once the copy has finished. Non-zero when opened and
    // placed.
    int OpenMovie();
    // MovieRect for the open movie, by the resizing model; the movie's frames are
    // made at that size from now on. Returns the fit factor.
    double PlaceMovie(MediaDevice& device, Rect& rect);
    // Asks the music to pause for a movie with sound, then PlayMovie.
    bool CheckMovieAudio();
    // Starts the movie in the rectangle it plays in; false when it cannot play.
    bool PlayMovie(MediaDevice* device);
    // The movie's current picture at MovieRect's size onto its background in
    // MovieBuffer, and NextFrame a copy of that. False when the movie gave no picture.
    bool CaptureMovieFrame();
    // The movie's last picture the same way, into ShownFrame and NextFrame.
    bool CaptureLastMovieFrame(MediaDevice& device, const Rect& rect);
    void StopMovie();
    void CloseMovieDevice();
    void CloseMovie();
    // The current movie could not be copied or opened: it counts as shown, and one
    // that failed kMovieFailuresToDrop times in a row is dropped for the rest of the
    // show. Returns the next state.
    int GiveUpMovie();
    static constexpr int kMovieFailuresToDrop = 2;
    // The end of a play: any notice of the open movie's play ends the movie, so a
    // play that breaks off never holds the show. 0 when handled, else 1.
    int OnMciNotify(int notice);
    // The close's part: the movie closed at once, its copy worker waited for until
    // `until`, its copy deleted.
    void EndMovie(std::chrono::steady_clock::time_point until);
    void DeleteMovieCopy();
    // Live frames of the playing movie lie in the screen buffer at moviePlayRect_.
    bool MovieLive() const;
    // The last live frame at moviePlayRect_, when there is one.
    void DrawLiveMovie(DrawContext& dc);
    void ShowMovieFrame();

    // Flash items (flash_playback.cpp). CreateFlash returns non-zero when the
    // control was created and the item loaded.
    int CreateFlash();
    void ScaleFlash();
    void CaptureFlashFrame();
    void StartFlashPlay();
    void ShowFlash();
    void HideFlash();
    void StopFlash();
    void CaptureFlashPicture();
    void EndFlash();
    // An item that cannot be copied or created counts as shown and the scheduler
    // chooses again; once every Flash item has failed, the list is dropped for the
    // rest of the show.
    void GiveUpFlash();
    void DeleteFlashTempFile();
    // The control's window lies over the show's: its picture goes into the frame
    // being composed.
    void PaintFlashWindow(DrawContext& dc);
    // The close's part: the control destroyed, its copy worker waited for until
    // `until` and the copy deleted.
    void CloseFlash(std::chrono::steady_clock::time_point until);
    // The control object, made on first use; tests give one of their own.
    virtual std::unique_ptr<CShockwaveFlash> MakeFlash();
    // Starts FlashCopyJob on `request`; tests replace it.
    virtual bool StartFlashCopier(MemberCopyRequest request);

    // The picture load of `member` into `target`, as one request: the show's
    // settings, screen, background and control as they are now.
    PictureLoadRequest MakeLoadRequest(const SEFileInfo& member,
                                       std::shared_ptr<CDisplayDib> target) const;
    // Starts MusicThread into MusicThreadHandle; tests step the player themselves.
    virtual bool StartMusicThread();
    // Stops the music thread, waiting for it until `until`.
    void StopMusic(std::chrono::steady_clock::time_point until);

    // Starts the picture loader on pictureJob_; tests replace it with a fake.
    virtual bool StartPictureLoader();
    virtual bool PictureLoaderRunning() const;
    virtual void JoinPictureLoader();
    // Asks a running load to end (Cancel) and waits for it until `until`, joining
    // it once it has ended. True when no load runs any more.
    bool StopPictureLoader(std::chrono::steady_clock::time_point until);
    // The close's and the destruction's part: the timer and every worker told to
    // stop, what needs no waiting closed, then the workers waited for until `until`.
    // True when the picture loader has ended (the control is the show's again).
    bool StopWorkers(std::chrono::steady_clock::time_point until);
    // Arms CurrentTransition with its duration and starts its runner.
    virtual bool StartTransitionRunner(int durationSeconds);
    virtual void JoinTransitionRunner();
    virtual bool TransitionRunnerRunning() const;

    // The bodies of OnMMTimer and OnRepaint.
    void StepState();
    void ComposeFrame();
    // ShownFrame (with the live movie) into the screen buffer. When the buffer holds
    // it already from the last frame of the same state, only the footer can have
    // changed, and only its rectangle is put back and drawn again.
    void DrawShownFrame(DrawContext& dc);
    // `r` of the screen buffer back to ShownFrame (with the live movie).
    void RestoreScreen(DrawContext& dc, const Rect& r);
    // Whoever writes ShownFrame outside a transition calls this, so the next frame
    // is drawn whole.
    void ShownFrameChanged() { screenHoldsShown_ = false; }
    // The footer, expanded again. With `onlyIfChanged` the buffer holds the last
    // footer drawn: nothing happens when the text and its place are the same.
    void DrawFooter(DrawContext& dc, bool onlyIfChanged);
    void DrawSplash();
    void Draw(const CDisplayDib& dib);  // into the screen buffer at (0, 0)

    ShowHost* host_ = nullptr;
    const int runMode_;
    const std::string ownPath_;
    MessageBoxService* const boxes_;
    const SaverValueReader saverValues_;
    MediaFactory* const media_;

    // The three media groups; the picture group's own state follows it.
    MediaGroup pictureGroup_;
    MediaGroup movieGroup_;
    MediaGroup flashGroup_;

    // Picture group.
    int NoMedia = 0;
    int PictureTop = 0;
    int PictureLeft = 0;
    std::unique_ptr<SEFileInfo> PictureBgMember;
    int GifStarted = 0;
    int Animated = 0;
    int GifFrameCopied = 0;

    // Movie group.
    int MoviePlaying = 0;
    int MovieOpened = 0;
    int MovieFinished = 0;
    std::unique_ptr<SEFileInfo> MovieBgMember;
    int MovieFrameCaptured = 0;
    int MovieHidden = 0;
    // The open movie's player, none when no movie is open. Shared with the copy
    // worker that opens it.
    std::shared_ptr<MediaDevice> MovieDevice;
    Rect MovieRect;
    // The player's destination as it reported it before the first capture.
    Rect MovieSourceRect;
    // The full path of the current movie copy, "" when there is none.
    std::string MovieTempPath;
    // The show window holds the pointer for a movie or a Flash item.
    int CaptureHeld = 0;
    MemberCopyJob MovieCopyJob;
    // The player the copy worker opens, until OpenMovie takes it over.
    std::shared_ptr<MediaDevice> openingMovie_;
    std::shared_ptr<MovieSignals> movieSignals_;
    // Where the playing movie's frames go (they are made at MovieRect's size and
    // cut to this), and the last of them.
    Rect moviePlayRect_;
    CDisplayDib movieFrame_;
    int movieFrameShown_ = 0;
    // The music was asked to pause for the movie and is to go on after it.
    int musicPausedForMovie_ = 0;

    // Flash group.
    int FlashPlaying = 0;
    int FlashLoop = 0;
    Rect FlashRect;
    int FlashCreated = 0;
    // FlashLastFrame and FlashLastChange, with the end test that reads them.
    FlashFrameWatch flashWatch_;
    // The current item's temporary copy; empty when there is none.
    std::string FlashTempPath;
    std::unique_ptr<CShockwaveFlash> Flash;
    MemberCopyJob FlashCopyJob;
    // The control's picture as the frames show it, and the one just taken.
    CDisplayDib flashPicture_;
    CDisplayDib flashCapture_;

    // Texts.
    int TextCount = 0;
    int CurText = -1;
    int RemainingTexts = 0;
    std::vector<int> TextPlayed;
    std::unique_ptr<CTxtEffect> TextEffect;
    uint32_t textDeadline_ = 0;  // safety limit of the running text effect
    uint32_t gifStartTick_ = 0;  // when the animation was asked to start
    // Some item of the current cycle was shown; a cycle without one is followed by
    // one of the background show.
    int itemShownThisCycle_ = 0;
    // The background show stands in for a cycle in which nothing could be shown.
    int backgroundCycle_ = 0;
    // The background came in with a transition and no item has come since.
    int backgroundOnScreen_ = 0;
    // The close's limit (kCloseLimitMs; tests take less).
    int closeLimitMs_ = kCloseLimitMs;

    int SinglePicture = 0;
    int SingleLoaded = 0;
    uint32_t Deadline = 0;
    int ShowState = ShowStart;

    ShowTimer timer_;
    // Shared with its thread, which may outlive the show when it is stuck in a device.
    std::shared_ptr<CMusicPlayer> musicPlayer_;
    std::thread MusicThreadHandle;
    std::thread RunnerThreadHandle;

    // What a picture load writes into is shared with its job, so a loader left
    // behind by a destroyed show never writes into freed memory.
    std::shared_ptr<CDisplayDib> LoadedPicture;
    CDisplayDib ShownFrame;
    CDisplayDib NextFrame;
    std::shared_ptr<CDisplayDib> PictureBgImage;
    std::shared_ptr<CDisplayDib> MovieBgImage;
    std::unique_ptr<CDisplayDib> ScreenBuffer;
    std::shared_ptr<CDisplayDib> ComposeBuffer;
    // Shared with the copy worker, which paints the movie's background into it.
    std::shared_ptr<CDisplayDib> MovieBuffer;
    std::shared_ptr<CDisplayDib> FlashBuffer;

    std::unique_ptr<TextFont> FooterFont;
    // The footer as last drawn, and whether the screen buffer holds ShownFrame (with
    // the live movie) everywhere else since the last frame of `composedState_`.
    std::string footerText_;
    Rect footerBox_;
    bool screenHoldsShown_ = false;
    int composedState_ = ShowClosing;
    std::shared_ptr<CAnimatedPicture> AnimatedPicture;
    std::shared_ptr<PictureLoadJob> pictureJob_;
};

}  // namespace glowmere
