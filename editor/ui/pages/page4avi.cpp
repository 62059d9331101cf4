/*
 * Implements the movie page: its list and item settings, its options and background dialog, and a
 * preview window that shows the caret line's movie inside a frame. Selection changes go through
 * PostAviPreview, which queues at most one OnAviPreview call on the event loop. OnAviPreview opens
 * the caret line with OpenPreview; on a failure it either reports it, or drops the line and tries
 * the next one. OpenPreview creates a media device, sizes the window with FitPreview, and takes
 * frames from the device's thread through a shared flag so that only one OnFrameReady is queued at
 * a time. OnPlay, OnPlayTimer and StopPlayback play the open device while the slider follows it,
 * and StopPreview closes it.
 */
#include "editor/ui/pages/page4avi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/pages/media_preview_area.h"
#include "editor/ui/dialogs/movie_background_dlg.h"
#include "editor/ui/widgets/number_spin_box.h"
#include "editor/ui/pages/page_host.h"
#include "platform/media/media_device.h"
#include "platform/qt/thread_handoff.h"
#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {

// The window the movie plays in: it shows the device's last frame, drawn at the
// window's own size.
class MoviePreviewWindow : public QWidget {
  public:
    // The opaque-paint attribute holds because paintEvent covers every pixel itself, either with
    // black or with the frame.
    explicit MoviePreviewWindow(QWidget* parent) : QWidget(parent) {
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
        // The bitmap's bits are wrapped without copying as 32-bit RGB rows of GetStride bytes, and
        // drawImage stretches them to the window, which OpenPreview sized to the device's
        // destination.
        const QImage image(bitmap_.GetBits(), bitmap_.GetWidth(), bitmap_.GetHeight(),
                           static_cast<qsizetype>(bitmap_.GetStride()), QImage::Format_RGB32);
        painter.drawImage(rect(), image);
    }

  private:
    CDisplayDib bitmap_;
};

namespace {

// A notice's text followed by the media layer's words, on a line of their own.
std::string WithReport(EditorString text, const std::string& why) {
    // A newline is added only when the text is non-empty and does not already end in one, so the
    // report starts on its own line with no blank line before it.
    std::string out = LoadEditorString(text);
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    return out + LoadEditorString(EditorString::MediaReport) + why;
}

// Member pointers that tell the base where the movie files, delay, transition time and resize
// model live in the document and the settings.
constexpr CMediaListPage::ItemFields kMovieFields = {
    MediaKind::Movie, &KwelDocFields::MovieFiles, &SaverSettings::MovieDelay,
    &SaverSettings::MovieTransitionTime, &SaverSettings::MovieResize};

}  // namespace

// frameQueued_ is shared with each device's frame callback, which keeps its own share of the flag.
CPage4avi::CPage4avi(PageHost& host, QWidget* parent)
    : CMediaListPage(kTemplateId,
                     {EditorString::AddMovieFilesTitle, EditorString::MovieFilter,
                      &RememberedFolders::FolderMovies},
                     &kMovieFields, host, parent),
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

// A static empty bitmap is returned while no preview window exists, so a reference can be given in
// every case.
const CDisplayDib& CPage4avi::PreviewBitmap() const {
    static const CDisplayDib none;
    return preview_ != nullptr ? preview_->Bitmap() : none;
}

void CPage4avi::BuildControls() {
    QLabel* listLabel = BuildListControls(tr("Movies List :"), false);
    MakePlayButton(tr("Pla&y"));
    MakePositionSlider();
    frame_ = new MediaPreviewArea(this);

    BuildItemControls({tr("Delay between movies (sec) :"), tr("&Duration of transitions (sec) :"),
                       tr("Movie Auto Resizing : "), ResizeModels(), EditorString::MovieDelayTip,
                       EditorString::MovieTransitionTip, EditorString::MovieResizeTip});
    randomPosition_ = MakeCheck(tr("&Randomize position"), MovieRandomPosition);
    shuffle_ = MakeCheck(tr("Shuffl&e movies"), MovieShuffle);
    muteMusic_ = MakeCheck(tr("Mute bac&kground music"), MovieMuteMusic);
    MakeBackgroundButton(tr(" &Background Options"), EditorString::MovieBackgroundTip);

    add_->setToolTip(Text(EditorString::AddMovieTip));
    remove_->setToolTip(Text(EditorString::RemoveMovieTip));
    play_->setToolTip(Text(EditorString::PlayMovieTip));
    randomPosition_->setToolTip(Text(EditorString::MovieRandomPositionTip));
    muteMusic_->setToolTip(Text(EditorString::MuteMusicTip));
    shuffle_->setToolTip(Text(EditorString::ShuffleMoviesTip));
    delayLabel_->setToolTip(Text(EditorString::MovieDelayTip));
    transitionLabel_->setToolTip(Text(EditorString::MovieTransitionTip));
    slider_->setToolTip(Text(EditorString::MovieProgressTip));

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(frame_);
    previewColumn->addLayout(PlayerRow());
    previewColumn->addStretch(1);
    QGridLayout* settings = ItemSettingsGrid();
    settings->addWidget(background_, 2, 3);
    auto* options = new QHBoxLayout;
    options->addWidget(randomPosition_);
    options->addWidget(shuffle_);
    options->addWidget(muteMusic_);
    options->addStretch(1);
    // The list with its buttons beside the preview and its player, the settings below.
    LayOutItemPage(listLabel, nullptr, settings, options)->addLayout(previewColumn);
}

// With no lines, whatever was previewed is closed and hidden.
void CPage4avi::ControlsReloaded() {
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    else
        StopPreview();
    UpdateListControls();
}

// Only the movie options are copied here; the values named by kMovieFields are not touched.
void CPage4avi::LoadOptions(const SaverSettings& s) {
    MovieShuffle = s.MovieShuffle;
    MovieRandomPosition = s.MovieRandomPosition;
    MovieMuteMusic = s.MovieMuteMusic;
    MovieBgSameAsPicture = s.MovieBgSameAsPicture;
    MovieBgPictureImage = s.MovieBgPictureImage;
}

void CPage4avi::StoreOptions(SaverSettings& s) const {
    s.MovieShuffle = MovieShuffle;
    s.MovieRandomPosition = MovieRandomPosition;
    s.MovieMuteMusic = MovieMuteMusic;
    s.MovieBgSameAsPicture = MovieBgSameAsPicture;
    s.MovieBgPictureImage = MovieBgPictureImage;
}

// The slider and button are reset even if the base then refuses activation. previewRequest_ is set
// to -1 when there are no lines, so SelectionMoved treats any later line as new.
bool CPage4avi::OnSetActive() {
    slider_->setValue(0);
    slider_->setRange(0, 0);
    play_->setText(Text(EditorString::PlayButton));
    if (!CMediaListPage::OnSetActive())
        return false;
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    else
        previewRequest_ = -1;
    PostAviPreview();
    return true;
}

void CPage4avi::UpdatePageControls(int count, int) {
    play_->setEnabled(count > 0);
}

void CPage4avi::SelectionMoved(bool) {
    // A preview is posted only when the caret is on a line other than the one last requested, so
    // repeated selection signals for the same line open nothing again.
    const int caret = list_->currentRow();
    if (caret >= 0 && caret != previewRequest_)
        PostAviPreview();
}

// --- The list ---

MediaResult CPage4avi::ProbeMovie(const std::string& path, std::string& why) {
    // Returns the media layer's verdict, which AddingRules separates into Ok, TimedOut and other
    // results; why receives the layer's words.
    return ProbeMedia(Host().Media(), path, MediaUse::Movie, why);
}

void CPage4avi::RemoveUnplayable() {
    // Only a file that is gone or unreadable: what the player fails on may play
    // another time (a slow disk, a process limit, a library that cannot be loaded).
    RemoveUnusable(CanOpenForReading, EditorString::UnplayableMoviesQuestion);
}

void CPage4avi::NoticePlayerFailure(const std::string& path, EditorString text,
                                    const std::string& why) {
    NoticeRequest notice;
    notice.title = path;
    notice.text = WithReport(text, why);
    notice.checkBoxEnabled = false;
    Host().Dialogs().Notice(notice);
}

void CPage4avi::FilesChosen() {
    // After files are chosen the button reads Play again; a preview is posted if lines exist,
    // otherwise the window is hidden.
    play_->setText(Text(EditorString::PlayButton));
    if (list_->count() > 0)
        PostAviPreview();
    else
        HidePreviewWindow();
}

void CPage4avi::BeforeAddingFiles() {
    // Only a movie that is actually playing is stopped before files are added; an opened preview
    // that is not playing stays open.
    if (IsMoviePlaying())
        StopPlayback();
}

AddFilesRules CPage4avi::AddingRules() {
    AddFilesRules rules;
    // The check stores whether the probe timed out, and noticeText reads the flag left by the
    // latest check to choose the timed-out wording over the generic one.
    rules.check = [this](const std::string& path, std::string& why) {
        const MediaResult result = ProbeMovie(path, why);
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
    // Playback stops only when the shown line is among the selected lines about to be removed.
    if (IsMoviePlaying() && IsLineSelected(movieShown_))
        StopPlayback();
}

void CPage4avi::LinesRemoved(bool linesLeft) {
    // With no lines left the window hides and previewRequest_ is cleared; a preview is posted in
    // every case, and with an empty list it closes the device.
    play_->setText(Text(EditorString::PlayButton));
    if (!linesLeft) {
        HidePreviewWindow();
        previewRequest_ = -1;
    }
    PostAviPreview();
}

bool CPage4avi::EditBackground(MediaBackground& background) {
    // The dialog starts from the background and both movie flags. Its type is Same as pictures
    // when MovieBgSameAsPicture is set, otherwise Color or Image according to UseImage.
    CMovieBackgroundDlg dlg(Host().Dialogs(), window());
    dlg.m_Background = background;
    dlg.m_bUsePictureImage = MovieBgPictureImage;
    dlg.m_strFolder = Host().Folders().FolderImage;
    dlg.m_nType = MovieBgSameAsPicture       ? CMovieBackgroundDlg::kSameAsPictures
                  : background.UseImage == 0 ? CMovieBackgroundDlg::kColor
                                             : CMovieBackgroundDlg::kImage;
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    // Every value that changes, in every type, is a change of the project: one left
    // unmarked would be lost on leaving without a question. The pictures' type leaves
    // whether the movies' own image is used as it was.
    background = dlg.m_Background;
    if (dlg.m_nType == CMovieBackgroundDlg::kColor)
        background.UseImage = 0;
    else if (dlg.m_nType != CMovieBackgroundDlg::kSameAsPictures)
        background.UseImage = 1;
    TakeChanged(MovieBgSameAsPicture, dlg.m_nType == CMovieBackgroundDlg::kSameAsPictures ? 1 : 0);
    TakeChanged(MovieBgPictureImage, dlg.m_bUsePictureImage);
    return true;
}

// --- The preview ---

Rect CPage4avi::FitPreview(const MediaSize& movie, const Rect& frame) {
    // Only shrinks: a movie that FitScale finds fits (scale 1 or more) keeps its size and is
    // centred. For example, a 640x480 movie in a 320x300 frame with a scale of 0.5 becomes 320x240
    // at offsets 0 and 30. Offsets are clamped at 0, so a result wider than the frame starts at
    // its left edge.
    Rect source{0, 0, movie.width, movie.height};
    const double scale = FitScale(source, frame);
    if (scale < 1.0) {
        // At least a pixel each way, so that a very long strip still shows.
        source.right = std::max(1, static_cast<int>(source.right * scale));
        source.bottom = std::max(1, static_cast<int>(source.bottom * scale));
    }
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
            // The flag is cleared before OnAviPreview runs, so a request made while it runs queues
            // a fresh call.
            previewPosted_ = false;
            OnAviPreview();
        },
        Qt::QueuedConnection);
}

// Runs the preview at once instead of queuing it.
void CPage4avi::RefreshPreview() {
    OnAviPreview();
}

void CPage4avi::CloseDevice() {
    // Does nothing without a device; otherwise closes and releases it, leaving the window and the
    // slider as they are.
    if (device_ == nullptr)
        return;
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
    // Unlike the sound page, only the Playing mode counts here; an open device that is stopped or
    // has ended is not playing.
    return device_ != nullptr && device_->Mode() == MediaMode::Playing;
}

void CPage4avi::OnAviPreview() {
    // Previews run only on the page that is shown.
    if (!IsShownPage())
        return;
    // A call that arrives while a preview is running is only recorded, and it is replayed once at
    // the end.
    if (inPreview_) {
        previewAgain_ = true;
        return;
    }
    inPreview_ = true;
    // A line whose movie has failed in this pass is not tried again: a file that
    // opens for the check but not for the preview would otherwise be retried for
    // as long as the user cancels the notice.
    std::set<std::string> failed;
    // Each pass opens the caret line, or reports a failure and stops, or drops the failed line and
    // tries the next. The loop ends once a line opens, the list empties or a path repeats.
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
        // With no caret, the first line is selected and previewed.
        if (line < 0) {
            line = 0;
            SelectOnlyLine(*list_, 0);
        }
        previewRequest_ = line;
        const std::string path = LineText(*list_, line);
        // A path already failed in this call, such as a duplicate line, ends the loop with nothing
        // shown.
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
        if (opened == MediaResult::TimedOut || CanOpenForReading(path)) {
            // No verdict on the file: it stays, and the user learns why nothing shows.
            HidePreviewWindow();
            if (!m_bSkipNotice)
                NoticePlayerFailure(path,
                                    opened == MediaResult::TimedOut
                                        ? EditorString::MovieCheckTimedOut
                                        : EditorString::CannotOpenMediaFile,
                                    why);
            break;
        }

        // The file cannot even be read. It is recorded as failed, and then either this line alone
        // is deleted (notice accepted or suppressed) or every unreadable line is offered through
        // RemoveUnplayable.
        failed.insert(path);
        const bool suppressed = m_bSkipNotice != 0;
        NoticeResult answer;
        if (!suppressed)
            answer = MissingFileNotice(WithReport(EditorString::MissingFileText, why));
        if (suppressed || answer.accepted) {
            // The line is compared against the path again before deletion, so a list that changed
            // in the meantime loses no other line.
            if (line < list_->count() && LineText(*list_, line) == path)
                DeleteLine(*list_, line);
            ListChangedByUser();
        } else {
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
    // A request recorded during this call is posted now, once.
    if (std::exchange(previewAgain_, false))
        PostAviPreview();
}

MediaResult CPage4avi::OpenPreview(int line, std::string& why) {
    // The window is created once as a child of the frame and then reused. It is hidden and the old
    // device closed first, so any failure leaves nothing shown.
    if (preview_ == nullptr)
        preview_ = new MoviePreviewWindow(frame_);
    preview_->hide();
    CloseDevice();
    movieShown_ = -1;

    const std::string path = LineText(*list_, line);
    device_ = Host().Media().CreateDevice(path);
    if (device_ == nullptr) {
        why.clear();
        return MediaResult::Failed;
    }
    // No frame is made larger than the frame it is shown in, whatever the movie's size.
    const QRect inside = frame_->contentsRect();
    device_->SetVisibleArea(Rect{0, 0, inside.width(), inside.height()});
    // Frames come on the device's thread; one at a time is handed over to this one.
    std::shared_ptr<std::atomic<bool>> queued = frameQueued_;
    queued->store(false);
    device_->SetFrameCallback([this, queued] {
        // exchange(true) lets only the first frame through until OnFrameReady clears the flag; the
        // lambda keeps the flag alive with its own share.
        if (!queued->exchange(true))
            QueueOnThreadOf(this, [this] { OnFrameReady(); });
    });
    // On failure, why receives the device's error text before the device is closed.
    if (const MediaResult opened = device_->Open(path, MediaUse::Movie);
        opened != MediaResult::Ok) {
        why = MediaFailureText(device_->ErrorText());
        CloseDevice();
        return opened;
    }

    // FitPreview places the window within the frame's contents, and the device then draws at the
    // window's size from its own origin.
    const Rect area = Rect::FromXYWH(inside.left(), inside.top(), inside.width(), inside.height());
    const Rect place = FitPreview(device_->NativeSize(), area);
    preview_->setGeometry(place.left, place.top, place.Width(), place.Height());
    device_->SetDestination(Rect{0, 0, place.Width(), place.Height()});

    movieShown_ = line;
    // The slider gets the movie's length but stays disabled until OnPlay.
    slider_->setRange(0, SliderMs(device_->LengthMs()));
    slider_->setValue(0);
    slider_->setEnabled(false);

    // The old frame is dropped, so a file without video shows a black window, because paintEvent
    // fills an empty bitmap with black.
    preview_->Bitmap().Destroy();
    if (device_->HasVideo())
        device_->RenderFrame(preview_->Bitmap());
    preview_->show();
    preview_->update();
    return MediaResult::Ok;
}

void CPage4avi::OnFrameReady() {
    // The flag is cleared first, so the next frame from the device's thread can queue another
    // call.
    frameQueued_->store(false);
    // A frame that arrives after the device closed, without a window or without video is ignored.
    if (device_ == nullptr || !device_->IsOpen() || preview_ == nullptr || !device_->HasVideo())
        return;
    if (device_->RenderFrame(preview_->Bitmap()))
        preview_->update();
}

// --- Playing ---

void CPage4avi::OnPlay() {
    // Nothing happens without a caret line, a playing movie is stopped instead, and a device that
    // is missing or not open leaves the slider disabled.
    if (list_->currentRow() < 0)
        return;
    if (IsMoviePlaying()) {
        StopPlayback();
        return;
    }
    follow_ = false;
    slider_->setEnabled(false);
    if (device_ == nullptr || !device_->IsOpen())
        return;
    if (preview_ != nullptr)
        preview_->show();
    // Every play starts from the beginning of the movie.
    device_->Seek(0);
    device_->Play(false, nullptr);
    playTimer_.start(kPlayTimerMs, this);
    follow_ = true;
    // Stopping took the slider's range away; a new play gives it back.
    slider_->setRange(0, SliderMs(device_->LengthMs()));
    slider_->setEnabled(true);
    slider_->setValue(0);
    play_->setText(Text(EditorString::StopButton));
}

void CPage4avi::StopPlayback() {
    // Stopping seeks back to 0 and clears the slider but keeps the device open, so Play can start
    // it again.
    playTimer_.stop();
    play_->setText(Text(EditorString::PlayButton));
    if (device_ != nullptr && device_->IsOpen()) {
        device_->Stop();
        device_->Seek(0);
        ResetSlider();
    }
    follow_ = false;
    frame_->update();
}

void CPage4avi::OnPlayTimer() {
    // While the movie plays the slider follows it unless the user holds it; the first tick that
    // finds any other mode stops playback, which is how the end is found.
    if (IsMoviePlaying()) {
        if (follow_ && !slider_->isSliderDown())
            slider_->setValue(SliderMs(device_->PositionMs()));
        return;
    }
    StopPlayback();
}

void CPage4avi::OnSeek() {
    // Seeking applies only while the movie plays.
    if (IsMoviePlaying())
        PlayFromSlider(*device_);
}

void CPage4avi::StopPreview() {
    // Without a window only the device is closed. Otherwise the slider is reset only while a
    // device is open, then the device is closed, movieShown_ is cleared and the window is hidden.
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
