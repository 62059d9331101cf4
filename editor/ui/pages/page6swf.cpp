#include "editor/ui/pages/page6swf.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/dialogs/background_dlg.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/pages/media_preview_area.h"
#include "editor/ui/widgets/number_spin_box.h"
#include "editor/ui/pages/page_host.h"
#include "editor/ui/pages/picture_preview_loader.h"
#include "platform/flash/flash_control.h"

namespace glowmere {
namespace {

// The Flash control's child id on the page, as the hidden frame it covers has.
constexpr int kFlashFrameId = 1090;
// How often the preview's frame number is redrawn while an animation plays.
constexpr int kFrameRedrawMs = 50;

// The address the control is given for a listed file.
std::string MovieAddress(const std::string& path) {
    return (path.starts_with('/') ? "file://" : "file:///") + path;
}

COLORREF ColorOf(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

constexpr CMediaListPage::ItemFields kFlashFields = {
    MediaKind::Flash, &KwelDocFields::FlashFiles, &SaverSettings::FlashDelay,
    &SaverSettings::FlashTransitionTime, &SaverSettings::FlashScale};

}  // namespace

// Where the Flash control's window would draw the animation. No player draws it
// here, so the area shows the control's background with the animation's stage in
// proportion, its size, frame count and rate, and the frame the timeline is on.
class FlashPreviewArea : public MediaPreviewArea {
  public:
    // Room kept around the stage, so that its outline shows against the background.
    static constexpr int kMargin = 8;

    using MediaPreviewArea::MediaPreviewArea;

    void SetControl(CShockwaveFlash* control) {
        control_ = control;
        update();
    }
    void SetMovie(const SwfHeader& movie) {
        movie_ = movie;
        update();
    }

  protected:
    void DrawPreview(QPainter& painter, const QRect& area) override {
        if (control_ == nullptr || !control_->IsWindowVisible())
            return;
        CDisplayDib window;
        if (control_->CapturePicture(window)) {
            const QImage image(window.GetBits(), window.GetWidth(), window.GetHeight(),
                               static_cast<qsizetype>(window.GetStride()), QImage::Format_RGB32);
            painter.drawImage(area.topLeft(), image);
        }
        const int total = control_->GetTotalFrames();
        if (total <= 0 || movie_.stageWidth <= 0 || movie_.stageHeight <= 0)
            return;
        const Rect fit = FitPictureInArea(movie_.stageWidth, movie_.stageHeight,
                                          area.width() - 2 * kMargin, area.height() - 2 * kMargin);
        const QRect stage(area.left() + kMargin + fit.left, area.top() + kMargin + fit.top,
                          fit.Width(), fit.Height());
        painter.fillRect(stage, palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(stage.adjusted(0, 0, -1, -1));

        // The timeline's progress along the stage's foot.
        const int frame = std::clamp(control_->GetCurrentFrame(), 1, total);
        const int barHeight = std::min(4, stage.height());
        const QRect bar(stage.left(), stage.bottom() + 1 - barHeight,
                        static_cast<int>(static_cast<int64_t>(stage.width()) * frame / total),
                        barHeight);
        painter.fillRect(bar, palette().color(QPalette::Highlight));

        const QString lines = QString::fromStdString(LoadEditorString(EditorString::FlashStageLine))
                                  .arg(movie_.stageWidth)
                                  .arg(movie_.stageHeight) +
                              '\n' +
                              QString::fromStdString(LoadEditorString(EditorString::FlashRateLine))
                                  .arg(movie_.frameCount)
                                  .arg(QString::number(movie_.FrameRate(), 'g', 4)) +
                              '\n' +
                              QString::fromStdString(LoadEditorString(EditorString::FlashFrameLine))
                                  .arg(frame)
                                  .arg(total);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(area, Qt::AlignCenter, lines);
    }

  private:
    CShockwaveFlash* control_ = nullptr;
    SwfHeader movie_;
};

CPage6swf::CPage6swf(PageHost& host, QWidget* parent)
    : CMediaListPage(kTemplateId,
                     {EditorString::AddFlashFilesTitle, EditorString::FlashFilter,
                      &RememberedFolders::FolderFlash},
                     &kFlashFields, host, parent) {
    // A new project's animations are zoomed and shrunk.
    m_nResize = SaverSettings{}.FlashScale;
}

CPage6swf::~CPage6swf() {
    DestroyFlashControl();
}

QWidget* CPage6swf::PreviewArea() const {
    return area_;
}

void CPage6swf::SetControlFactory(CShockwaveFlash::ControlFactory factory) {
    controlFactory_ = std::move(factory);
}

void CPage6swf::BuildControls() {
    QLabel* listLabel = BuildListControls(tr("Flash Animations List :"), false);
    MakePlayButton(tr("Pla&y"));

    BuildItemControls({tr("Delay between animations (in sec) :"),
                       tr("&Duration of transition effects (sec) :"),
                       tr("Animation Auto Resizing : "),
                       {tr("No Resizing"), tr("Zoom and Shrink"), tr("Stretch"), tr("Zoom 2X")},
                       EditorString::FlashDelayTip,
                       EditorString::FlashTransitionTip,
                       EditorString::FlashScaleTip});
    auto* lastFrameLabel = new QLabel(tr("Duration of &final frame (sec) :"), this);
    lastFrame_ = MakeNumber(kMaxLastFrameTime, lastFrameLabel, FlashLastFrameTime);
    // The final frame's time comes before the scaling, as it stands.
    setTabOrder(transition_, lastFrame_);
    shuffle_ = MakeCheck(tr("Shuffl&e animations"), FlashShuffle);
    MakeBackgroundButton(tr("Background Options "), EditorString::FlashBackgroundTip);
    area_ = new FlashPreviewArea(this);

    add_->setToolTip(Text(EditorString::AddFlashTip));
    remove_->setToolTip(Text(EditorString::RemoveFlashTip));
    play_->setToolTip(Text(EditorString::PlayFlashTip));
    shuffle_->setToolTip(Text(EditorString::ShuffleFlashTip));
    lastFrame_->setToolTip(Text(EditorString::FlashLastFrameTip));

    auto* options = new QHBoxLayout;
    options->addWidget(shuffle_);
    options->addStretch(1);
    options->addWidget(background_);
    // The list with its buttons and the preview side by side, the settings below.
    LayOutItemPage(listLabel, play_, ItemSettingsGrid(lastFrameLabel, lastFrame_), options)
        ->addWidget(area_, 0, Qt::AlignTop);
}

void CPage6swf::ControlsReloaded() {
    // The list comes from the project now: nothing in it was kept by the user here.
    keptUnloadable_.clear();
    if (list_->count() > 0) {
        SelectOnlyLine(*list_, 0);
        PostSwfPreview();
    } else {
        UnloadPreview();
    }
    UpdateListControls();
}

void CPage6swf::LoadOptions(const SaverSettings& s) {
    FlashShuffle = s.FlashShuffle;
    FlashLastFrameTime = s.FlashLastFrameTime;
    FlashMuteMusic = s.FlashMuteMusic;
}

void CPage6swf::StoreOptions(SaverSettings& s) const {
    s.FlashShuffle = FlashShuffle;
    s.FlashMuteMusic = FlashMuteMusic;
    s.FlashLastFrameTime = NumberToStore(lastFrame_, FlashLastFrameTime);
}

bool CPage6swf::OnSetActive() {
    SetPlayCaption(false);
    if (!CMediaListPage::OnSetActive())
        return false;
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    else
        requestLine_ = -1;
    PostSwfPreview();
    if (m_bFirstActivation) {
        m_bFirstActivation = 0;
        // There is no player to install here. Say once what the page and the show do
        // without one, after the page has come up.
        if (!IsFlashControlRegistered()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    MessageBoxRequest box;
                    box.text = LoadEditorString(EditorString::FlashNotDrawn);
                    box.caption = LoadEditorString(EditorString::NoFlashInstallerCaption);
                    box.icon = BoxIcon::Information;
                    Host().Dialogs().MessageBox(box);
                },
                Qt::QueuedConnection);
        }
    }
    return true;
}

void CPage6swf::LeavingPage() {
    Host().Folders().FolderFlash = m_strFolder;
    ClosePreview();
}

void CPage6swf::timerEvent(QTimerEvent* event) {
    if (event->timerId() == frameTimer_.timerId()) {
        area_->update();
        return;
    }
    CMediaListPage::timerEvent(event);
}

void CPage6swf::UpdatePageControls(int count, int) {
    play_->setEnabled(count > 0);
}

void CPage6swf::SelectionMoved(bool) {
    const int caret = list_->currentRow();
    if (caret >= 0 && caret != requestLine_)
        PostSwfPreview();
}

// --- Adding and removing ---

void CPage6swf::FilesChosen() {
    SetPlayCaption(false);
    if (list_->count() > 0)
        PostSwfPreview();
}

void CPage6swf::BeforeAddingFiles() {
    if (!PendingFiles().empty() && IsPlaying())
        StopPlayback();
}

AddFilesRules CPage6swf::AddingRules() {
    AddFilesRules rules =
        CheckOnlyRules([this](const std::string& path) { return IsFlashLoadable(path); });
    rules.refusedListed = [this](const std::string& path) { keptUnloadable_.insert(path); };
    rules.showKind = MediaKind::Flash;
    return rules;
}

bool CPage6swf::IsFlashLoadable(const std::string& path) {
    // Without a control the header alone decides, as the control itself does here.
    if (!MakeControl()) {
        SwfHeader header;
        return ReadSwfHeaderFile(path, header) == SwfHeaderResult::Ok;
    }
    flash_->SetMovie(path);
    if (flash_->GetReadyState() == kFlashReadyFailed) {
        // A control that failed a load is not trusted with the next one.
        DestroyFlashControl();
        return false;
    }
    flash_->Stop();
    return true;
}

void CPage6swf::BeforeRemovingLines() {
    if (IsPlaying() && IsLineSelected(shownLine_))
        StopPlayback();
}

void CPage6swf::LinesRemoved(bool linesLeft) {
    if (!linesLeft)
        requestLine_ = -1;
    SetPlayCaption(false);
    PostSwfPreview();
}

bool CPage6swf::EditBackground(MediaBackground& background) {
    return EditBackgroundColors(Host().Dialogs(), window(), background);
}

// --- The Flash control and the preview ---

bool CPage6swf::MakeControl() {
    if (flash_)
        return true;
    if (creationFailed_)
        return false;
    flash_ = controlFactory_ ? std::make_unique<CShockwaveFlash>(controlFactory_)
                             : std::make_unique<CShockwaveFlash>();
    const QRect frame = area_->contentsRect().translated(area_->pos());
    const Rect rect{frame.left(), frame.top(), frame.left() + frame.width(),
                    frame.top() + frame.height()};
    if (!flash_->Create(nullptr, "", 0, rect, this, kFlashFrameId)) {
        flash_.reset();
        creationFailed_ = true;
        return false;
    }
    flash_->SetBackgroundColor(static_cast<int32_t>(ColorOf(palette().color(QPalette::Button))));
    area_->SetControl(flash_.get());
    return true;
}

void CPage6swf::DestroyFlashControl() {
    playTimer_.stop();
    frameTimer_.stop();
    if (area_ != nullptr)
        area_->SetControl(nullptr);
    flash_.reset();
    loaded_ = false;
    shownLine_ = -1;
}

bool CPage6swf::IsPlaying() {
    return loaded_ && flash_ && flash_->IsPlaying();
}

void CPage6swf::SetPlayCaption(bool playing) {
    if (play_ != nullptr)
        play_->setText(playing ? tr("&Stop") : tr("P&lay"));
}

void CPage6swf::OnPlay() {
    if (list_->currentRow() < 0)
        return;
    if (IsPlaying()) {
        StopPlayback();
        return;
    }
    if (!flash_ || flash_->GetTotalFrames() <= 0)
        return;
    flash_->ShowWindow();
    flash_->Play();
    playTimer_.start(kPlayCheckMs, this);
    if (flash_->IsPlaying()) {
        SetPlayCaption(true);
        frameTimer_.start(kFrameRedrawMs, this);
    } else {
        SetPlayCaption(false);
        flash_->HideWindow();
    }
    area_->update();
}

void CPage6swf::OnPlayTimer() {
    if (IsPlaying())
        return;
    playTimer_.stop();
    ResetPlayback();
}

void CPage6swf::StopPlayback() {
    playTimer_.stop();
    ResetPlayback();
}

void CPage6swf::ResetPlayback() {
    SetPlayCaption(false);
    frameTimer_.stop();
    if (flash_ && flash_->HasWindow() && flash_->GetReadyState() != kFlashReadyNothing &&
        flash_->GetTotalFrames() > 0) {
        flash_->StopPlay();
        flash_->Rewind();
        list_->setFocus();
    }
    area_->update();
}

void CPage6swf::UnloadPreview() {
    if (loaded_ && flash_ && flash_->HasWindow() && flash_->GetReadyState() > 0 &&
        flash_->GetTotalFrames() > 0) {
        flash_->Stop();
        flash_->HideWindow();
        loaded_ = false;
    }
    area_->update();
}

void CPage6swf::ClosePreview() {
    ResetPlayback();
    UnloadPreview();
}

void CPage6swf::PostSwfPreview() {
    if (previewPosted_)
        return;
    previewPosted_ = true;
    QMetaObject::invokeMethod(this, &CPage6swf::OnSwfPreview, Qt::QueuedConnection);
}

void CPage6swf::OnSwfPreview() {
    previewPosted_ = false;
    // Previews run on the page that is shown; showing it asks again.
    if (!IsShownPage())
        return;
    while (!PreviewCaretLine()) {
    }
    keptMissing_.clear();
    UpdateListControls();
}

bool CPage6swf::PreviewCaretLine() {
    if (IsPlaying())
        StopPlayback();
    MakeControl();
    if (list_->count() == 0) {
        if (flash_)
            flash_->HideWindow();
        loaded_ = false;
        shownLine_ = -1;
        area_->update();
        return true;
    }
    int caret = list_->currentRow();
    if (caret < 0) {
        caret = 0;
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    requestLine_ = caret;
    const std::string path = LineText(*list_, caret);
    if (!flash_)
        return true;

    flash_->SetMovie(MovieAddress(path));
    if (flash_->GetTotalFrames() > 0) {
        // The animation stands on its first frame, to be played once.
        flash_->ShowWindow();
        flash_->GotoFrame(0);
        flash_->SetLoop(false);
        flash_->StopPlay();
        loaded_ = true;
        shownLine_ = caret;
        SwfHeader movie;
        ReadSwfHeaderFile(path, movie);
        area_->SetMovie(movie);
        list_->setFocus();
        return true;
    }

    flash_->HideWindow();
    loaded_ = false;
    shownLine_ = -1;
    area_->update();
    // A file the user listed although it did not load stays, as do files that are
    // gone and that the user chose to keep in this preview. Any other file that shows
    // nothing is reported: one that is there stays, one that is gone or unreadable is
    // dropped, unless the user cancels the notice.
    if (keptUnloadable_.count(path) != 0 ||
        std::find(keptMissing_.begin(), keptMissing_.end(), path) != keptMissing_.end())
        return true;
    if (CanOpenForReading(path)) {
        // The file is there: the player's failure is no reason to drop it.
        if (m_bSkipNotice == 0) {
            NoticeRequest notice;
            notice.title = path;
            notice.text = LoadEditorString(EditorString::CannotOpenMediaFile);
            notice.checkBoxEnabled = false;
            Host().Dialogs().Notice(notice);
        }
        return true;
    }
    bool remove = m_bSkipNotice != 0;
    if (!remove) {
        const NoticeResult result =
            MissingFileNotice(LoadEditorString(EditorString::MissingFileText));
        remove = result.accepted || result.dontShowAgain;
    }
    if (!remove)
        return true;
    RemoveMissingCaretLine(caret);
    return false;
}

void CPage6swf::RemoveMissingCaretLine(int caret) {
    DropLine(caret);
    std::vector<std::string> kept;
    const int removed = RemoveUnusableLines(*list_, Host().Dialogs(), CanOpenForReading,
                                            EditorString::UnopenableFlashQuestion, &kept);
    keptMissing_.insert(keptMissing_.end(), kept.begin(), kept.end());
    if (removed > 0)
        ListChangedByUser();
    if (list_->count() > 0)
        SelectOnlyLine(*list_, std::min(caret, list_->count() - 1));
}

}  // namespace glowmere
