// FlashPlayer: the show's Flash items. The copy of an SWF member to a temporary
// file, the control made and loaded for it, the transition to the item's
// background, its play watched by the end test, and the capture of its last
// picture for the next transition.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/show/flash_frame_watch.h"
#include "runtime/show/item_player.h"
#include "runtime/show/member_copy_job.h"
#include "runtime/show/shockwave_flash.h"

namespace glowmere {

class FlashPlayer : public ItemPlayer {
  public:
    // Where tests take the place of the control object and of the copy's start;
    // empty: the real ones.
    struct Hooks {
        std::function<std::unique_ptr<CShockwaveFlash>()> MakeFlash;
        std::function<bool(MemberCopyRequest)> StartCopier;
    };

    explicit FlashPlayer(PlayerStage stage);
    // Before the show is created.
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    MediaKind Kind() const override { return MediaKind::Flash; }
    States StateSet() const override;
    bool Shuffle() const override;
    bool SwitchedOff() const override;
    int DelaySeconds() const override;

    int Prepare(int listIndex) override;
    void StepPrepare() override;
    void StepTransition() override;
    void StepPlay() override;
    bool ComposePlay(DrawContext& dc) override;

    void RequestStop() override { FlashCopyJob.RequestStop(); }
    void CloseDevices() override;
    void WaitWorkers(std::chrono::steady_clock::time_point until) override;

    // The real control object and copy, which the hooks stand in for.
    static std::unique_ptr<CShockwaveFlash> MakeRealFlash();
    bool StartRealCopier(MemberCopyRequest request);

    // What tests look at.
    const std::string& GetFlashTempPath() const { return FlashTempPath; }
    int GetFlashLoop() const { return FlashLoop; }
    const CShockwaveFlash* GetFlash() const { return Flash.get(); }
    const MemberCopyJob& GetCopyJob() const { return FlashCopyJob; }
    // True while the player holds a picture of the control (only while an item plays).
    bool HoldsPictures() const { return !flashPicture_.IsEmpty() || !flashCapture_.IsEmpty(); }

  private:
    // The item's members under the names the show has always given them. All of
    // them belong to the UI thread; the copy worker shares only what its job holds.
    int FlashPlaying = 0;
    // The item is the whole show and loops.
    int FlashLoop = 0;
    Rect FlashRect;
    int FlashCreated = 0;
    // The current item's temporary copy; empty when there is none.
    std::string FlashTempPath;
    // The control object, made on first use and kept for the next item.
    std::unique_ptr<CShockwaveFlash> Flash;
    // The copy worker shares the show's NextFrame, where it paints the item's
    // gradient as it copies: the transition goes to that background, and the item's
    // last picture is put on it.
    MemberCopyJob FlashCopyJob;

    // Non-zero when the control was created and the item loaded.
    int CreateFlash();
    void ScaleFlash();
    void ShowFlash();
    void HideFlash();
    void StopFlash();
    void CaptureFlashPicture();
    void EndFlash();
    // An item that cannot be copied or created, for `reason`, counts as shown, is
    // reported as skipped, and the scheduler chooses again; once every Flash item
    // has failed, the list is dropped for the rest of the show.
    void GiveUpFlash(const std::string& reason);
    void DeleteFlashTempFile();

    Hooks hooks_;
    // FlashLastFrame and FlashLastChange, with the end test that reads them.
    FlashFrameWatch flashWatch_;
    // The control's picture as the frames show it, and the one just taken; both
    // given back when the item ends.
    CDisplayDib flashPicture_;
    CDisplayDib flashCapture_;
};

}  // namespace glowmere
