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

#include "editor/ui/my_page.h"
#include "editor/ui/picture_preview_loader.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace glowmere {

class AnimatedPictureWidget;
class CDropFilesListBox;
class NumberSpinBox;
class PicturePreviewArea;

class CPage2img : public CMyPage {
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
    void OnAddDroppedFiles() override;
    // Lines of the list; -1 before the page has its window.
    int GetListCount() const override;

    // The handlers, as the controls and keys call them.
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnBackground();
    void OnDelayChanged();
    void OnTransitionChanged();
    void UpdateListControls();
    // Brings the preview in line with the caret line (only while the page is shown).
    void UpdatePreview();

    // Whether a file can be listed: an animated GIF, or any picture that decodes.
    bool CanLoadPicture(const std::string& path) const;
    // True unless the path is listed already and the user does not want it twice.
    bool ConfirmDuplicate(const std::string& path);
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

    // The list changed since it was last copied into the document.
    int m_bListChanged = 0;
    // The user asked not to see this page's notices again.
    int m_bSkipNotice = 0;
    // Where the Add chooser opens.
    std::string m_strFolder;

    // --- For tests and the benchmark ---
    CDropFilesListBox* List() const { return list_; }
    QLabel* CounterLabel() const { return counter_; }
    NumberSpinBox* DelaySpin() const { return delay_; }
    NumberSpinBox* TransitionSpin() const { return transition_; }
    QComboBox* ResizeCombo() const { return resize_; }
    QCheckBox* ShuffleCheck() const { return shuffle_; }
    QCheckBox* RandomPositionCheck() const { return randomPosition_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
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
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    bool IsShownPage() const;
    // Forgets the shown picture and any preview still being read.
    void ClearPreview(bool forgetPath);
    void StartPreview(const std::string& path);
    void OnPreviewLoaded(uint64_t ticket, std::shared_ptr<PicturePreview> preview);
    void ListChangedByUser();
    // The delay or the transition time as typed: the page differs from what it stored.
    void NumberEdited(const NumberSpinBox& spin, int stored);
    // Up and Down: `move` shifts the selected lines.
    void MoveSelection(void (*move)(QListWidget&));

    CDropFilesListBox* list_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    NumberSpinBox* delay_ = nullptr;
    NumberSpinBox* transition_ = nullptr;
    QComboBox* resize_ = nullptr;
    QCheckBox* randomPosition_ = nullptr;
    QCheckBox* shuffle_ = nullptr;
    QPushButton* background_ = nullptr;
    PicturePreviewArea* area_ = nullptr;
    AnimatedPictureWidget* animated_ = nullptr;

    bool initDone_ = false;
    // The preview: the path of the caret line it is for, whether a picture shows and
    // whether that is an animation, where it lies in the area and the still bitmap.
    std::string previewPath_;
    bool shown_ = false;
    bool animatedShown_ = false;
    Rect pictureRect_;
    CDisplayDib previewBitmap_;
    uint64_t pendingTicket_ = 0;
    // Files are being added: a drop that arrives meanwhile waits its turn.
    bool adding_ = false;
    PicturePreviewLoader loader_;
    // Unreadable lines the user chose to keep while a missing file was handled; they
    // are not offered again in the same pass.
    std::vector<std::string> keptUnreadable_;
    int missingFileDepth_ = 0;
};

}  // namespace glowmere
