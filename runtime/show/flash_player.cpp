// FlashPlayer: the show's Flash items, from the copy of their member to the capture
// of their last picture.
#include "runtime/show/flash_player.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "runtime/base/draw_lock.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/show_clock.h"
#include "runtime/base/string_table.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/show/show_state.h"
#include "runtime/transitions/transition_factory.h"

namespace glowmere {

namespace {

// The control's window: a popup with a border and a system menu over the
// full-screen show, the same as a child inside the preview.
constexpr uint32_t kFlashWindowStyle = 0x80880000u;
constexpr uint32_t kFlashPreviewStyle = 0xC0880000u;
constexpr int kFlashControlId = 101;

bool SamePicture(const CDisplayDib& a, const CDisplayDib& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    return a.IsEmpty() || std::memcmp(a.GetBits(), b.GetBits(), a.GetStride() * a.GetHeight()) == 0;
}

}  // namespace

FlashPlayer::FlashPlayer(PlayerStage stage) : ItemPlayer(stage) {}

ItemPlayer::States FlashPlayer::StateSet() const {
    return {ShowFlashPrepare, ShowFlashTransition, ShowFlashPlay};
}

bool FlashPlayer::Shuffle() const {
    return stage_.Settings().FlashShuffle != 0;
}

bool FlashPlayer::SwitchedOff() const {
    return stage_.Settings().FlashOff != 0;
}

int FlashPlayer::DelaySeconds() const {
    return stage_.Settings().FlashDelay;
}

int FlashPlayer::Prepare(int listIndex) {
    DeleteFlashTempFile();
    if (FlashCopyJob.Registered() || stage_.State() == ShowClosing)
        return ShowStart;
    const std::vector<SEFileInfo>& items = Group().Items();
    if (listIndex < 0 || listIndex >= static_cast<int>(items.size()))
        return ShowStart;
    const SEFileInfo& item = items[static_cast<size_t>(listIndex)];
    MemberCopyRequest request;
    request.Source = {stage_.OwnPath(), item, stage_.Archive().MemberInBounds(item)};
    // Flash items have a colour or a gradient behind them, never an image.
    request.Target = stage_.SharedNextFrame();
    request.Group = Group().Background();
    request.ScreenWidth = stage_.ScreenRect().Width();
    request.ScreenHeight = stage_.ScreenRect().Height();
    const bool started = hooks_.StartCopier ? hooks_.StartCopier(std::move(request))
                                            : StartRealCopier(std::move(request));
    return started ? ShowFlashPrepare : ShowStart;
}

bool FlashPlayer::StartRealCopier(MemberCopyRequest request) {
    return FlashCopyJob.Start(std::move(request));
}

void FlashPlayer::DeleteFlashTempFile() {
    if (FlashTempPath.empty())
        return;
    ::unlink(FlashTempPath.c_str());
    FlashTempPath.clear();
}

void FlashPlayer::StepPrepare() {
    if (!FlashCopyJob.Finished())
        return;
    FlashTempPath = FlashCopyJob.OutPath();
    if (!FlashCopyJob.Collect()) {
        GiveUpFlash(LoadRuntimeString(IdsSkippedNotCopied));
        return;
    }
    MediaGroup& group = Group();
    const BackgroundRecord& bg = group.Background();
    if (!bg.Gradient)
        FillDib(stage_.NextFrame(), stage_.ScreenRect().Width(), stage_.ScreenRect().Height(),
                bg.StartColor);
    if (!CreateFlash()) {
        GiveUpFlash(LoadRuntimeString(IdsSkippedCannotOpen));
        return;
    }
    group.NoteSuccess(group.Current());
    stage_.NoteItemShown();
    stage_.SetState(ShowFlashTransition);
    stage_.FirstItem();
}

void FlashPlayer::GiveUpFlash(const std::string& reason) {
    DeleteFlashTempFile();
    MediaGroup& group = Group();
    if (const SEFileInfo* item = group.CurrentItem())
        stage_.ReportSkipped(*item, reason);
    group.NoteFailure(group.Current());
    // Without a player that can load them, the items would be copied and given up
    // again in every cycle.
    if (group.AllFailed())
        group.Clear();
    stage_.SetState(stage_.AfterDrop());
}

std::unique_ptr<CShockwaveFlash> FlashPlayer::MakeRealFlash() {
    return CShockwaveFlash::CreateObject();
}

int FlashPlayer::CreateFlash() {
    if (!Flash)
        Flash = hooks_.MakeFlash ? hooks_.MakeFlash() : MakeRealFlash();
    if (!Flash)
        return 0;
    const bool preview = stage_.RunMode() == RunPreview;
    const Rect rect = stage_.ScreenRect();
    if (!Flash->Create(nullptr, "", preview ? kFlashPreviewStyle : kFlashWindowStyle, rect,
                       &stage_.Host(), kFlashControlId)) {
        return 0;
    }
    FlashRect = rect;
    Flash->SetMovie("file:///" + FlashTempPath);
    if (Flash->GetReadyState() == kFlashReadyFailed) {
        // Nothing is kept of an item that is given up.
        Flash->DestroyWindow();
        return 0;
    }
    Flash->Rewind();
    // A loaded animation plays at once; held on its first frame while it is hidden,
    // it is seen from its start and for its whole length once it is shown.
    Flash->Stop();
    const bool alone = stage_.OnlyItem(MediaKind::Flash);
    Flash->SetLoop(alone);
    FlashLoop = alone ? 1 : 0;
    Flash->SetBackgroundColor(static_cast<int32_t>(Group().Background().StartColor));
    if (!preview)
        ScaleFlash();
    FlashCreated = 1;
    return 1;
}

void FlashPlayer::ScaleFlash() {
    switch (stage_.Settings().FlashScale) {
        case 1:
            Flash->SetScaleMode(0);  // show all
            break;
        case 2:
            Flash->SetScaleMode(2);  // exact fit
            break;
        case 3:
            Flash->Zoom(50);
            break;
        default:
            break;  // the control's own scaling
    }
}

void FlashPlayer::StepTransition() {
    if (!FlashCreated) {
        stage_.SetState(ShowStart);
        return;
    }
    // The target is the item's background, in NextFrame since its preparation; the
    // control stays hidden until the end.
    if (!stage_.StepTransition(TransitionFlash, stage_.Settings().FlashTransitionTime))
        return;
    stage_.EndText();
    stage_.SetState(ShowFlashPlay);
}

void FlashPlayer::StepPlay() {
    if (!FlashCreated || !Flash) {
        stage_.SetState(ShowStart);
        return;
    }
    if (!FlashPlaying) {
        // The show's window keeps the keyboard and the pointer throughout: the
        // control has no window of its own that could take them.
        ShowFlash();
        DeleteCurrentTransition();
        return;
    }
    const bool playing = Flash->GetPlaying();
    const int frame = Flash->GetCurrentFrame();
    const int total = Flash->GetTotalFrames();
    if (!flashWatch_.Ends(playing, frame, total, FlashLoop != 0, NowSeconds(),
                          stage_.Settings().FlashLastFrameTime)) {
        return;
    }
    EndFlash();
}

void FlashPlayer::ShowFlash() {
    FlashPlaying = 1;
    Flash->ShowWindow();
    flashPicture_.Destroy();  // the first frame shows the control anew
    if (stage_.RunMode() != RunPreview)
        Flash->SetWindowMode("Opaque");
    Flash->Play();
    flashWatch_.Start(Flash->GetCurrentFrame(), NowSeconds());
}

bool FlashPlayer::ComposePlay(DrawContext& dc) {
    stage_.DrawShown();
    // The control's window lies over the show's: its picture goes into the frame.
    if (!Flash || !FlashPlaying || !Flash->IsWindowVisible())
        return false;
    if (Flash->CapturePicture(flashCapture_) && !SamePicture(flashCapture_, flashPicture_)) {
        std::swap(flashPicture_, flashCapture_);
        stage_.Host().Invalidate(FlashRect);
    }
    flashPicture_.Draw(dc, FlashRect.left, FlashRect.top);
    return false;
}

void FlashPlayer::CaptureFlashPicture() {
    const bool captured = Flash->CapturePicture(flashCapture_);
    std::lock_guard<DrawLockType> lock(DrawLock());
    // NextFrame still holds the item's background.
    if (captured) {
        DrawContext dc(stage_.NextFrame());
        flashCapture_.DrawPart(dc, Point{FlashRect.left, FlashRect.top},
                               Rect{0, 0, FlashRect.Width(), FlashRect.Height()});
    }
    CopyDib(stage_.ShownFrame(), stage_.NextFrame());
    stage_.Host().InvalidateAll();
}

void FlashPlayer::HideFlash() {
    Flash->Stop();
    Flash->HideWindow();
    FlashPlaying = 0;
    // The pictures of the play are of no further use.
    flashPicture_.Destroy();
    flashCapture_.Destroy();
}

void FlashPlayer::StopFlash() {
    Flash->StopPlay();
    // The control object stays for the next item, which creates its window anew.
    Flash->DestroyWindow();
    FlashCreated = 0;
}

void FlashPlayer::EndFlash() {
    CaptureFlashPicture();
    HideFlash();
    StopFlash();
    DeleteFlashTempFile();
    stage_.Music().RequestResume();
    stage_.RandomizeColors();
    stage_.TextOrWait(ShowFlashPlay, Group().Current(), stage_.Settings().FlashDelay);
}

void FlashPlayer::CloseDevices() {
    if (Flash) {
        Flash->DestroyWindow();
        Flash.reset();
    }
    FlashCreated = 0;
    FlashPlaying = 0;
    flashPicture_.Destroy();
    flashCapture_.Destroy();
}

void FlashPlayer::WaitWorkers(std::chrono::steady_clock::time_point until) {
    // A copy still running was told to stop; one that finished after the last tick
    // and was never taken over is deleted by the job.
    FlashCopyJob.Stop(until);
    DeleteFlashTempFile();
}

}  // namespace glowmere
