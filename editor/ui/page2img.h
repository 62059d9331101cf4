// CPage2img: the wizard's "Add pictures" page. It keeps the project's picture files
// and the picture settings of the show (order, position, delay, transition time,
// resizing model and background), and previews the selected picture fitted into a
// fixed area: still pictures decoded on a thread of their own, animated GIFs playing
// in a loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/ui/media_list_page.h"
#include "editor/ui/picture_preview_loader.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace glowmere {

class AnimatedPictureWidget;
class NumberSpinBox;
class PicturePreviewArea;

class CPage2img : public CMediaListPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 131;
    static constexpr int kMaxDelay = 60;
    static constexpr int kMaxTransitionTime = 30;

    explicit CPage2img(PageHost& host, QWidget* parent = nullptr);
    ~CPage2img() override;

    void LoadFromDocument(const CKwelDoc& doc) override;
    void SaveToProject(bool force) override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // The handlers, as the controls call them.
    void OnBackground();
    void OnDelayChanged();
    void OnTransitionChanged();
    // Brings the preview in line with the caret line (only while the page is shown).
    void UpdatePreview();

    // Whether a file can be listed: an animated GIF, or any picture that decodes.
    bool CanLoadPicture(const std::string& path) const;
    // Offers to remove every line whose file cannot be read as a picture.
    void RemoveUnreadable();

    // --- The page's copies of the document ---
    std::vector<std::string> m_arrPictures;
    int PictureShuffle = 1;
    int PictureRandomPosition = 1;
    int PictureResize = 0;
    int PictureDelay = 5;
    int PictureTransitionTime = 5;
    int PictureBgUseImage = 0;
    std::string m_strBgImagePath;
    COLORREF PictureBgStartColor = 0;
    int PictureBgRandomStartColor = 0;
    COLORREF PictureBgEndColor = 0xAAAAAA;
    int PictureBgRandomEndColor = 0;
    int PictureBgRandomAngle = 0;
    int PictureBgAngle = 45;
    int PictureBgGradient = 0;

    // --- For tests and the benchmark ---
    NumberSpinBox* DelaySpin() const { return delay_; }
    NumberSpinBox* TransitionSpin() const { return transition_; }
    QComboBox* ResizeCombo() const { return resize_; }
    QCheckBox* ShuffleCheck() const { return shuffle_; }
    QCheckBox* RandomPositionCheck() const { return randomPosition_; }
    QPushButton* BackgroundButton() const { return background_; }
    QWidget* PreviewArea() const;
    AnimatedPictureWidget* AnimatedPreview() const { return animated_; }
    bool IsPreviewShown() const { return shown_; }
    bool IsPreviewAnimated() const { return animatedShown_; }
    // A preview is being read.
    bool IsPreviewPending() const { return pendingTicket_ != 0; }
    const std::string& PreviewPath() const { return previewPath_; }
    // The picture's rectangle inside the preview area.
    Rect PictureRect() const { return pictureRect_; }

  protected:
    bool DoDataExchange(bool saveAndValidate) override;
    void BuildControls() override;
    std::vector<std::string>& ListFiles() override { return m_arrPictures; }
    void ExchangeOptions(bool saveAndValidate) override;
    void ControlsReloaded() override;
    AddFilesRules AddingRules() override;
    void RequestPreview() override { UpdatePreview(); }
    void UpdatePageControls(int count, int caret) override;

  private:
    // Forgets the shown picture and any preview still being read.
    void ClearPreview(bool forgetPath);
    void StartPreview(const std::string& path);
    void OnPreviewLoaded(uint64_t ticket, std::shared_ptr<PicturePreview> preview);

    NumberSpinBox* delay_ = nullptr;
    NumberSpinBox* transition_ = nullptr;
    QComboBox* resize_ = nullptr;
    QCheckBox* randomPosition_ = nullptr;
    QCheckBox* shuffle_ = nullptr;
    QPushButton* background_ = nullptr;
    PicturePreviewArea* area_ = nullptr;
    AnimatedPictureWidget* animated_ = nullptr;

    // The preview: the path of the caret line it is for, whether a picture shows and
    // whether that is an animation, where it lies in the area and the still bitmap.
    std::string previewPath_;
    bool shown_ = false;
    bool animatedShown_ = false;
    Rect pictureRect_;
    CDisplayDib previewBitmap_;
    uint64_t pendingTicket_ = 0;
    PicturePreviewLoader loader_;
    // Unreadable lines the user chose to keep while a missing file was handled; they
    // are not offered again in the same pass.
    std::vector<std::string> keptUnreadable_;
    int missingFileDepth_ = 0;
};

}  // namespace glowmere
