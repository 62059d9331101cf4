// ItemPlayer: one kind of the show's items (pictures, movies, Flash items) played
// on the show's stage. The scheduler chooses the next item and drives the player
// one step per tick through the item's three states; the player owns everything of
// its own kind: its item's state, its background image, its workers and its
// devices. It puts its items together in the show's NextFrame. The show makes its
// players with MakeItemPlayers (player_factory.h). PlayerStage: what a player may
// use of the show around it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "runtime/archive/media_background.h"
#include "runtime/archive/self_extractor.h"
#include "runtime/base/media_kind.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/geometry.h"
#include "runtime/show/media_group.h"
#include "runtime/show/music_player.h"
#include "runtime/show/show_host.h"
#include "platform/media/media_device.h"

namespace glowmere {

class CDrawWnd;

// A bitmap of `width` x `height` filled with `fill`; null when there is no memory for
// it.
std::unique_ptr<CDisplayDib> NewFilledDib(int width, int height, COLORREF fill);

// The show as its players see it: the inputs, the window, the music, the screen,
// the frames and the scheduler's steps a player takes part in. Everything here runs
// on the UI thread. A player reads none of the show's program-wide state
// (show_globals.h, transition_state.h) itself: what it needs of it is here.
class PlayerStage {
  public:
    explicit PlayerStage(CDrawWnd& show) : show_(show) {}

    // What the show was given.
    SaverSettings& Settings() const;
    SaverStrings& Strings() const;
    SelfExtractor& Archive() const;
    const std::string& OwnPath() const;
    int RunMode() const;
    // The media players' factory; none: no movies.
    MediaFactory* Media() const;
    ShowHost& Host() const;
    CMusicPlayer& Music() const;

    // The show is this one item and nothing else (its group holds one item, no other
    // group any, and there is no text): it plays on and on.
    bool OnlyItem(MediaKind kind) const;
    // The show's one picture, shown again and again.
    bool SinglePicture() const;

    // The group of `kind`; an empty one for a kind without a player. A kind's
    // background image may be packed among another kind's items.
    MediaGroup& GroupOf(MediaKind kind) const;

    // The screen as the show is laid out for it: (0, 0, width, height), every
    // screen size and rectangle a player draws to or places in.
    const Rect& ScreenRect() const;

    // The show's frames, both screen-sized: ShownFrame is what the screen shows,
    // NextFrame what the next transition goes to. A player puts its item together
    // in NextFrame: from the start of its preparation until the item's last
    // picture has been put into ShownFrame, nobody else writes it, and nobody reads
    // it but the item's own transition. So the kinds keep no screen-sized buffer of
    // their own.
    CDisplayDib& ShownFrame() const;
    CDisplayDib& NextFrame() const;
    // NextFrame, for a worker that paints the item's background into it while the
    // show waits for the item; a worker let go by the close keeps it alive.
    std::shared_ptr<CDisplayDib> SharedNextFrame() const;
    // Decodes the background image `member` into `into`, stretched to the screen;
    // false when there is no member, it lies outside the saver or it cannot be read.
    bool LoadBackgroundImage(const SEFileInfo* member,
                             const std::shared_ptr<CDisplayDib>& into) const;
    // ShownFrame into the screen buffer at (0, 0).
    void DrawShown() const;
    // Whoever writes ShownFrame outside a transition calls this.
    void ShownFrameChanged() const;
    // The screen buffer can be drawn into.
    bool ScreenReady() const;
    // A frame of the player's own, between the show's frames: `draw` paints it into
    // the screen buffer under the draw lock, then `where` (with a footer over it
    // drawn again) is copied to the window.
    void PresentLive(const Rect& where, const std::function<void(DrawContext&)>& draw) const;

    // The scheduler.
    int State() const;
    void SetState(int state) const;
    // The state to go to after an item failed and its kind may have dropped items.
    int AfterDrop() const;
    // `item` is skipped for `reason`: whoever runs the show hears of it once.
    void ReportSkipped(const SEFileInfo& item, const std::string& reason) const;
    // The next item (its state).
    int ChooseNextItem() const;
    // The first item comes: the pointer's start and the show's first item's time.
    void FirstItem() const;
    // An item of the cycle comes on screen.
    void NoteItemShown() const;
    // The show's one picture failed: a cycle of the background stands in for it.
    void StartBackgroundCycle() const;
    int PictureDelaySeconds() const;
    // No transition effect is made and none runs: a transition state's first tick.
    bool TransitionIdle() const;
    // One step of a transition state; true when it has ended.
    bool StepTransition(int kind, int transitionTime) const;
    // The text that follows the item `itemIndex`, or the wait of `delaySeconds`.
    void TextOrWait(int kindState, int itemIndex, int delaySeconds) const;
    void RandomizeColors() const;
    // The text effect on screen ends without being drawn into the frame.
    void EndText() const;

  private:
    CDrawWnd& show_;
};

class ItemPlayer {
  public:
    // The three states of an item: its preparation (a copy or a load), the
    // transition that brings it in, and its play.
    struct States {
        int prepare;
        int transition;
        int play;
    };

    explicit ItemPlayer(PlayerStage stage) : stage_(stage) {}
    virtual ~ItemPlayer() = default;
    ItemPlayer(const ItemPlayer&) = delete;
    ItemPlayer& operator=(const ItemPlayer&) = delete;

    virtual MediaKind Kind() const = 0;
    virtual States StateSet() const = 0;
    // The kind's items, which the scheduler draws from, with their background.
    MediaGroup& Group() { return group_; }
    const MediaGroup& Group() const { return group_; }

    // The kind's settings. The group's order is shuffled; the kind is switched off
    // (its items are left out); how long a text that followed its item stays.
    virtual bool Shuffle() const = 0;
    virtual bool SwitchedOff() const { return false; }
    virtual int DelaySeconds() const = 0;
    // Its background as the saver stores it for the kind, with which of its values
    // are drawn at random for each item.
    MediaBackground Background() const;

    // As the show starts, every player in turn: the member of the kind's background
    // image is taken out of the lists (it is not shown as an item); once every group
    // has its background, the image is loaded. A kind without an image does nothing.
    virtual void TakeBackgroundMember() {}
    virtual void LoadBackgroundImage() {}

    // False while the player is still busy with an earlier item: the choice waits
    // for a later tick, and nothing is taken from the group.
    virtual bool ReadyForNext() const { return true; }
    // Starts item `listIndex` of the group (its copy or its load): the state the show
    // goes to; ShowStart (or the state after a drop) when it cannot start.
    virtual int Prepare(int listIndex) = 0;
    // One tick of each of the item's states.
    virtual void StepPrepare() = 0;
    virtual void StepTransition() = 0;
    virtual void StepPlay() = 0;

    // The frame of the play state: true when it is the waiting one (ShownFrame with
    // the live picture under the text), false when the player drew it.
    virtual bool ComposePlay(DrawContext& dc) = 0;
    // What plays live over ShownFrame: drawn into the screen buffer, or only its
    // part in `area` when that is put back.
    virtual void DrawLive(DrawContext&) {}
    virtual void RestoreLive(DrawContext&, const Rect& /*area*/) {}
    // The host posted a frame of the player's own (a movie's new frame).
    virtual void OnOwnFrame() {}
    // The background show takes the place of the last item: nothing of it goes on.
    virtual void BackgroundShown() {}

    // The close, in three steps over every player: the workers told to stop (no
    // waiting), what needs no waiting closed, then the workers waited for until
    // `until`; a worker that has not ended by then is let go with what it holds.
    // Release follows, from the close or from the show's destruction
    // (`destroying`): what the workers that ended held is the player's again.
    virtual void RequestStop() {}
    virtual void CloseDevices() {}
    virtual void WaitWorkers(std::chrono::steady_clock::time_point /*until*/) {}
    virtual void Release(bool /*destroying*/) {}

  protected:
    const PlayerStage stage_;
    MediaGroup group_;
};

}  // namespace glowmere
