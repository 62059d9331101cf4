/*
 * Runs the pictures page on top of the media list page. It holds the list of picture files with
 * delay, transition and resize settings, the random-position and shuffle options, a background
 * dialog and a preview beside the list. The preview follows the list's caret: UpdatePreview
 * compares the caret's path with the one last started, clears the old preview and hands the file
 * to a loader. Each start returns a ticket, and a result is queued back to the page's thread and
 * taken only while its ticket is still pending. Still pictures are drawn by PicturePreviewArea,
 * and animated ones play in a child widget over it. A missing file is dropped from the list with a
 * notice, and the preview moves on.
 */
#include "editor/ui/pages/page2img.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/widgets/animated_picture_widget.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/pages/media_preview_area.h"
#include "editor/ui/widgets/number_spin_box.h"
#include "editor/ui/pages/page_host.h"
#include "editor/ui/dialogs/picture_background_dlg.h"
#include "platform/qt/thread_handoff.h"
#include "runtime/pictures/animated_picture.h"

namespace glowmere {

// The area in which the selected picture is previewed: a still one is drawn here, an
// animated one plays in a control over it.
class PicturePreviewArea : public MediaPreviewArea {
  public:
    using MediaPreviewArea::MediaPreviewArea;

    // The still picture to draw at `rect` (inside the contents), or none.
    void SetPicture(const CDisplayDib* picture, const Rect& rect) {
        // The area keeps only the pointer; the page holds the bitmap in previewBitmap_ and clears
        // this pointer in ClearPreview.
        picture_ = picture;
        rect_ = rect;
        update();
    }

  protected:
    void DrawPreview(QPainter& painter, const QRect& area) override {
        // With no picture, or under an animation, the contents keep the window colour.
        if (picture_ == nullptr || picture_->IsEmpty())
            return;
        // The image wraps the bitmap's bits without copying them, as 32-bit pixels with the
        // bitmap's own row stride.
        const QImage image(picture_->GetBits(), picture_->GetWidth(), picture_->GetHeight(),
                           static_cast<qsizetype>(picture_->GetStride()), QImage::Format_RGB32);
        // rect_ is relative to the contents. For example, contents at (2,2) and a rect at (10,5)
        // sized 180x120 draw at (12,7) with that size.
        painter.drawImage(
            QRect(area.left() + rect_.left, area.top() + rect_.top, rect_.Width(), rect_.Height()),
            image);
    }

  private:
    const CDisplayDib* picture_ = nullptr;
    Rect rect_;
};

namespace {

// Tells the shared media list code which document list and which settings this page edits.
constexpr CMediaListPage::ItemFields kPictureFields = {
    MediaKind::Picture, &KwelDocFields::PictureFiles, &SaverSettings::PictureDelay,
    &SaverSettings::PictureTransitionTime, &SaverSettings::PictureResize};

}  // namespace

CPage2img::CPage2img(PageHost& host, QWidget* parent)
    : CMediaListPage(kTemplateId,
                     {EditorString::AddPictureFilesTitle, EditorString::PictureFilter,
                      &RememberedFolders::FolderImage},
                     &kPictureFields, host, parent),
      loader_([this](uint64_t ticket, std::shared_ptr<PicturePreview> preview) {
          // Told on the loader's thread: the window takes it on its own.
          QueueOnThreadOf(this, [this, ticket, preview] { OnPreviewLoaded(ticket, preview); });
      }) {}

CPage2img::~CPage2img() {
    // Stops any load still running before the page is gone.
    loader_.Cancel();
}

QWidget* CPage2img::PreviewArea() const {
    return area_;
}

void CPage2img::BuildControls() {
    QLabel* listLabel = BuildListControls(tr("Pictures List :"), true);
    BuildItemControls({tr("Delay between picture display (in sec) :"),
                       tr("&Duration of transition effects (sec) :"),
                       tr("Picture Auto Resizing : "), ResizeModels(),
                       EditorString::PictureDelayTip, EditorString::PictureTransitionTip,
                       EditorString::PictureResizeTip});
    randomPosition_ = MakeCheck(tr("&Randomize position"), PictureRandomPosition);
    shuffle_ = MakeCheck(tr("Shuffl&e pictures"), PictureShuffle);
    MakeBackgroundButton(tr("Background Options"), EditorString::PictureBackgroundTip);
    area_ = new PicturePreviewArea(this);
    // A child of the area, so an animation lies over the drawn contents; it is hidden until an
    // animation loads.
    animated_ = new AnimatedPictureWidget(area_);
    animated_->hide();

    add_->setToolTip(Text(EditorString::AddPicturesTip));
    remove_->setToolTip(Text(EditorString::RemovePictureTip));
    SetUpDownTips(EditorString::MoveUpTip, EditorString::MoveDownTip);
    shuffle_->setToolTip(Text(EditorString::ShufflePicturesTip));
    randomPosition_->setToolTip(Text(EditorString::RandomPositionTip));

    auto* options = new QHBoxLayout;
    options->addWidget(randomPosition_);
    options->addWidget(shuffle_);
    options->addStretch(1);
    options->addWidget(background_);
    // The list with its buttons and the preview side by side, the settings below.
    LayOutItemPage(listLabel, nullptr, ItemSettingsGrid(), options)
        ->addWidget(area_, 0, Qt::AlignTop);
}

bool CPage2img::DoDataExchange(bool saveAndValidate) {
    // Without a reload request, an exchange toward the controls only refreshes the preview and
    // skips the list base.
    if (!saveAndValidate && !m_bReload) {
        UpdatePreview();
        return true;
    }
    return CMediaListPage::DoDataExchange(saveAndValidate);
}

void CPage2img::ControlsReloaded() {
    // The selection is cleared but the caret row is not, and the preview follows the caret.
    list_->clearSelection();
    UpdateListControls();
    UpdatePreview();
}

void CPage2img::LoadOptions(const SaverSettings& s) {
    PictureShuffle = s.PictureShuffle;
    PictureRandomPosition = s.PictureRandomPosition;
}

void CPage2img::StoreOptions(SaverSettings& s) const {
    s.PictureShuffle = PictureShuffle;
    s.PictureRandomPosition = PictureRandomPosition;
    // Transitions are on exactly when their time is not zero: a time of 2 gives 1, a time of 0
    // gives 0.
    s.PictureTransitions = s.PictureTransitionTime != 0 ? 1 : 0;
}

bool CPage2img::OnSetActive() {
    if (!CMediaListPage::OnSetActive())
        return false;
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    UpdatePreview();
    return true;
}

void CPage2img::UpdatePageControls(int, int) {
    // Only the shown page previews; a hidden page's changes wait for its next show.
    if (IsShownPage())
        UpdatePreview();
}

AddFilesRules CPage2img::AddingRules() {
    // Files are admitted one by one through CanLoadPicture.
    return CheckOnlyRules([this](const std::string& path) { return CanLoadPicture(path); });
}

bool CPage2img::CanLoadPicture(const std::string& path) const {
    return CanLoadPictureFile(path);
}

void CPage2img::RemoveUnreadable() {
    std::vector<std::string> kept;
    // Paths the user chose to keep are remembered, so the missing-file handling in UpdatePreview
    // does not remove them again while it is still running.
    RemoveUnusable([this](const std::string& path) { return CanLoadPicture(path); },
                   EditorString::UnreadablePicturesQuestion, &kept);
    keptUnreadable_.insert(keptUnreadable_.end(), kept.begin(), kept.end());
}

bool CPage2img::EditBackground(MediaBackground& background) {
    CPictureBackgroundDlg dlg(Host().Dialogs(), window());
    dlg.m_Background = background;
    dlg.m_strFolder = m_strFolder;
    // The dialog opens on the colour choice when UseImage is 0 and on the image choice otherwise.
    dlg.m_nType =
        background.UseImage == 0 ? CPictureBackgroundDlg::kColor : CPictureBackgroundDlg::kImage;
    // A cancelled dialog leaves `background` unchanged.
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    background = dlg.m_Background;
    background.UseImage = dlg.m_nType == CPictureBackgroundDlg::kColor ? 0 : 1;
    return true;
}

// --- The preview ---

void CPage2img::ClearPreview(bool forgetPath) {
    // Cancelling and zeroing the ticket makes OnPreviewLoaded drop any result still on its way.
    loader_.Cancel();
    pendingTicket_ = 0;
    area_->unsetCursor();
    if (animatedShown_) {
        animated_->Unload();
        animated_->hide();
        animatedShown_ = false;
    }
    shown_ = false;
    previewBitmap_.Destroy();
    area_->SetPicture(nullptr, Rect{});
    // The path is kept when a new preview is about to start. Forgetting it lets the same path load
    // again later.
    if (forgetPath)
        previewPath_.clear();
}

void CPage2img::UpdatePreview() {
    if (!IsShownPage())
        return;
    if (list_->count() == 0) {
        ClearPreview(true);
        return;
    }
    const int caret = list_->currentRow();
    if (caret < 0) {
        // Forgotten too, so that the picture comes back with the caret.
        ClearPreview(true);
        return;
    }
    const std::string path = LineText(*list_, caret);
    // The same path as the last start, loaded or still loading, is not started again.
    if (path == previewPath_)
        return;
    ClearPreview(false);
    previewPath_ = path;
    if (CanOpenForReading(path)) {
        StartPreview(path);
        return;
    }

    // The file is gone. A line the user has just chosen to keep stays as it is.
    if (std::find(keptUnreadable_.begin(), keptUnreadable_.end(), path) != keptUnreadable_.end())
        return;
    // UpdatePreview calls itself after each removal. For example, two missing files in a row reach
    // a depth of 2, and only when the outermost call returns to 0 are the kept paths cleared and
    // the list buttons updated.
    ++missingFileDepth_;
    // m_bSkipNotice suppresses the notice but not the removal.
    if (!m_bSkipNotice)
        MissingFileNotice(LoadEditorString(EditorString::MissingFileText));
    DropLine(caret);
    RemoveUnreadable();
    // The caret stays on its row, or moves to the last one: a caret on row 4 in a list left with 3
    // lines selects row 2.
    if (list_->count() > 0)
        SelectOnlyLine(*list_, std::min(caret, list_->count() - 1));
    UpdatePreview();
    if (--missingFileDepth_ == 0) {
        keptUnreadable_.clear();
        UpdateListControls();
    }
}

void CPage2img::StartPreview(const std::string& path) {
    // The busy cursor stays until a result is taken or the preview is cleared.
    area_->setCursor(Qt::BusyCursor);
    const QRect inside = area_->contentsRect();
    // The loader gets the size of the contents to fit the picture into.
    pendingTicket_ = loader_.Start(path, inside.width(), inside.height());
}

void CPage2img::OnPreviewLoaded(uint64_t ticket, std::shared_ptr<PicturePreview> preview) {
    // Ticket 0 means no load is pending, so only the latest start's result is taken; an older
    // ticket left over from a caret move is ignored.
    if (ticket == 0 || ticket != pendingTicket_)
        return;
    pendingTicket_ = 0;
    area_->unsetCursor();
    // A failed load leaves the area empty but keeps previewPath_, so the file is not retried until
    // the caret goes to another path and back.
    if (!preview->loaded) {
        area_->update();
        return;
    }
    pictureRect_ = preview->rect;
    if (preview->animation) {
        const QRect inside = area_->contentsRect();
        animated_->setGeometry(inside.left() + pictureRect_.left, inside.top() + pictureRect_.top,
                               pictureRect_.Width(), pictureRect_.Height());
        animated_->SetPicture(std::move(preview->animation));
        animated_->Picture()->SetLoop(true);
        animated_->show();
        animated_->Picture()->Draw();
        animatedShown_ = true;
        if (animated_->Picture()->AnimationFailed()) {
            // No thread to play it on: a preview that failed, as an unreadable file's.
            animated_->Unload();
            animated_->hide();
            animatedShown_ = false;
            area_->update();
            return;
        }
        // The area draws nothing under the animation but keeps its rect.
        area_->SetPicture(nullptr, pictureRect_);
    } else {
        // The page takes over the bitmap, and the area points at the page's copy.
        previewBitmap_ = std::move(preview->picture);
        area_->SetPicture(&previewBitmap_, pictureRect_);
    }
    shown_ = true;
}

}  // namespace glowmere
