/*
 * Lists Flash animation files, previews the caret line's animation in a Flash control created on
 * first use, and keeps the page's Flash settings, which it writes into the project document. A
 * posted request runs OnSwfPreview, which calls PreviewCaretLine until that returns true. A false
 * return means a line that showed nothing was removed, and the new caret line is tried.
 * FlashPreviewArea draws where the control's window sits: a capture of that window plus an outline
 * of the animation's stage, a progress bar and the stage's figures. Two timers run during
 * playback: one detects the end, and one redraws the frame shown. keptUnloadable_ and keptMissing_
 * hold paths the user chose to keep, so they are not reported again.
 */
#include "editor/ui/page6swf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/drop_files_list_box.h"
#include "editor/ui/media_list_actions.h"
#include "editor/ui/media_preview_area.h"
#include "editor/ui/number_spin_box.h"
#include "editor/ui/page_host.h"
#include "editor/ui/picture_preview_loader.h"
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
    // Packs the palette colour into a COLORREF for the control's background.
    return RGB(color.red(), color.green(), color.blue());
}

}  // namespace

// Where the Flash control's window would draw the animation. No player draws it
// here, so the area shows the control's background with the animation's stage in
// proportion, its size, frame count and rate, and the frame the timeline is on.
class FlashPreviewArea : public MediaPreviewArea {
  public:
    // Room kept around the stage, so that its outline shows against the background.
    static constexpr int kMargin = 8;

    using MediaPreviewArea::MediaPreviewArea;

    // The area does not own the control. The page clears this pointer in DestroyFlashControl
    // before the control is freed.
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
        // With no control, or with its window hidden, only the base background shows.
        if (control_ == nullptr || !control_->IsWindowVisible())
            return;
        CDisplayDib window;
        if (control_->CapturePicture(window)) {
            const QImage image(window.GetBits(), window.GetWidth(), window.GetHeight(),
                               static_cast<qsizetype>(window.GetStride()), QImage::Format_RGB32);
            // The captured window is drawn unscaled at the area's top-left.
            painter.drawImage(area.topLeft(), image);
        }
        const int total = control_->GetTotalFrames();
        // The stage outline needs a loaded animation and a header with a usable stage size.
        if (total <= 0 || movie_.stageWidth <= 0 || movie_.stageHeight <= 0)
            return;
        // The stage keeps the animation's proportions within the area less kMargin on each side.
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

        // Three centred lines: the stage's size, the frame count with the rate to 4 significant
        // digits, and the current frame of the total.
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
                     host, parent) {}

CPage6swf::~CPage6swf() {
    // Destroying the control also stops both timers and detaches it from the area.
    DestroyFlashControl();
}

QWidget* CPage6swf::PreviewArea() const {
    return area_;
}

void CPage6swf::SetControlFactory(CShockwaveFlash::ControlFactory factory) {
    // MakeControl creates the control only once, so a factory set afterwards is not used.
    controlFactory_ = std::move(factory);
}

void CPage6swf::BuildControls() {
    QLabel* listLabel = BuildListControls(tr("Flash Animations List :"), false);
    play_ = new QPushButton(tr("Pla&y"), this);

    auto* delayLabel = new QLabel(tr("Delay between animations (in sec) :"), this);
    delay_ = MakeNumber(kMaxDelay);
    auto* transitionLabel = new QLabel(tr("&Duration of transition effects (sec) :"), this);
    transition_ = MakeNumber(kMaxTransitionTime, transitionLabel);
    auto* lastFrameLabel = new QLabel(tr("Duration of &final frame (sec) :"), this);
    lastFrame_ = MakeNumber(kMaxLastFrameTime, lastFrameLabel);
    auto* scaleLabel = new QLabel(tr("Animation Auto Resizing : "), this);
    scale_ = new QComboBox(this);
    // The item index is stored as FlashScale, so this order must match the values the saved
    // setting uses.
    scale_->addItems({tr("No Resizing"), tr("Zoom and Shrink"), tr("Stretch"), tr("Zoom 2X")});
    scaleLabel->setBuddy(scale_);
    shuffle_ = new QCheckBox(tr("Shuffl&e animations"), this);
    background_ = new QPushButton(tr("Background Options "), this);
    area_ = new FlashPreviewArea(this);

    add_->setToolTip(Text(EditorString::AddFlashTip));
    remove_->setToolTip(Text(EditorString::RemoveFlashTip));
    play_->setToolTip(Text(EditorString::PlayFlashTip));
    background_->setToolTip(Text(EditorString::FlashBackgroundTip));
    scale_->setToolTip(Text(EditorString::FlashScaleTip));
    shuffle_->setToolTip(Text(EditorString::ShuffleFlashTip));
    delay_->setToolTip(Text(EditorString::FlashDelayTip));
    transition_->setToolTip(Text(EditorString::FlashTransitionTip));
    lastFrame_->setToolTip(Text(EditorString::FlashLastFrameTip));

    // The list with its buttons and the preview side by side, the settings below.
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(list_, 1);
    listColumn->addLayout(ListButtons(play_));
    auto* top = new QHBoxLayout;
    top->addLayout(listColumn, 1);
    top->addWidget(area_, 0, Qt::AlignTop);

    auto* settings = new QGridLayout;
    settings->addWidget(delayLabel, 0, 0);
    settings->addWidget(delay_, 0, 1);
    settings->addWidget(transitionLabel, 1, 0);
    settings->addWidget(transition_, 1, 1);
    settings->addWidget(lastFrameLabel, 2, 0);
    settings->addWidget(lastFrame_, 2, 1);
    settings->addWidget(scaleLabel, 3, 0);
    settings->addWidget(scale_, 3, 1);
    settings->setColumnStretch(2, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(shuffle_);
    options->addStretch(1);
    options->addWidget(background_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(ListHeader(listLabel));
    layout->addLayout(top, 1);
    layout->addLayout(settings);
    layout->addLayout(options);

    connect(play_, &QPushButton::clicked, this, &CPage6swf::OnPlay);
    connect(background_, &QPushButton::clicked, this, &CPage6swf::OnBackground);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CPage6swf::OnPlay);
    connect(shuffle_, &QCheckBox::clicked, this, &CPage6swf::OnOptionChanged);
    // The scale choice goes straight into its member and marks the page modified.
    connect(scale_, &QComboBox::activated, this, [this](int index) {
        FlashScale = index;
        m_bModified = 1;
    });
    connect(delay_, &NumberSpinBox::EditChanged, this, &CPage6swf::OnDelayChanged);
    connect(transition_, &NumberSpinBox::EditChanged, this, &CPage6swf::OnTransitionChanged);
    connect(lastFrame_, &NumberSpinBox::EditChanged, this, &CPage6swf::OnLastFrameChanged);
}

void CPage6swf::ExchangeOptions(bool saveAndValidate) {
    if (saveAndValidate)
        FlashShuffle = shuffle_->isChecked() ? 1 : 0;
    else
        shuffle_->setChecked(FlashShuffle != 0);
}

void CPage6swf::ControlsReloaded() {
    // The list comes from the project now: nothing in it was kept by the user here.
    keptUnloadable_.clear();
    SelectComboLine(*scale_, FlashScale);
    transition_->setValue(FlashTransitionTime);
    delay_->setValue(FlashDelay);
    lastFrame_->setValue(FlashLastFrameTime);
    // The first line is previewed, or, with an empty list, the loaded animation is stopped and
    // hidden.
    if (list_->count() > 0) {
        SelectOnlyLine(*list_, 0);
        PostSwfPreview();
    } else {
        UnloadPreview();
    }
    UpdateListControls();
}

void CPage6swf::LoadFromDocument(const CKwelDoc& doc) {
    const SaverSettings& s = doc.Settings;
    // Fills only the members; the widgets get these values on activation or reload.
    m_arrFlash = doc.FlashFiles;
    FlashShuffle = s.FlashShuffle;
    FlashScale = s.FlashScale;
    FlashTransitionTime = s.FlashTransitionTime;
    FlashDelay = s.FlashDelay;
    FlashLastFrameTime = s.FlashLastFrameTime;
    FlashMuteMusic = s.FlashMuteMusic;
    m_Background.StartColor = static_cast<COLORREF>(s.FlashBgStartColor);
    m_Background.RandomStart = s.FlashBgRandomStartColor;
    m_Background.EndColor = static_cast<COLORREF>(s.FlashBgEndColor);
    m_Background.RandomEnd = s.FlashBgRandomEndColor;
    m_Background.RandomAngle = s.FlashBgRandomAngle;
    m_Background.Angle = s.FlashBgAngle;
    m_Background.Gradient = s.FlashBgGradient;
}

int CPage6swf::SpinValue(const NumberSpinBox* spin, int member) const {
    // Before the widgets exist, the member keeps the value it was given.
    return HasWindow() ? spin->value() : member;
}

void CPage6swf::SaveToProject(bool force) {
    if (!m_bModified && !force)
        return;
    CKwelDoc& doc = Host().Document();
    SaverSettings& s = doc.Settings;
    s.FlashShuffle = FlashShuffle;
    s.FlashScale = FlashScale;
    // No control built here edits FlashMuteMusic, so the loaded value is written back unchanged.
    s.FlashMuteMusic = FlashMuteMusic;
    s.FlashLastFrameTime = SpinValue(lastFrame_, FlashLastFrameTime);
    s.FlashDelay = SpinValue(delay_, FlashDelay);
    s.FlashTransitionTime = SpinValue(transition_, FlashTransitionTime);
    s.FlashBgStartColor = static_cast<int32_t>(m_Background.StartColor);
    s.FlashBgRandomStartColor = m_Background.RandomStart;
    s.FlashBgEndColor = static_cast<int32_t>(m_Background.EndColor);
    s.FlashBgRandomEndColor = m_Background.RandomEnd;
    s.FlashBgRandomAngle = m_Background.RandomAngle;
    s.FlashBgAngle = m_Background.Angle;
    s.FlashBgGradient = m_Background.Gradient;
    SaveList(doc.FlashFiles, force);
}

bool CPage6swf::OnSetActive() {
    SetPlayCaption(false);
    if (!CMediaListPage::OnSetActive())
        return false;
    transition_->setValue(FlashTransitionTime);
    delay_->setValue(FlashDelay);
    lastFrame_->setValue(FlashLastFrameTime);
    SelectComboLine(*scale_, FlashScale);
    list_->setFocus();
    UpdateListControls();
    // An empty list leaves no requested line, so the next line selected will differ from
    // requestLine_ and get a preview.
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    else
        requestLine_ = -1;
    PostSwfPreview();
    // The flag is cleared at once, so the message below is considered only on the first
    // activation.
    if (m_bFirstActivation) {
        m_bFirstActivation = 0;
        // There is no player to install here. Say once what the page and the show do
        // without one, after the page has come up.
        if (!IsFlashControlRegistered()) {
            // Queued, so the box appears after the page is shown rather than during its
            // activation.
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

bool CPage6swf::OnKillActive() {
    // The spin values are taken into the members before the preview is closed and the page is
    // left.
    TakeChanged(FlashTransitionTime, transition_->value());
    TakeChanged(FlashDelay, delay_->value());
    TakeChanged(FlashLastFrameTime, lastFrame_->value());
    // The folder last used for adding files is stored into the host's remembered folders.
    Host().Folders().FolderFlash = m_strFolder;
    Host().UpdateCommandStates();
    ClosePreview();
    return CMediaListPage::OnKillActive();
}

void CPage6swf::OnDelayChanged() {
    NumberEdited(*delay_, FlashDelay);
}

void CPage6swf::OnTransitionChanged() {
    NumberEdited(*transition_, FlashTransitionTime);
}

void CPage6swf::OnLastFrameChanged() {
    NumberEdited(*lastFrame_, FlashLastFrameTime);
}

bool CPage6swf::TakeEnterKey() {
    OnPlay();
    return true;
}

void CPage6swf::timerEvent(QTimerEvent* event) {
    // playTimer_ checks whether playback has ended; frameTimer_ redraws the area so the frame
    // number and the bar advance.
    if (event->timerId() == playTimer_.timerId()) {
        OnPlayTimer();
        return;
    }
    if (event->timerId() == frameTimer_.timerId()) {
        area_->update();
        return;
    }
    CMyPage::timerEvent(event);
}

void CPage6swf::UpdatePageControls(int count, int) {
    play_->setEnabled(count > 0);
}

void CPage6swf::SelectionMoved(bool) {
    const int caret = list_->currentRow();
    // Only a move to a new line posts a preview.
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
    // Playback is stopped only when files are actually about to be added.
    if (!PendingFiles().empty() && IsPlaying())
        StopPlayback();
}

AddFilesRules CPage6swf::AddingRules() {
    AddFilesRules rules =
        CheckOnlyRules([this](const std::string& path) { return IsFlashLoadable(path); });
    // A path the user lists despite a failed check is remembered, so the preview does not report
    // it or drop it.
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
    // Loads the path into the same control the preview uses, then stops it.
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
    // Stops only if the line being shown is among those about to go.
    if (IsPlaying() && IsLineSelected(shownLine_))
        StopPlayback();
}

void CPage6swf::LinesRemoved(bool linesLeft) {
    // Clearing the requested line makes the next caret line count as new.
    if (!linesLeft)
        requestLine_ = -1;
    SetPlayCaption(false);
    PostSwfPreview();
}

void CPage6swf::OnBackground() {
    BackgroundColors colors = m_Background;
    // Nothing changes when the dialog is cancelled or returns the same colours.
    if (!EditBackgroundColors(Host().Dialogs(), window(), colors) || colors == m_Background)
        return;
    m_Background = colors;
    m_bModified = 1;
    SetModified(true);
}

// --- The Flash control and the preview ---

bool CPage6swf::MakeControl() {
    // The control is made once. After a failed creation, no further attempt is made for this page.
    if (flash_)
        return true;
    if (creationFailed_)
        return false;
    flash_ = controlFactory_ ? std::make_unique<CShockwaveFlash>(controlFactory_)
                             : std::make_unique<CShockwaveFlash>();
    // The area's contents in page coordinates, since the control's parent is the page. For
    // example, an area at (300, 40) with 200x150 of contents gives {300, 40, 500, 190} as left,
    // top, right, bottom.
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
    // The area is detached before the control is freed, so it never paints from a freed control.
    if (area_ != nullptr)
        area_->SetControl(nullptr);
    flash_.reset();
    // With no control, nothing is loaded or shown.
    loaded_ = false;
    shownLine_ = -1;
}

bool CPage6swf::IsPlaying() {
    // Only a loaded animation in a live control can count as playing.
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
    // Playing needs a control with an animation that has frames.
    if (!flash_ || flash_->GetTotalFrames() <= 0)
        return;
    flash_->ShowWindow();
    flash_->Play();
    // The check timer runs even if playing fails to start; its first tick then resets the page.
    playTimer_.start(kPlayCheckMs, this);
    if (flash_->IsPlaying()) {
        SetPlayCaption(true);
        frameTimer_.start(kFrameRedrawMs, this);
    } else {
        SetPlayCaption(false);
        // If the animation did not start, its window is hidden again and the caption stays Play.
        flash_->HideWindow();
    }
    area_->update();
}

void CPage6swf::OnPlayTimer() {
    // Polls for the end: once the animation stops on its own, the page returns to its stopped
    // state.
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
    // Stopping and rewinding are done only on a control that has a window, has loaded something,
    // and reports frames.
    if (flash_ && flash_->HasWindow() && flash_->GetReadyState() != kFlashReadyNothing &&
        flash_->GetTotalFrames() > 0) {
        flash_->StopPlay();
        flash_->Rewind();
        list_->setFocus();
    }
    area_->update();
}

void CPage6swf::UnloadPreview() {
    // Only a loaded animation is stopped and hidden; in any case the area is redrawn.
    if (loaded_ && flash_ && flash_->HasWindow() && flash_->GetReadyState() > 0 &&
        flash_->GetTotalFrames() > 0) {
        flash_->Stop();
        flash_->HideWindow();
        loaded_ = false;
    }
    area_->update();
}

void CPage6swf::ClosePreview() {
    // Rewinds first, then hides, so the next preview starts from a stopped control.
    ResetPlayback();
    UnloadPreview();
}

void CPage6swf::PostSwfPreview() {
    // Requests made before the posted one runs all ask for the same thing, so only one is queued.
    if (previewPosted_)
        return;
    previewPosted_ = true;
    QMetaObject::invokeMethod(this, &CPage6swf::OnSwfPreview, Qt::QueuedConnection);
}

void CPage6swf::OnSwfPreview() {
    // Cleared first, so a request made during this pass is queued anew.
    previewPosted_ = false;
    // Previews run on the page that is shown; showing it asks again.
    if (!IsInitDone() || !IsShownPage())
        return;
    // Each false return removed a line, so the loop goes on with the new caret line until a line
    // loads, is kept, or the list is empty.
    while (!PreviewCaretLine()) {
    }
    // Paths kept in this pass are reported again by a later one.
    keptMissing_.clear();
    UpdateListControls();
}

bool CPage6swf::PreviewCaretLine() {
    if (IsPlaying())
        StopPlayback();
    // The control is made on the first preview; if creation fails, flash_ stays empty.
    MakeControl();
    if (list_->count() == 0) {
        // An empty list hides the control's window and clears the shown line.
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
        // Setting the current row without the selection and with the list's signals blocked keeps
        // SelectionMoved from posting another preview.
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    requestLine_ = caret;
    const std::string path = LineText(*list_, caret);
    if (!flash_)
        return true;

    flash_->SetMovie(MovieAddress(path));
    // A frame count above zero is the sign that the animation loaded.
    if (flash_->GetTotalFrames() > 0) {
        // The animation stands on its first frame, to be played once.
        flash_->ShowWindow();
        flash_->GotoFrame(0);
        flash_->SetLoop(false);
        flash_->StopPlay();
        loaded_ = true;
        shownLine_ = caret;
        SwfHeader movie;
        // The header gives the area the stage size and rate it draws.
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
    // nothing is reported and dropped, unless the user cancels the notice.
    if (keptUnloadable_.count(path) != 0 ||
        std::find(keptMissing_.begin(), keptMissing_.end(), path) != keptMissing_.end())
        return true;
    bool remove = m_bSkipNotice != 0;
    if (!remove) {
        const NoticeResult result =
            MissingFileNotice(LoadEditorString(EditorString::MissingFileText));
        // Asking not to be shown the notice again also counts as an answer to remove the line.
        remove = result.accepted || result.dontShowAgain;
    }
    if (!remove)
        return true;
    RemoveMissingCaretLine(caret);
    // False tells OnSwfPreview to try the line that is now at the caret.
    return false;
}

void CPage6swf::RemoveMissingCaretLine(int caret) {
    // The caret's line goes first; the scan then looks for other lines whose files cannot be
    // opened for reading and asks about them.
    DropLine(caret);
    std::vector<std::string> kept;
    const int removed = RemoveUnusableLines(*list_, Host().Dialogs(), CanOpenForReading,
                                            EditorString::UnopenableFlashQuestion, &kept);
    // Lines the user keeps in the scan are remembered, so this preview pass does not report them
    // again.
    keptMissing_.insert(keptMissing_.end(), kept.begin(), kept.end());
    if (removed > 0)
        ListChangedByUser();
    if (list_->count() > 0)
        SelectOnlyLine(*list_, std::min(caret, list_->count() - 1));
}

}  // namespace glowmere
