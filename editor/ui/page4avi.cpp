/*
 * Shows a list of movie files with a preview in which the selected movie can be played, and keeps
 * the page's movie settings and background choices, which it writes into the project document.
 * Selection changes and list edits post a preview request, and OnAviPreview handles it later on
 * the event loop: it opens the caret line's movie through OpenPreview and takes out lines whose
 * files fail to open. While a movie is previewed, a media device delivers frames on its own
 * thread; a shared flag lets only one frame hand-over be queued at a time, and OnFrameReady draws
 * that frame into MoviePreviewWindow. A timer polls playback and moves the slider, and releasing
 * the slider seeks. Settings go from the document into members with LoadFromDocument, into the
 * widgets on activation or reload, and back into the document with SaveToProject.
 */
#include "editor/ui/page4avi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/drop_files_list_box.h"
#include "editor/ui/media_list_actions.h"
#include "editor/ui/media_preview_area.h"
#include "editor/ui/movie_background_dlg.h"
#include "editor/ui/number_spin_box.h"
#include "editor/ui/page_host.h"
#include "platform/media/media_device.h"
#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {

// The window the movie plays in: it shows the device's last frame, drawn at the
// window's own size.
class MoviePreviewWindow : public QWidget {
  public:
    explicit MoviePreviewWindow(QWidget* parent) : QWidget(parent) {
        // The paint event below covers every pixel, with black or the frame, so Qt need not clear
        // the window before each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    CDisplayDib& Bitmap() { return bitmap_; }
    const CDisplayDib& Bitmap() const { return bitmap_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (bitmap_.IsEmpty()) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        // The QImage wraps the bitmap's pixels without copying them, so it must not outlive
        // bitmap_. drawImage scales it to fill the whole window, whatever the bitmap's own size.
        const QImage image(bitmap_.GetBits(), bitmap_.GetWidth(), bitmap_.GetHeight(),
                           static_cast<qsizetype>(bitmap_.GetStride()), QImage::Format_RGB32);
        painter.drawImage(rect(), image);
    }

  private:
    CDisplayDib bitmap_;
};

namespace {

// Turns a millisecond count into a value QSlider accepts. For example, 0x80000000 becomes
// 2147483647, and smaller values pass through unchanged.
int ClampToInt(uint32_t value) {
    return static_cast<int>(std::min<uint32_t>(value, 0x7FFFFFFF));
}

// A notice's text followed by the media layer's words, on a line of their own.
std::string WithReport(EditorString text, const std::string& why) {
    // If the notice text is "Cannot open." the result is "Cannot open.\n" followed by the report
    // string and why. An empty text gets no added newline.
    std::string out = LoadEditorString(text);
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    return out + LoadEditorString(EditorString::MediaReport) + why;
}

}  // namespace

CPage4avi::CPage4avi(PageHost& host, QWidget* parent)
    : CMediaListPage(kTemplateId,
                     {EditorString::AddMovieFilesTitle, EditorString::MovieFilter,
                      &RememberedFolders::FolderMovies},
                     host, parent),
      frameQueued_(std::make_shared<std::atomic<bool>>(false)) {}

CPage4avi::~CPage4avi() {
    // No frame may arrive once the page is going.
    CloseDevice();
}

QWidget* CPage4avi::PreviewWindow() const {
    return preview_;
}

bool CPage4avi::IsPreviewShown() const {
    return preview_ != nullptr && !preview_->isHidden();
}

const CDisplayDib& CPage4avi::PreviewBitmap() const {
    // Before the preview window exists, callers get this empty bitmap, and the returned reference
    // stays valid.
    static const CDisplayDib none;
    return preview_ != nullptr ? preview_->Bitmap() : none;
}

void CPage4avi::BuildControls() {
    QLabel* listLabel = BuildListControls(tr("Movies List :"), false);
    play_ = new QPushButton(tr("Pla&y"), this);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setTickPosition(QSlider::NoTicks);
    // An empty range, disabled: the slider means nothing until a movie is opened and played.
    slider_->setRange(0, 0);
    slider_->setEnabled(false);
    frame_ = new MediaPreviewArea(this);

    auto* delayLabel = new QLabel(tr("Delay between movies (sec) :"), this);
    delay_ = MakeNumber(kMaxDelay);
    auto* transitionLabel = new QLabel(tr("&Duration of transitions (sec) :"), this);
    transition_ = MakeNumber(kMaxTransitionTime, transitionLabel);
    auto* resizeLabel = new QLabel(tr("Movie Auto Resizing : "), this);
    resize_ = MakeResizeCombo(resizeLabel);
    randomPosition_ = new QCheckBox(tr("&Randomize position"), this);
    shuffle_ = new QCheckBox(tr("Shuffl&e movies"), this);
    muteMusic_ = new QCheckBox(tr("Mute bac&kground music"), this);
    background_ = new QPushButton(tr(" &Background Options"), this);

    add_->setToolTip(Text(EditorString::AddMovieTip));
    remove_->setToolTip(Text(EditorString::RemoveMovieTip));
    play_->setToolTip(Text(EditorString::PlayMovieTip));
    background_->setToolTip(Text(EditorString::MovieBackgroundTip));
    randomPosition_->setToolTip(Text(EditorString::MovieRandomPositionTip));
    resize_->setToolTip(Text(EditorString::MovieResizeTip));
    muteMusic_->setToolTip(Text(EditorString::MuteMusicTip));
    shuffle_->setToolTip(Text(EditorString::ShuffleMoviesTip));
    delay_->setToolTip(Text(EditorString::MovieDelayTip));
    delayLabel->setToolTip(Text(EditorString::MovieDelayTip));
    transition_->setToolTip(Text(EditorString::MovieTransitionTip));
    transitionLabel->setToolTip(Text(EditorString::MovieTransitionTip));
    slider_->setToolTip(Text(EditorString::MovieProgressTip));

    // The list with its buttons beside the preview and its player, the settings below.
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(list_, 1);
    listColumn->addLayout(ListButtons());
    auto* player = new QHBoxLayout;
    player->addWidget(slider_, 1);
    player->addWidget(play_);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(frame_);
    previewColumn->addLayout(player);
    previewColumn->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(listColumn, 1);
    top->addLayout(previewColumn);

    auto* settings = new QGridLayout;
    settings->addWidget(delayLabel, 0, 0);
    settings->addWidget(delay_, 0, 1);
    settings->addWidget(transitionLabel, 1, 0);
    settings->addWidget(transition_, 1, 1);
    settings->addWidget(resizeLabel, 2, 0);
    settings->addWidget(resize_, 2, 1);
    settings->setColumnStretch(2, 1);
    settings->addWidget(background_, 2, 3);
    auto* options = new QHBoxLayout;
    options->addWidget(randomPosition_);
    options->addWidget(shuffle_);
    options->addWidget(muteMusic_);
    options->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(ListHeader(listLabel));
    layout->addLayout(top, 1);
    layout->addLayout(settings);
    layout->addLayout(options);

    connect(play_, &QPushButton::clicked, this, &CPage4avi::OnPlay);
    connect(background_, &QPushButton::clicked, this, &CPage4avi::OnBackground);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CPage4avi::OnPlay);
    for (QCheckBox* check : {randomPosition_, shuffle_, muteMusic_})
        connect(check, &QCheckBox::clicked, this, &CPage4avi::OnOptionChanged);
    // The resize choice goes straight into its member and marks the page modified, without waiting
    // for ExchangeOptions.
    connect(resize_, &QComboBox::activated, this, [this](int index) {
        MovieResize = index;
        m_bModified = 1;
    });
    connect(delay_, &NumberSpinBox::EditChanged, this, &CPage4avi::OnDelayChanged);
    connect(transition_, &NumberSpinBox::EditChanged, this, &CPage4avi::OnTransitionChanged);
}

// With true, the check boxes are stored into the members as 0 or 1; with false, the members are
// shown in the check boxes.
void CPage4avi::ExchangeOptions(bool saveAndValidate) {
    if (saveAndValidate) {
        MovieShuffle = shuffle_->isChecked() ? 1 : 0;
        MovieRandomPosition = randomPosition_->isChecked() ? 1 : 0;
        MovieMuteMusic = muteMusic_->isChecked() ? 1 : 0;
        return;
    }
    shuffle_->setChecked(MovieShuffle != 0);
    randomPosition_->setChecked(MovieRandomPosition != 0);
    muteMusic_->setChecked(MovieMuteMusic != 0);
}

// Pushes the reloaded members into the widgets. If the list is empty, any running preview is
// closed.
void CPage4avi::ControlsReloaded() {
    SelectComboLine(*resize_, MovieResize);
    transition_->setValue(MovieTransitionTime);
    delay_->setValue(MovieDelay);
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    else
        StopPreview();
    UpdateListControls();
}

// Fills only the members; no widget is touched here. Colours are stored as int32 in the document
// and cast to COLORREF and back.
void CPage4avi::LoadFromDocument(const CKwelDoc& doc) {
    const SaverSettings& s = doc.Settings;
    m_arrMovies = doc.MovieFiles;
    MovieShuffle = s.MovieShuffle;
    MovieRandomPosition = s.MovieRandomPosition;
    MovieMuteMusic = s.MovieMuteMusic;
    MovieResize = s.MovieResize;
    MovieTransitionTime = s.MovieTransitionTime;
    MovieDelay = s.MovieDelay;
    MovieBgSameAsPicture = s.MovieBgSameAsPicture;
    MovieBgUseImage = s.MovieBgUseImage;
    MovieBgStartColor = static_cast<COLORREF>(s.MovieBgStartColor);
    MovieBgRandomStartColor = s.MovieBgRandomStartColor;
    m_strBgImagePath = doc.Strings[MovieBgImagePath];
    MovieBgEndColor = static_cast<COLORREF>(s.MovieBgEndColor);
    MovieBgRandomEndColor = s.MovieBgRandomEndColor;
    MovieBgRandomAngle = s.MovieBgRandomAngle;
    MovieBgAngle = s.MovieBgAngle;
    MovieBgGradient = s.MovieBgGradient;
    MovieBgPictureImage = s.MovieBgPictureImage;
}

void CPage4avi::SaveToProject(bool force) {
    // An unmodified page writes nothing unless the caller forces a save.
    if (!m_bModified && !force)
        return;
    CKwelDoc& doc = Host().Document();
    SaverSettings& s = doc.Settings;
    s.MovieShuffle = MovieShuffle;
    s.MovieRandomPosition = MovieRandomPosition;
    s.MovieResize = MovieResize;
    s.MovieMuteMusic = MovieMuteMusic;
    doc.Strings[MovieBgImagePath] = m_strBgImagePath;
    // A page never shown keeps what it was given.
    s.MovieDelay = HasWindow() ? delay_->value() : MovieDelay;
    s.MovieTransitionTime = HasWindow() ? transition_->value() : MovieTransitionTime;
    s.MovieBgStartColor = static_cast<int32_t>(MovieBgStartColor);
    s.MovieBgRandomStartColor = MovieBgRandomStartColor;
    s.MovieBgUseImage = MovieBgUseImage;
    s.MovieBgSameAsPicture = MovieBgSameAsPicture;
    s.MovieBgEndColor = static_cast<int32_t>(MovieBgEndColor);
    s.MovieBgRandomEndColor = MovieBgRandomEndColor;
    s.MovieBgRandomAngle = MovieBgRandomAngle;
    s.MovieBgAngle = MovieBgAngle;
    s.MovieBgGradient = MovieBgGradient;
    s.MovieBgPictureImage = MovieBgPictureImage;
    SaveList(doc.MovieFiles, force);
}

// The slider and the caption are reset before the base activation, so a stale position from an
// earlier visit never shows.
bool CPage4avi::OnSetActive() {
    slider_->setValue(0);
    slider_->setRange(0, 0);
    play_->setText(Text(EditorString::PlayButton));
    if (!CMediaListPage::OnSetActive())
        return false;
    transition_->setValue(MovieTransitionTime);
    delay_->setValue(MovieDelay);
    SelectComboLine(*resize_, MovieResize);
    list_->setFocus();
    UpdateListControls();
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    else
        previewRequest_ = -1;
    // Queued, so the preview starts only once the page is the one shown; OnAviPreview refuses
    // otherwise.
    PostAviPreview();
    return true;
}

bool CPage4avi::OnKillActive() {
    // The spin boxes' values are taken into the members before StopPreview closes the device and
    // the page is left.
    TakeChanged(MovieTransitionTime, transition_->value());
    TakeChanged(MovieDelay, delay_->value());
    Host().UpdateCommandStates();
    StopPreview();
    return CMediaListPage::OnKillActive();
}

void CPage4avi::OnDelayChanged() {
    NumberEdited(*delay_, MovieDelay);
}

void CPage4avi::OnTransitionChanged() {
    NumberEdited(*transition_, MovieTransitionTime);
}

bool CPage4avi::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ && event->type() == QEvent::MouseButtonRelease) {
        // A click on the groove moves the slider as a drag does: either way the
        // position is taken once the button is let go.
        QMetaObject::invokeMethod(this, &CPage4avi::OnSeek, Qt::QueuedConnection);
        // Events for the slider go to CMyPage's filter instead of CMediaListPage's.
        return CMyPage::eventFilter(watched, event);
    }
    return CMediaListPage::eventFilter(watched, event);
}

bool CPage4avi::TakeEnterKey() {
    OnPlay();
    return true;
}

void CPage4avi::timerEvent(QTimerEvent* event) {
    // playTimer_ drives the position poll; any other timer goes to the base page.
    if (event->timerId() == playTimer_.timerId()) {
        OnPlayTimer();
        return;
    }
    CMyPage::timerEvent(event);
}

void CPage4avi::UpdatePageControls(int count, int) {
    // Playing needs at least one listed movie.
    play_->setEnabled(count > 0);
}

void CPage4avi::SelectionMoved(bool) {
    const int caret = list_->currentRow();
    // Only a move to a line other than the one last requested posts a preview, so the same movie
    // is not reopened.
    if (caret >= 0 && caret != previewRequest_)
        PostAviPreview();
}

// --- The list ---

MediaResult CPage4avi::ProbeMovie(const std::string& path, std::string& why) {
    return ProbeMedia(Host().Media(), path, MediaUse::Movie, why);
}

void CPage4avi::RemoveUnplayable() {
    RemoveUnusable(
        [this](const std::string& path) {
            // A file that could not be opened in time (a slow disk, a busy machine)
            // may well play: only a failure is a verdict.
            std::string why;
            const MediaResult result = ProbeMovie(path, why);
            // The predicate tells RemoveUnusable which paths to keep. A timeout keeps its line
            // just as success does.
            return result == MediaResult::Ok || result == MediaResult::TimedOut;
        },
        EditorString::UnplayableMoviesQuestion);
}

void CPage4avi::NoticeCheckTimedOut(const std::string& path, const std::string& why) {
    NoticeRequest notice;
    notice.title = path;
    notice.text = WithReport(EditorString::MovieCheckTimedOut, why);
    // The notice has no check box to switch it off.
    notice.checkBoxEnabled = false;
    Host().Dialogs().Notice(notice);
}

void CPage4avi::FilesChosen() {
    // Adding files leaves any playback stopped, so the caption goes back to Play and the caret
    // line is previewed again.
    play_->setText(Text(EditorString::PlayButton));
    if (list_->count() > 0)
        PostAviPreview();
    else
        HidePreviewWindow();
}

void CPage4avi::BeforeAddingFiles() {
    // Playback is stopped before the list changes under it.
    if (IsMoviePlaying())
        StopPlayback();
}

AddFilesRules CPage4avi::AddingRules() {
    AddFilesRules rules;
    rules.check = [this](const std::string& path, std::string& why) {
        const MediaResult result = ProbeMovie(path, why);
        // noticeText below reads this flag, so it relies on being called after the check for the
        // same file.
        checkTimedOut_ = result == MediaResult::TimedOut;
        return result == MediaResult::Ok;
    };
    rules.noticeText = [this](const std::string& why) {
        return WithReport(
            checkTimedOut_ ? EditorString::MovieCheckTimedOut : EditorString::CannotOpenMediaFile,
            why);
    };
    // An unplayable movie is kept: its preview offers to take it out again.
    rules.listRefused = true;
    rules.showKind = MediaKind::Movie;
    return rules;
}

void CPage4avi::BeforeRemovingLines() {
    // Stops playback only when the line of the movie being shown is among those about to go.
    if (IsMoviePlaying() && IsLineSelected(movieShown_))
        StopPlayback();
}

void CPage4avi::LinesRemoved(bool linesLeft) {
    play_->setText(Text(EditorString::PlayButton));
    // With no lines left, the preview is hidden and no line counts as requested; the posted
    // preview then closes the device.
    if (!linesLeft) {
        HidePreviewWindow();
        previewRequest_ = -1;
    }
    PostAviPreview();
}

void CPage4avi::OnBackground() {
    CMovieBackgroundDlg dlg(Host().Dialogs(), window());
    dlg.m_Colors.StartColor = MovieBgStartColor;
    dlg.m_Colors.RandomStart = MovieBgRandomStartColor;
    dlg.m_Colors.EndColor = MovieBgEndColor;
    dlg.m_Colors.RandomEnd = MovieBgRandomEndColor;
    dlg.m_Colors.RandomAngle = MovieBgRandomAngle;
    dlg.m_Colors.Angle = MovieBgAngle;
    dlg.m_Colors.Gradient = MovieBgGradient;
    dlg.m_strImagePath = m_strBgImagePath;
    dlg.m_bUsePictureImage = MovieBgPictureImage;
    dlg.m_strFolder = Host().Folders().FolderImage;
    // Both flags together give one dialog type: SameAsPicture wins; otherwise UseImage 0 means
    // colour and any other value means image. For example, SameAsPicture 0 with UseImage 1 opens
    // the dialog on kImage.
    dlg.m_nType = MovieBgSameAsPicture   ? CMovieBackgroundDlg::kSameAsPictures
                  : MovieBgUseImage == 0 ? CMovieBackgroundDlg::kColor
                                         : CMovieBackgroundDlg::kImage;
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    // Every value that changes, in every type, is a change of the project: one left
    // unmarked would be lost on leaving without a question.
    TakeChanged(MovieBgEndColor, dlg.m_Colors.EndColor);
    TakeChanged(MovieBgRandomEndColor, dlg.m_Colors.RandomEnd);
    TakeChanged(MovieBgRandomAngle, dlg.m_Colors.RandomAngle);
    TakeChanged(MovieBgAngle, dlg.m_Colors.Angle);
    TakeChanged(MovieBgGradient, dlg.m_Colors.Gradient);
    switch (dlg.m_nType) {
        case CMovieBackgroundDlg::kSameAsPictures:
            // Choosing "same as pictures" leaves MovieBgUseImage as it was, so the earlier colour
            // or image choice returns if the user switches back.
            TakeChanged(MovieBgSameAsPicture, 1);
            break;
        case CMovieBackgroundDlg::kColor:
            TakeChanged(MovieBgUseImage, 0);
            TakeChanged(MovieBgSameAsPicture, 0);
            break;
        default:
            TakeChanged(MovieBgSameAsPicture, 0);
            TakeChanged(MovieBgUseImage, 1);
            break;
    }
    TakeChanged(m_strBgImagePath, dlg.m_strImagePath);
    TakeChanged(MovieBgPictureImage, dlg.m_bUsePictureImage);
    TakeChanged(MovieBgStartColor, dlg.m_Colors.StartColor);
    TakeChanged(MovieBgRandomStartColor, dlg.m_Colors.RandomStart);
}

// --- The preview ---

Rect CPage4avi::FitPreview(const MediaSize& movie, const Rect& frame) {
    // Places the movie's native size centred in the frame, shrunk when FitScale gives less than 1
    // and never enlarged. For example, if FitScale gives 0.5 for a 640x480 movie in a 320x320
    // frame, the result is 320x240 at frame.left, frame.top + 40.
    Rect source{0, 0, movie.width, movie.height};
    const double scale = FitScale(source, frame);
    if (scale < 1.0) {
        // At least a pixel each way, so that a very long strip still shows.
        source.right = std::max(1, static_cast<int>(source.right * scale));
        source.bottom = std::max(1, static_cast<int>(source.bottom * scale));
    }
    // The max with 0 keeps a movie that is still wider or taller than the frame anchored at its
    // left or top edge.
    const int x = std::max(0, (frame.Width() - source.right) / 2);
    const int y = std::max(0, (frame.Height() - source.bottom) / 2);
    return Rect::FromXYWH(frame.left + x, frame.top + y, source.right, source.bottom);
}

void CPage4avi::PostAviPreview() {
    // Requests made before the first is handled all ask for the same thing.
    if (std::exchange(previewPosted_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before the preview runs, so a request made during it posts a
            // fresh one.
            previewPosted_ = false;
            OnAviPreview();
        },
        Qt::QueuedConnection);
}

void CPage4avi::RefreshPreview() {
    // Unlike PostAviPreview, this runs at once, and only after the page's widgets exist.
    if (HasWindow())
        OnAviPreview();
}

void CPage4avi::CloseDevice() {
    if (device_ == nullptr)
        return;
    // The device is closed before it is released, so no frame callback follows the reset.
    device_->Close();
    device_.reset();
}

void CPage4avi::HidePreviewWindow() {
    if (preview_ != nullptr)
        preview_->hide();
}

void CPage4avi::ResetSlider() {
    slider_->setValue(0);
    slider_->setRange(0, 0);
    slider_->setEnabled(false);
}

bool CPage4avi::IsMoviePlaying() const {
    // Nothing counts as playing without an open device in the Playing mode.
    return device_ != nullptr && device_->Mode() == MediaMode::Playing;
}

void CPage4avi::OnAviPreview() {
    // Previews run only on the page that is shown.
    if (!HasWindow() || !IsShownPage())
        return;
    // Notices shown below run a nested event loop, where a posted preview can arrive. It is
    // remembered and run again after this pass instead of nesting.
    if (inPreview_) {
        previewAgain_ = true;
        return;
    }
    inPreview_ = true;
    // A line whose movie has failed in this pass is not tried again: a file that
    // opens for the check but not for the preview would otherwise be retried for
    // as long as the user cancels the notice.
    std::set<std::string> failed;
    // Each pass of the loop tries the caret line. It ends on success, on a timeout, on an empty
    // list, or on a path that already failed; after any other failure the line is removed or kept
    // and the next caret line is tried.
    for (;;) {
        if (IsMoviePlaying()) {
            StopPlayback();
            ResetSlider();
        }
        if (list_->count() == 0) {
            CloseDevice();
            HidePreviewWindow();
            movieShown_ = -1;
            break;
        }
        int line = list_->currentRow();
        if (line < 0) {
            line = 0;
            // With no caret, the first line is chosen, so the preview and the list agree.
            SelectOnlyLine(*list_, 0);
        }
        previewRequest_ = line;
        const std::string path = LineText(*list_, line);
        if (failed.count(path) != 0) {
            CloseDevice();
            HidePreviewWindow();
            movieShown_ = -1;
            break;
        }
        std::string why;
        const MediaResult opened = OpenPreview(line, why);
        if (opened == MediaResult::Ok)
            break;
        if (opened == MediaResult::TimedOut) {
            // No verdict on the file: it stays, and the user learns why nothing shows.
            HidePreviewWindow();
            if (!m_bSkipNotice)
                NoticeCheckTimedOut(path, why);
            break;
        }

        failed.insert(path);
        // A notice switched off by the user counts as an answer to remove the line.
        const bool suppressed = m_bSkipNotice != 0;
        NoticeResult answer;
        if (!suppressed)
            answer = MissingFileNotice(WithReport(EditorString::MissingFileText, why));
        if (suppressed || answer.accepted) {
            // The notice's event loop may have changed the list, so the line is deleted only if it
            // still holds the same path.
            if (line < list_->count() && LineText(*list_, line) == path)
                DeleteLine(*list_, line);
            ListChangedByUser();
        } else {
            // Declining the notice runs the check over the whole list instead, and that check asks
            // its own question before removing anything.
            RemoveUnplayable();
        }
        if (list_->count() == 0) {
            movieShown_ = -1;
            HidePreviewWindow();
            break;
        }
        SelectOnlyLine(*list_, std::min(line, list_->count() - 1));
    }
    UpdateListControls();
    inPreview_ = false;
    if (std::exchange(previewAgain_, false))
        PostAviPreview();
}

MediaResult CPage4avi::OpenPreview(int line, std::string& why) {
    if (preview_ == nullptr)
        preview_ = new MoviePreviewWindow(frame_);
    preview_->hide();
    CloseDevice();
    // Hiding, closing and clearing first means a failure below leaves nothing shown.
    movieShown_ = -1;

    const std::string path = LineText(*list_, line);
    device_ = Host().Media().CreateDevice(path);
    if (device_ == nullptr) {
        why.clear();
        // A device that cannot be created gives no report, so why is emptied.
        return MediaResult::Failed;
    }
    // Frames come on the device's thread; one at a time is handed over to this one.
    std::shared_ptr<std::atomic<bool>> queued = frameQueued_;
    queued->store(false);
    // Runs on the device's thread. exchange lets only the first frame since the last hand-over
    // queue OnFrameReady; later frames are dropped until OnFrameReady clears the flag.
    device_->SetFrameCallback([this, queued] {
        if (!queued->exchange(true))
            QMetaObject::invokeMethod(this, &CPage4avi::OnFrameReady, Qt::QueuedConnection);
    });
    if (const MediaResult opened = device_->Open(path, MediaUse::Movie);
        opened != MediaResult::Ok) {
        why = MediaFailureText(device_->ErrorText());
        CloseDevice();
        return opened;
    }

    // contentsRect is in frame_'s own coordinates, the same ones the child preview window uses.
    const QRect inside = frame_->contentsRect();
    const Rect area = Rect::FromXYWH(inside.left(), inside.top(), inside.width(), inside.height());
    const Rect place = FitPreview(device_->NativeSize(), area);
    preview_->setGeometry(place.left, place.top, place.Width(), place.Height());
    // The device draws at the window's size, from its own top-left corner.
    device_->SetDestination(Rect{0, 0, place.Width(), place.Height()});

    movieShown_ = line;
    slider_->setRange(0, ClampToInt(device_->LengthMs()));
    slider_->setValue(0);
    // The range shows the length, but seeking stays off until OnPlay enables it.
    slider_->setEnabled(false);

    preview_->Bitmap().Destroy();
    // A movie without video leaves the bitmap empty, so the window paints black.
    if (device_->HasVideo())
        device_->RenderFrame(preview_->Bitmap());
    preview_->show();
    preview_->update();
    return MediaResult::Ok;
}

void CPage4avi::OnFrameReady() {
    // The flag is cleared before rendering, so a frame that arrives meanwhile queues the next
    // hand-over.
    frameQueued_->store(false);
    if (device_ == nullptr || !device_->IsOpen() || preview_ == nullptr || !device_->HasVideo())
        return;
    if (device_->RenderFrame(preview_->Bitmap()))
        preview_->update();
}

// --- Playing ---

void CPage4avi::OnPlay() {
    // Playing works on the caret line's movie, so without a caret nothing happens.
    if (list_->currentRow() < 0)
        return;
    // The same button and the Enter key both start and stop playback.
    if (IsMoviePlaying()) {
        StopPlayback();
        return;
    }
    follow_ = false;
    slider_->setEnabled(false);
    // The device opened for the preview is the one played; without it, nothing plays.
    if (device_ == nullptr || !device_->IsOpen())
        return;
    if (preview_ != nullptr)
        preview_->show();
    // Every play starts from the beginning, not from where the preview stood.
    device_->Seek(0);
    device_->Play(false, nullptr);
    // The timer polls the device: it moves the slider and notices the end of the movie.
    playTimer_.start(kPlayTimerMs, this);
    follow_ = true;
    // Stopping took the slider's range away; a new play gives it back.
    slider_->setRange(0, ClampToInt(device_->LengthMs()));
    slider_->setEnabled(true);
    slider_->setValue(0);
    play_->setText(Text(EditorString::StopButton));
}

void CPage4avi::StopPlayback() {
    playTimer_.stop();
    play_->setText(Text(EditorString::PlayButton));
    if (device_ != nullptr && device_->IsOpen()) {
        device_->Stop();
        // Rewinds, so the next play and the range reset match the start.
        device_->Seek(0);
        ResetSlider();
    }
    follow_ = false;
    frame_->update();
}

void CPage4avi::OnPlayTimer() {
    if (IsMoviePlaying()) {
        // While the user holds the slider, it is left alone, so the poll does not fight the drag.
        if (follow_ && !slider_->isSliderDown())
            slider_->setValue(ClampToInt(device_->PositionMs()));
        return;
    }
    // The movie is no longer playing, for example because it reached its end, so the page goes
    // back to its stopped state.
    StopPlayback();
}

void CPage4avi::OnSeek() {
    // Seeking is offered only during playback.
    if (!IsMoviePlaying())
        return;
    // A negative slider value is treated as 0 before the cast to unsigned.
    device_->Seek(static_cast<uint32_t>(std::max(slider_->value(), 0)));
    // Playing is started again after the seek.
    device_->Play(false, nullptr);
}

void CPage4avi::StopPreview() {
    // Before the widgets exist, closing the device is all there is to do.
    if (!HasWindow()) {
        CloseDevice();
        return;
    }
    play_->setText(Text(EditorString::PlayButton));
    if (device_ != nullptr && device_->IsOpen())
        ResetSlider();
    playTimer_.stop();
    follow_ = false;
    CloseDevice();
    movieShown_ = -1;
    HidePreviewWindow();
    frame_->update();
}

}  // namespace glowmere
