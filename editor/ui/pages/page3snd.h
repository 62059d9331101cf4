// CPage3snd: the wizard's "Add sound and music" page. It keeps the sound and music
// files the show plays in the background, whether they are shuffled and the pause
// between two tracks, and plays the selected file with a slider that follows the
// playing position and seeks where the user lets it go.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/ui/pages/media_list_page.h"

class QCheckBox;

namespace glowmere {

class MediaDevice;
class NumberSpinBox;

class CPage3snd : public CMediaListPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 132;
    static constexpr int kMaxPause = 60;
    // How often the slider follows a playing file and its end is looked for.
    static constexpr int kPlayTimerMs = 1000;

    explicit CPage3snd(PageHost& host, QWidget* parent = nullptr);
    ~CPage3snd() override;

    void LoadFromDocument(const CKwelDoc& doc) override;
    void SaveToProject(bool force) override;
    bool OnSetActive() override;
    // Ends playing and puts the slider and the play button back.
    void StopPreview() override;
    // The sound plays on while Set as default writes the saver.
    void PausePreview(bool movieOnly) override {
        if (!movieOnly)
            StopPreview();
    }

    // The handlers, as the controls and keys call them.
    // Plays the caret line, or stops what plays.
    void OnPlay() override;
    // The slider was let go: play on from there.
    void OnSeek() override;
    // Stops and closes the playing file, leaving the controls as they are.
    void StopSound();

    // Whether the media layer opens the file as sound (within its time limit).
    bool CanOpenSound(const std::string& path);
    // Offers to remove every line whose file is missing or cannot be read; a file
    // the player fails on stays (OnPlay tells why it does not play).
    void RemoveUnplayable();

    // --- The page's copies of the document ---
    std::vector<std::string> m_arrSounds;
    int MusicShuffle = 1;
    int MusicPause = 4;

    // --- For tests ---
    NumberSpinBox* PauseSpin() const { return pause_; }
    QCheckBox* ShuffleCheck() const { return shuffle_; }
    // A file is open for playing; the line it belongs to (-1 when none).
    bool IsPlaying() const;
    int PlayingLine() const { return playingLine_; }
    MediaDevice* Device() const { return device_.get(); }

  protected:
    bool DoDataExchange(bool saveAndValidate) override;
    void BuildControls() override;
    std::vector<std::string>& ListFiles() override { return m_arrSounds; }
    void ControlsReloaded() override;
    AddFilesRules AddingRules() override;
    void SelectionMoved(bool caretOnly) override;
    void UpdatePageControls(int count, int caret) override;
    void BeforeAddingFiles() override { StopPreview(); }
    void BeforeRemovingLines() override;
    void LeavingPage() override { StopPreview(); }

  private:
    void OnPlayTimer() override;
    // The caret line's file is gone: the notice, then that line or every unplayable
    // one goes.
    void OnMissingFile(int caret);
    void ShowOpenError(const std::string& path);

    NumberSpinBox* pause_ = nullptr;
    QCheckBox* shuffle_ = nullptr;

    // The file played and its line; the slider follows it while tracking_ is set.
    std::unique_ptr<MediaDevice> device_;
    int playingLine_ = -1;
    bool tracking_ = false;
};

}  // namespace glowmere
