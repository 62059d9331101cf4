// MoviePlayer: the show's movies, from the copy of their member to the capture of
// their last picture.
#include "runtime/show/movie_player.h"

#include <unistd.h>

#include <exception>

#include "runtime/archive/media_background.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/draw_lock.h"
#include "runtime/base/path_names.h"
#include "runtime/base/string_table.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/base/run_mode.h"
#include "runtime/show/movie_placement.h"
#include "runtime/show/show_state.h"
#include "runtime/transitions/transition_factory.h"

namespace glowmere {

MoviePlayer::MoviePlayer(PlayerStage stage)
    : ItemPlayer(stage), MovieBgImage(std::make_shared<CDisplayDib>()) {}

ItemPlayer::States MoviePlayer::StateSet() const {
    return {ShowMoviePrepare, ShowMovieTransition, ShowMoviePlay};
}

bool MoviePlayer::Shuffle() const {
    return stage_.Settings().MovieShuffle != 0;
}

bool MoviePlayer::SwitchedOff() const {
    return stage_.Settings().MoviesOff != 0;
}

int MoviePlayer::DelaySeconds() const {
    return stage_.Settings().MovieDelay;
}

void MoviePlayer::TakeBackgroundMember() {
    SaverSettings& s = stage_.Settings();
    SaverStrings& str = stage_.Strings();
    std::vector<SEFileInfo>& pictures = stage_.GroupOf(MediaKind::Picture).Items();
    std::vector<SEFileInfo>& movies = Group().Items();
    if (s.MovieBgPictureImage)
        str[MovieBgImagePath] = str[PictureBgImagePath];
    if (str[MovieBgImagePath].empty() || s.MovieBgPictureImage) {
        s.MovieBgUseImage = 0;
    } else {
        // The writer packs the movie background among the pictures, right after the
        // picture background; look there first, then at the head of the movies.
        const std::string_view name = FileNamePart(str[MovieBgImagePath]);
        if (!pictures.empty() && pictures.front().Name == name) {
            MovieBgMember = std::make_unique<SEFileInfo>(pictures.front());
            pictures.erase(pictures.begin());
        } else if (!movies.empty() && movies.front().Name == name) {
            MovieBgMember = std::make_unique<SEFileInfo>(movies.front());
            movies.erase(movies.begin());
        }
    }

    if (s.MovieBgSameAsPicture)
        StoreBackground(MediaKind::Movie, StoredBackground(MediaKind::Picture, s, str), s, str);
}

void MoviePlayer::LoadBackgroundImage() {
    SaverSettings& s = stage_.Settings();
    // Without movies the image would never be drawn: it is not decoded.
    if (s.MovieBgUseImage && !Group().Empty() &&
        !stage_.LoadBackgroundImage(MovieBgMember.get(), MovieBgImage))
        s.MovieBgUseImage = 0;
}

int MoviePlayer::Prepare(int listIndex) {
    return start_ ? start_(listIndex) : StartCopy(listIndex);
}

int MoviePlayer::StartCopy(int listIndex) {
    DeleteMovieCopy();
    if (MovieCopyJob.Registered() || stage_.State() == ShowClosing)
        return ShowStart;
    const std::vector<SEFileInfo>& movies = Group().Items();
    // Without players a movie cannot be shown: it counts as shown and another item
    // is chosen (at no cost: nothing is copied).
    MediaFactory* media = stage_.Media();
    if (!media || listIndex < 0 || listIndex >= static_cast<int>(movies.size()))
        return ShowStart;
    const SEFileInfo& item = movies[static_cast<size_t>(listIndex)];
    std::shared_ptr<MediaDevice> device = media->CreateDevice(TempCopyName(item.Name));
    if (!device)
        return GiveUpMovie(std::string());
    auto signals = std::make_shared<MovieSignals>(&stage_.Host());
    // Frames hold only what the screen shows of the movie, whatever its size.
    device->SetVisibleArea(stage_.ScreenRect());
    device->SetFrameCallback([signals] { signals->FrameReady(); });

    MemberCopyRequest request;
    request.Source = {stage_.OwnPath(), item, stage_.Archive().MemberInBounds(item)};
    // Opening probes the file (its length, its sound, its first frame) within the
    // player's time limit; on the worker, the show goes on meanwhile.
    request.AfterCopy = [device, signals](const std::string& copy) {
        if (device->Open(copy, MediaUse::Movie) == MediaResult::Ok)
            signals->Opened = 1;
    };
    request.Target = stage_.SharedNextFrame();
    request.BgImage = MovieBgImage;
    request.UseBgImage = stage_.Settings().MovieBgUseImage;
    request.Group = Group().Background();
    request.ScreenWidth = stage_.ScreenRect().Width();
    request.ScreenHeight = stage_.ScreenRect().Height();
    if (!MovieCopyJob.Start(std::move(request)))
        return GiveUpMovie(LoadRuntimeString(IdsSkippedNoThread));
    openingMovie_ = std::move(device);
    movieSignals_ = std::move(signals);
    return ShowMoviePrepare;
}

void MoviePlayer::StepPrepare() {
    stage_.FirstItem();
    if (!MovieCopyJob.Finished())
        return;
    const std::string copy = MovieCopyJob.OutPath();
    const bool copied = MovieCopyJob.Collect();
    MovieTempPath = copy;
    if (!copied) {
        stage_.SetState(GiveUpMovie(LoadRuntimeString(IdsSkippedNotCopied)));
        return;
    }
    const BackgroundRecord& bg = Group().Background();
    if (!stage_.Settings().MovieBgUseImage && !bg.Gradient) {
        FillDib(stage_.NextFrame(), stage_.ScreenRect().Width(), stage_.ScreenRect().Height(),
                bg.StartColor);
    }
    // Why its player could not open it, should it not have.
    const std::string why = openingMovie_ ? openingMovie_->ErrorText() : std::string();
    stage_.SetState(OpenMovie() ? ShowMovieTransition : GiveUpMovie(why));
}

int MoviePlayer::GiveUpMovie(const std::string& reason) {
    // No copy, no player: it counts as shown and another item is chosen.
    openingMovie_.reset();
    DeleteMovieCopy();
    if (const SEFileInfo* item = Group().CurrentItem())
        stage_.ReportSkipped(*item,
                             reason.empty() ? LoadRuntimeString(IdsSkippedCannotOpen) : reason);
    // One that fails again in the next cycle is dropped: a file no player can open
    // would otherwise be copied and probed in every cycle, for as long as the
    // player's time limit each time.
    MediaGroup& group = Group();
    const int current = group.Current();
    if (group.NoteFailure(current) >= kMovieFailuresToDrop)
        group.Remove(current);
    return stage_.AfterDrop();
}

int MoviePlayer::OpenMovie() {
    std::shared_ptr<MediaDevice> device = std::move(openingMovie_);
    if (!device || !movieSignals_ || !movieSignals_->Opened) {
        // A copy no player could open is of no further use.
        DeleteMovieCopy();
        return 0;
    }
    MovieDevice = std::move(device);
    MovieOpened = 1;
    MediaGroup& group = Group();
    group.NoteSuccess(group.Current());
    stage_.NoteItemShown();
    PlaceMovie(*MovieDevice, MovieRect);
    return 1;
}

double MoviePlayer::PlaceMovie(MediaDevice& device, Rect& rect) {
    const SaverSettings& s = stage_.Settings();
    const MoviePlacement placed =
        PlaceMovieRect(device.Destination(), stage_.ScreenRect().Width(),
                       stage_.ScreenRect().Height(), s.MovieResize, s.MovieRandomPosition != 0,
                       stage_.RunMode() == RunPreview, [] { return CrtRand(); });
    rect = placed.rect;
    // From now on the player makes its frames at the movie's size on the screen,
    // so every capture is taken at the size it is shown at.
    device.SetDestination(rect);
    return placed.fit;
}

void MoviePlayer::StepTransition() {
    if (!MovieOpened || !MovieDevice) {
        stage_.SetState(ShowStart);
        return;
    }
    if (stage_.TransitionIdle())
        CaptureMovieFrame();
    if (!stage_.StepTransition(TransitionMovie, stage_.Settings().MovieTransitionTime))
        return;
    stage_.SetState(ShowMoviePlay);
}

bool MoviePlayer::CaptureMovieFrame() {
    MovieSourceRect = MovieDevice->Destination();
    CDisplayDib frame;
    const bool captured = MovieDevice->RenderFrame(frame);
    if (captured) {
        std::lock_guard<DrawLockType> lock(DrawLock());
        DrawContext dc(stage_.NextFrame());
        const Rect shown = MovieRect.Intersect(stage_.ScreenRect());
        frame.StretchDraw(dc, shown.left, shown.top, shown.Width(), shown.Height());
    }
    return captured;
}

void MoviePlayer::StepPlay() {
    if (!MovieOpened || !MovieDevice) {
        stage_.SetState(ShowStart);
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
        stage_.Music().RequestResume();
    }
    stage_.RandomizeColors();
    stage_.TextOrWait(ShowMoviePlay, Group().Current(), stage_.Settings().MovieDelay);
}

bool MoviePlayer::CheckMovieAudio() {
    if (MovieDevice && MovieDevice->HasSound() && stage_.Settings().MovieMuteMusic &&
        !musicPausedForMovie_) {
        musicPausedForMovie_ = 1;
        stage_.Music().RequestPause();
    }
    return PlayMovie(MovieDevice.get());
}

bool MoviePlayer::PlayMovie(MediaDevice* device) {
    if (!device)
        return false;
    // The frames stay at MovieRect's size and are cut to the rectangle it plays in:
    // scaling a whole movie for one pixel less would cost more than all the rest.
    moviePlayRect_ =
        MoviePlayRect(MovieRect, stage_.ScreenRect().Width(), stage_.ScreenRect().Height())
            .Intersect(stage_.ScreenRect());
    // The pointer stays with the show window, so the exit condition sees it.
    if (stage_.RunMode() != RunPreview && !CaptureHeld) {
        stage_.Host().CaptureMouse();
        CaptureHeld = 1;
    }
    // A movie that is the whole show plays on and on.
    const bool alone = stage_.OnlyItem(MediaKind::Movie);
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

bool MoviePlayer::CaptureLastMovieFrame(MediaDevice& device, const Rect& rect) {
    // Taken at the rectangle's own size, whatever size the movie was made at.
    device.SetDestination(rect);
    CDisplayDib frame;
    bool captured = device.RenderFrame(frame);
    std::lock_guard<DrawLockType> lock(DrawLock());
    DrawContext dc(stage_.NextFrame());
    const Rect shown = rect.Intersect(stage_.ScreenRect());
    if (captured) {
        frame.StretchDraw(dc, shown.left, shown.top, shown.Width(), shown.Height());
    } else if (movieFrameShown_) {
        // The player has no picture to give: the last one shown stands for it.
        movieFrame_.StretchDraw(dc, shown.left, shown.top, shown.Width(), shown.Height());
        captured = true;
    }
    CopyDib(stage_.ShownFrame(), stage_.NextFrame());
    stage_.ShownFrameChanged();
    return captured;
}

void MoviePlayer::StopMovie() {
    if (MovieDevice)
        MovieDevice->Stop();
    MoviePlaying = 0;
}

void MoviePlayer::CloseMovieDevice() {
    if (MovieDevice) {
        // No notice or frame of this player comes after its Close.
        MovieDevice->Close();
        MovieDevice.reset();
    }
    if (CaptureHeld) {
        stage_.Host().ReleaseMouse();
        CaptureHeld = 0;
    }
    MovieOpened = 0;
    movieFrameShown_ = 0;
    movieFrame_.Destroy();
}

void MoviePlayer::CloseMovie() {
    StopMovie();
    CloseMovieDevice();
    MovieFinished = 0;
    DeleteMovieCopy();
}

int MoviePlayer::OnMciNotify(int notice) {
    if (!MovieDevice || notice == 0)
        return 1;
    MovieFinished = 1;
    return 0;
}

void MoviePlayer::DeleteMovieCopy() {
    if (MovieTempPath.empty())
        return;
    ::unlink(MovieTempPath.c_str());
    MovieTempPath.clear();
}

void MoviePlayer::CloseDevices() {
    if (movieSignals_)
        movieSignals_->Detach();
    StopMovie();
    CloseMovieDevice();
    MovieFinished = 0;
}

void MoviePlayer::WaitWorkers(std::chrono::steady_clock::time_point until) {
    // A copy still running was told to stop; one that does not end in time keeps
    // the player it opens to itself and lets it go when it ends.
    MovieCopyJob.Stop(until);
    openingMovie_.reset();
    DeleteMovieCopy();
}

bool MoviePlayer::MovieLive() const {
    return stage_.State() == ShowMoviePlay && MoviePlaying && !MovieHidden && movieFrameShown_;
}

bool MoviePlayer::ComposePlay(DrawContext&) {
    if (MovieFinished && MovieFrameCaptured && !MovieHidden) {
        // The last picture is part of ShownFrame now: the live frames end and the
        // captured picture takes their place.
        MovieHidden = 1;
        stage_.Host().Invalidate(MovieRect);
        stage_.Host().Invalidate(moviePlayRect_);
        stage_.ShownFrameChanged();
    }
    return true;
}

void MoviePlayer::DrawLive(DrawContext& dc) {
    if (!MovieLive())
        return;
    const Rect part = Rect::FromXYWH(0, 0, moviePlayRect_.Width(), moviePlayRect_.Height())
                          .Intersect(Rect{0, 0, movieFrame_.GetWidth(), movieFrame_.GetHeight()});
    if (!part.IsEmpty())
        movieFrame_.DrawPart(dc, Point{moviePlayRect_.left, moviePlayRect_.top}, part);
}

void MoviePlayer::RestoreLive(DrawContext& dc, const Rect& area) {
    if (!MovieLive())
        return;
    const Rect movie = area.Intersect(moviePlayRect_);
    if (!movie.IsEmpty()) {
        const Rect inFrame =
            Rect::FromXYWH(movie.left - moviePlayRect_.left, movie.top - moviePlayRect_.top,
                           movie.Width(), movie.Height());
        movieFrame_.DrawPart(dc, Point{movie.left, movie.top}, inFrame);
    }
}

void MoviePlayer::OnOwnFrame() {
    try {
        ShowMovieFrame();
    } catch (const std::exception&) {
        // A frame that cannot be had is skipped; the next one comes soon.
    }
}

void MoviePlayer::ShowMovieFrame() {
    if (movieSignals_)
        movieSignals_->FrameTaken();
    if (stage_.State() != ShowMoviePlay || !MoviePlaying || MovieFinished || !MovieDevice ||
        !stage_.ScreenReady()) {
        return;
    }
    // Made outside the draw lock: the player may wait a moment for the frame.
    if (!MovieDevice->RenderFrame(movieFrame_))
        return;
    // A footer over the movie is drawn again over its new frame.
    stage_.PresentLive(moviePlayRect_, [this](DrawContext& dc) {
        movieFrameShown_ = 1;
        DrawLive(dc);
    });
}

}  // namespace glowmere
