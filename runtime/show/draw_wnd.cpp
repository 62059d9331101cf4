// CDrawWnd: creation, buffers, frame composition and the close sequence. The
// scheduler's states are in show_scheduler.cpp.
#include "runtime/show/draw_wnd.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "runtime/base/crt_random.h"
#include "runtime/base/draw_lock.h"
#include "runtime/base/show_clock.h"
#include "runtime/base/string_table.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/show/player_factory.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/transitions/transition_factory.h"
#include "runtime/transitions/transition_owner.h"
#include "runtime/transitions/transition_state.h"

namespace glowmere {

namespace {

constexpr std::chrono::milliseconds kTimerPeriod{120};

}  // namespace

CDrawWnd::CDrawWnd(ShowInputs inputs, bool autoDelete)
    : Strings(inputs.Strings),
      Settings(inputs.Settings),
      Texts(inputs.Texts),
      Archive(inputs.Archive),
      AutoDelete(autoDelete),
      runMode_(inputs.RunMode),
      ownPath_(std::move(inputs.OwnPath)),
      boxes_(inputs.Boxes),
      saverValues_(std::move(inputs.SaverValues)),
      media_(inputs.Media),
      skipped_(std::make_shared<SkippedItems>(std::move(inputs.SkippedItem))),
      musicPlayer_(std::make_shared<CMusicPlayer>(inputs.Media, skipped_)),
      NextFrame(std::make_shared<CDisplayDib>()),
      stage_(*this),
      players_(MakeItemPlayers(stage_)) {}

ItemPlayer* CDrawWnd::PlayerOf(MediaKind kind) const {
    for (const std::unique_ptr<ItemPlayer>& player : players_) {
        if (player->Kind() == kind)
            return player.get();
    }
    return nullptr;
}

ItemPlayer* CDrawWnd::PlayerIn(int state) const {
    for (const std::unique_ptr<ItemPlayer>& player : players_) {
        const ItemPlayer::States states = player->StateSet();
        if (state == states.prepare || state == states.transition || state == states.play)
            return player.get();
    }
    return nullptr;
}

MediaGroup& CDrawWnd::GroupOf(MediaKind kind) {
    return const_cast<MediaGroup&>(std::as_const(*this).GroupOf(kind));
}

const MediaGroup& CDrawWnd::GroupOf(MediaKind kind) const {
    static const MediaGroup kNone;
    const ItemPlayer* player = PlayerOf(kind);
    return player ? player->Group() : kNone;
}

bool CDrawWnd::NoItems() const {
    return std::all_of(players_.begin(), players_.end(),
                       [](const std::unique_ptr<ItemPlayer>& p) { return p->Group().Empty(); });
}

bool CDrawWnd::OneItemOfKind(MediaKind kind) const {
    for (const std::unique_ptr<ItemPlayer>& player : players_) {
        const MediaGroup& group = player->Group();
        if (player->Kind() == kind ? group.Count() != 1 : !group.Empty())
            return false;
    }
    return true;
}

void CDrawWnd::OnMovieFrame() {
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->OnOwnFrame();
}

CDrawWnd::~CDrawWnd() {
    // A show never closed stops its workers here as the close would; after a close
    // that waited already, nothing is waited for again. A worker that has not ended
    // is let go: the loader's job keeps the bitmaps and the control it writes alive
    // until it ends, and the program's end does not wait for it.
    const int limitMs = ShowState == ShowClosing ? 0 : closeLimitMs_;
    StopWorkers(std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs));
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->Release(true);
    TextEffect.reset();
    DeleteCurrentTransition();
}

int CDrawWnd::OnCreate(ShowHost* host, int width, int height) {
    host_ = host;
    startFailure_.clear();
    StartPoint = Point{-1, -1};
    TheShow.ScreenRect = Rect{0, 0, std::max(width, 0), std::max(height, 0)};
    if (StartShow() < 0)
        return -1;
    if (!CreateBuffers(TheShow.ScreenRect.Width(), TheShow.ScreenRect.Height())) {
        startFailure_ = "no memory for the show's pictures";
        return -1;
    }
    ShowState = ShowStart;
    SinglePicture = 0;
    // The draw lock exists since program start, so the first tick can already use it.
    // Without its timer the show would never move: then there is no show.
    std::string why;
    const bool ticking = timer_.Start(
        kTimerPeriod,
        [this] {
            host_->PostMmTimer();
            int expected = 0;
            if (TheShow.RepaintPending.compare_exchange_strong(expected, 1))
                host_->PostRepaint();
        },
        &why);
    if (!ticking)
        startFailure_ = "the show's timer thread cannot start (" + why + ")";
    return ticking ? 0 : -1;
}

int CDrawWnd::StartShow() {
    CrtSrand(static_cast<uint32_t>(NowSeconds()));
    BuildMediaLists();
    TakeBackgroundMembers();
    StartMusic();
    if (!StartCycles())
        return -1;
    SetBackgrounds();
    SetExitConditions();
    return 0;
}

void CDrawWnd::TakeBackgroundMembers() {
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->TakeBackgroundMember();
}

void CDrawWnd::StartMusic() {
    const SaverSettings& s = *Settings;
    CMusicPlayer& music = *musicPlayer_;
    if (s.MusicOff) {
        music.ClearPlaylist();
        music.State = MusicIdle;
    } else if (!music.Setup(*Archive, ownPath_, s.MusicShuffle, s.MusicPause) ||
               music.Playlist.empty()) {
        // Nothing to play, or nothing to play it with: no thread at all.
        music.State = MusicIdle;
    } else {
        if (runMode_ == RunTest) {
            // The test run's first track begins a second after the start at the earliest.
            music.PauseUntil = TickCount() + 1000;
            music.State = MusicBetweenTracks;
        } else {
            music.State = MusicNextTrack;
        }
        if (!StartMusicThread())
            music.State = MusicIdle;
    }
}

bool CDrawWnd::StartCycles() {
    SaverSettings& s = *Settings;
    // Every group starts its first cycle: no current item, every item to come.
    for (const std::unique_ptr<ItemPlayer>& player : players_) {
        if (player->SwitchedOff())
            player->Group().Items().clear();
        player->Group().Refill();
    }
    // Decided on the final lists, so switched-off kinds count as absent.
    if (!NoItems())
        return true;
    s.PictureDelay = 2;
    NoMedia = 1;
    // With nothing to wait for, the music starts at once.
    CMusicPlayer& music = *musicPlayer_;
    music.OpenGate();
    if (Texts->empty() && music.Playlist.empty() && (*Strings)[FooterText].empty()) {
        if (boxes_) {
            boxes_->Show(LoadRuntimeString(IdsNothingToShow),
                         LoadRuntimeString(IdsNothingToDoCaption), MbIconError, MbOk);
        }
        return false;
    }
    return true;
}

void CDrawWnd::SetBackgrounds() {
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->Group().Background() = player->Background().Record();
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->LoadBackgroundImage();

    RandomizeColors();
}

void CDrawWnd::SetExitConditions() {
    const SaverSettings& s = *Settings;
    CursorVisible = s.ShowCursor;
    CloseOnKey = CloseOnMouseMove = CloseOnMouseButton = CloseOnEscOnly = 0;
    if (s.ExitCondition & 4) {
        CloseOnEscOnly = 1;
        return;
    }
    // The exit list reads "Keypress only", "Mouse move" and "Mouse button": each of
    // those closes on that input alone.
    switch (s.ExitCondition) {
        case ExitAnyInput:
            CloseOnKey = CloseOnMouseMove = CloseOnMouseButton = 1;
            break;
        case ExitKeyOnly:
            CloseOnKey = 1;
            break;
        case ExitMouseMove:
            CloseOnMouseMove = 1;
            break;
        case ExitMouseButton:
            CloseOnMouseButton = 1;
            break;
        default:
            break;
    }
}

bool CDrawWnd::CreateBuffers(int width, int height) {
    const SaverSettings& s = *Settings;
    const COLORREF startColor = GroupOf(MediaKind::Picture).Background().StartColor;
    ScreenBuffer = NewFilledDib(width, height, startColor);
    if (!ScreenBuffer)
        return false;
    // The frame to come is screen-sized from the start, so composing into it later
    // copies in place and never needs memory in the middle of the show.
    if (!NextFrame->Create(width, height))
        return false;
    // Only the real screen saver starts from the desktop under it. The test run and
    // the preview have first frames of their own and never read the screen.
    const bool fromDesktop =
        runMode_ != RunPreview && runMode_ != RunTest && runMode_ != RunInstallPreview;
    const bool snapshot = fromDesktop && host_->SnapshotScreen(*ScreenBuffer);

    TextDrawer* drawer = host_->Drawer();
    if (!(*Strings)[FooterText].empty() && drawer) {
        FontSpec desc;
        desc.face = (*Strings)[FooterFace];
        desc.height = s.FooterHeight;
        desc.weight = (s.FooterStyle & 2) ? 700 : 400;
        desc.italic = (s.FooterStyle & 1) != 0;
        desc.underline = (s.FooterStyle & 4) != 0;
        desc.charset = static_cast<uint8_t>(s.FooterCharset & 0xFF);
        FooterFont = drawer->CreateFont(desc);
    }

    if (runMode_ == RunTest || runMode_ == RunInstallPreview) {
        FillDib(*ScreenBuffer, width, height, startColor);
        DrawSplash();
    } else if (!snapshot) {
        FillDib(*ScreenBuffer, width, height, startColor);
    }
    return CopyDib(ShownFrame, *ScreenBuffer);
}

void CDrawWnd::DrawSplash() {
    TextDrawer* drawer = host_->Drawer();
    if (!drawer)
        return;
    FontSpec desc;
    desc.face = "Arial";
    desc.height = -26;
    desc.weight = 700;
    desc.charset = 1;
    auto font = drawer->CreateFont(desc);
    if (!font)
        return;
    const std::string& text = LoadRuntimeString(IdsLoadingSplash);
    const TextSize size = drawer->MeasureText(*font, text);
    const int x = (TheShow.ScreenRect.Width() - size.width) / 2;
    const int y = (TheShow.ScreenRect.Height() - size.height) / 2;
    const Rect box = Rect::FromXYWH(x, y, size.width, size.height);
    DrawContext dc(*ScreenBuffer);
    dc.FillRect(box, 0);  // opaque black behind the text
    drawer->DrawText(dc, *font, text, box, 0x787878);
}

void CDrawWnd::Draw(const CDisplayDib& dib) {
    DrawContext dc(*ScreenBuffer);
    dib.Draw(dc, 0, 0);
}

void CDrawWnd::OnMMTimer() {
    if (TheShow.InTimerStep)
        return;
    TheShow.InTimerStep = 1;
    try {
        StepState();
    } catch (const std::exception&) {
        // Out of memory or threads in a step that had no better answer: the state
        // stays as it is and the next tick tries again.
    }
    TheShow.InTimerStep = 0;
}

void CDrawWnd::StepState() {
    switch (ShowState) {
        case ShowStart:
            OnStateStart();
            break;
        case ShowWait:
            OnStateWait();
            break;
        case ShowText:
            OnStateText();
            break;
        case ShowBackground:
            OnStateBackground();
            break;
        case ShowBackgroundTransition:
            OnStateBackgroundTransition();
            break;
        default:
            if (ItemPlayer* player = PlayerIn(ShowState))
                StepPlayer(*player);
            break;
    }
}

void CDrawWnd::StepPlayer(ItemPlayer& player) {
    const ItemPlayer::States states = player.StateSet();
    if (ShowState == states.prepare) {
        player.StepPrepare();
    } else if (ShowState == states.transition) {
        player.StepTransition();
    } else {
        player.StepPlay();
    }
}

namespace {

void InvalidateRegion(ShowHost& host, const Region& region) {
    if (!region.IsEmpty())
        host.Invalidate(region.Bounds());
}

}  // namespace

void CDrawWnd::OnRepaint() {
    try {
        ComposeFrame();
    } catch (const std::exception&) {
        // A frame that could not be made is skipped; the screen keeps the last one.
    }
    TheShow.RepaintPending = 0;
}

void CDrawWnd::ComposeFrame() {
    if (!ScreenBuffer || ScreenBuffer->IsEmpty())
        return;
    {
        std::lock_guard<DrawLockType> lock(DrawLock());
        DrawContext dc(*ScreenBuffer);
        // Set by the branches that leave the buffer as ShownFrame under the footer.
        bool holdsShown = false;
        switch (ShowState) {
            case ShowText:
                Draw(ShownFrame);
                if (TextEffect) {
                    InvalidateRegion(*host_, TextEffect->UpdateRegion);
                    if (TextEffect->Step(dc) == 0)
                        TextEffect->Draw(dc);
                    InvalidateRegion(*host_, TextEffect->UpdateRegion);
                    TextEffect->Draw(dc);
                }
                break;
            case ShowWait:
                holdsShown = ComposeWaitFrame(dc);
                break;
            default: {
                ItemPlayer* player = PlayerIn(ShowState);
                if (ShowState == ShowBackgroundTransition ||
                    (player && ShowState == player->StateSet().transition)) {
                    if (PaintTransition(dc, ShownFrame, *NextFrame))
                        host_->InvalidateAll();
                    break;
                }
                if (player && ShowState == player->StateSet().play) {
                    if (player->ComposePlay(dc))
                        holdsShown = ComposeWaitFrame(dc);
                    break;
                }
                DrawShownFrame(dc);
                holdsShown = true;
                break;
            }
        }
        const bool unchangedBelow = holdsShown && screenHoldsShown_ && composedState_ == ShowState;
        DrawFooter(dc, unchangedBelow);
        screenHoldsShown_ = holdsShown;
        composedState_ = ShowState;
        host_->Present(*ScreenBuffer);
    }
}

bool CDrawWnd::ComposeWaitFrame(DrawContext& dc) {
    if (!TextEffect) {
        DrawShownFrame(dc);
        return true;
    }
    // The text is drawn afresh over the frame each time, never over itself.
    Draw(ShownFrame);
    DrawLive(dc);
    InvalidateRegion(*host_, TextEffect->UpdateRegion);
    TextEffect->Draw(dc);
    return false;
}

void CDrawWnd::DrawShownFrame(DrawContext& dc) {
    // The footer's rectangle is all the last frame may have drawn over ShownFrame;
    // DrawFooter puts it back when the footer changes.
    if (screenHoldsShown_ && composedState_ == ShowState)
        return;
    Draw(ShownFrame);
    DrawLive(dc);
}

void CDrawWnd::DrawLive(DrawContext& dc) {
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->DrawLive(dc);
}

void CDrawWnd::RestoreScreen(DrawContext& dc, const Rect& r) {
    const Rect area = r.Intersect(TheShow.ScreenRect);
    if (area.IsEmpty())
        return;
    ShownFrame.DrawPart(dc, Point{area.left, area.top}, area);
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->RestoreLive(dc, area);
}

void CDrawWnd::DrawFooter(DrawContext& dc, bool onlyIfChanged) {
    const std::string& footer = (*Strings)[FooterText];
    TextDrawer* drawer = host_->Drawer();
    if (footer.empty() || !FooterFont || !drawer)
        return;
    // Expanded on every frame, so time tokens tick on screen.
    std::string text = ExpandDateTimeTokens(footer, false);
    const TextSize size = drawer->MeasureText(*FooterFont, text);
    const Rect& screen = TheShow.ScreenRect;
    const int x = (screen.Width() - size.width) / 2;
    const Rect box{x, screen.Height() - size.height - 3, x + size.width, screen.Height() - 3};
    if (onlyIfChanged) {
        if (text == footerText_ && box == footerBox_)
            return;
        RestoreScreen(dc, footerBox_);
    }
    // The old footer's place too: a shorter text leaves part of it uncovered.
    host_->Invalidate(footerBox_);
    host_->Invalidate(box);
    drawer->DrawText(dc, *FooterFont, text, box, static_cast<COLORREF>(Settings->FooterColor));
    footerText_ = std::move(text);
    footerBox_ = box;
}

void CDrawWnd::RedrawFooterOver(DrawContext& dc, const Rect& area) {
    if (!screenHoldsShown_ || footerBox_.Intersect(area).IsEmpty() || !FooterFont ||
        !host_->Drawer()) {
        return;
    }
    RestoreScreen(dc, footerBox_);
    host_->Drawer()->DrawText(dc, *FooterFont, footerText_, footerBox_,
                              static_cast<COLORREF>(Settings->FooterColor));
    host_->Invalidate(footerBox_);
}

bool CDrawWnd::StartMusicThread() {
    return musicPlayer_->StartThread(MusicThreadHandle);
}

void CDrawWnd::StopMusic(std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    musicPlayer_->Stop(MusicThreadHandle, std::max(left, std::chrono::milliseconds(0)));
}

void CDrawWnd::StopWorkers(std::chrono::steady_clock::time_point until) {
    // Every worker is told first, so they all stop at the same time rather than one
    // after the other: a load at its next frame or band of rows, a copy before its
    // next chunk, the music after its current step.
    timer_.Stop();
    TheTransition.TransitionComplete = 1;
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->RequestStop();
    musicPlayer_->RequestStop();
    // What ends by itself at once: the runner within one 70 ms pass.
    CloseTransition(RunnerThreadHandle);
    // Then the waits, which share the one deadline. The players' devices are closed
    // before any of them, so a stalled worker never keeps one playing.
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->CloseDevices();
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->WaitWorkers(until);
    StopMusic(until);
}

void CDrawWnd::OnClose() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(closeLimitMs_);
    ++TheShow.CloseCount;
    TheTransition.TransitionComplete = 1;
    musicPlayer_->RequestStop();
    ShowState = ShowClosing;
    // Out of sight and the keyboard and pointer given back before anything is
    // waited for, so a worker that is slow to stop never holds the desktop.
    if (TheShow.CloseCount == 1)
        host_->HideAndRelease();
    // What a worker that did not end in time holds is left to the window's
    // destruction.
    StopWorkers(until);
    for (const std::unique_ptr<ItemPlayer>& player : players_)
        player->Release(false);
    if (TheShow.CloseCount == 1) {
        if (runMode_ == RunPreview) {
            host_->PostQuit(0);
        } else {
            host_->DestroyWindow();
        }
    }
}

}  // namespace glowmere
