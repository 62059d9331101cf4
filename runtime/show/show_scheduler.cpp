// The show scheduler: one state handler per WM_MMTIMER tick, the media lists, the
// weighted choice of the next item and text, and the random backgrounds.
#include <algorithm>
#include <new>

#include "runtime/base/crt_random.h"
#include "runtime/base/draw_lock.h"
#include "runtime/base/media_kind.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/pictures/picture_loader.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/text/text_effect_factory.h"
#include "runtime/transitions/transition_factory.h"
#include "runtime/transitions/transition_owner.h"
#include "runtime/transitions/transition_state.h"

namespace glowmere {

namespace {

// A text effect that has not ended this long after its own duration is given up,
// so no effect can hold the show.
constexpr uint32_t kTextSafetyMarginMs = 5000;
// An animation whose thread has not started by then is shown as its still frame.
constexpr uint32_t kAnimationStartLimitMs = 2000;
// A cycle shown as the background waits at least this long (and at least the
// picture delay) before its items are tried again: as long as a text stays in a
// background show, so a show whose files all fail never spins.
constexpr int kBackgroundCycleDelaySeconds = 2;

COLORREF RandomColor() {
    const int b = CrtRand() % 255;
    const int g = CrtRand() % 255;
    const int r = CrtRand() % 255;
    return RGB(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

}  // namespace

void CDrawWnd::SetDeadline(int64_t ms) {
    // Waits are told apart from passed deadlines by the signed difference of two
    // counter values, so no wait can be longer than half the counter's range; a
    // longer one would wrap and end at once.
    constexpr int64_t kLongestWaitMs = 0x7FFFFFFF;
    Deadline = TickCount() + static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, kLongestWaitMs));
}

namespace {

// The settings' times are seconds; in 64 bits the product cannot overflow.
int64_t SecondsToMs(int seconds) {
    return static_cast<int64_t>(seconds) * 1000;
}

}  // namespace

void CDrawWnd::BuildMediaLists() {
    TextCount = Settings->TextsOn ? static_cast<int>(Texts->size()) : 0;
    TextPlayed.assign(static_cast<size_t>(TextCount), 0);
    RemainingTexts = TextCount;
    pictureGroup_.Items().clear();
    movieGroup_.Items().clear();
    flashGroup_.Items().clear();
    musicPlayer_->ClearPlaylist();
    for (int i = 0; i < Archive->GetFileCount(); ++i) {
        SEFileInfo copy = SEFileInfo::CopyForList(*Archive->GetFileInfo(i));
        copy.Index = i;
        switch (MediaKindOf(copy.Name)) {
            case MediaKind::Picture:
                pictureGroup_.Items().push_back(std::move(copy));
                break;
            case MediaKind::Music:
                musicPlayer_->Playlist.push_back(std::move(copy));
                break;
            case MediaKind::Movie:
                movieGroup_.Items().push_back(std::move(copy));
                break;
            case MediaKind::Flash:
                flashGroup_.Items().push_back(std::move(copy));
                break;
            case MediaKind::Other:
                break;
        }
    }
}

int CDrawWnd::ChooseNextItem() {
    if (ShowState == ShowClosing)
        return ShowClosing;
    if (pictureGroup_.Empty() && movieGroup_.Empty() && flashGroup_.Empty())
        return ShowState;

    int lastPicture = -1, lastMovie = -1, lastFlash = -1;
    if (pictureGroup_.Remaining() == 0 && movieGroup_.Remaining() == 0 &&
        flashGroup_.Remaining() == 0) {
        // A whole cycle went by and not one of its items could be shown (files that
        // cannot be read just now, a full temporary folder, players that timed out):
        // the background show stands in for one cycle, then the items are tried
        // again.
        if (!itemShownThisCycle_ && !backgroundCycle_) {
            StartBackgroundCycle();
            return ShowBackground;
        }
        itemShownThisCycle_ = 0;
        lastPicture = pictureGroup_.Current();
        lastMovie = movieGroup_.Current();
        lastFlash = flashGroup_.Current();
        movieGroup_.Refill();
        flashGroup_.Refill();
        pictureGroup_.Refill();
    }
    backgroundCycle_ = 0;
    int r;
    if (pictureGroup_.Count() == 1 && movieGroup_.Empty() && flashGroup_.Empty()) {
        SinglePicture = 1;
        pictureGroup_.SetCurrent(0);
        r = 0;
    } else {
        r = CrtRand() %
            (flashGroup_.Remaining() + movieGroup_.Remaining() + pictureGroup_.Remaining());
    }

    const MediaGroup::Draw draw =
        MediaGroup::WeightedChoice(r, pictureGroup_, movieGroup_, flashGroup_);
    if (draw.kind == MediaKind::Movie) {
        movieGroup_.Take(draw.offset, lastMovie, Settings->MovieShuffle != 0);
        return StartCopyMovie(movieGroup_.Current());
    }
    if (draw.kind == MediaKind::Flash) {
        flashGroup_.Take(draw.offset, lastFlash, Settings->FlashShuffle != 0);
        return StartCopySwf(flashGroup_.Current());
    }

    // A picture. A loader still busy with an earlier picture keeps the choice for a
    // later tick; nothing is consumed and no buffer it uses is touched.
    if (PictureLoaderRunning())
        return ShowState;
    if (!SinglePicture)
        pictureGroup_.Take(draw.offset, lastPicture, Settings->PictureShuffle != 0);
    const SEFileInfo* item = pictureGroup_.CurrentItem();
    const SEFileInfo* member = item ? Archive->GetFileInfo(item->Index) : nullptr;
    FillDib(*ComposeBuffer, TheShow.ScreenRect.Width(), TheShow.ScreenRect.Height(),
            pictureGroup_.Background().StartColor);
    if (!member || !Archive->MemberInBounds(*member)) {
        // A member outside the archive is never read: it fails like a damaged picture.
        pictureJob_->Prepare(PictureLoadRequest{});
        pictureJob_->Finished = 1;
        return ShowPictureLoad;
    }
    pictureJob_->Prepare(MakeLoadRequest(*member, LoadedPicture));
    if (!StartPictureLoader())
        return ShowStart;
    return ShowPictureLoad;
}

int CDrawWnd::ChooseNextText(int itemIndex) {
    if (TextCount == 0)
        return 0;
    // A background show has no items for its texts to follow.
    if (Settings->TextFollowsItem && !NoMedia && !backgroundCycle_) {
        if (itemIndex < 0 || itemIndex >= TextCount)
            return 0;
        CurText = itemIndex;
    } else {
        if (RemainingTexts == 0) {
            RemainingTexts = TextCount;
            std::fill(TextPlayed.begin(), TextPlayed.end(), 0);
            CurText = -1;
        }
        const int r = CrtRand() % RemainingTexts + 1;
        if (Settings->TextShuffle) {
            int i = (CurText + r) % TextCount;
            if (i < 0)
                i = 0;
            for (int guard = 0; TextPlayed[static_cast<size_t>(i)] && guard < TextCount; ++guard) {
                i = (i + 1) % TextCount;
            }
            TextPlayed[static_cast<size_t>(i)] = 1;
            CurText = i;
        } else {
            CurText = (CurText + 1) % TextCount;
            TextPlayed[static_cast<size_t>(CurText)] = 1;
        }
        --RemainingTexts;
    }
    TextEffect.reset();

    CTxtEffect& record = *(*Texts)[static_cast<size_t>(CurText)];
    const int kind = ResolveTextKind(record);
    std::unique_ptr<CTxtEffect> effect = CreateTextEffectOfKind(kind);
    if (!effect)
        return 0;
    effect->SetParams(record.GetParams(), record.GetText(), record.GetFaceName());
    {
        std::lock_guard<DrawLockType> lock(DrawLock());
        DrawContext dc(*ScreenBuffer);
        effect->SetDrawer(host_->Drawer());
        effect->Start(dc, 0, 0, TheShow.ScreenRect.Width(), TheShow.ScreenRect.Height(), 120);
    }
    // The marquee runs for twice its duration; anything else well within that.
    const int64_t limit =
        2 * static_cast<int64_t>(std::max(effect->Duration, 0)) + kTextSafetyMarginMs;
    textDeadline_ = TickCount() + static_cast<uint32_t>(std::min<int64_t>(limit, 0x7FFFFFFF));
    TextEffect = std::move(effect);
    return 1;
}

void CDrawWnd::RandomizeColors() {
    const SaverSettings& s = *Settings;
    struct Kind {
        BackgroundRecord& bg;
        int randomStart, randomEnd, randomAngle;
    };
    Kind kinds[] = {
        {pictureGroup_.Background(), s.PictureBgRandomStartColor, s.PictureBgRandomEndColor,
         s.PictureBgRandomAngle},
        {movieGroup_.Background(), s.MovieBgRandomStartColor, s.MovieBgRandomEndColor,
         s.MovieBgRandomAngle},
        {flashGroup_.Background(), s.FlashBgRandomStartColor, s.FlashBgRandomEndColor,
         s.FlashBgRandomAngle},
    };
    for (Kind& k : kinds) {
        if (k.randomStart)
            k.bg.StartColor = RandomColor();
        if (k.randomEnd)
            k.bg.EndColor = RandomColor();
        if (k.randomAngle)
            k.bg.Angle = CrtRand() % 360;
    }
}

void CDrawWnd::PaintBackground() {
    RandomizeColors();
    std::lock_guard<DrawLockType> lock(DrawLock());
    const BackgroundRecord& bg = pictureGroup_.Background();
    const Rect& screen = TheShow.ScreenRect;
    if (bg.Gradient) {
        DrawContext dc(*ComposeBuffer);
        MakeGradient(dc, 0, 0, screen.Width(), screen.Height(), bg.StartColor, bg.EndColor,
                     bg.Angle);
    } else {
        FillDib(*ComposeBuffer, screen.Width(), screen.Height(), bg.StartColor);
    }
    host_->InvalidateAll();
    CopyDib(NextFrame, *ComposeBuffer);  // both screen-sized: copied in place
}

void CDrawWnd::TextOrWait(int kindState, int itemIndex, int delaySeconds) {
    if (ChooseNextText(itemIndex)) {
        SetDeadline(100);
        TheShow.TextFollowsState = kindState;
        ShowState = ShowText;
    } else {
        SetDeadline(SecondsToMs(delaySeconds));
        ShowState = ShowWait;
    }
}

void CDrawWnd::FirstItem() {
    if (TheShow.FirstItemTick != 0)
        return;
    StartPoint = host_->CursorPos();
    TheShow.FirstItemTick = TickCount();
    if (TheShow.FirstItemTick == 0)
        TheShow.FirstItemTick = 1;  // 0 means "not yet"
}

void CDrawWnd::ShowBackgroundOnly() {
    NoMedia = 1;
    backgroundCycle_ = 0;
    Animated = 0;
    // As in a show made without media: a text stays two seconds.
    Settings->PictureDelay = 2;
}

int CDrawWnd::AfterDrop() {
    if (!pictureGroup_.Empty() || !movieGroup_.Empty() || !flashGroup_.Empty())
        return ShowStart;
    ShowBackgroundOnly();
    return ShowBackground;
}

void CDrawWnd::NoteItemShown() {
    itemShownThisCycle_ = 1;
    backgroundOnScreen_ = 0;
}

void CDrawWnd::StartBackgroundCycle() {
    backgroundCycle_ = 1;
    Animated = 0;  // the background is no animation
}

int CDrawWnd::PictureDelaySeconds() const {
    if (backgroundCycle_)
        return std::max(Settings->PictureDelay, kBackgroundCycleDelaySeconds);
    return Settings->PictureDelay;
}

bool CDrawWnd::StepTransition(int kind, int transitionTime) {
    // The music begins with the show's first transition.
    musicPlayer_->OpenGate();
    if (TheTransition.CurrentTransition.load() == nullptr && !TransitionRunnerRunning()) {
        const TransitionSwitches switches{Settings->PictureTransitions, Settings->MovieTransitions,
                                          Settings->FlashTransitions};
        CreateTransitionEffect(kind, switches, TheShow.ScreenRect, &NextFrame, ThreadRandom());
        if (TheTransition.CurrentTransition.load() != nullptr &&
            !StartTransitionRunner(transitionTime)) {
            // No thread for the runner: the effect cannot run, so the item comes in
            // at once, as with the instant effect (or, short of memory for even
            // that, the old picture stays).
            DeleteCurrentTransition();
            std::lock_guard<DrawLockType> lock(DrawLock());
            CopyDib(ShownFrame, NextFrame);
            ShownFrameChanged();
            host_->InvalidateAll();
            return true;
        }
        return false;
    }
    if (!PollTransition(RunnerThreadHandle))
        return false;
    return true;
}

void CDrawWnd::OnStateStart() {
    if (NoMedia) {
        ShowState = ShowBackground;
    } else {
        SetDeadline(0);
        ShowState = ChooseNextItem();
    }
    ShowStarted = 1;
}

void CDrawWnd::OnStateWait() {
    if (!DeadlineReached(TickCount(), Deadline))
        return;
    if (TextEffect) {
        // The text becomes part of the picture the next transition starts from.
        std::lock_guard<DrawLockType> lock(DrawLock());
        DrawContext dc(ShownFrame);
        TextEffect->Draw(dc);
        TextEffect.reset();
        ShownFrameChanged();
    }
    ShowState = NoMedia ? static_cast<int>(ShowBackground) : ChooseNextItem();
}

void CDrawWnd::OnStateAnimatedPicture() {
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
        if (SinglePicture || stalled) {
            control.Stop();
            control.Rewind();
        }
        TextOrWait(ShowPictureTransition, CurPicture(), PictureDelaySeconds());
    }
    host_->Invalidate(control.PaintRect);
}

void CDrawWnd::OnStatePictureLoad() {
    FirstItem();
    if (!pictureJob_->Finished)
        return;
    JoinPictureLoader();
    bool composed = false;
    if (pictureJob_->Succeeded) {
        const PictureLoadResult& result = pictureJob_->Result;
        if (SinglePicture)
            SingleLoaded = 1;
        Animated = result.IsAnimated;
        PictureTop = result.Top;
        PictureLeft = result.Left;
        try {
            std::lock_guard<DrawLockType> lock(DrawLock());
            composed = ComposePicture(*ComposeBuffer, *LoadedPicture, AnimatedPicture.get(),
                                      Animated != 0, PictureLeft, PictureTop, NextFrame);
        } catch (const std::bad_alloc&) {
            // No memory to put it on its background: the picture is skipped.
        }
    }
    if (composed) {
        NoteItemShown();
        ShowState = ShowPictureTransition;
    } else if (SinglePicture) {
        // The show's one picture cannot be shown; its cycle holds nothing else. It is
        // tried again after a cycle of the background.
        StartBackgroundCycle();
        ShowState = ShowBackground;
    } else {
        // Skipped: it counts as shown in this cycle and is not read again before the
        // next one.
        ShowState = ChooseNextItem();
    }
}

void CDrawWnd::OnStatePictureTransition() {
    if (!StepTransition(0, Settings->PictureTransitionTime))
        return;
    RandomizeColors();
    if (Animated) {
        // A new animation: neither its start nor its last frame has happened yet.
        GifStarted = 0;
        GifFrameCopied = 0;
        ShowState = ShowAnimatedPicture;
    } else {
        TextOrWait(ShowPictureTransition, CurPicture(), PictureDelaySeconds());
    }
}

void CDrawWnd::OnStateText() {
    if (TextEffect) {
        if (!TextEffect->UpdateRegion.IsEmpty())
            host_->Invalidate(TextEffect->UpdateRegion.Bounds());
        if (TextEffect->Running && !DeadlineReached(TickCount(), textDeadline_))
            return;
        int delay = Settings->FlashDelay;
        if (TheShow.TextFollowsState == ShowPictureTransition)
            delay = PictureDelaySeconds();
        else if (TheShow.TextFollowsState == ShowMoviePlay)
            delay = Settings->MovieDelay;
        SetDeadline(SecondsToMs(delay));
        ShowState = ShowWait;
        return;
    }
    if (NoMedia) {
        ShowState = ShowBackground;
    } else {
        SetDeadline(SecondsToMs(PictureDelaySeconds()));
        ShowState = ShowWait;
    }
}

void CDrawWnd::OnStateBackground() {
    PaintBackground();
    host_->InvalidateAll();
    FirstItem();
    if (TheShow.FirstBackground) {
        TheShow.FirstBackground = 0;
        backgroundOnScreen_ = 1;
        ShowState = ShowPictureTransition;
    } else if (TextCount > 0 || (backgroundCycle_ && !backgroundOnScreen_)) {
        // A cycle shown as the background comes in as one in place of the item on
        // screen; the next ones find it there, as the background show does.
        backgroundOnScreen_ = 1;
        ShowState = ShowPictureTransition;
    } else {
        const int64_t waitMs =
            backgroundCycle_ ? std::max<int64_t>(4000, SecondsToMs(PictureDelaySeconds())) : 4000;
        SetDeadline(waitMs);
        ShowState = ShowWait;
    }
}

bool CDrawWnd::StartTransitionRunner(int durationSeconds) {
    return StartTransition(RunnerThreadHandle, durationSeconds);
}

void CDrawWnd::JoinTransitionRunner() {
    CloseTransition(RunnerThreadHandle);
}

bool CDrawWnd::TransitionRunnerRunning() const {
    return RunnerThreadHandle.joinable();
}

}  // namespace glowmere
