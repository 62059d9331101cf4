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

#include "editor/ui/pages/media_list_page.h"
#include "editor/ui/pages/picture_preview_loader.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

class QCheckBox;

namespace glowmere {

class AnimatedPictureWidget;
class PicturePreviewArea;

class CPage2img : public CMediaListPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 131;

    explicit CPage2img(PageHost& host, QWidget* parent = nullptr);
    ~CPage2img() override;

    bool OnSetActive() override;

    // Brings the preview in line with the caret line (only while the page is shown).
    void UpdatePreview();

    // Whether a file can be listed: an animated GIF, or any picture that decodes.
    bool CanLoadPicture(const std::string& path) const;
    // Offers to remove every line whose file cannot be read as a picture.
    void RemoveUnreadable();

    // --- The page's copies of the document (the delay, the transition time, the
    // resizing model and the background are the base's) ---
    std::vector<std::string> m_arrPictures;
    int PictureShuffle = 1;
    int PictureRandomPosition = 1;

    // --- For tests and the benchmark ---
    QCheckBox* ShuffleCheck() const { return shuffle_; }
    QCheckBox* RandomPositionCheck() const { return randomPosition_; }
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
    void ControlsReloaded() override;
    AddFilesRules AddingRules() override;
    void LoadOptions(const SaverSettings& settings) override;
    void StoreOptions(SaverSettings& settings) const override;
    void RequestPreview() override { UpdatePreview(); }
    void UpdatePageControls(int count, int caret) override;
    bool EditBackground(MediaBackground& background) override;

  private:
    // Forgets the shown picture and any preview still being read.
    void ClearPreview(bool forgetPath);
    void StartPreview(const std::string& path);
    void OnPreviewLoaded(uint64_t ticket, std::shared_ptr<PicturePreview> preview);

    QCheckBox* randomPosition_ = nullptr;
    QCheckBox* shuffle_ = nullptr;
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
