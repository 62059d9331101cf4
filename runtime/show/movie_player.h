// MoviePlayer: the show's movies. The copy of a movie member into the private
// temporary folder (where its player also opens it), placing it, the transition to
// its first picture over its background, playing it with its frames drawn into the
// screen buffer as they come, capturing its last picture for the transition after
// it, and closing it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/show/item_player.h"
#include "runtime/show/member_copy_job.h"
#include "runtime/show/movie_signals.h"

namespace glowmere {

class MoviePlayer : public ItemPlayer {
  public:
    // Starts the copy of item `listIndex`, in place of StartCopy: where tests see
    // the movies chosen. Empty: StartCopy.
    using StartHook = std::function<int(int listIndex)>;

    explicit MoviePlayer(PlayerStage stage);
    // Before the show is created.
    void SetStartHook(StartHook start) { start_ = std::move(start); }

    MediaKind Kind() const override { return MediaKind::Movie; }
    States StateSet() const override;
    bool Shuffle() const override;
    bool SwitchedOff() const override;
    int DelaySeconds() const override;
    // The movie background image is packed among the pictures, right after the
    // picture background, or else as the first movie; or the movie background
    // takes the picture's.
    void TakeBackgroundMember() override;
    void LoadBackgroundImage() override;

    int Prepare(int listIndex) override;
    // The copy of item `listIndex` out of the saver file, the player opening it on
    // the copy worker. ShowMoviePrepare, or the state after a failure: the item
    // counts as shown and the scheduler chooses again.
    int StartCopy(int listIndex);
    void StepPrepare() override;
    void StepTransition() override;
    void StepPlay() override;

    bool ComposePlay(DrawContext& dc) override;
    void DrawLive(DrawContext& dc) override;
    void RestoreLive(DrawContext& dc, const Rect& area) override;
    // A new frame of the playing movie, posted by the host from the player's
    // thread: drawn into the screen buffer at once.
    void OnOwnFrame() override;

    void RequestStop() override { MovieCopyJob.RequestStop(); }
    // The movie on screen closes at once, whatever its copy worker does.
    void CloseDevices() override;
    // Its copy worker waited for until `until`, its copy deleted.
    void WaitWorkers(std::chrono::steady_clock::time_point until) override;

    // A movie that failed this many times in a row is dropped for the rest of the
    // show.
    static constexpr int kMovieFailuresToDrop = 2;

    // What tests look at.
    const Rect& GetMovieRect() const { return MovieRect; }
    const Rect& GetPlayRect() const { return moviePlayRect_; }
    const std::string& GetMovieTempPath() const { return MovieTempPath; }
    const MediaDevice* GetMovieDevice() const { return MovieDevice.get(); }
    int GetCaptureHeld() const { return CaptureHeld; }
    const MemberCopyJob& GetCopyJob() const { return MovieCopyJob; }

  private:
    // The movie's members under the names the show has always given them. The UI
    // thread owns them; the copy worker and the player's own threads share only the
    // job's state, the device and the signals.
    int MoviePlaying = 0;
    int MovieOpened = 0;
    int MovieFinished = 0;
    int MovieFrameCaptured = 0;
    int MovieHidden = 0;
    // The open movie's player, none when no movie is open. Shared with the copy
    // worker that opens it.
    std::shared_ptr<MediaDevice> MovieDevice;
    Rect MovieRect;
    // The player's destination as it reported it before the first capture.
    Rect MovieSourceRect;
    // The full path of the current movie copy, "" when there is none.
    std::string MovieTempPath;
    // The show window holds the pointer for the movie.
    int CaptureHeld = 0;
    MemberCopyJob MovieCopyJob;
    // Where the playing movie's frames go: the screen's part of MovieRect, which
    // is what the player makes them of, cut to this.
    Rect moviePlayRect_;
    // The background image with its member, taken out of the lists as the show
    // starts (the image is empty when not used, and not decoded in a show without
    // movies). The copy worker shares it, and the show's NextFrame, where it paints
    // the background as it copies and where the movie's first and last pictures are
    // put on it.
    std::shared_ptr<CDisplayDib> MovieBgImage;
    std::unique_ptr<SEFileInfo> MovieBgMember;

    // Takes the player over once the copy has finished. Non-zero when opened and
    // placed.
    int OpenMovie();
    // MovieRect for the open movie, by the resizing model; the movie's frames are
    // made at that size from now on. Returns the fit factor.
    double PlaceMovie(MediaDevice& device, Rect& rect);
    // Asks the music to pause for a movie with sound, then PlayMovie.
    bool CheckMovieAudio();
    // Starts the movie in the rectangle it plays in; false when it cannot play.
    bool PlayMovie(MediaDevice* device);
    // The movie's current picture at MovieRect's size onto its background in
    // NextFrame. False when the movie gave no picture.
    bool CaptureMovieFrame();
    // The movie's last picture the same way (NextFrame still holds the first one on
    // its background), and ShownFrame a copy of that.
    bool CaptureLastMovieFrame(MediaDevice& device, const Rect& rect);
    void StopMovie();
    void CloseMovieDevice();
    void CloseMovie();
    // The current movie could not be copied or opened, for `reason` (empty: the
    // player gave none): it counts as shown, is reported as skipped, and one that
    // failed kMovieFailuresToDrop times in a row is dropped for the rest of the
    // show. Returns the next state.
    int GiveUpMovie(const std::string& reason);
    // The end of a play: any notice of the open movie's play ends the movie, so a
    // play that breaks off never holds the show. 0 when handled, else 1.
    int OnMciNotify(int notice);
    void DeleteMovieCopy();
    // Live frames of the playing movie lie in the screen buffer at moviePlayRect_.
    bool MovieLive() const;
    void ShowMovieFrame();

    StartHook start_;
    // The player the copy worker opens, until OpenMovie takes it over.
    std::shared_ptr<MediaDevice> openingMovie_;
    std::shared_ptr<MovieSignals> movieSignals_;
    // The last frame of the playing movie; given back when the movie closes.
    CDisplayDib movieFrame_;
    int movieFrameShown_ = 0;
    // The music was asked to pause for the movie and is to go on after it.
    int musicPausedForMovie_ = 0;
};

}  // namespace glowmere
