// PlayerStage: the show's side of what its players use, kept to the few members
// and steps they share with the scheduler.
#include <mutex>
#include <new>

#include "runtime/base/draw_lock.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/pictures/picture_loader.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/transitions/transition_state.h"

namespace glowmere {

SaverSettings& PlayerStage::Settings() const {
    return *show_.Settings;
}

// Looks up the background stored for this player's own Kind() in the show's settings and strings,
// so each kind of player gets its own background.
MediaBackground ItemPlayer::Background() const {
    return StoredBackground(Kind(), stage_.Settings(), stage_.Strings());
}

SaverStrings& PlayerStage::Strings() const {
    return *show_.Strings;
}

SelfExtractor& PlayerStage::Archive() const {
    return *show_.Archive;
}

const std::string& PlayerStage::OwnPath() const {
    return show_.ownPath_;
}

int PlayerStage::RunMode() const {
    return show_.runMode_;
}

MediaFactory* PlayerStage::Media() const {
    return show_.media_;
}

ShowHost& PlayerStage::Host() const {
    return *show_.host_;
}

CMusicPlayer& PlayerStage::Music() const {
    return *show_.musicPlayer_;
}

// True only when the show has no texts at all and `kind` has exactly one item.
bool PlayerStage::OnlyItem(MediaKind kind) const {
    return show_.TextCount == 0 && show_.OneItemOfKind(kind);
}

bool PlayerStage::SinglePicture() const {
    return show_.SinglePicture != 0;
}

MediaGroup& PlayerStage::GroupOf(MediaKind kind) const {
    return show_.GroupOf(kind);
}

// Read from the process-wide TheShow rather than from show_: it is (0, 0, width, height) of the
// one show window.
const Rect& PlayerStage::ScreenRect() const {
    return TheShow.ScreenRect;
}

CDisplayDib& PlayerStage::ShownFrame() const {
    return show_.ShownFrame;
}

CDisplayDib& PlayerStage::NextFrame() const {
    return *show_.NextFrame;
}

// Hands out shared ownership, so a holder such as a picture load job keeps the frame alive even
// after the show lets go of it.
std::shared_ptr<CDisplayDib> PlayerStage::SharedNextFrame() const {
    return show_.NextFrame;
}

bool PlayerStage::LoadBackgroundImage(const SEFileInfo* member,
                                      const std::shared_ptr<CDisplayDib>& into) const {
    // A null member or one outside the archive's bounds fails here, before anything is decoded.
    if (!member || !Archive().MemberInBounds(*member))
        return false;
    // A background image is stretched over the screen: of the request it needs only
    // the member, the saver and the screen's size.
    PictureLoadRequest request;
    request.Member = *member;
    request.SaverPath = OwnPath();
    request.Target = into;
    request.ScreenWidth = ScreenRect().Width();
    request.ScreenHeight = ScreenRect().Height();
    // The job is local, so the decode runs synchronously on the calling thread.
    // LoadBackgroundImage's 0 means success.
    PictureLoadJob job;
    job.Prepare(std::move(request));
    return glowmere::LoadBackgroundImage(job) == 0;
}

std::unique_ptr<CDisplayDib> NewFilledDib(int width, int height, COLORREF fill) {
    // Uses nothrow new: an allocation failure and a failed Create both give null rather than an
    // exception. The caller owns the result.
    std::unique_ptr<CDisplayDib> dib(new (std::nothrow) CDisplayDib);
    if (!dib || !dib->Create(width, height))
        return nullptr;
    FillDib(*dib, width, height, fill);
    return dib;
}

void PlayerStage::DrawShown() const {
    show_.Draw(show_.ShownFrame);
}

void PlayerStage::ShownFrameChanged() const {
    show_.ShownFrameChanged();
}

// False both when no screen buffer exists and when it exists but is still empty.
bool PlayerStage::ScreenReady() const {
    return show_.ScreenBuffer && !show_.ScreenBuffer->IsEmpty();
}

void PlayerStage::PresentLive(const Rect& where,
                              const std::function<void(DrawContext&)>& draw) const {
    // Present expects the draw lock to be held. Holding it for the whole sequence also keeps the
    // timer's frame composition out of the buffer meanwhile.
    std::lock_guard<DrawLockType> lock(DrawLock());
    DrawContext dc(*show_.ScreenBuffer);
    draw(dc);
    show_.host_->Invalidate(where);
    // The footer is redrawn after `draw`, so it stays on top of whatever was just painted in
    // `where`.
    show_.RedrawFooterOver(dc, where);
    show_.host_->Present(*show_.ScreenBuffer);
}

int PlayerStage::State() const {
    return show_.ShowState;
}

void PlayerStage::SetState(int state) const {
    show_.ShowState = state;
}

int PlayerStage::AfterDrop() const {
    return show_.AfterDrop();
}

void PlayerStage::ReportSkipped(const SEFileInfo& item, const std::string& reason) const {
    show_.skipped_->Report(item, reason);
}

int PlayerStage::ChooseNextItem() const {
    return show_.ChooseNextItem();
}

void PlayerStage::FirstItem() const {
    show_.FirstItem();
}

void PlayerStage::NoteItemShown() const {
    show_.NoteItemShown();
}

void PlayerStage::StartBackgroundCycle() const {
    show_.StartBackgroundCycle();
}

int PlayerStage::PictureDelaySeconds() const {
    return show_.PictureDelaySeconds();
}

// Idle only when no transition is current and the transition runner has also stopped. Either one
// alone is not enough.
bool PlayerStage::TransitionIdle() const {
    return TheTransition.CurrentTransition.load() == nullptr && !show_.TransitionRunnerRunning();
}

bool PlayerStage::StepTransition(int kind, int transitionTime) const {
    return show_.StepTransition(kind, transitionTime);
}

void PlayerStage::TextOrWait(int kindState, int itemIndex, int delaySeconds) const {
    show_.TextOrWait(kindState, itemIndex, delaySeconds);
}

void PlayerStage::RandomizeColors() const {
    show_.RandomizeColors();
}

void PlayerStage::EndText() const {
    show_.TextEffect.reset();
}

}  // namespace glowmere
