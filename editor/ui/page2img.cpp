#include "editor/ui/page2img.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/animated_picture_widget.h"
#include "editor/ui/ddx_list_box_strings.h"
#include "editor/ui/drop_files_list_box.h"
#include "editor/ui/media_list_actions.h"
#include "editor/ui/number_spin_box.h"
#include "editor/ui/page_host.h"
#include "editor/ui/picture_background_dlg.h"
#include "editor/ui/qt_dialog_service.h"
#include "editor/ui/wait_cursor.h"
#include "runtime/pictures/animated_picture.h"

namespace glowmere {

// The fixed area in which the selected picture is previewed.
class PicturePreviewArea : public QFrame {
  public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    explicit PicturePreviewArea(QWidget* parent) : QFrame(parent) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setFixedSize(kWidth + 2 * frameWidth(), kHeight + 2 * frameWidth());
    }

    // The still picture to draw at `rect` (inside the contents), or none.
    void SetPicture(const CDisplayDib* picture, const Rect& rect) {
        picture_ = picture;
        rect_ = rect;
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.fillRect(area, palette().color(QPalette::Window));
        if (picture_ != nullptr && !picture_->IsEmpty()) {
            const QImage image(picture_->GetBits(), picture_->GetWidth(), picture_->GetHeight(),
                               static_cast<qsizetype>(picture_->GetStride()), QImage::Format_RGB32);
            painter.drawImage(QRect(area.left() + rect_.left, area.top() + rect_.top, rect_.Width(),
                                    rect_.Height()),
                              image);
        }
        painter.end();
        QFrame::paintEvent(event);
    }

  private:
    const CDisplayDib* picture_ = nullptr;
    Rect rect_;
};

namespace {

QString Text(EditorString id) {
    return DisplayText(LoadEditorString(id));
}

std::string LineText(const QListWidget& list, int line) {
    return list.item(line)->text().toStdString();
}

}  // namespace

CPage2img::CPage2img(PageHost& host, QWidget* parent)
    : CMyPage(kTemplateId, host, parent),
      loader_([this](uint64_t ticket, std::shared_ptr<PicturePreview> preview) {
          // Told on the loader's thread: the window takes it on its own.
          QMetaObject::invokeMethod(
              this, [this, ticket, preview] { OnPreviewLoaded(ticket, preview); },
              Qt::QueuedConnection);
      }) {}

CPage2img::~CPage2img() {
    loader_.Cancel();
}

QWidget* CPage2img::PreviewArea() const {
    return area_;
}

void CPage2img::BuildControls() {
    auto* listLabel = new QLabel(tr("Pictures List :"), this);
    counter_ = new QLabel(this);
    list_ = new CDropFilesListBox(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    add_ = new QPushButton(tr("&Add"), this);
    remove_ = new QPushButton(tr("Rem&ove"), this);
    // Up and Down have no place on the page; only their handlers are reachable.
    up_ = new QPushButton(tr("&Up"), this);
    down_ = new QPushButton(tr("&Down"), this);
    up_->hide();
    down_->hide();

    auto* delayLabel = new QLabel(tr("Delay between picture display (in sec) :"), this);
    delay_ = new NumberSpinBox(0, kMaxDelay, this);
    auto* transitionLabel = new QLabel(tr("&Duration of transition effects (sec) :"), this);
    transition_ = new NumberSpinBox(0, kMaxTransitionTime, this);
    transitionLabel->setBuddy(transition_);
    for (NumberSpinBox* spin : {delay_, transition_})
        spin->setMaximumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 40);
    auto* resizeLabel = new QLabel(tr("Picture Auto Resizing : "), this);
    resize_ = new QComboBox(this);
    resize_->addItems({tr("No Resizing"), tr("Zoom and Shrink"), tr("Zoom to Fit"),
                       tr("Shrink to Fit"), tr("Stretch"), tr("Zoom 2X")});
    resizeLabel->setBuddy(resize_);
    randomPosition_ = new QCheckBox(tr("&Randomize position"), this);
    shuffle_ = new QCheckBox(tr("Shuffl&e pictures"), this);
    background_ = new QPushButton(tr("Background Options"), this);
    area_ = new PicturePreviewArea(this);
    animated_ = new AnimatedPictureWidget(area_);
    animated_->hide();

    add_->setToolTip(Text(EditorString::AddPicturesTip));
    remove_->setToolTip(Text(EditorString::RemovePictureTip));
    up_->setToolTip(Text(EditorString::MoveUpTip));
    down_->setToolTip(Text(EditorString::MoveDownTip));
    background_->setToolTip(Text(EditorString::PictureBackgroundTip));
    shuffle_->setToolTip(Text(EditorString::ShufflePicturesTip));
    resize_->setToolTip(Text(EditorString::PictureResizeTip));
    randomPosition_->setToolTip(Text(EditorString::RandomPositionTip));
    delay_->setToolTip(Text(EditorString::PictureDelayTip));
    transition_->setToolTip(Text(EditorString::PictureTransitionTip));

    // The list with its buttons and the preview side by side, the settings below.
    auto* header = new QHBoxLayout;
    header->addWidget(listLabel);
    header->addWidget(counter_);
    header->addStretch(1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add_);
    listButtons->addWidget(remove_);
    listButtons->addWidget(up_);
    listButtons->addWidget(down_);
    listButtons->addStretch(1);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(list_, 1);
    listColumn->addLayout(listButtons);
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
    layout->addLayout(header);
    layout->addLayout(top, 1);
    layout->addLayout(settings);
    layout->addLayout(options);

    connect(add_, &QPushButton::clicked, this, &CPage2img::OnAdd);
    connect(remove_, &QPushButton::clicked, this, &CPage2img::OnRemove);
    connect(up_, &QPushButton::clicked, this, &CPage2img::OnUp);
    connect(down_, &QPushButton::clicked, this, &CPage2img::OnDown);
    connect(background_, &QPushButton::clicked, this, &CPage2img::OnBackground);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CPage2img::UpdateListControls);
    connect(list_, &QListWidget::currentRowChanged, this, &CPage2img::UpdateListControls);
    connect(randomPosition_, &QCheckBox::clicked, this, &CPage2img::OnOptionChanged);
    connect(shuffle_, &QCheckBox::clicked, this, &CPage2img::OnOptionChanged);
    connect(resize_, &QComboBox::activated, this, [this](int index) {
        PictureResize = index;
        m_bModified = 1;
    });
    connect(delay_, &NumberSpinBox::EditChanged, this, &CPage2img::OnDelayChanged);
    connect(transition_, &NumberSpinBox::EditChanged, this, &CPage2img::OnTransitionChanged);
    for (NumberSpinBox* spin : {delay_, transition_}) {
        connect(spin, &NumberSpinBox::PutBackInRange, this, [this] {
            if (IsShownPage())
                Host().Dialogs().Beep();
        });
    }
}

bool CPage2img::OnInitDialog() {
    BuildControls();
    CMyPage::OnInitDialog();
    m_bListChanged = 0;
    m_bModified = 0;

    AcceptDroppedFiles(*list_, *this);

    if (list_->count() > 0) {
        SelectOnlyLine(*list_, 0);
        UpdatePreview();
    }
    list_->setFocus();
    initDone_ = true;
    UpdateListControls();
    // Insert and the number pad's + and - work wherever the focus is on the page.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    return true;
}

bool CPage2img::IsShownPage() const {
    return Host().ActivePage() == this;
}

bool CPage2img::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        if (!m_bModified)
            return true;
        PictureShuffle = shuffle_->isChecked() ? 1 : 0;
        DDX_ListBoxStrings(true, *list_, m_arrPictures);
        PictureRandomPosition = randomPosition_->isChecked() ? 1 : 0;
        return true;
    }
    if (!m_bReload) {
        UpdatePreview();
        return true;
    }
    shuffle_->setChecked(PictureShuffle != 0);
    DDX_ListBoxStrings(false, *list_, m_arrPictures);
    randomPosition_->setChecked(PictureRandomPosition != 0);

    m_bReload = 0;
    m_bSkipNotice = 0;
    SetModified(false);
    list_->clearSelection();
    resize_->setCurrentIndex(PictureResize >= 0 && PictureResize < resize_->count() ? PictureResize
                                                                                    : -1);
    transition_->setValue(PictureTransitionTime);
    delay_->setValue(PictureDelay);
    UpdateListControls();
    UpdatePreview();
    return true;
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
    s.PictureTransitions = s.PictureTransitionTime != 0 ? 1 : 0;
    if (m_bListChanged || force) {
        doc.PictureFiles = m_arrPictures;
        m_bListChanged = 0;
    }
}

bool CPage2img::OnSetActive() {
    m_strFolder = Host().Folders().FolderImage;
    if (!CMyPage::OnSetActive())
        return false;
    transition_->setValue(PictureTransitionTime);
    delay_->setValue(PictureDelay);
    resize_->setCurrentIndex(PictureResize >= 0 && PictureResize < resize_->count() ? PictureResize
                                                                                    : -1);
    list_->setFocus();
    UpdateListControls();
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    UpdatePreview();
    return true;
}

bool CPage2img::OnKillActive() {
    if (transition_->value() != PictureTransitionTime) {
        PictureTransitionTime = transition_->value();
        m_bModified = 1;
        SetModified(true);
    }
    if (delay_->value() != PictureDelay) {
        PictureDelay = delay_->value();
        m_bModified = 1;
        SetModified(true);
    }
    Host().UpdateCommandStates();
    return CMyPage::OnKillActive();
}

void CPage2img::OnDelayChanged() {
    NumberEdited(*delay_, PictureDelay);
}

void CPage2img::OnTransitionChanged() {
    NumberEdited(*transition_, PictureTransitionTime);
}

void CPage2img::NumberEdited(const NumberSpinBox& spin, int stored) {
    if (!IsShownPage())
        return;
    const int value = spin.EditNumber();
    if (value >= 0 && value != stored) {
        SetModified(true);
        m_bModified = 1;
    }
}

bool CPage2img::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return CMyPage::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (MediaPageKeyOf(*key, *list_)) {
        case MediaPageKey::Add:
            OnAdd();
            return true;
        case MediaPageKey::Remove:
            OnRemove();
            return true;
        case MediaPageKey::Taken:
            return true;
        case MediaPageKey::Other:
            break;
    }
    return CMyPage::eventFilter(watched, event);
}

int CPage2img::GetListCount() const {
    return HasWindow() ? list_->count() : -1;
}

void CPage2img::UpdateListControls() {
    const int count = list_->count();
    if (count == 0) {
        counter_->clear();
        remove_->setEnabled(false);
        up_->setEnabled(false);
        down_->setEnabled(false);
    } else {
        const int caret = list_->currentRow();
        counter_->setText(QString::fromStdString(ListCounterText(count, caret)));
        if (caret >= 0)
            remove_->setEnabled(true);
        up_->setEnabled(FirstSelectedLine(*list_) > 0);
        const int last = LastSelectedLine(*list_);
        down_->setEnabled(last >= 0 && last < count - 1);
    }
    if (IsShownPage())
        UpdatePreview();
    Host().UpdateCommandStates();
}

void CPage2img::OnAdd() {
    AddChosenFiles(*this, EditorString::AddPictureFilesTitle, EditorString::PictureFilter,
                   m_strFolder, Host().Folders().FolderImage);
    UpdateListControls();
    list_->setFocus();
}

void CPage2img::OnAddDroppedFiles() {
    // Files sent here before the page was ever shown are kept all the same.
    if (!HasWindow())
        CreatePageWindow();
    if (adding_)
        return;
    std::vector<std::string> pending;
    pending.swap(PendingFiles());
    if (pending.empty())
        return;
    adding_ = true;
    const int appended = AddPendingFiles(
        *list_, pending, Host().Dialogs(), window(),
        [this](const std::string& path) { return CanLoadPicture(path); }, m_bSkipNotice);
    adding_ = false;
    if (appended > 0) {
        SetModified(true);
        m_bModified = 1;
        m_bListChanged = 1;
    }
    if (list_->count() > 0) {
        SelectOnlyLine(*list_, list_->count() - 1);
        UpdatePreview();
        list_->setFocus();
    }
    UpdateListControls();
    // Files dropped while these were added come next.
    if (!PendingFiles().empty())
        QMetaObject::invokeMethod(this, &CPage2img::OnAddDroppedFiles, Qt::QueuedConnection);
}

bool CPage2img::CanLoadPicture(const std::string& path) const {
    return CanLoadPictureFile(path);
}

bool CPage2img::ConfirmDuplicate(const std::string& path) {
    return glowmere::ConfirmDuplicate(*list_, path, Host().Dialogs());
}

void CPage2img::ListChangedByUser() {
    m_bListChanged = 1;
    SetModified(true);
    m_bModified = 1;
}

void CPage2img::OnRemove() {
    if (RemoveSelectedLines(*list_))
        list_->setFocus();
    else
        add_->setFocus();
    ListChangedByUser();
    UpdateListControls();
}

void CPage2img::OnUp() {
    MoveSelection(MoveSelectedLinesUp);
}

void CPage2img::OnDown() {
    MoveSelection(MoveSelectedLinesDown);
}

void CPage2img::MoveSelection(void (*move)(QListWidget&)) {
    if (list_->count() == 0 || FirstSelectedLine(*list_) < 0)
        return;
    move(*list_);
    list_->setFocus();
    UpdatePreview();
    ListChangedByUser();
    UpdateListControls();
}

void CPage2img::RemoveUnreadable() {
    std::vector<std::string> kept;
    int removed = 0;
    {
        WaitCursor wait;
        removed = RemoveUnusableLines(
            *list_, Host().Dialogs(),
            [this](const std::string& path) { return CanLoadPicture(path); },
            EditorString::UnreadablePicturesQuestion, &kept);
    }
    keptUnreadable_.insert(keptUnreadable_.end(), kept.begin(), kept.end());
    if (removed > 0)
        ListChangedByUser();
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
    dlg.m_nType =
        PictureBgUseImage == 0 ? CPictureBackgroundDlg::kColor : CPictureBackgroundDlg::kImage;
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    auto take = [this](auto& member, const auto& value) {
        if (member == value)
            return;
        member = value;
        SetModified(true);
        m_bModified = 1;
    };
    take(PictureBgStartColor, dlg.m_Colors.StartColor);
    take(m_strBgImagePath, dlg.m_strImagePath);
    take(PictureBgRandomStartColor, dlg.m_Colors.RandomStart);
    take(PictureBgEndColor, dlg.m_Colors.EndColor);
    take(PictureBgRandomEndColor, dlg.m_Colors.RandomEnd);
    take(PictureBgRandomAngle, dlg.m_Colors.RandomAngle);
    take(PictureBgAngle, dlg.m_Colors.Angle);
    take(PictureBgGradient, dlg.m_Colors.Gradient);
    take(PictureBgUseImage, dlg.m_nType == CPictureBackgroundDlg::kColor ? 0 : 1);
}

// --- The preview ---

void CPage2img::ClearPreview(bool forgetPath) {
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
    if (forgetPath)
        previewPath_.clear();
}

void CPage2img::UpdatePreview() {
    if (!initDone_ || !IsShownPage())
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
    ++missingFileDepth_;
    if (!m_bSkipNotice) {
        NoticeRequest notice;
        notice.title = LoadEditorString(EditorString::MissingFileTitle);
        notice.text = LoadEditorString(EditorString::MissingFileText);
        m_bSkipNotice = Host().Dialogs().Notice(notice).dontShowAgain ? 1 : 0;
    }
    {
        const QSignalBlocker quiet(list_);
        delete list_->takeItem(caret);
    }
    ListChangedByUser();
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
    const QRect inside = area_->contentsRect();
    pendingTicket_ = loader_.Start(path, inside.width(), inside.height());
}

void CPage2img::OnPreviewLoaded(uint64_t ticket, std::shared_ptr<PicturePreview> preview) {
    if (ticket == 0 || ticket != pendingTicket_)
        return;
    pendingTicket_ = 0;
    area_->unsetCursor();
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
        area_->SetPicture(nullptr, pictureRect_);
    } else {
        previewBitmap_ = std::move(preview->picture);
        area_->SetPicture(&previewBitmap_, pictureRect_);
    }
    shown_ = true;
}

}  // namespace glowmere
