// PicturePlayer: the show's pictures, from the loader's request to the animation's
// last frame.
#include "runtime/show/picture_player.h"

#include <chrono>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "runtime/base/draw_lock.h"
#include "runtime/base/path_names.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/pictures/picture_loader.h"
#include "runtime/show/show_state.h"
#include "runtime/transitions/transition_factory.h"

namespace glowmere {

namespace {

// An animation whose thread has not started by then is shown as its still frame.
constexpr uint32_t kAnimationStartLimitMs = 2000;

}  // namespace

PicturePlayer::PicturePlayer(PlayerStage stage)
    : ItemPlayer(stage),
      LoadedPicture(std::make_shared<CDisplayDib>()),
      AnimatedPicture(std::make_shared<CAnimatedPicture>()),
      pictureJob_(std::make_shared<PictureLoadJob>()),
      PictureBgImage(std::make_shared<CDisplayDib>()) {
    // Frames reach the screen through the repaint, which invalidates the paint
    // rectangle itself; nothing to do from the animation thread.
    AnimatedPicture->SetInvalidateCallback([](const Rect&) {});
}

ItemPlayer::States PicturePlayer::StateSet() const {
    return {ShowPictureLoad, ShowPictureTransition, ShowAnimatedPicture};
}

bool PicturePlayer::Shuffle() const {
    return stage_.Settings().PictureShuffle != 0;
}

int PicturePlayer::DelaySeconds() const {
    return stage_.PictureDelaySeconds();
}

void PicturePlayer::TakeBackgroundMember() {
    SaverSettings& s = stage_.Settings();
    const SaverStrings& str = stage_.Strings();
    std::vector<SEFileInfo>& pictures = Group().Items();
    // The picture background image is packed as the first picture; it is not shown
    // as a picture of its own.
    if (str[PictureBgImagePath].empty()) {
        s.PictureBgUseImage = 0;
    } else if (!pictures.empty() &&
               FileNamePart(str[PictureBgImagePath]) == pictures.front().Name) {
        PictureBgMember = std::make_unique<SEFileInfo>(pictures.front());
        pictures.erase(pictures.begin());
    }
}

void PicturePlayer::LoadBackgroundImage() {
    SaverSettings& s = stage_.Settings();
    if (s.PictureBgUseImage && !stage_.LoadBackgroundImage(PictureBgMember.get(), PictureBgImage))
        s.PictureBgUseImage = 0;
}

bool PicturePlayer::ReadyForNext() const {
    return !LoaderRunning();
}

int PicturePlayer::Prepare(int listIndex) {
    const MediaGroup& group = Group();
    SelfExtractor& archive = stage_.Archive();
    const SEFileInfo* item = listIndex >= 0 && listIndex < group.Count()
                                 ? &group.Items()[static_cast<size_t>(listIndex)]
                                 : nullptr;
    const SEFileInfo* member = item ? archive.GetFileInfo(item->Index) : nullptr;
    FillDib(stage_.NextFrame(), stage_.ScreenRect().Width(), stage_.ScreenRect().Height(),
            group.Background().StartColor);
    if (!member || !archive.MemberInBounds(*member)) {
        // A member outside the archive is never read: it fails like a damaged picture.
        pictureJob_->Prepare(PictureLoadRequest{});
        pictureJob_->Finished = 1;
        return ShowPictureLoad;
    }
    pictureJob_->Prepare(MakeLoadRequest(*member, LoadedPicture));
    const bool started =
        hooks_.StartLoader ? hooks_.StartLoader(pictureJob_) : StartRealLoader(pictureJob_);
    return started ? ShowPictureLoad : ShowStart;
}

void PicturePlayer::StepPrepare() {
    stage_.FirstItem();
    if (!pictureJob_->Finished)
        return;
    JoinLoader();
    bool composed = false;
    if (pictureJob_->Succeeded) {
        const PictureLoadResult& result = pictureJob_->Result;
        if (stage_.SinglePicture())
            SingleLoaded = 1;
        Animated = result.IsAnimated;
        PictureTop = result.Top;
        PictureLeft = result.Left;
        try {
            std::lock_guard<DrawLockType> lock(DrawLock());
            ComposePicture(stage_.NextFrame(), *LoadedPicture, AnimatedPicture.get(), Animated != 0,
                           PictureLeft, PictureTop);
            composed = true;
        } catch (const std::bad_alloc&) {
            // No memory to put it on its background: the picture is skipped.
        }
    }
    // The next picture is decoded afresh, so only the show's one picture, which is
    // loaded once and placed again, keeps its bitmap.
    if (!SingleLoaded)
        LoadedPicture->Destroy();
    if (composed) {
        stage_.NoteItemShown();
        stage_.SetState(ShowPictureTransition);
    } else if (stage_.SinglePicture()) {
        // The show's one picture cannot be shown; its cycle holds nothing else. It is
        // tried again after a cycle of the background.
        stage_.StartBackgroundCycle();
        stage_.SetState(ShowBackground);
    } else {
        // Skipped: it counts as shown in this cycle and is not read again before the
        // next one.
        stage_.SetState(stage_.ChooseNextItem());
    }
}

void PicturePlayer::StepTransition() {
    if (!stage_.StepTransition(TransitionPicture, stage_.Settings().PictureTransitionTime))
        return;
    stage_.RandomizeColors();
    if (Animated) {
        // A new animation: neither its start nor its last frame has happened yet.
        GifStarted = 0;
        GifFrameCopied = 0;
        stage_.SetState(ShowAnimatedPicture);
    } else {
        stage_.TextOrWait(ShowPictureTransition, Group().Current(), stage_.PictureDelaySeconds());
    }
}

void PicturePlayer::StepPlay() {
    bool noThread = false;
    CAnimatedPicture& control = *AnimatedPicture;
    if (!GifStarted) {
        control.Rewind();
        control.Draw();
        noThread = control.AnimationFailed();  // the composed first frame stays
        GifStarted = 1;
        gifStartTick_ = TickCount();
    }
    const bool animating = control.GetIsAnimating();
    const bool stalled =
        noThread || (!animating && !control.Played &&
                     DeadlineReached(TickCount(), gifStartTick_ + kAnimationStartLimitMs));
    if ((animating && control.Played && GifFrameCopied) || stalled) {
        // A thread that never started leaves the composed first frame on screen.
        if (stage_.SinglePicture() || stalled) {
            control.Stop();
            control.Rewind();
        }
        stage_.TextOrWait(ShowPictureTransition, Group().Current(), stage_.PictureDelaySeconds());
    }
    stage_.Host().Invalidate(control.PaintRect);
}

bool PicturePlayer::ComposePlay(DrawContext& dc) {
    stage_.DrawShown();
    if (!Animated || !AnimatedPicture->GetIsGif())
        return false;
    CAnimatedPicture& control = *AnimatedPicture;
    ShowHost& host = stage_.Host();
    if (!control.Played) {
        if (control.CurrentFrame > 0) {
            control.PaintFrame(dc);
            GifFrameCopied = 0;
            host.Invalidate(control.PaintRect);
        }
    } else if (!GifFrameCopied) {
        // NextFrame still holds the picture as it came in: its background and the
        // first frame.
        CDisplayDib& composed = stage_.NextFrame();
        DrawContext composeDc(composed);
        control.PaintFrame(composeDc);
        CopyDib(stage_.ShownFrame(), composed);  // both screen-sized: no memory
        stage_.DrawShown();
        GifFrameCopied = 1;
        control.Rewind();
        host.Invalidate(control.PaintRect);
    }
    return false;
}

PictureLoadRequest PicturePlayer::MakeLoadRequest(const SEFileInfo& member,
                                                  std::shared_ptr<CDisplayDib> target) const {
    const SaverSettings& s = stage_.Settings();
    PictureLoadRequest request;
    request.Member = member;
    request.JobSettings = s;
    request.Depth = GetScreenColorDepth();
    request.SaverPath = stage_.OwnPath();
    request.Target = std::move(target);
    request.TargetDC = stage_.SharedNextFrame();
    request.BgImage = PictureBgImage;
    request.IsAnimated = Animated;
    request.Single = stage_.SinglePicture() ? 1 : 0;
    request.SingleDone = SingleLoaded;
    request.UseBgImage = s.PictureBgUseImage;
    request.Group = Group().Background();
    request.Control = AnimatedPicture;
    request.ScreenWidth = stage_.ScreenRect().Width();
    request.ScreenHeight = stage_.ScreenRect().Height();
    request.Preview = stage_.RunMode() == RunPreview;
    return request;
}

bool PicturePlayer::StartRealLoader(const std::shared_ptr<PictureLoadJob>& job) {
    JoinRealLoader(*job);
    try {
        // The thread holds the job, and through it everything the load writes.
        job->Thread = std::thread([job] { ImageLoaderThread(*job); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool PicturePlayer::RealLoaderRunning(const PictureLoadJob& job) {
    return job.Thread.joinable() && !job.Finished;
}

void PicturePlayer::JoinRealLoader(PictureLoadJob& job) {
    if (job.Thread.joinable())
        job.Thread.join();
}

bool PicturePlayer::LoaderRunning() const {
    return hooks_.LoaderRunning ? hooks_.LoaderRunning(*pictureJob_)
                                : RealLoaderRunning(*pictureJob_);
}

void PicturePlayer::JoinLoader() {
    if (hooks_.JoinLoader) {
        hooks_.JoinLoader(*pictureJob_);
    } else {
        JoinRealLoader(*pictureJob_);
    }
}

bool PicturePlayer::StopLoader(std::chrono::steady_clock::time_point until) {
    pictureJob_->Cancel = 1;
    while (LoaderRunning()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    JoinLoader();
    return true;
}

void PicturePlayer::WaitWorkers(std::chrono::steady_clock::time_point until) {
    loaderEnded_ = StopLoader(until);
}

void PicturePlayer::Release(bool destroying) {
    if (loaderEnded_) {
        if (destroying) {
            AnimatedPicture->Unload();
        } else {
            AnimatedPicture->Stop();
        }
    } else if (destroying && pictureJob_->Thread.joinable()) {
        pictureJob_->Thread.detach();
    }
}

}  // namespace glowmere
