// The show scheduler: one state handler per tick of the show's timer thread, the media lists, the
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
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->Group().Items().clear();
    musicPlayer_->ClearPlaylist();
    for (int i = 0; i < Archive->GetFileCount(); ++i) {
        SEFileInfo copy = SEFileInfo::CopyForList(*Archive->GetFileInfo(i));
        copy.Index = i;
        const MediaKind kind = MediaKindOf(copy.Name);
        if (kind == MediaKind::Music) {
            musicPlayer_->Playlist.push_back(std::move(copy));
        } else if (ItemPlayer* player = PlayerOf(kind)) {
            player->Group().Items().push_back(std::move(copy));
        }
    }
}

int CDrawWnd::ChooseNextItem() {
    if (ShowState == ShowClosing)
        return ShowClosing;
    if (NoItems())
        return ShowState;

    std::vector<const MediaGroup*> groups;
    int remaining = 0;
    for (const std::unique_ptr<ItemPlayer>& player : players_) {
        groups.push_back(&player->Group());
        remaining += player->Group().Remaining();
    }
    // The item each group showed last, when a new cycle begins: not the first of
    // the next one.
    std::vector<int> last(players_.size(), -1);
    if (remaining == 0) {
        // A whole cycle went by and not one of its items could be shown (files that
        // cannot be read just now, a full temporary folder, players that timed out):
        // the background show stands in for one cycle, then the items are tried
        // again.
        if (!itemShownThisCycle_ && !backgroundCycle_) {
            StartBackgroundCycle();
            return ShowBackground;
        }
        itemShownThisCycle_ = 0;
        for (size_t i = 0; i < players_.size(); ++i) {
            last[i] = players_[i]->Group().Current();
            players_[i]->Group().Refill();
            remaining += players_[i]->Group().Remaining();
        }
    }
    backgroundCycle_ = 0;
    int r;
    if (OneItemOfKind(MediaKind::Picture)) {
        SinglePicture = 1;
        GroupOf(MediaKind::Picture).SetCurrent(0);
        r = 0;
    } else {
        r = CrtRand() % remaining;
    }

    const MediaGroup::Pick pick = MediaGroup::WeightedChoice(r, groups);
    ItemPlayer& player = *players_[pick.group];
    // A player still busy with an earlier item keeps the choice for a later tick;
    // nothing is consumed.
    if (!player.ReadyForNext())
        return ShowState;
    MediaGroup& group = player.Group();
    // The show's one picture stays the current one.
    if (!SinglePicture)
        group.Take(pick.offset, last[pick.group], player.Shuffle());
    return player.Prepare(group.Current());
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
    for (const std::unique_ptr<ItemPlayer>& player : players_) {
        const MediaBackground setting = player->Background();
        BackgroundRecord& bg = player->Group().Background();
        if (setting.RandomStartColor)
            bg.StartColor = RandomColor();
        if (setting.RandomEndColor)
            bg.EndColor = RandomColor();
        if (setting.RandomAngle)
            bg.Angle = CrtRand() % 360;
    }
}

void CDrawWnd::PaintBackground() {
    RandomizeColors();
    std::lock_guard<DrawLockType> lock(DrawLock());
    // The picture background, painted straight into the frame its transition goes
    // to (screen-sized, so nothing is made).
    const BackgroundRecord& bg = GroupOf(MediaKind::Picture).Background();
    const Rect& screen = TheShow.ScreenRect;
    if (bg.Gradient) {
        DrawContext dc(*NextFrame);
        MakeGradient(dc, 0, 0, screen.Width(), screen.Height(), bg.StartColor, bg.EndColor,
                     bg.Angle);
    } else {
        FillDib(*NextFrame, screen.Width(), screen.Height(), bg.StartColor);
    }
    host_->InvalidateAll();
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
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->BackgroundShown();
    // As in a show made without media: a text stays two seconds.
    Settings->PictureDelay = 2;
}

int CDrawWnd::AfterDrop() {
    if (!NoItems())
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
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->BackgroundShown();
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
        CreateTransitionEffect(kind, switches, TheShow.ScreenRect, NextFrame.get(), ThreadRandom());
        if (TheTransition.CurrentTransition.load() != nullptr &&
            !StartTransitionRunner(transitionTime)) {
            // No thread for the runner: the effect cannot run, so the item comes in
            // at once, as with the instant effect (or, short of memory for even
            // that, the old picture stays).
            DeleteCurrentTransition();
            std::lock_guard<DrawLockType> lock(DrawLock());
            CopyDib(ShownFrame, *NextFrame);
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

void CDrawWnd::OnStateText() {
    if (TextEffect) {
        if (!TextEffect->UpdateRegion.IsEmpty())
            host_->Invalidate(TextEffect->UpdateRegion.Bounds());
        if (TextEffect->Running && !DeadlineReached(TickCount(), textDeadline_))
            return;
        // The wait of the kind the text followed; after the background, a picture's.
        const int followedState = TheShow.TextFollowsState;
        const ItemPlayer* followed = PlayerIn(followedState);
        const int delaySeconds = followedState == ShowBackgroundTransition ? PictureDelaySeconds()
                                 : followed ? followed->DelaySeconds()
                                            : Settings->FlashDelay;
        SetDeadline(SecondsToMs(delaySeconds));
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
        ShowState = ShowBackgroundTransition;
    } else if (TextCount > 0 || (backgroundCycle_ && !backgroundOnScreen_)) {
        // A cycle shown as the background comes in as one in place of the item on
        // screen; the next ones find it there, as the background show does.
        backgroundOnScreen_ = 1;
        ShowState = ShowBackgroundTransition;
    } else {
        const int64_t waitMs =
            backgroundCycle_ ? std::max<int64_t>(4000, SecondsToMs(PictureDelaySeconds())) : 4000;
        SetDeadline(waitMs);
        ShowState = ShowWait;
    }
}

void CDrawWnd::OnStateBackgroundTransition() {
    if (!StepTransition(TransitionPicture, Settings->PictureTransitionTime))
        return;
    RandomizeColors();
    // A background show has no item for a text to follow: its texts come in turn.
    TextOrWait(ShowBackgroundTransition, -1, PictureDelaySeconds());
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
