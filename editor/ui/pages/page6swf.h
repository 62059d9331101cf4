// CPage6swf: the wizard's Flash page. It keeps the project's Flash animation files
// and how the show plays them (delay, transition time, time on the final frame,
// scaling, order, background), and previews the selected animation in the Flash
// control. No Flash player draws here: the preview shows the animation's stage,
// frame count and rate, and Play runs its frames on the control's timeline.
#pragma once

#include <QBasicTimer>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/ui/pages/media_list_page.h"
#include "platform/flash/swf_header.h"
#include "runtime/graphics/geometry.h"
#include "runtime/show/shockwave_flash.h"

class QCheckBox;
class QComboBox;

namespace glowmere {

class FlashPreviewArea;
class NumberSpinBox;

class CPage6swf : public CMediaListPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 191;
    static constexpr int kMaxLastFrameTime = 30;
    // Timer 2 looks this often whether a played animation has ended.
    static constexpr int kPlayCheckMs = 1000;

    explicit CPage6swf(PageHost& host, QWidget* parent = nullptr);
    ~CPage6swf() override;

    bool OnSetActive() override;

    // The handlers, as the controls, keys and timers call them.
    void OnPlay() override;
    void OnPlayTimer() override;
    // Queued by the page to itself when the caret line may have changed: shows
    // that line's animation on its first frame.
    void OnSwfPreview();

    // Whether a file can go into the list: the control loads it (its header reads).
    bool IsFlashLoadable(const std::string& path);
    // An animation is loaded and its timeline runs.
    bool IsPlaying();

    // The control comes from `factory` from now on (tests run it on their own clock).
    void SetControlFactory(CShockwaveFlash::ControlFactory factory);

    // --- The page's copies of the document (the delay, the transition time, the
    // scaling model as the resizing one and the background are the base's) ---
    std::vector<std::string> m_arrFlash;
    int FlashShuffle = 1;
    int FlashLastFrameTime = 3;
    int FlashMuteMusic = 0;

    // Set until the page's first activation has looked for the Flash player.
    int m_bFirstActivation = 1;

    // --- For tests ---
    NumberSpinBox* LastFrameSpin() const { return lastFrame_; }
    QComboBox* ScaleCombo() const { return ResizeCombo(); }
    QCheckBox* ShuffleCheck() const { return shuffle_; }
    QWidget* PreviewArea() const;
    // The control, once a preview or a load check has made it.
    CShockwaveFlash* Control() const { return flash_.get(); }
    bool IsLoaded() const { return loaded_; }
    // The line whose animation the preview holds; -1 for none.
    int ShownLine() const { return shownLine_; }
    bool IsPlayTimerActive() const { return playTimer_.isActive(); }

  protected:
    void timerEvent(QTimerEvent* event) override;
    void BuildControls() override;
    std::vector<std::string>& ListFiles() override { return m_arrFlash; }
    void ControlsReloaded() override;
    AddFilesRules AddingRules() override;
    void LoadOptions(const SaverSettings& settings) override;
    void StoreOptions(SaverSettings& settings) const override;
    void RequestPreview() override { PostSwfPreview(); }
    void SelectionMoved(bool caretOnly) override;
    void UpdatePageControls(int count, int caret) override;
    void FilesChosen() override;
    void BeforeAddingFiles() override;
    void BeforeRemovingLines() override;
    void LinesRemoved(bool linesLeft) override;
    void LeavingPage() override;
    bool EditBackground(MediaBackground& background) override;

  private:
    void PostSwfPreview();
    // One pass of the preview; false when the caret line was dropped and the
    // preview must look again.
    bool PreviewCaretLine();
    // Drops the caret line whose file is gone, and asks about the other such lines.
    void RemoveMissingCaretLine(int caret);
    // Makes the control over the preview area, once; false when there is none.
    bool MakeControl();
    void DestroyFlashControl();
    void StopPlayback();
    void ResetPlayback();
    void UnloadPreview();
    void ClosePreview();
    void SetPlayCaption(bool playing);

    NumberSpinBox* lastFrame_ = nullptr;
    QCheckBox* shuffle_ = nullptr;
    FlashPreviewArea* area_ = nullptr;

    CShockwaveFlash::ControlFactory controlFactory_;
    std::unique_ptr<CShockwaveFlash> flash_;
    // Once the control could not be made, the page works without it.
    bool creationFailed_ = false;
    bool loaded_ = false;
    // The caret line the last preview was asked for, and the line shown.
    int requestLine_ = -1;
    int shownLine_ = -1;
    // A preview is posted and has not run yet: later requests join it.
    bool previewPosted_ = false;
    // Lines whose file is gone that the user chose to keep during this preview.
    std::vector<std::string> keptMissing_;
    // Files that did not load when added and that the user listed all the same.
    std::set<std::string> keptUnloadable_;
    // Redraws the frame number while an animation plays.
    QBasicTimer frameTimer_;
};

}  // namespace glowmere
