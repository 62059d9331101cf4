// CDrawWnd's Flash items: the copy of an SWF member to a temporary file, the
// control made and loaded for it, the transition to the item's background, its
// play watched by the end test, and the capture of its last picture for the next
// transition.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "runtime/base/draw_lock.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/transitions/transition_factory.h"
#include "runtime/transitions/transition_state.h"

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

int CDrawWnd::StartCopySwf(int listIndex) {
    DeleteFlashTempFile();
    if (FlashCopyJob.Registered() || ShowState == ShowClosing)
        return ShowStart;
    const std::vector<SEFileInfo>& items = flashGroup_.Items();
    if (listIndex < 0 || listIndex >= static_cast<int>(items.size()))
        return ShowStart;
    const SEFileInfo& item = items[static_cast<size_t>(listIndex)];
    MemberCopyRequest request;
    request.Source = {ownPath_, item, Archive->MemberInBounds(item)};
    // Flash items have a colour or a gradient behind them, never an image.
    request.Target = FlashBuffer;
    request.Group = flashGroup_.Background();
    request.ScreenWidth = TheShow.ScreenRect.Width();
    request.ScreenHeight = TheShow.ScreenRect.Height();
    return StartFlashCopier(std::move(request)) ? ShowFlashPrepare : ShowStart;
}

bool CDrawWnd::StartFlashCopier(MemberCopyRequest request) {
    return FlashCopyJob.Start(std::move(request));
}

void CDrawWnd::DeleteFlashTempFile() {
    if (FlashTempPath.empty())
        return;
    ::unlink(FlashTempPath.c_str());
    FlashTempPath.clear();
}

void CDrawWnd::OnStateFlashPrepare() {
    if (!FlashCopyJob.Finished())
        return;
    FlashTempPath = FlashCopyJob.OutPath();
    if (!FlashCopyJob.Collect()) {
        GiveUpFlash();
        return;
    }
    const BackgroundRecord& bg = flashGroup_.Background();
    if (!bg.Gradient)
        FillDib(*FlashBuffer, TheShow.ScreenRect.Width(), TheShow.ScreenRect.Height(),
                bg.StartColor);
    if (!CreateFlash()) {
        GiveUpFlash();
        return;
    }
    flashGroup_.NoteSuccess(CurFlash());
    NoteItemShown();
    ShowState = ShowFlashTransition;
    FirstItem();
}

void CDrawWnd::GiveUpFlash() {
    DeleteFlashTempFile();
    flashGroup_.NoteFailure(CurFlash());
    // Without a player that can load them, the items would be copied and given up
    // again in every cycle.
    if (flashGroup_.AllFailed())
        flashGroup_.Clear();
    ShowState = AfterDrop();
}

std::unique_ptr<CShockwaveFlash> CDrawWnd::MakeFlash() {
    return CShockwaveFlash::CreateObject();
}

int CDrawWnd::CreateFlash() {
    if (!Flash)
        Flash = MakeFlash();
    if (!Flash)
        return 0;
    const bool preview = runMode_ == RunPreview;
    const Rect rect = TheShow.ScreenRect;
    if (!Flash->Create(nullptr, "", preview ? kFlashPreviewStyle : kFlashWindowStyle, rect, host_,
                       kFlashControlId)) {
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
    const bool alone =
        pictureGroup_.Empty() && movieGroup_.Empty() && flashGroup_.Count() == 1 && TextCount == 0;
    Flash->SetLoop(alone);
    FlashLoop = alone ? 1 : 0;
    Flash->SetBackgroundColor(static_cast<int32_t>(flashGroup_.Background().StartColor));
    if (!preview)
        ScaleFlash();
    FlashCreated = 1;
    return 1;
}

void CDrawWnd::ScaleFlash() {
    switch (Settings->FlashScale) {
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

void CDrawWnd::CaptureFlashFrame() {
    std::lock_guard<DrawLockType> lock(DrawLock());
    CopyDib(NextFrame, *FlashBuffer);  // both screen-sized: copied in place
}

void CDrawWnd::OnStateFlashTransition() {
    if (!FlashCreated) {
        ShowState = ShowStart;
        return;
    }
    // The target is the item's background; the control stays hidden until the end.
    if (TheTransition.CurrentTransition.load() == nullptr && !TransitionRunnerRunning())
        CaptureFlashFrame();
    if (!StepTransition(TransitionFlash, Settings->FlashTransitionTime))
        return;
    TextEffect.reset();
    ShowState = ShowFlashPlay;
}

void CDrawWnd::OnStateFlashPlay() {
    if (!FlashCreated || !Flash) {
        ShowState = ShowStart;
        return;
    }
    if (!FlashPlaying) {
        StartFlashPlay();
        DeleteCurrentTransition();
        return;
    }
    const bool playing = Flash->GetPlaying();
    const int frame = Flash->GetCurrentFrame();
    const int total = Flash->GetTotalFrames();
    if (!flashWatch_.Ends(playing, frame, total, FlashLoop != 0, NowSeconds(),
                          Settings->FlashLastFrameTime)) {
        return;
    }
    EndFlash();
}

void CDrawWnd::StartFlashPlay() {
    // The show's window keeps the keyboard and the pointer throughout: the control
    // has no window of its own that could take them.
    ShowFlash();
}

void CDrawWnd::ShowFlash() {
    FlashPlaying = 1;
    Flash->ShowWindow();
    flashPicture_.Destroy();  // the first frame shows the control anew
    if (runMode_ != RunPreview)
        Flash->SetWindowMode("Opaque");
    Flash->Play();
    flashWatch_.Start(Flash->GetCurrentFrame(), NowSeconds());
}

void CDrawWnd::PaintFlashWindow(DrawContext& dc) {
    if (!Flash || !FlashPlaying || !Flash->IsWindowVisible())
        return;
    if (Flash->CapturePicture(flashCapture_) && !SamePicture(flashCapture_, flashPicture_)) {
        std::swap(flashPicture_, flashCapture_);
        host_->Invalidate(FlashRect);
    }
    flashPicture_.Draw(dc, FlashRect.left, FlashRect.top);
}

void CDrawWnd::CaptureFlashPicture() {
    CDisplayDib picture;
    if (Flash->CapturePicture(picture)) {
        DrawContext dc(*FlashBuffer);
        picture.DrawPart(dc, Point{FlashRect.left, FlashRect.top},
                         Rect{0, 0, FlashRect.Width(), FlashRect.Height()});
    }
    std::lock_guard<DrawLockType> lock(DrawLock());
    CopyDib(ShownFrame, *FlashBuffer);
    host_->InvalidateAll();
}

void CDrawWnd::HideFlash() {
    Flash->Stop();
    Flash->HideWindow();
    FlashPlaying = 0;
}

void CDrawWnd::StopFlash() {
    Flash->StopPlay();
    // The control object stays for the next item, which creates its window anew.
    Flash->DestroyWindow();
    FlashCreated = 0;
}

void CDrawWnd::EndFlash() {
    CaptureFlashPicture();
    HideFlash();
    StopFlash();
    DeleteFlashTempFile();
    MusicPlayer()->RequestResume();
    RandomizeColors();
    TextOrWait(ShowFlashPlay, CurFlash(), Settings->FlashDelay);
}

void CDrawWnd::CloseFlash(std::chrono::steady_clock::time_point until) {
    if (Flash) {
        Flash->DestroyWindow();
        Flash.reset();
    }
    FlashCreated = 0;
    FlashPlaying = 0;
    // A copy still running was told to stop; one that finished after the last tick
    // and was never taken over is deleted by the job.
    FlashCopyJob.Stop(until);
    DeleteFlashTempFile();
}

}  // namespace glowmere
