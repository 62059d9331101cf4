// PicturePlayer: the show's pictures. The load of a picture on the loader's
// thread, the picture put on its background, the transition that brings it in,
// and an animated GIF played to its last frame.
#pragma once

#include <functional>
#include <memory>

#include "runtime/pictures/animated_picture.h"
#include "runtime/pictures/picture_load_job.h"
#include "runtime/show/item_player.h"

namespace glowmere {

class PicturePlayer : public ItemPlayer {
  public:
    // Where tests take the place of the loader's thread, which works on the
    // player's job; each empty: the real one.
    struct Hooks {
        std::function<bool(const std::shared_ptr<PictureLoadJob>& job)> StartLoader;
        std::function<bool(const PictureLoadJob& job)> LoaderRunning;
        std::function<void(PictureLoadJob& job)> JoinLoader;
    };

    explicit PicturePlayer(PlayerStage stage);
    // Before the show is created.
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    MediaKind Kind() const override { return MediaKind::Picture; }
    States StateSet() const override;
    bool Shuffle() const override;
    int DelaySeconds() const override;
    // The picture background image is packed as the first picture.
    void TakeBackgroundMember() override;
    void LoadBackgroundImage() override;

    // No picture is chosen while the loader still works on the last one: nothing it
    // uses is touched.
    bool ReadyForNext() const override;
    int Prepare(int listIndex) override;
    void StepPrepare() override;
    void StepTransition() override;
    void StepPlay() override;
    bool ComposePlay(DrawContext& dc) override;
    void BackgroundShown() override { Animated = 0; }

    void RequestStop() override { pictureJob_->Cancel = 1; }
    void WaitWorkers(std::chrono::steady_clock::time_point until) override;
    // While a load runs the control belongs to the loader (it unloads and fills it):
    // the animation is stopped (or, as the show goes, unloaded) only once the loader
    // has ended; a loader that has not is let go with its job.
    void Release(bool destroying) override;

    // The real loader's thread on `job`, which the hooks stand in for.
    static bool StartRealLoader(const std::shared_ptr<PictureLoadJob>& job);
    static bool RealLoaderRunning(const PictureLoadJob& job);
    static void JoinRealLoader(PictureLoadJob& job);

    // The animation control, for tests to watch its frames.
    const CAnimatedPicture& GetAnimatedPicture() const { return *AnimatedPicture; }
    // True while the player keeps a decoded picture: from a load until the picture
    // is put on its background, and all along for the show's one picture.
    bool HoldsDecodedPicture() const { return !LoadedPicture->IsEmpty(); }

  private:
    // The load of `member` into `target`, as one request: the show's settings,
    // screen, background and control as they are now.
    PictureLoadRequest MakeLoadRequest(const SEFileInfo& member,
                                       std::shared_ptr<CDisplayDib> target) const;
    // Asks a running load to end and waits for it until `until`, joining it once it
    // has ended. True when no load runs any more.
    bool StopLoader(std::chrono::steady_clock::time_point until);
    bool LoaderRunning() const;
    void JoinLoader();

    Hooks hooks_;
    // Shared with the loader's job, so a loader left behind by a destroyed show
    // never writes into freed memory: the picture loaded (kept only for the show's
    // one picture, which is loaded once), the animation control (whose own thread
    // plays the GIF's frames under PictureLock()), and the job.
    std::shared_ptr<CDisplayDib> LoadedPicture;
    std::shared_ptr<CAnimatedPicture> AnimatedPicture;
    std::shared_ptr<PictureLoadJob> pictureJob_;
    // The background image with its member, taken out of the list as the show
    // starts (the image is empty when not used). The loader's job shares it, and
    // the show's NextFrame, where the loader paints the picture's background and
    // the picture is put on it.
    std::shared_ptr<CDisplayDib> PictureBgImage;
    std::unique_ptr<SEFileInfo> PictureBgMember;
    // The current picture: its place, whether it animates, and the animation's
    // progress. All on the UI thread.
    int PictureTop = 0;
    int PictureLeft = 0;
    int Animated = 0;
    int GifStarted = 0;
    int GifFrameCopied = 0;
    uint32_t gifStartTick_ = 0;  // when the animation was asked to start
    // The show's one picture has been loaded once.
    int SingleLoaded = 0;
    // The last close's loader ended: what it held is the player's again.
    bool loaderEnded_ = true;
};

}  // namespace glowmere
