// CDrawWnd: the window a show runs in, as plain logic. It owns the media lists,
// the off-screen bitmaps, the scheduler's state, the text effect and the worker
// threads; a Qt adapter forwards the window's events to it and implements
// ShowHost. The full-screen CSaverWnd derives from it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/archive/saver_archive.h"
#include "runtime/archive/se_file_info.h"
#include "runtime/archive/self_extractor.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"
#include "runtime/pictures/animated_picture.h"
#include "runtime/pictures/picture_loader.h"
#include "runtime/show/show_host.h"
#include "runtime/show/show_timer.h"
#include "runtime/text/text_drawer.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {

// The scheduler's states.
enum ShowStateValue : int {
    ShowClosing = -1,
    ShowStart = 0,
    ShowWait = 1,
    ShowAnimatedPicture = 2,
    ShowFlashPrepare = 3,
    ShowFlashTransition = 4,
    ShowFlashPlay = 5,
    ShowMoviePlay = 6,
    ShowPictureLoad = 7,
    ShowMoviePrepare = 8,
    ShowPictureTransition = 9,
    ShowMovieTransition = 10,
    ShowText = 11,
    ShowBackground = 12,
};

// Program-wide state of the show (one show window exists per process).
extern Rect ScreenRect;
extern std::atomic<int> RepaintPending;
extern int InTimerStep;
extern int CloseCount;
extern uint32_t FirstItemTick;
extern int TextFollowsState;
extern int FirstBackground;

class CDrawWnd {
  public:
    explicit CDrawWnd(bool autoDelete = false);
    virtual ~CDrawWnd();
    CDrawWnd(const CDrawWnd&) = delete;
    CDrawWnd& operator=(const CDrawWnd&) = delete;

    // What the creator hands over before the window is created.
    SaverStrings* Strings = nullptr;
    SaverSettings* Settings = nullptr;
    TextList* Texts = nullptr;
    SelfExtractor* Archive = nullptr;

    // Window creation: the show's lists, buffers and timer for a window of the given
    // size. Returns 0, or -1 when there is nothing to show (after the message box).
    int OnCreate(ShowHost* host, int width, int height);

    // The handlers of the window's messages. Neither lets an exception out: a step
    // or a frame that fails (no memory for a bitmap, no thread) is given up and the
    // next tick tries again.
    void OnMMTimer();
    void OnRepaint();
    // The close sequence: the window leaves the screen and gives back the keyboard
    // and pointer first, then the workers are stopped, none waited for without a
    // bound. Safe to run more than once; only the first call ends the window (full
    // screen) or the program's loop (preview).
    virtual void OnClose();

    // How long the close waits for a picture load it asked to stop.
    static constexpr int kLoaderStopLimitMs = 1000;

    // Input and state that CSaverWnd reads.
    int CloseOnKey = 0;
    int CloseOnMouseMove = 0;
    int CloseOnMouseButton = 0;
    int CloseOnEscOnly = 0;
    int CursorVisible = 0;
    Point StartPoint{-1, -1};
    int ShowStarted = 0;
    bool AutoDelete = false;

    int GetShowState() const { return ShowState; }
    const CDisplayDib* GetScreenBuffer() const { return ScreenBuffer.get(); }
    const CDisplayDib& GetShownFrame() const { return ShownFrame; }

  protected:
    friend class ShowTestAccess;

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
    // No item of the show could be shown for a whole cycle: from now on the show
    // goes on as one without media (background, texts and footer).
    void ShowBackgroundOnly();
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

    // Workers. Movies and Flash items are not played yet: their copies never start,
    // so the scheduler counts them as shown and chooses again.
    virtual int StartCopyMovie(int listIndex);
    virtual int StartCopySwf(int listIndex);
    // Starts the picture loader on PictureJob; tests replace it with a fake.
    virtual bool StartPictureLoader();
    virtual bool PictureLoaderRunning() const;
    virtual void JoinPictureLoader();
    // Asks a running load to end (PictureJob.Cancel) and waits for it at most
    // `limitMs`, joining it once it has ended. True when no load runs any more.
    bool StopPictureLoader(int limitMs);
    // Arms CurrentTransition with its duration and starts its runner.
    virtual bool StartTransitionRunner(int durationSeconds);
    virtual void JoinTransitionRunner();
    virtual bool TransitionRunnerRunning() const;

    // The bodies of OnMMTimer and OnRepaint.
    void StepState();
    void ComposeFrame();
    void DrawFooter();
    void DrawSplash();
    void Draw(const CDisplayDib& dib);  // into the screen buffer at (0, 0)

    ShowHost* Host = nullptr;

    // Picture group.
    int NoMedia = 0;
    int CurPicture = -1;
    int PictureTop = 0;
    int PictureLeft = 0;
    int RemainingPictures = 0;
    std::vector<int> PicturePlayed;
    std::unique_ptr<SEFileInfo> PictureBgMember;
    std::vector<SEFileInfo> Pictures;
    BackgroundRecord PictureBg;
    int GifStarted = 0;
    int Animated = 0;
    int GifFrameCopied = 0;

    // Movie group.
    int MoviePlaying = 0;
    int CurMovie = -1;
    std::vector<int> MoviePlayed;
    int RemainingMovies = 0;
    int MovieOpened = 0;
    int MovieFinished = 0;
    std::unique_ptr<SEFileInfo> MovieBgMember;
    int MovieFrameCaptured = 0;
    int MovieHidden = 0;
    std::vector<SEFileInfo> Movies;
    BackgroundRecord MovieBg;

    // Flash group.
    int FlashPlaying = 0;
    int CurFlash = -1;
    std::vector<int> FlashPlayed;
    int RemainingFlash = 0;
    int FlashCreated = 0;
    std::vector<SEFileInfo> FlashItems;
    BackgroundRecord FlashBg;

    // Music tracks found in the archive (played by the music player, later).
    std::vector<SEFileInfo> MusicTracks;

    // Texts.
    int TextCount = 0;
    int CurText = -1;
    int RemainingTexts = 0;
    std::vector<int> TextPlayed;
    std::unique_ptr<CTxtEffect> TextEffect;
    uint32_t TextDeadline = 0;  // safety limit of the running text effect
    uint32_t GifStartTick = 0;  // when the animation was asked to start
    // Some item of the current cycle was shown; a cycle without one means that
    // nothing in the show can be shown.
    int itemShownThisCycle_ = 0;
    // How long the close waits for a load it asked to stop (kLoaderStopLimitMs).
    int loaderStopLimitMs_ = kLoaderStopLimitMs;

    int SinglePicture = 0;
    int SingleLoaded = 0;
    uint32_t Deadline = 0;
    int ShowState = ShowStart;

    ShowTimer Timer;
    std::thread RunnerThread;

    CDisplayDib LoadedPicture;
    CDisplayDib ShownFrame;
    CDisplayDib NextFrame;
    CDisplayDib PictureBgImage;
    CDisplayDib MovieBgImage;
    std::unique_ptr<CDisplayDib> ScreenBuffer;
    std::unique_ptr<CDisplayDib> ComposeBuffer;
    std::unique_ptr<CDisplayDib> MovieBuffer;
    std::unique_ptr<CDisplayDib> FlashBuffer;

    std::unique_ptr<TextFont> FooterFont;
    CAnimatedPicture AnimatedPicture;
    PictureLoadJob PictureJob;
};

}  // namespace glowmere
