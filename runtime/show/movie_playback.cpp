// CDrawWnd's movies: the copy of a movie member into the private temporary folder
// (where its player also opens it), placing it, the transition to its first
// picture over its background, playing it with its frames drawn into the screen
// buffer as they come, capturing its last picture for the transition after it, and
// closing it.
#include <unistd.h>

#include <exception>

#include "runtime/archive/temp_folder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/draw_lock.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/show/movie_placement.h"
#include "runtime/transitions/transition_state.h"

namespace glowmere {

int CDrawWnd::StartCopyMovie(int listIndex) {
    DeleteMovieCopy();
    if (MovieCopyJob.Registered() || ShowState == ShowClosing)
        return ShowStart;
    const std::vector<SEFileInfo>& movies = movieGroup_.Items();
    // Without players a movie cannot be shown: it counts as shown and another item
    // is chosen (at no cost: nothing is copied).
    if (!media_ || listIndex < 0 || listIndex >= static_cast<int>(movies.size()))
        return ShowStart;
    const SEFileInfo& item = movies[static_cast<size_t>(listIndex)];
    std::shared_ptr<MediaDevice> device = media_->CreateDevice(TempCopyName(item.Name));
    if (!device)
        return GiveUpMovie();
    auto signals = std::make_shared<MovieSignals>(host_);
    device->SetFrameCallback([signals] { signals->FrameReady(); });

    MemberCopyRequest request;
    request.Source = {ownPath_, item, Archive->MemberInBounds(item)};
    // Opening probes the file (its length, its sound, its first frame) within the
    // player's time limit; on the worker, the show goes on meanwhile.
    request.AfterCopy = [device, signals](const std::string& copy) {
        if (device->Open(copy, MediaUse::Movie) == MediaResult::Ok)
            signals->Opened = 1;
    };
    request.Target = MovieBuffer;
    request.BgImage = MovieBgImage;
    request.UseBgImage = Settings->MovieBgUseImage;
    request.Group = movieGroup_.Background();
    request.ScreenWidth = TheShow.ScreenRect.Width();
    request.ScreenHeight = TheShow.ScreenRect.Height();
    if (!MovieCopyJob.Start(std::move(request)))
        return GiveUpMovie();
    openingMovie_ = std::move(device);
    movieSignals_ = std::move(signals);
    return ShowMoviePrepare;
}

void CDrawWnd::OnStateMoviePrepare() {
    FirstItem();
    if (!MovieCopyJob.Finished())
        return;
    const std::string copy = MovieCopyJob.OutPath();
    const bool copied = MovieCopyJob.Collect();
    MovieTempPath = copy;
    if (!copied) {
        ShowState = GiveUpMovie();
        return;
    }
    const BackgroundRecord& bg = movieGroup_.Background();
    if (!Settings->MovieBgUseImage && !bg.Gradient) {
        FillDib(*MovieBuffer, TheShow.ScreenRect.Width(), TheShow.ScreenRect.Height(),
                bg.StartColor);
    }
    ShowState = OpenMovie() ? ShowMovieTransition : GiveUpMovie();
}

int CDrawWnd::GiveUpMovie() {
    // No copy, no player: it counts as shown and another item is chosen.
    openingMovie_.reset();
    DeleteMovieCopy();
    // One that fails again in the next cycle is dropped: a file no player can open
    // would otherwise be copied and probed in every cycle, for as long as the
    // player's time limit each time.
    const int current = CurMovie();
    if (movieGroup_.NoteFailure(current) >= kMovieFailuresToDrop)
        movieGroup_.Remove(current);
    return AfterDrop();
}

int CDrawWnd::OpenMovie() {
    std::shared_ptr<MediaDevice> device = std::move(openingMovie_);
    if (!device || !movieSignals_ || !movieSignals_->Opened) {
        // A copy no player could open is of no further use.
        DeleteMovieCopy();
        return 0;
    }
    MovieDevice = std::move(device);
    MovieOpened = 1;
    movieGroup_.NoteSuccess(CurMovie());
    NoteItemShown();
    PlaceMovie(*MovieDevice, MovieRect);
    return 1;
}

double CDrawWnd::PlaceMovie(MediaDevice& device, Rect& rect) {
    const MoviePlacement placed = PlaceMovieRect(device.Destination(), TheShow.ScreenRect.Width(),
                                                 TheShow.ScreenRect.Height(), Settings->MovieResize,
                                                 Settings->MovieRandomPosition != 0,
                                                 runMode_ == RunPreview, [] { return CrtRand(); });
    rect = placed.rect;
    // From now on the player makes its frames at the movie's size on the screen,
    // so every capture is taken at the size it is shown at.
    device.SetDestination(rect);
    return placed.fit;
}

void CDrawWnd::OnStateMovieTransition() {
    if (!MovieOpened || !MovieDevice) {
        ShowState = ShowStart;
        return;
    }
    if (TheTransition.CurrentTransition.load() == nullptr && !TransitionRunnerRunning())
        CaptureMovieFrame();
    if (!StepTransition(1, Settings->MovieTransitionTime))
        return;
    ShowState = ShowMoviePlay;
}

bool CDrawWnd::CaptureMovieFrame() {
    MovieSourceRect = MovieDevice->Destination();
    CDisplayDib frame;
    const bool captured = MovieDevice->RenderFrame(frame);
    if (captured) {
        DrawContext dc(*MovieBuffer);
        frame.StretchDraw(dc, MovieRect.left, MovieRect.top, MovieRect.Width(), MovieRect.Height());
    }
    std::lock_guard<DrawLockType> lock(DrawLock());
    CopyDib(NextFrame, *MovieBuffer);  // both screen-sized: copied in place
    return captured;
}

void CDrawWnd::OnStateMoviePlay() {
    if (!MovieOpened || !MovieDevice) {
        ShowState = ShowStart;
        return;
    }
    if (!MoviePlaying) {
        MovieFrameCaptured = MovieHidden = 0;
        if (!CheckMovieAudio()) {
            // A movie that cannot start is over: it ends as one played to its end
            // would, instead of being started again on every tick.
            MoviePlaying = 1;
            MovieFinished = 1;
        }
        return;
    }
    if (const int notice = movieSignals_ ? movieSignals_->Notice.exchange(0) : 0)
        OnMciNotify(notice);
    if (MovieDevice->Mode() == MediaMode::Playing || MovieFinished != 1)
        return;
    if (!MovieFrameCaptured) {
        CaptureLastMovieFrame(*MovieDevice, MovieRect);
        MovieFrameCaptured = 1;
    }
    // The repaint takes the live frames off first (MovieHidden).
    if (!MovieHidden)
        return;
    CloseMovie();
    if (musicPausedForMovie_) {
        musicPausedForMovie_ = 0;
        MusicPlayer()->RequestResume();
    }
    RandomizeColors();
    TextOrWait(ShowMoviePlay, CurMovie(), Settings->MovieDelay);
}

bool CDrawWnd::CheckMovieAudio() {
    if (MovieDevice && MovieDevice->HasSound() && Settings->MovieMuteMusic &&
        !musicPausedForMovie_) {
        musicPausedForMovie_ = 1;
        MusicPlayer()->RequestPause();
    }
    return PlayMovie(MovieDevice.get());
}

bool CDrawWnd::PlayMovie(MediaDevice* device) {
    if (!device)
        return false;
    // The frames stay at MovieRect's size and are cut to the rectangle it plays in:
    // scaling a whole movie for one pixel less would cost more than all the rest.
    moviePlayRect_ =
        MoviePlayRect(MovieRect, TheShow.ScreenRect.Width(), TheShow.ScreenRect.Height());
    // The pointer stays with the show window, so the exit condition sees it.
    if (runMode_ != RunPreview && !CaptureHeld) {
        host_->CaptureMouse();
        CaptureHeld = 1;
    }
    // A movie that is the whole show plays on and on.
    const bool alone =
        movieGroup_.Count() == 1 && pictureGroup_.Empty() && flashGroup_.Empty() && TextCount == 0;
    movieFrameShown_ = 0;
    std::shared_ptr<MovieSignals> signals = movieSignals_;
    const MediaResult played = device->Play(alone, [signals](MediaNotice notice) {
        if (signals)
            signals->Notice = static_cast<int>(notice);
    });
    if (played != MediaResult::Ok)
        return false;
    MoviePlaying = 1;
    MovieFinished = 0;
    return true;
}

bool CDrawWnd::CaptureLastMovieFrame(MediaDevice& device, const Rect& rect) {
    // Taken at the rectangle's own size, whatever size the movie was made at.
    device.SetDestination(rect);
    CDisplayDib frame;
    bool captured = device.RenderFrame(frame);
    DrawContext dc(*MovieBuffer);
    if (captured) {
        frame.StretchDraw(dc, rect.left, rect.top, rect.Width(), rect.Height());
    } else if (movieFrameShown_) {
        // The player has no picture to give: the last one shown stands for it.
        movieFrame_.StretchDraw(dc, rect.left, rect.top, rect.Width(), rect.Height());
        captured = true;
    }
    std::lock_guard<DrawLockType> lock(DrawLock());
    CopyDib(ShownFrame, *MovieBuffer);
    CopyDib(NextFrame, ShownFrame);
    ShownFrameChanged();
    return captured;
}

void CDrawWnd::StopMovie() {
    if (MovieDevice)
        MovieDevice->Stop();
    MoviePlaying = 0;
}

void CDrawWnd::CloseMovieDevice() {
    if (MovieDevice) {
        // No notice or frame of this player comes after its Close.
        MovieDevice->Close();
        MovieDevice.reset();
    }
    if (CaptureHeld) {
        host_->ReleaseMouse();
        CaptureHeld = 0;
    }
    MovieOpened = 0;
    movieFrameShown_ = 0;
}

void CDrawWnd::CloseMovie() {
    StopMovie();
    CloseMovieDevice();
    MovieFinished = 0;
    DeleteMovieCopy();
}

int CDrawWnd::OnMciNotify(int notice) {
    if (!MovieDevice || notice == 0)
        return 1;
    MovieFinished = 1;
    return 0;
}

void CDrawWnd::DeleteMovieCopy() {
    if (MovieTempPath.empty())
        return;
    ::unlink(MovieTempPath.c_str());
    MovieTempPath.clear();
}

void CDrawWnd::EndMovie(std::chrono::steady_clock::time_point until) {
    if (movieSignals_)
        movieSignals_->Detach();
    // The movie on screen closes first, whatever its copy worker does.
    StopMovie();
    CloseMovieDevice();
    MovieFinished = 0;
    // A copy still running was told to stop; one that does not end in time keeps
    // the player it opens to itself and lets it go when it ends.
    MovieCopyJob.Stop(until);
    openingMovie_.reset();
    DeleteMovieCopy();
}

bool CDrawWnd::MovieLive() const {
    return ShowState == ShowMoviePlay && MoviePlaying && !MovieHidden && movieFrameShown_;
}

void CDrawWnd::DrawLiveMovie(DrawContext& dc) {
    if (!MovieLive())
        return;
    const Rect part = Rect::FromXYWH(0, 0, moviePlayRect_.Width(), moviePlayRect_.Height())
                          .Intersect(Rect{0, 0, movieFrame_.GetWidth(), movieFrame_.GetHeight()});
    if (!part.IsEmpty())
        movieFrame_.DrawPart(dc, Point{moviePlayRect_.left, moviePlayRect_.top}, part);
}

void CDrawWnd::OnMovieFrame() {
    try {
        ShowMovieFrame();
    } catch (const std::exception&) {
        // A frame that cannot be had is skipped; the next one comes soon.
    }
}

void CDrawWnd::ShowMovieFrame() {
    if (movieSignals_)
        movieSignals_->FrameTaken();
    if (ShowState != ShowMoviePlay || !MoviePlaying || MovieFinished || !MovieDevice ||
        !ScreenBuffer || ScreenBuffer->IsEmpty()) {
        return;
    }
    // Made outside the draw lock: the player may wait a moment for the frame.
    if (!MovieDevice->RenderFrame(movieFrame_))
        return;
    std::lock_guard<DrawLockType> lock(DrawLock());
    DrawContext dc(*ScreenBuffer);
    movieFrameShown_ = 1;
    DrawLiveMovie(dc);
    host_->Invalidate(moviePlayRect_);
    // A footer over the movie is drawn again over its new frame.
    if (screenHoldsShown_ && !footerBox_.Intersect(moviePlayRect_).IsEmpty() && FooterFont &&
        host_->Drawer()) {
        RestoreScreen(dc, footerBox_);
        host_->Drawer()->DrawText(dc, *FooterFont, footerText_, footerBox_,
                                  static_cast<COLORREF>(Settings->FooterColor));
        host_->Invalidate(footerBox_);
    }
    host_->Present(*ScreenBuffer);
}

}  // namespace glowmere
