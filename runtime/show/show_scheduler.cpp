// The show scheduler: one state handler per WM_MMTIMER tick, the media lists, the
// weighted choice of the next item and text, and the random backgrounds.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <new>
#include <thread>
#include <system_error>

#include "runtime/base/crt_random.h"
#include "runtime/base/draw_lock.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"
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

std::string LowerExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? name : name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Picks an index among n items: with shuffle, offset from the current one, never
// the item shown last (unless it is the only one), skipping those already played;
// without, the next in order.
int PickIndex(int n, int offset, int last, int& current, std::vector<int>& played, bool shuffle) {
    if (n <= 0)
        return -1;
    if (shuffle) {
        int i = (current + offset) % n;
        if (i < 0)
            i = 0;
        if (n > 1 && i == last)
            i = (i + 1) % n;
        // A cycle never holds more picks than items, so a free one exists; the bound
        // only guards against a caller that breaks that.
        for (int guard = 0; played[static_cast<size_t>(i)] && guard < n; ++guard)
            i = (i + 1) % n;
        played[static_cast<size_t>(i)] = 1;
        current = i;
    } else {
        current = (current + 1) % n;
        played[static_cast<size_t>(current)] = 1;
    }
    return current;
}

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
    Pictures.clear();
    Movies.clear();
    FlashItems.clear();
    MusicTracks.clear();
    for (int i = 0; i < Archive->GetFileCount(); ++i) {
        SEFileInfo copy = SEFileInfo::CopyForList(*Archive->GetFileInfo(i));
        copy.Index = i;
        const std::string ext = LowerExtension(copy.Name);
        if (ext == "jpg" || ext == "jpeg" || ext == "gif") {
            Pictures.push_back(std::move(copy));
        } else if (ext == "wav" || ext == "mid" || ext == "midi" || ext == "mp3") {
            MusicTracks.push_back(std::move(copy));
        } else if (ext == "avi" || ext == "mov" || ext == "mpg" || ext == "mpe" || ext == "mpeg") {
            Movies.push_back(std::move(copy));
        } else if (ext == "swf") {
            FlashItems.push_back(std::move(copy));
        }
    }
}

int CDrawWnd::ChooseNextItem() {
    if (ShowState == ShowClosing)
        return ShowClosing;
    const int np = static_cast<int>(Pictures.size());
    const int nm = static_cast<int>(Movies.size());
    const int nf = static_cast<int>(FlashItems.size());
    if (np + nm + nf == 0)
        return ShowState;

    int lp = -1, lm = -1, lf = -1;
    if (RemainingPictures == 0 && RemainingMovies == 0 && RemainingFlash == 0) {
        // A whole cycle went by and not one of its items could be shown: trying them
        // all again would only repeat that, with nothing on screen.
        if (!itemShownThisCycle_) {
            ShowBackgroundOnly();
            return ShowBackground;
        }
        itemShownThisCycle_ = 0;
        lp = CurPicture;
        lm = CurMovie;
        lf = CurFlash;
        RemainingMovies = nm;
        RemainingFlash = nf;
        RemainingPictures = np;
        std::fill(PicturePlayed.begin(), PicturePlayed.end(), 0);
        std::fill(MoviePlayed.begin(), MoviePlayed.end(), 0);
        std::fill(FlashPlayed.begin(), FlashPlayed.end(), 0);
        CurPicture = CurMovie = CurFlash = -1;
    }
    int r;
    if (np == 1 && nm == 0 && nf == 0) {
        SinglePicture = 1;
        CurPicture = 0;
        r = 0;
    } else {
        r = CrtRand() % (RemainingFlash + RemainingMovies + RemainingPictures);
    }

    if (r >= RemainingPictures && (RemainingMovies != 0 || RemainingFlash != 0)) {
        const int s = r - RemainingPictures;
        if (s < RemainingMovies) {
            PickIndex(nm, s, lm, CurMovie, MoviePlayed, Settings->MovieShuffle != 0);
            --RemainingMovies;
            return StartCopyMovie(CurMovie);
        }
        PickIndex(nf, s, lf, CurFlash, FlashPlayed, Settings->FlashShuffle != 0);
        --RemainingFlash;
        return StartCopySwf(CurFlash);
    }

    // A picture. A loader still busy with an earlier picture keeps the choice for a
    // later tick; nothing is consumed and no buffer it uses is touched.
    if (PictureLoaderRunning())
        return ShowState;
    if (!SinglePicture) {
        PickIndex(np, r, lp, CurPicture, PicturePlayed, Settings->PictureShuffle != 0);
        --RemainingPictures;
    }
    const SEFileInfo* member =
        Archive->GetFileInfo(Pictures[static_cast<size_t>(CurPicture)].Index);
    FillDib(*ComposeBuffer, ScreenRect.Width(), ScreenRect.Height(), PictureBg.StartColor);
    PictureJob.Member = member;
    PictureJob.JobSettings = Settings;
    PictureJob.Depth = GetScreenColorDepth();
    PictureJob.SaverPath = OwnPath;
    PictureJob.Target = &LoadedPicture;
    PictureJob.TargetDC = ComposeBuffer.get();
    PictureJob.BgImage = &PictureBgImage;
    PictureJob.Finished = 0;
    PictureJob.Succeeded = 0;
    PictureJob.Cancel = 0;
    PictureJob.IsAnimated = Animated;
    PictureJob.Single = SinglePicture;
    PictureJob.SingleDone = SingleLoaded;
    PictureJob.UseBgImage = Settings->PictureBgUseImage;
    PictureJob.Group = &PictureBg;
    PictureJob.Control = &AnimatedPicture;
    PictureJob.ScreenWidth = ScreenRect.Width();
    PictureJob.ScreenHeight = ScreenRect.Height();
    PictureJob.Preview = RunMode == RunPreview;
    if (!member || !Archive->MemberInBounds(*member)) {
        // A member outside the archive is never read: it fails like a damaged picture.
        PictureJob.Finished = 1;
        return ShowPictureLoad;
    }
    if (!StartPictureLoader())
        return ShowStart;
    return ShowPictureLoad;
}

int CDrawWnd::ChooseNextText(int itemIndex) {
    if (TextCount == 0)
        return 0;
    if (Settings->TextFollowsItem && !NoMedia) {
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
        effect->Start(dc, 0, 0, ScreenRect.Width(), ScreenRect.Height(), 120);
    }
    // The marquee runs for twice its duration; anything else well within that.
    const int64_t limit =
        2 * static_cast<int64_t>(std::max(effect->Duration, 0)) + kTextSafetyMarginMs;
    TextDeadline = TickCount() + static_cast<uint32_t>(std::min<int64_t>(limit, 0x7FFFFFFF));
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
        {PictureBg, s.PictureBgRandomStartColor, s.PictureBgRandomEndColor, s.PictureBgRandomAngle},
        {MovieBg, s.MovieBgRandomStartColor, s.MovieBgRandomEndColor, s.MovieBgRandomAngle},
        {FlashBg, s.FlashBgRandomStartColor, s.FlashBgRandomEndColor, s.FlashBgRandomAngle},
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
    if (PictureBg.Gradient) {
        DrawContext dc(*ComposeBuffer);
        MakeGradient(dc, 0, 0, ScreenRect.Width(), ScreenRect.Height(), PictureBg.StartColor,
                     PictureBg.EndColor, PictureBg.Angle);
    } else {
        FillDib(*ComposeBuffer, ScreenRect.Width(), ScreenRect.Height(), PictureBg.StartColor);
    }
    Host->InvalidateAll();
    CopyDib(NextFrame, *ComposeBuffer);  // both screen-sized: copied in place
}

void CDrawWnd::TextOrWait(int kindState, int itemIndex, int delaySeconds) {
    if (ChooseNextText(itemIndex)) {
        SetDeadline(100);
        TextFollowsState = kindState;
        ShowState = ShowText;
    } else {
        SetDeadline(SecondsToMs(delaySeconds));
        ShowState = ShowWait;
    }
}

void CDrawWnd::FirstItem() {
    if (FirstItemTick != 0)
        return;
    StartPoint = Host->CursorPos();
    FirstItemTick = TickCount();
    if (FirstItemTick == 0)
        FirstItemTick = 1;  // 0 means "not yet"
}

void CDrawWnd::ShowBackgroundOnly() {
    NoMedia = 1;
    Animated = 0;
    // As in a show made without media: a text stays two seconds.
    Settings->PictureDelay = 2;
}

bool CDrawWnd::StepTransition(int kind, int transitionTime) {
    if (CurrentTransition.load() == nullptr && !TransitionRunnerRunning()) {
        const TransitionSwitches switches{Settings->PictureTransitions, Settings->MovieTransitions,
                                          Settings->FlashTransitions};
        CreateTransitionEffect(kind, switches, ScreenRect, &NextFrame, ThreadRandom());
        if (CurrentTransition.load() != nullptr && !StartTransitionRunner(transitionTime)) {
            // No thread for the runner: the effect cannot run, so the item comes in
            // at once, as with the instant effect (or, short of memory for even
            // that, the old picture stays).
            DeleteCurrentTransition();
            std::lock_guard<DrawLockType> lock(DrawLock());
            CopyDib(ShownFrame, NextFrame);
            Host->InvalidateAll();
            return true;
        }
        return false;
    }
    if (!PollTransition(RunnerThread))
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
    }
    ShowState = NoMedia ? static_cast<int>(ShowBackground) : ChooseNextItem();
}

void CDrawWnd::OnStateAnimatedPicture() {
    bool noThread = false;
    if (!GifStarted) {
        AnimatedPicture.Rewind();
        try {
            AnimatedPicture.Draw();
        } catch (const std::system_error&) {
            noThread = true;  // the composed first frame stays
        }
        GifStarted = 1;
        GifStartTick = TickCount();
    }
    const bool animating = AnimatedPicture.GetIsAnimating();
    const bool stalled =
        noThread || (!animating && !AnimatedPicture.Played &&
                     DeadlineReached(TickCount(), GifStartTick + kAnimationStartLimitMs));
    if ((animating && AnimatedPicture.Played && GifFrameCopied) || stalled) {
        // A thread that never started leaves the composed first frame on screen.
        if (SinglePicture || stalled) {
            AnimatedPicture.Stop();
            AnimatedPicture.Rewind();
        }
        TextOrWait(ShowPictureTransition, CurPicture, Settings->PictureDelay);
    }
    Host->Invalidate(AnimatedPicture.PaintRect);
}

// Movies and Flash items are not played yet: their copy workers never start, so
// these states are not reached; should they be, they end the item.
void CDrawWnd::OnStateFlashPrepare() {
    ShowState = ShowStart;
}
void CDrawWnd::OnStateFlashTransition() {
    ShowState = ShowStart;
}
void CDrawWnd::OnStateFlashPlay() {
    ShowState = ShowStart;
}
void CDrawWnd::OnStateMoviePlay() {
    ShowState = ShowStart;
}
void CDrawWnd::OnStateMoviePrepare() {
    ShowState = ShowStart;
}
void CDrawWnd::OnStateMovieTransition() {
    ShowState = ShowStart;
}
int CDrawWnd::StartCopyMovie(int) {
    return ShowStart;
}
int CDrawWnd::StartCopySwf(int) {
    return ShowStart;
}

void CDrawWnd::OnStatePictureLoad() {
    FirstItem();
    if (!PictureJob.Finished)
        return;
    JoinPictureLoader();
    bool composed = false;
    if (PictureJob.Succeeded) {
        if (SinglePicture)
            SingleLoaded = 1;
        Animated = PictureJob.IsAnimated;
        PictureTop = PictureJob.Top;
        PictureLeft = PictureJob.Left;
        try {
            std::lock_guard<DrawLockType> lock(DrawLock());
            composed = ComposePicture(*ComposeBuffer, LoadedPicture, &AnimatedPicture,
                                      Animated != 0, PictureLeft, PictureTop, NextFrame);
        } catch (const std::bad_alloc&) {
            // No memory to put it on its background: the picture is skipped.
        }
    }
    if (composed) {
        itemShownThisCycle_ = 1;
        ShowState = ShowPictureTransition;
    } else if (SinglePicture) {
        // The show's one picture cannot be shown; its cycle holds nothing else.
        ShowBackgroundOnly();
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
        TextOrWait(ShowPictureTransition, CurPicture, Settings->PictureDelay);
    }
}

void CDrawWnd::OnStateText() {
    if (TextEffect) {
        if (!TextEffect->UpdateRegion.IsEmpty())
            Host->Invalidate(TextEffect->UpdateRegion.Bounds());
        if (TextEffect->Running && !DeadlineReached(TickCount(), TextDeadline))
            return;
        int delay = Settings->FlashDelay;
        if (TextFollowsState == ShowPictureTransition)
            delay = Settings->PictureDelay;
        else if (TextFollowsState == ShowMoviePlay)
            delay = Settings->MovieDelay;
        SetDeadline(SecondsToMs(delay));
        ShowState = ShowWait;
        return;
    }
    if (NoMedia) {
        ShowState = ShowBackground;
    } else {
        SetDeadline(SecondsToMs(Settings->PictureDelay));
        ShowState = ShowWait;
    }
}

void CDrawWnd::OnStateBackground() {
    PaintBackground();
    Host->InvalidateAll();
    FirstItem();
    if (FirstBackground) {
        FirstBackground = 0;
        ShowState = ShowPictureTransition;
    } else if (TextCount > 0) {
        ShowState = ShowPictureTransition;
    } else {
        SetDeadline(4000);
        ShowState = ShowWait;
    }
}

bool CDrawWnd::StartPictureLoader() {
    JoinPictureLoader();
    try {
        PictureJob.Thread = std::thread([this] { ImageLoaderThread(PictureJob); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CDrawWnd::PictureLoaderRunning() const {
    return PictureJob.Thread.joinable() && !PictureJob.Finished;
}

void CDrawWnd::JoinPictureLoader() {
    if (PictureJob.Thread.joinable())
        PictureJob.Thread.join();
}

bool CDrawWnd::StopPictureLoader(int limitMs) {
    PictureJob.Cancel = 1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (PictureLoaderRunning()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    JoinPictureLoader();
    return true;
}

bool CDrawWnd::StartTransitionRunner(int durationSeconds) {
    return StartTransition(RunnerThread, durationSeconds);
}

void CDrawWnd::JoinTransitionRunner() {
    CloseTransition(RunnerThread);
}

bool CDrawWnd::TransitionRunnerRunning() const {
    return RunnerThread.joinable();
}

}  // namespace glowmere
