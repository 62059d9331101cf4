/*
 * Implements the pictures page: a file list managed by CMediaListPage, the picture settings, the
 * background dialog and a preview of the caret line. The page keeps member copies of the
 * document's picture settings. LoadFromDocument fills them, the controls and OnKillActive update
 * them, and SaveToProject writes them back only when the page is modified or the save is forced.
 * Previews are asynchronous: UpdatePreview clears the old one and gets a ticket from
 * PicturePreviewLoader, the loader's reply is queued back to this object's thread, and
 * OnPreviewLoaded uses it only if that ticket is still the pending one. A still picture is painted
 * by PicturePreviewArea from previewBitmap_; an animation plays in AnimatedPictureWidget laid over
 * the area.
 */
#include "editor/ui/page2img.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/animated_picture_widget.h"
#include "editor/ui/drop_files_list_box.h"
#include "editor/ui/media_list_actions.h"
#include "editor/ui/media_preview_area.h"
#include "editor/ui/number_spin_box.h"
#include "editor/ui/page_host.h"
#include "editor/ui/picture_background_dlg.h"
#include "runtime/pictures/animated_picture.h"

namespace glowmere {

// The area in which the selected picture is previewed: a still one is drawn here, an
// animated one plays in a control over it.
class PicturePreviewArea : public MediaPreviewArea {
  public:
    using MediaPreviewArea::MediaPreviewArea;

    // The still picture to draw at `rect` (inside the contents), or none.
    void SetPicture(const CDisplayDib* picture, const Rect& rect) {
        // Only the pointer is kept, so the bitmap must outlive it; the page passes its own
        // previewBitmap_ and clears this pointer in ClearPreview.
        picture_ = picture;
        rect_ = rect;
        update();
    }

  protected:
    void DrawPreview(QPainter& painter, const QRect& area) override {
        if (picture_ == nullptr || picture_->IsEmpty())
            return;
        // The QImage wraps the bitmap's pixel buffer without copying it and reads it as 32-bit RGB
        // rows of GetStride() bytes; it lives only for this paint, so the buffer only has to last
        // for the call.
        const QImage image(picture_->GetBits(), picture_->GetWidth(), picture_->GetHeight(),
                           static_cast<qsizetype>(picture_->GetStride()), QImage::Format_RGB32);
        // rect_ is relative to the contents, so it is offset by the area's top-left; for example,
        // an area at (2,2) with rect_ at left 10, top 5 draws at (12,7).
        painter.drawImage(
            QRect(area.left() + rect_.left, area.top() + rect_.top, rect_.Width(), rect_.Height()),
            image);
    }

  private:
    const CDisplayDib* picture_ = nullptr;
    Rect rect_;
};

// The queued call holds the shared_ptr, which keeps the preview alive until OnPreviewLoaded runs;
// because this page is the context object, Qt does not deliver a reply queued after the page is
// destroyed.
CPage2img::CPage2img(PageHost& host, QWidget* parent)
    : CMediaListPage(kTemplateId,
                     {EditorString::AddPictureFilesTitle, EditorString::PictureFilter,
                      &RememberedFolders::FolderImage},
                     host, parent),
      loader_([this](uint64_t ticket, std::shared_ptr<PicturePreview> preview) {
          // Told on the loader's thread: the window takes it on its own.
          QMetaObject::invokeMethod(
              this, [this, ticket, preview] { OnPreviewLoaded(ticket, preview); },
              Qt::QueuedConnection);
      }) {}

CPage2img::~CPage2img() {
    // Cancelling first keeps the loader from reporting into a page that is being torn down.
    loader_.Cancel();
}

QWidget* CPage2img::PreviewArea() const {
    return area_;
}

void CPage2img::BuildControls() {
    QLabel* listLabel = BuildListControls(tr("Pictures List :"), true);

    auto* delayLabel = new QLabel(tr("Delay between picture display (in sec) :"), this);
    delay_ = MakeNumber(kMaxDelay);
    auto* transitionLabel = new QLabel(tr("&Duration of transition effects (sec) :"), this);
    transition_ = MakeNumber(kMaxTransitionTime, transitionLabel);
    auto* resizeLabel = new QLabel(tr("Picture Auto Resizing : "), this);
    resize_ = MakeResizeCombo(resizeLabel);
    randomPosition_ = new QCheckBox(tr("&Randomize position"), this);
    shuffle_ = new QCheckBox(tr("Shuffl&e pictures"), this);
    background_ = new QPushButton(tr("Background Options"), this);
    area_ = new PicturePreviewArea(this);
    animated_ = new AnimatedPictureWidget(area_);
    animated_->hide();

    add_->setToolTip(Text(EditorString::AddPicturesTip));
    remove_->setToolTip(Text(EditorString::RemovePictureTip));
    SetUpDownTips(EditorString::MoveUpTip, EditorString::MoveDownTip);
    background_->setToolTip(Text(EditorString::PictureBackgroundTip));
    shuffle_->setToolTip(Text(EditorString::ShufflePicturesTip));
    resize_->setToolTip(Text(EditorString::PictureResizeTip));
    randomPosition_->setToolTip(Text(EditorString::RandomPositionTip));
    delay_->setToolTip(Text(EditorString::PictureDelayTip));
    transition_->setToolTip(Text(EditorString::PictureTransitionTip));

    // The list with its buttons and the preview side by side, the settings below.
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(list_, 1);
    listColumn->addLayout(ListButtons());
    auto* top = new QHBoxLayout;
    top->addLayout(listColumn, 1);
    top->addWidget(area_, 0, Qt::AlignTop);

    auto* settings = new QGridLayout;
    settings->addWidget(delayLabel, 0, 0);
    settings->addWidget(delay_, 0, 1);
    settings->addWidget(transitionLabel, 1, 0);
    settings->addWidget(transition_, 1, 1);
    settings->addWidget(resizeLabel, 2, 0);
    settings->addWidget(resize_, 2, 1);
    settings->setColumnStretch(2, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(randomPosition_);
    options->addWidget(shuffle_);
    options->addStretch(1);
    options->addWidget(background_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(ListHeader(listLabel));
    layout->addLayout(top, 1);
    layout->addLayout(settings);
    layout->addLayout(options);

    connect(background_, &QPushButton::clicked, this, &CPage2img::OnBackground);
    connect(randomPosition_, &QCheckBox::clicked, this, &CPage2img::OnOptionChanged);
    connect(shuffle_, &QCheckBox::clicked, this, &CPage2img::OnOptionChanged);
    // The combo writes straight into the member and marks the page modified, with no separate
    // handler.
    connect(resize_, &QComboBox::activated, this, [this](int index) {
        PictureResize = index;
        m_bModified = 1;
    });
    connect(delay_, &NumberSpinBox::EditChanged, this, &CPage2img::OnDelayChanged);
    connect(transition_, &NumberSpinBox::EditChanged, this, &CPage2img::OnTransitionChanged);
}

bool CPage2img::DoDataExchange(bool saveAndValidate) {
    // Loading into the controls with no reload pending skips the base exchange and only refreshes
    // the preview; saving or reloading goes through CMediaListPage.
    if (!saveAndValidate && !m_bReload) {
        UpdatePreview();
        return true;
    }
    return CMediaListPage::DoDataExchange(saveAndValidate);
}

void CPage2img::ExchangeOptions(bool saveAndValidate) {
    if (saveAndValidate) {
        PictureShuffle = shuffle_->isChecked() ? 1 : 0;
        PictureRandomPosition = randomPosition_->isChecked() ? 1 : 0;
        return;
    }
    shuffle_->setChecked(PictureShuffle != 0);
    randomPosition_->setChecked(PictureRandomPosition != 0);
}

void CPage2img::ControlsReloaded() {
    list_->clearSelection();
    SelectComboLine(*resize_, PictureResize);
    transition_->setValue(PictureTransitionTime);
    delay_->setValue(PictureDelay);
    UpdateListControls();
    UpdatePreview();
}

void CPage2img::LoadFromDocument(const CKwelDoc& doc) {
    const SaverSettings& s = doc.Settings;
    m_arrPictures = doc.PictureFiles;
    PictureShuffle = s.PictureShuffle;
    PictureRandomPosition = s.PictureRandomPosition;
    PictureResize = s.PictureResize;
    PictureDelay = s.PictureDelay;
    PictureTransitionTime = s.PictureTransitionTime;
    PictureBgUseImage = s.PictureBgUseImage;
    m_strBgImagePath = doc.Strings[PictureBgImagePath];
    PictureBgStartColor = static_cast<COLORREF>(s.PictureBgStartColor);
    PictureBgRandomStartColor = s.PictureBgRandomStartColor;
    PictureBgEndColor = static_cast<COLORREF>(s.PictureBgEndColor);
    PictureBgRandomEndColor = s.PictureBgRandomEndColor;
    PictureBgRandomAngle = s.PictureBgRandomAngle;
    PictureBgAngle = s.PictureBgAngle;
    PictureBgGradient = s.PictureBgGradient;
}

void CPage2img::SaveToProject(bool force) {
    // An unchanged page writes nothing here, its picture list included, unless force is set.
    if (!m_bModified && !force)
        return;
    CKwelDoc& doc = Host().Document();
    SaverSettings& s = doc.Settings;
    s.PictureShuffle = PictureShuffle;
    s.PictureRandomPosition = PictureRandomPosition;
    s.PictureResize = PictureResize;
    doc.Strings[PictureBgImagePath] = m_strBgImagePath;
    s.PictureDelay = delay_->value();
    s.PictureTransitionTime = transition_->value();
    s.PictureBgStartColor = static_cast<int32_t>(PictureBgStartColor);
    s.PictureBgRandomStartColor = PictureBgRandomStartColor;
    s.PictureBgUseImage = PictureBgUseImage;
    s.PictureBgEndColor = static_cast<int32_t>(PictureBgEndColor);
    s.PictureBgRandomEndColor = PictureBgRandomEndColor;
    s.PictureBgRandomAngle = PictureBgRandomAngle;
    s.PictureBgAngle = PictureBgAngle;
    s.PictureBgGradient = PictureBgGradient;
    // The transitions flag follows the time: a transition time of 0 stores 0, and 3 stores 1.
    s.PictureTransitions = s.PictureTransitionTime != 0 ? 1 : 0;
    SaveList(doc.PictureFiles, force);
}

bool CPage2img::OnSetActive() {
    // If the base refuses activation, the controls are left untouched.
    if (!CMediaListPage::OnSetActive())
        return false;
    transition_->setValue(PictureTransitionTime);
    delay_->setValue(PictureDelay);
    SelectComboLine(*resize_, PictureResize);
    list_->setFocus();
    UpdateListControls();
    // The first line is selected so that the preview has a caret line to show.
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    UpdatePreview();
    return true;
}

bool CPage2img::OnKillActive() {
    TakeChanged(PictureTransitionTime, transition_->value());
    TakeChanged(PictureDelay, delay_->value());
    Host().UpdateCommandStates();
    return CMediaListPage::OnKillActive();
}

void CPage2img::OnDelayChanged() {
    if (NumberEdited(*delay_, PictureDelay))
        SetModified(true);
}

void CPage2img::OnTransitionChanged() {
    if (NumberEdited(*transition_, PictureTransitionTime))
        SetModified(true);
}

// count and caret are unused; the preview follows the caret only while the page is visible.
void CPage2img::UpdatePageControls(int, int) {
    if (IsShownPage())
        UpdatePreview();
}

AddFilesRules CPage2img::AddingRules() {
    return CheckOnlyRules([this](const std::string& path) { return CanLoadPicture(path); });
}

bool CPage2img::CanLoadPicture(const std::string& path) const {
    return CanLoadPictureFile(path);
}

void CPage2img::RemoveUnreadable() {
    std::vector<std::string> kept;
    RemoveUnusable([this](const std::string& path) { return CanLoadPicture(path); },
                   EditorString::UnreadablePicturesQuestion, &kept);
    // Kept paths are appended, not replaced, so nested missing-file passes add to them until the
    // outermost pass in UpdatePreview clears the list.
    keptUnreadable_.insert(keptUnreadable_.end(), kept.begin(), kept.end());
}

void CPage2img::OnBackground() {
    CPictureBackgroundDlg dlg(Host().Dialogs(), window());
    dlg.m_Colors.StartColor = PictureBgStartColor;
    dlg.m_Colors.RandomStart = PictureBgRandomStartColor;
    dlg.m_Colors.EndColor = PictureBgEndColor;
    dlg.m_Colors.RandomEnd = PictureBgRandomEndColor;
    dlg.m_Colors.RandomAngle = PictureBgRandomAngle;
    dlg.m_Colors.Angle = PictureBgAngle;
    dlg.m_Colors.Gradient = PictureBgGradient;
    dlg.m_strImagePath = m_strBgImagePath;
    dlg.m_strFolder = m_strFolder;
    // Only two types are used here: a PictureBgUseImage of 0 opens the dialog on kColor, and any
    // other value opens it on kImage.
    dlg.m_nType =
        PictureBgUseImage == 0 ? CPictureBackgroundDlg::kColor : CPictureBackgroundDlg::kImage;
    // On cancel every member keeps its value; m_strFolder is passed in but never read back.
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    TakeChanged(PictureBgStartColor, dlg.m_Colors.StartColor);
    TakeChanged(m_strBgImagePath, dlg.m_strImagePath);
    TakeChanged(PictureBgRandomStartColor, dlg.m_Colors.RandomStart);
    TakeChanged(PictureBgEndColor, dlg.m_Colors.EndColor);
    TakeChanged(PictureBgRandomEndColor, dlg.m_Colors.RandomEnd);
    TakeChanged(PictureBgRandomAngle, dlg.m_Colors.RandomAngle);
    TakeChanged(PictureBgAngle, dlg.m_Colors.Angle);
    TakeChanged(PictureBgGradient, dlg.m_Colors.Gradient);
    // Any type other than kColor maps back to 1, meaning use the image.
    TakeChanged(PictureBgUseImage, dlg.m_nType == CPictureBackgroundDlg::kColor ? 0 : 1);
}

// --- The preview ---

void CPage2img::ClearPreview(bool forgetPath) {
    // Cancelling and zeroing the ticket make any reply still on its way fail the ticket check in
    // OnPreviewLoaded.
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
    // With forgetPath false the path is left for the caller to overwrite; true makes the next
    // UpdatePreview load the same path again.
    if (forgetPath)
        previewPath_.clear();
}

void CPage2img::UpdatePreview() {
    // Nothing happens before the page is initialised or while it is hidden; OnSetActive calls this
    // again when the page is shown.
    if (!IsInitDone() || !IsShownPage())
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
    // The same caret path is not reloaded, so a preview still being read for it carries on.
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
    // The depth counts recursion: the retry below may land on another missing file and come back
    // here. Only the outermost pass clears keptUnreadable_ and refreshes the list controls, so a
    // line kept in an inner pass is not offered again by an outer one.
    ++missingFileDepth_;
    if (!m_bSkipNotice)
        MissingFileNotice(LoadEditorString(EditorString::MissingFileText));
    DropLine(caret);
    RemoveUnreadable();
    if (list_->count() > 0)
        SelectOnlyLine(*list_, std::min(caret, list_->count() - 1));
    UpdatePreview();
    if (--missingFileDepth_ == 0) {
        keptUnreadable_.clear();
        UpdateListControls();
    }
}

void CPage2img::StartPreview(const std::string& path) {
    area_->setCursor(Qt::BusyCursor);
    // The loader is given the contents size to fit the picture into; the ticket it returns is what
    // OnPreviewLoaded later checks.
    const QRect inside = area_->contentsRect();
    pendingTicket_ = loader_.Start(path, inside.width(), inside.height());
}

void CPage2img::OnPreviewLoaded(uint64_t ticket, std::shared_ptr<PicturePreview> preview) {
    // A zero ticket, or one other than the pending one, belongs to a request that was cancelled or
    // replaced, and is dropped.
    if (ticket == 0 || ticket != pendingTicket_)
        return;
    pendingTicket_ = 0;
    area_->unsetCursor();
    // A failed read repaints the area empty, and shown_ stays false.
    if (!preview->loaded) {
        area_->update();
        return;
    }
    pictureRect_ = preview->rect;
    if (preview->animation) {
        const QRect inside = area_->contentsRect();
        // The widget uses the same contents offset as DrawPreview, so an animation covers the
        // place where a still picture would be drawn.
        animated_->setGeometry(inside.left() + pictureRect_.left, inside.top() + pictureRect_.top,
                               pictureRect_.Width(), pictureRect_.Height());
        animated_->SetPicture(std::move(preview->animation));
        animated_->Picture()->SetLoop(true);
        animated_->show();
        animated_->Picture()->Draw();
        animatedShown_ = true;
        // The area keeps the rectangle but no bitmap, so nothing is painted beneath the animation.
        area_->SetPicture(nullptr, pictureRect_);
    } else {
        // The bitmap is moved into the member so that the pointer given to the area stays valid
        // until ClearPreview.
        previewBitmap_ = std::move(preview->picture);
        area_->SetPicture(&previewBitmap_, pictureRect_);
    }
    shown_ = true;
}

}  // namespace glowmere
