// CDrawWnd: the window a show runs in, as plain logic. It owns the players (one per
// kind of item, each with its media group, its buffers, its workers and its
// devices), the screen's bitmaps, the scheduler's state, the text effect, the
// timer, the transition runner and the music; a Qt adapter forwards the window's
// events to it and implements ShowHost. The full-screen CSaverWnd derives from it.
//
// Files: draw_wnd.cpp (creation, buffers, frames, close), show_scheduler.cpp (the
// scheduler's states and choices), player_stage.cpp (what the players may use), and
// one player per kind of item (item_player.h), made by player_factory.cpp; the
// music plays on a thread of its own (music_player.cpp).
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
#include "runtime/show/item_player.h"
#include "runtime/show/media_group.h"
#include "runtime/show/music_player.h"
#include "runtime/show/show_globals.h"
#include "runtime/show/show_host.h"
#include "runtime/show/show_inputs.h"
#include "runtime/show/show_state.h"
#include "runtime/show/show_timer.h"
#include "runtime/show/skipped_items.h"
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
    // size. Returns 0, or -1 when there is nothing to show (after the message box) or
    // the show cannot run (then StartFailure says why).
    int OnCreate(ShowHost* host, int width, int height);
    // Why the last OnCreate failed for want of what the show needs to run (memory
    // for its buffers, a thread for its timer); empty when it did not, or failed only
    // because there was nothing to show.
    const std::string& StartFailure() const { return startFailure_; }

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

    // The show's player of type `Player`, null when it has none: where tests reach
    // a player's workers and state (and, before OnCreate, set its hooks).
    template <class Player>
    Player* FindPlayer() const {
        for (const std::unique_ptr<ItemPlayer>& player : players_) {
            if (auto* found = dynamic_cast<Player*>(player.get()))
                return found;
        }
        return nullptr;
    }

  protected:
    // Start of the show: lists, background members, music, close flags. 0, or -1 when
    // there is nothing to show.
    int StartShow();
    // Its steps, in their order. Each player takes the member of its background
    // image out of the lists, in the players' order.
    void TakeBackgroundMembers();
    void StartMusic();
    // The lists as the switches leave them, each at the start of its first cycle.
    // False when there is nothing at all to show (after the message box).
    bool StartCycles();
    // The groups' backgrounds from the settings, the players' images loaded, their
    // random values drawn.
    void SetBackgrounds();
    // The cursor and the input that ends the show.
    void SetExitConditions();
    // The show's three frames and the first picture on screen; false when one of
    // them cannot be made.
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

    // The scheduler's own states; an item's states are its player's.
    void OnStateStart();
    void OnStateWait();
    void OnStateText();
    void OnStateBackground();
    // The transition that brings the background in, as a picture's comes.
    void OnStateBackgroundTransition();

    // Where tests take the place of the show's own workers (the players have hooks
    // of their own). Starts MusicThread into MusicThreadHandle; tests step the
    // player themselves.
    virtual bool StartMusicThread();
    // Stops the music thread, waiting for it until `until`.
    void StopMusic(std::chrono::steady_clock::time_point until);
    // The close's and the destruction's part: the timer and every worker told to
    // stop, what needs no waiting closed, then the workers waited for until `until`.
    void StopWorkers(std::chrono::steady_clock::time_point until);
    // Arms CurrentTransition with its duration and starts its runner.
    virtual bool StartTransitionRunner(int durationSeconds);
    virtual void JoinTransitionRunner();
    virtual bool TransitionRunnerRunning() const;

    // The bodies of OnMMTimer and OnRepaint.
    void StepState();
    void StepPlayer(ItemPlayer& player);
    void ComposeFrame();
    // The frame of a wait (or a play that shows as one): ShownFrame with what plays
    // live over it, under the text. True when the buffer holds ShownFrame (with the
    // live picture) under the footer.
    bool ComposeWaitFrame(DrawContext& dc);
    // What the players show live over ShownFrame.
    void DrawLive(DrawContext& dc);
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
    // A footer that lies over `area`, drawn again after a live frame went there.
    void RedrawFooterOver(DrawContext& dc, const Rect& area);
    void DrawSplash();
    void Draw(const CDisplayDib& dib);  // into the screen buffer at (0, 0)

    // Everything below belongs to the UI thread unless it says otherwise.
    ShowHost* host_ = nullptr;
    const int runMode_;
    const std::string ownPath_;
    MessageBoxService* const boxes_;
    const SaverValueReader saverValues_;
    MediaFactory* const media_;

    // The show has no items: it shows the background, texts and footer.
    int NoMedia = 0;

    // Texts.
    int TextCount = 0;
    int CurText = -1;
    int RemainingTexts = 0;
    std::vector<int> TextPlayed;
    std::unique_ptr<CTxtEffect> TextEffect;
    uint32_t textDeadline_ = 0;  // safety limit of the running text effect
    // Some item of the current cycle was shown; a cycle without one is followed by
    // one of the background show.
    int itemShownThisCycle_ = 0;
    // The background show stands in for a cycle in which nothing could be shown.
    int backgroundCycle_ = 0;
    // The background came in with a transition and no item has come since.
    int backgroundOnScreen_ = 0;
    // The close's limit (kCloseLimitMs; tests take less).
    int closeLimitMs_ = kCloseLimitMs;

    // The show's one picture, shown again and again.
    int SinglePicture = 0;
    uint32_t Deadline = 0;
    int ShowState = ShowStart;

    ShowTimer timer_;
    std::string startFailure_;
    // The items skipped, told once each; shared with the music thread.
    const std::shared_ptr<SkippedItems> skipped_;
    // Shared with its thread, which may outlive the show when it is stuck in a device.
    std::shared_ptr<CMusicPlayer> musicPlayer_;
    std::thread MusicThreadHandle;
    std::thread RunnerThreadHandle;

    // The frames, all screen-sized: the show's only full-screen bitmaps. The
    // transition runner reads ShownFrame and NextFrame under DrawLock(). NextFrame
    // is where the players put the next item together (a worker that paints the
    // item's background shares it, as nothing reads it while the item is prepared),
    // so no kind keeps a buffer of its own.
    CDisplayDib ShownFrame;
    const std::shared_ptr<CDisplayDib> NextFrame;
    std::unique_ptr<CDisplayDib> ScreenBuffer;

    std::unique_ptr<TextFont> FooterFont;
    // The footer as last drawn, and whether the screen buffer holds ShownFrame (with
    // the live movie) everywhere else since the last frame of `composedState_`.
    std::string footerText_;
    Rect footerBox_;
    bool screenHoldsShown_ = false;
    int composedState_ = ShowClosing;

  private:
    friend class PlayerStage;

    // What the players may use of the show.
    const PlayerStage stage_;
    // The players, one per kind of item (MakeItemPlayers), each with its group of
    // items. Their order is the show's: the weighted choice splits its draw in it
    // (pictures first) and the random backgrounds are drawn in it.
    std::vector<std::unique_ptr<ItemPlayer>> players_;

    // The player of `kind`, and the one whose states hold `state`; null when none.
    ItemPlayer* PlayerOf(MediaKind kind) const;
    ItemPlayer* PlayerIn(int state) const;
    // The group of `kind`; an empty one for a kind without a player.
    MediaGroup& GroupOf(MediaKind kind);
    const MediaGroup& GroupOf(MediaKind kind) const;
    // Not one group holds an item.
    bool NoItems() const;
    // The group of `kind` holds one item and every other group none.
    bool OneItemOfKind(MediaKind kind) const;
};

}  // namespace glowmere
