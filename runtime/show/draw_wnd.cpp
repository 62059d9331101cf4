// CDrawWnd: creation, buffers, frame composition and the close sequence. The
// scheduler's states are in show_scheduler.cpp.
#include "runtime/show/draw_wnd.h"

#include <algorithm>
#include <exception>
#include <new>

#include "runtime/base/crt_random.h"
#include "runtime/base/draw_lock.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/show_clock.h"
#include "runtime/base/string_table.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/transitions/transition_factory.h"
#include "runtime/transitions/transition_owner.h"
#include "runtime/transitions/transition_state.h"

namespace glowmere {

Rect ScreenRect;
std::atomic<int> RepaintPending{0};
int InTimerStep = 0;
int CloseCount = 0;
uint32_t FirstItemTick = 0;
int TextFollowsState = ShowPictureTransition;
int FirstBackground = 1;

namespace {

constexpr std::chrono::milliseconds kTimerPeriod{120};

// The folder-less part of a path as the editor stores it (either separator).
std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CDrawWnd::CDrawWnd(bool autoDelete) : AutoDelete(autoDelete) {}

CDrawWnd::~CDrawWnd() {
    Timer.Stop();
    CloseTransition(RunnerThread);
    // The loader writes into this object's bitmaps: it must have ended before they
    // go. The close has asked it to stop already; a show never closed asks here.
    PictureJob.Cancel = 1;
    JoinPictureLoader();
    AnimatedPicture.Unload();
    TextEffect.reset();
    DeleteCurrentTransition();
}

int CDrawWnd::OnCreate(ShowHost* host, int width, int height) {
    Host = host;
    StartPoint = Point{-1, -1};
    ScreenRect = Rect{0, 0, std::max(width, 0), std::max(height, 0)};
    if (StartShow() < 0)
        return -1;
    if (!CreateBuffers(ScreenRect.Width(), ScreenRect.Height()))
        return -1;
    ShowState = ShowStart;
    SinglePicture = 0;
    AnimatedPicture.SetInvalidateCallback([this](const Rect&) {
        // Frames reach the screen through the repaint, which invalidates the paint
        // rectangle itself; nothing to do from the animation thread.
    });
    // The draw lock exists since program start, so the first tick can already use it.
    // Without its timer the show would never move: then there is no show.
    const bool ticking = Timer.Start(kTimerPeriod, [this] {
        Host->PostMmTimer();
        int expected = 0;
        if (RepaintPending.compare_exchange_strong(expected, 1))
            Host->PostRepaint();
    });
    return ticking ? 0 : -1;
}

int CDrawWnd::StartShow() {
    CrtSrand(static_cast<uint32_t>(NowSeconds()));
    SingleLoaded = 0;
    BuildMediaLists();
    SaverSettings& s = *Settings;
    SaverStrings& str = *Strings;

    // The picture background image is packed as the first picture; it is not shown
    // as a picture of its own.
    if (str[PictureBgImagePath].empty()) {
        s.PictureBgUseImage = 0;
    } else if (!Pictures.empty() &&
               FileNamePart(str[PictureBgImagePath]) == Pictures.front().Name) {
        PictureBgMember = std::make_unique<SEFileInfo>(Pictures.front());
        Pictures.erase(Pictures.begin());
    }
    if (s.MovieBgPictureImage)
        str[MovieBgImagePath] = str[PictureBgImagePath];
    if (str[MovieBgImagePath].empty() || s.MovieBgPictureImage) {
        s.MovieBgUseImage = 0;
    } else {
        // The writer packs the movie background among the pictures, right after the
        // picture background; look there first, then at the head of the movies.
        const std::string name = FileNamePart(str[MovieBgImagePath]);
        if (!Pictures.empty() && Pictures.front().Name == name) {
            MovieBgMember = std::make_unique<SEFileInfo>(Pictures.front());
            Pictures.erase(Pictures.begin());
        } else if (!Movies.empty() && Movies.front().Name == name) {
            MovieBgMember = std::make_unique<SEFileInfo>(Movies.front());
            Movies.erase(Movies.begin());
        }
    }
    CurPicture = CurMovie = CurFlash = -1;

    if (s.MovieBgSameAsPicture) {
        s.MovieBgStartColor = s.PictureBgStartColor;
        s.MovieBgRandomStartColor = s.PictureBgRandomStartColor;
        str[MovieBgImagePath] = str[PictureBgImagePath];
        s.MovieBgEndColor = s.PictureBgEndColor;
        s.MovieBgRandomEndColor = s.PictureBgRandomEndColor;
        s.MovieBgGradient = s.PictureBgGradient;
        s.MovieBgRandomAngle = s.PictureBgRandomAngle;
        s.MovieBgAngle = s.PictureBgAngle;
        s.MovieBgUseImage = s.PictureBgUseImage;
    }

    if (s.MoviesOff)
        Movies.clear();
    if (s.FlashOff)
        FlashItems.clear();
    PicturePlayed.assign(Pictures.size(), 0);
    RemainingPictures = static_cast<int>(Pictures.size());
    MoviePlayed.assign(Movies.size(), 0);
    RemainingMovies = static_cast<int>(Movies.size());
    FlashPlayed.assign(FlashItems.size(), 0);
    RemainingFlash = static_cast<int>(FlashItems.size());
    // Decided on the final lists, so switched-off movies and Flash items count as absent.
    if (Pictures.empty() && Movies.empty() && FlashItems.empty())
        s.PictureDelay = 2;

    if (Pictures.empty() && Movies.empty() && FlashItems.empty()) {
        NoMedia = 1;
        if (Texts->empty() && MusicTracks.empty() && str[FooterText].empty()) {
            Host->ShowErrorBox(LoadRuntimeString(IdsNothingToShow),
                               LoadRuntimeString(IdsNothingToDoCaption));
            return -1;
        }
    }

    PictureBg = {static_cast<COLORREF>(s.PictureBgStartColor),
                 static_cast<COLORREF>(s.PictureBgEndColor), s.PictureBgAngle, s.PictureBgGradient};
    MovieBg = {static_cast<COLORREF>(s.MovieBgStartColor), static_cast<COLORREF>(s.MovieBgEndColor),
               s.MovieBgAngle, s.MovieBgGradient};
    FlashBg = {static_cast<COLORREF>(s.FlashBgStartColor), static_cast<COLORREF>(s.FlashBgEndColor),
               s.FlashBgAngle, s.FlashBgGradient};

    auto loadBackground = [&](const SEFileInfo* member, CDisplayDib& into) {
        if (!member || !Archive->MemberInBounds(*member))
            return false;
        PictureLoadJob job;
        job.Member = member;
        job.JobSettings = Settings;
        job.SaverPath = OwnPath;
        job.Target = &into;
        job.ScreenWidth = ScreenRect.Width();
        job.ScreenHeight = ScreenRect.Height();
        job.Preview = RunMode == RunPreview;
        return LoadBackgroundImage(job) == 0;
    };
    if (s.PictureBgUseImage && !loadBackground(PictureBgMember.get(), PictureBgImage)) {
        s.PictureBgUseImage = 0;
    }
    if (s.MovieBgUseImage && !loadBackground(MovieBgMember.get(), MovieBgImage)) {
        s.MovieBgUseImage = 0;
    }

    RandomizeColors();

    CursorVisible = s.ShowCursor;
    CloseOnKey = CloseOnMouseMove = CloseOnMouseButton = CloseOnEscOnly = 0;
    if (s.ExitCondition & 4) {
        CloseOnEscOnly = 1;
    } else {
        // The exit list reads "Keypress only", "Mouse move" and "Mouse button": each
        // of those closes on that input alone.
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
    return 0;
}

bool CDrawWnd::CreateBuffers(int width, int height) {
    const SaverSettings& s = *Settings;
    auto make = [&](std::unique_ptr<CDisplayDib>& buffer, COLORREF fill) {
        buffer = std::unique_ptr<CDisplayDib>(new (std::nothrow) CDisplayDib);
        if (!buffer || !buffer->Create(width, height))
            return false;
        FillDib(*buffer, width, height, fill);
        return true;
    };
    if (!make(ComposeBuffer, PictureBg.StartColor) || !make(ScreenBuffer, PictureBg.StartColor) ||
        !make(MovieBuffer, 0) || !make(FlashBuffer, FlashBg.StartColor)) {
        return false;
    }
    // The frame to come is screen-sized from the start, so composing into it later
    // copies in place and never needs memory in the middle of the show.
    if (!NextFrame.Create(width, height))
        return false;
    // Only the real screen saver starts from the desktop under it. The test run and
    // the preview have first frames of their own and never read the screen.
    const bool fromDesktop =
        RunMode != RunPreview && RunMode != RunTest && RunMode != RunInstallPreview;
    const bool snapshot = fromDesktop && Host->SnapshotScreen(*ScreenBuffer);

    TextDrawer* drawer = Host->Drawer();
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

    if (RunMode == RunTest || RunMode == RunInstallPreview) {
        FillDib(*ScreenBuffer, width, height, PictureBg.StartColor);
        DrawSplash();
    } else if (!snapshot) {
        FillDib(*ScreenBuffer, width, height, PictureBg.StartColor);
    }
    return CopyDib(ShownFrame, *ScreenBuffer);
}

void CDrawWnd::DrawSplash() {
    TextDrawer* drawer = Host->Drawer();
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
    const int x = (ScreenRect.Width() - size.width) / 2;
    const int y = (ScreenRect.Height() - size.height) / 2;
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
    if (InTimerStep)
        return;
    InTimerStep = 1;
    try {
        StepState();
    } catch (const std::exception&) {
        // Out of memory or threads in a step that had no better answer: the state
        // stays as it is and the next tick tries again.
    }
    InTimerStep = 0;
}

void CDrawWnd::StepState() {
    switch (ShowState) {
        case ShowStart:
            OnStateStart();
            break;
        case ShowWait:
            OnStateWait();
            break;
        case ShowAnimatedPicture:
            OnStateAnimatedPicture();
            break;
        case ShowFlashPrepare:
            OnStateFlashPrepare();
            break;
        case ShowFlashTransition:
            OnStateFlashTransition();
            break;
        case ShowFlashPlay:
            OnStateFlashPlay();
            break;
        case ShowMoviePlay:
            OnStateMoviePlay();
            break;
        case ShowPictureLoad:
            OnStatePictureLoad();
            break;
        case ShowMoviePrepare:
            OnStateMoviePrepare();
            break;
        case ShowPictureTransition:
            OnStatePictureTransition();
            break;
        case ShowMovieTransition:
            OnStateMovieTransition();
            break;
        case ShowText:
            OnStateText();
            break;
        case ShowBackground:
            OnStateBackground();
            break;
        default:
            break;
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
    RepaintPending = 0;
}

void CDrawWnd::ComposeFrame() {
    if (!ScreenBuffer || ScreenBuffer->IsEmpty())
        return;
    {
        std::lock_guard<DrawLockType> lock(DrawLock());
        DrawContext dc(*ScreenBuffer);
        switch (ShowState) {
            case ShowText:
                Draw(ShownFrame);
                if (TextEffect) {
                    InvalidateRegion(*Host, TextEffect->UpdateRegion);
                    if (TextEffect->Step(dc) == 0)
                        TextEffect->Draw(dc);
                    InvalidateRegion(*Host, TextEffect->UpdateRegion);
                    TextEffect->Draw(dc);
                }
                break;
            case ShowMoviePlay:
            case ShowWait:
                Draw(ShownFrame);
                if (TextEffect) {
                    InvalidateRegion(*Host, TextEffect->UpdateRegion);
                    TextEffect->Draw(dc);
                }
                break;
            case ShowFlashTransition:
            case ShowPictureTransition:
            case ShowMovieTransition:
                if (PaintTransition(dc, ShownFrame, NextFrame))
                    Host->InvalidateAll();
                break;
            case ShowAnimatedPicture:
                Draw(ShownFrame);
                if (Animated && AnimatedPicture.GetIsGif()) {
                    if (!AnimatedPicture.Played) {
                        if (AnimatedPicture.CurrentFrame > 0) {
                            AnimatedPicture.PaintFrame(dc);
                            GifFrameCopied = 0;
                            Host->Invalidate(AnimatedPicture.PaintRect);
                        }
                    } else if (!GifFrameCopied) {
                        DrawContext compose(*ComposeBuffer);
                        AnimatedPicture.PaintFrame(compose);
                        CopyDib(ShownFrame, *ComposeBuffer);  // both screen-sized: no memory
                        Draw(ShownFrame);
                        GifFrameCopied = 1;
                        AnimatedPicture.Rewind();
                        Host->Invalidate(AnimatedPicture.PaintRect);
                    }
                }
                break;
            default:
                Draw(ShownFrame);
                break;
        }
        DrawFooter();
        Host->Present(*ScreenBuffer);
    }
}

void CDrawWnd::DrawFooter() {
    const std::string& footer = (*Strings)[FooterText];
    TextDrawer* drawer = Host->Drawer();
    if (footer.empty() || !FooterFont || !drawer)
        return;
    // Expanded on every frame, so time tokens tick on screen.
    const std::string text = ExpandDateTimeTokens(footer, false);
    const TextSize size = drawer->MeasureText(*FooterFont, text);
    const int x = (ScreenRect.Width() - size.width) / 2;
    const Rect box{x, ScreenRect.Height() - size.height - 3, x + size.width,
                   ScreenRect.Height() - 3};
    Host->Invalidate(box);
    DrawContext dc(*ScreenBuffer);
    drawer->DrawText(dc, *FooterFont, text, box, static_cast<COLORREF>(Settings->FooterColor));
}

void CDrawWnd::OnClose() {
    ++CloseCount;
    TransitionComplete = 1;
    ShowState = ShowClosing;
    // Out of sight and the keyboard and pointer given back before anything is
    // waited for, so a worker that is slow to stop never holds the desktop.
    if (CloseCount == 1)
        Host->HideAndRelease();
    Timer.Stop();
    // Every worker is told first, then waited for: the runner ends within one 70 ms
    // pass, a load at its next frame or band of rows, the animation at once.
    PictureJob.Cancel = 1;
    CloseTransition(RunnerThread);
    // While a load runs the control belongs to the loader (it unloads and fills it),
    // so the animation is stopped once the loader has ended. A loader that does not
    // end in time is left to the window's destruction.
    if (StopPictureLoader(loaderStopLimitMs_))
        AnimatedPicture.Stop();
    if (CloseCount == 1) {
        if (RunMode == RunPreview) {
            Host->PostQuit(0);
        } else {
            Host->DestroyWindow();
        }
    }
}

}  // namespace glowmere
