/*
 * Implements the music page: a sound file list managed by CMediaListPage, the pause between songs,
 * the shuffle option, and playback of the caret line through a media device obtained from the
 * host. OnPlay opens and starts device_. A Qt timer then polls the device every kPlayTimerMs to
 * move the slider and to detect the end. StopPreview closes the device and resets the controls.
 * Playback stops when the page is left, the lines are reloaded, the selection (not just the caret)
 * moves, or the playing line is about to be removed.
 */
#include "editor/ui/page3snd.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/drop_files_list_box.h"
#include "editor/ui/media_list_actions.h"
#include "editor/ui/number_spin_box.h"
#include "editor/ui/page_host.h"
#include "platform/media/media_device.h"

namespace glowmere {
namespace {

// Device lengths and positions are unsigned; values above INT_MAX are capped so the slider never
// gets a negative range, so 3000000000 ms becomes 2147483647.
int ClampToInt(uint32_t value) {
    return static_cast<int>(std::min<uint32_t>(value, 0x7FFFFFFF));
}

}  // namespace

CPage3snd::CPage3snd(PageHost& host, QWidget* parent)
    : CMediaListPage(kTemplateId,
                     {EditorString::AddSoundFilesTitle, EditorString::SoundFilter,
                      &RememberedFolders::FolderMusic},
                     host, parent) {}

CPage3snd::~CPage3snd() {
    StopSound();
}

void CPage3snd::BuildControls() {
    QLabel* listLabel = BuildListControls(tr("&Music List : "), true);
    listLabel->setBuddy(list_);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setTickPosition(QSlider::NoTicks);
    // An empty range keeps the slider inert until OnPlay sets it to the song's length.
    slider_->setRange(0, 0);
    slider_->setEnabled(false);
    play_ = new QPushButton(tr("&Play Selected Song"), this);
    auto* pauseLabel = new QLabel(tr("How long to pause between music (in sec) :"), this);
    pause_ = MakeNumber(kMaxPause);
    shuffle_ =
        new QCheckBox(tr("Always shuffl&e the music list (randomize the music played)"), this);

    shuffle_->setToolTip(Text(EditorString::ShuffleMusicTip));
    add_->setToolTip(Text(EditorString::AddSoundsTip));
    remove_->setToolTip(Text(EditorString::RemoveSoundTip));
    SetUpDownTips(EditorString::SoundMoveUpTip, EditorString::SoundMoveDownTip);
    play_->setToolTip(Text(EditorString::PlaySoundTip));
    pause_->setToolTip(Text(EditorString::MusicPauseTip));
    pauseLabel->setToolTip(Text(EditorString::MusicPauseTip));
    slider_->setToolTip(Text(EditorString::SoundProgressTip));

    auto* player = new QHBoxLayout;
    player->addWidget(slider_, 1);
    player->addWidget(play_);
    auto* pauseRow = new QHBoxLayout;
    pauseRow->addWidget(pauseLabel);
    pauseRow->addWidget(pause_);
    pauseRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(ListHeader(listLabel));
    layout->addWidget(list_, 1);
    layout->addLayout(ListButtons());
    layout->addLayout(player);
    layout->addLayout(pauseRow);
    layout->addWidget(shuffle_);

    connect(play_, &QPushButton::clicked, this, &CPage3snd::OnPlay);
    // A double-click acts like the Play button, so it also stops a song that is already playing.
    connect(list_, &QListWidget::itemDoubleClicked, this, &CPage3snd::OnPlay);
    connect(shuffle_, &QCheckBox::clicked, this, &CPage3snd::OnOptionChanged);
    connect(pause_, &NumberSpinBox::EditChanged, this, &CPage3snd::OnPauseChanged);
}

bool CPage3snd::DoDataExchange(bool saveAndValidate) {
    // The lines are about to be replaced: what plays belongs to none of them any more.
    if (!saveAndValidate && m_bReload && IsPlaying())
        StopPreview();
    return CMediaListPage::DoDataExchange(saveAndValidate);
}

void CPage3snd::ExchangeOptions(bool saveAndValidate) {
    if (saveAndValidate)
        MusicShuffle = shuffle_->isChecked() ? 1 : 0;
    else
        shuffle_->setChecked(MusicShuffle != 0);
}

void CPage3snd::ControlsReloaded() {
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    pause_->setValue(MusicPause);
    UpdateListControls();
}

void CPage3snd::LoadFromDocument(const CKwelDoc& doc) {
    m_arrSounds = doc.SoundFiles;
    MusicShuffle = doc.Settings.MusicShuffle;
    MusicPause = doc.Settings.MusicPause;
}

void CPage3snd::SaveToProject(bool force) {
    CKwelDoc& doc = Host().Document();
    if (m_bModified || force)
        doc.Settings.MusicShuffle = MusicShuffle;
    SaveList(doc.SoundFiles, force);
    // A page never shown keeps what it was given.
    doc.Settings.MusicPause = HasWindow() ? pause_->value() : MusicPause;
}

bool CPage3snd::OnSetActive() {
    // The slider and the playing line are reset before the base runs, so they are cleared even if
    // activation is refused.
    playingLine_ = -1;
    slider_->setValue(0);
    slider_->setRange(0, 0);
    if (!CMediaListPage::OnSetActive())
        return false;
    UpdateListControls();
    list_->setFocus();
    pause_->setValue(MusicPause);
    return true;
}

bool CPage3snd::OnKillActive() {
    Host().UpdateCommandStates();
    TakeChanged(MusicPause, pause_->value());
    // The pause value is taken and the song stopped before the base deactivates the page.
    StopPreview();
    return CMediaListPage::OnKillActive();
}

void CPage3snd::OnPauseChanged() {
    NumberEdited(*pause_, MusicPause);
}

bool CPage3snd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ && event->type() == QEvent::MouseButtonRelease) {
        // A click on the groove moves the slider as a drag does: either way the
        // position is taken once the button is let go.
        QMetaObject::invokeMethod(this, &CPage3snd::OnSeek, Qt::QueuedConnection);
        return CMyPage::eventFilter(watched, event);
    }
    return CMediaListPage::eventFilter(watched, event);
}

// Enter plays or stops the caret line and is always reported as handled.
bool CPage3snd::TakeEnterKey() {
    OnPlay();
    return true;
}

bool CPage3snd::IsPlaying() const {
    // A device that failed to open stays in device_, so being open, not merely present, is what
    // counts.
    return device_ != nullptr && device_->IsOpen();
}

void CPage3snd::UpdatePageControls(int count, int caret) {
    // With lines but no caret, the button text is left as it is.
    if (count == 0)
        play_->setText(Text(EditorString::PlayButton));
    else if (caret >= 0)
        play_->setText(Text(IsPlaying() ? EditorString::StopButton : EditorString::PlayButton));
    play_->setEnabled(count > 0);
}

void CPage3snd::SelectionMoved(bool caretOnly) {
    // Moving only the caret keeps the song playing; any other selection change stops it.
    if (!caretOnly)
        StopPreview();
}

// --- Playing ---

void CPage3snd::OnPlay() {
    // The button toggles, so a second press stops the song.
    if (IsPlaying()) {
        StopPreview();
        return;
    }
    playingLine_ = list_->currentRow();
    tracking_ = false;
    slider_->setEnabled(false);
    if (playingLine_ < 0) {
        UpdateListControls();
        return;
    }
    const std::string path = LineText(*list_, playingLine_);
    // A missing file is handled before any device is created.
    if (!CanOpenForReading(path)) {
        OnMissingFile(playingLine_);
        return;
    }
    device_ = Host().Media().CreateDevice(path);
    // device_ stays set after a failed Open so that ShowOpenError can read its error text.
    if (device_ == nullptr || device_->Open(path, MediaUse::Sound) != MediaResult::Ok) {
        ShowOpenError(path);
        UpdateListControls();
        return;
    }
    const uint32_t length = device_->LengthMs();
    slider_->setEnabled(true);
    tracking_ = true;
    slider_->setRange(0, ClampToInt(length));
    slider_->setValue(0);
    device_->Seek(0);
    // The end is found by the timer; the notice itself needs no answer.
    if (device_->Play(false, nullptr) != MediaResult::Ok) {
        ShowOpenError(path);
        UpdateListControls();
        return;
    }
    playTimer_.start(kPlayTimerMs, this);
    play_->setText(Text(EditorString::StopButton));
    UpdateListControls();
}

void CPage3snd::ShowOpenError(const std::string& path) {
    MessageBoxRequest box;
    // The device's error text is used only when a device exists; otherwise an empty string goes to
    // MediaFailureText.
    box.text = LoadEditorString(EditorString::CannotOpenMediaFile) +
               MediaFailureText(device_ != nullptr ? device_->ErrorText() : std::string());
    box.caption = path;
    box.icon = BoxIcon::Error;
    Host().Dialogs().MessageBox(box);
}

void CPage3snd::OnMissingFile(int caret) {
    // Only an accepted notice drops just this line; a suppressed or declined one instead offers to
    // remove every unplayable line.
    const bool suppressed = m_bSkipNotice != 0;
    NoticeResult answer;
    if (!suppressed)
        answer = MissingFileNotice(LoadEditorString(EditorString::MissingFileText));
    if (!suppressed && answer.accepted) {
        DropLine(caret);
    } else {
        RemoveUnplayable();
    }
    // The caret keeps its index, or moves to the new last line if it was past the end.
    if (list_->count() > 0)
        SelectOnlyLine(*list_, std::min(caret, list_->count() - 1));
    playingLine_ = -1;
    UpdateListControls();
}

void CPage3snd::StopSound() {
    // Does nothing without a device, so any path can call it, the destructor included.
    if (device_ == nullptr)
        return;
    device_->Stop();
    device_->Close();
    device_.reset();
}

void CPage3snd::StopPreview() {
    // Without a window only the device is released, and the controls are not touched.
    if (!HasWindow()) {
        StopSound();
        return;
    }
    StopSound();
    slider_->setValue(0);
    slider_->setRange(0, 0);
    slider_->setEnabled(false);
    playingLine_ = -1;
    tracking_ = false;
    playTimer_.stop();
    play_->setText(Text(EditorString::PlayButton));
}

void CPage3snd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == playTimer_.timerId()) {
        OnPlayTimer();
        return;
    }
    CMyPage::timerEvent(event);
}

void CPage3snd::OnPlayTimer() {
    // While the user holds the slider it stays where the user puts it.
    if (tracking_ && device_ != nullptr && !slider_->isSliderDown())
        slider_->setValue(ClampToInt(device_->PositionMs()));
    const MediaMode mode = device_ != nullptr ? device_->Mode() : MediaMode::NotReady;
    // Any mode ordered before Playing, including NotReady when there is no device, ends the
    // preview; this is how the end of a song is found.
    if (static_cast<int>(mode) < static_cast<int>(MediaMode::Playing))
        StopPreview();
}

void CPage3snd::OnSeek() {
    if (!IsPlaying())
        return;
    // The slider counts milliseconds, as set from LengthMs; a negative value is clamped to 0, and
    // play resumes from the new position.
    device_->Seek(static_cast<uint32_t>(std::max(slider_->value(), 0)));
    device_->Play(false, nullptr);
}

// --- The list ---

bool CPage3snd::CanOpenSound(const std::string& path) {
    // The failure reason is discarded; only the yes or no answer is used.
    std::string why;
    return CanOpenMedia(Host().Media(), path, MediaUse::Sound, why);
}

void CPage3snd::RemoveUnplayable() {
    RemoveUnusable([this](const std::string& path) { return CanOpenSound(path); },
                   EditorString::UnplayableSoundsQuestion);
}

AddFilesRules CPage3snd::AddingRules() {
    AddFilesRules rules =
        CheckOnlyRules([this](const std::string& path) { return CanOpenSound(path); });
    // Files are checked as they are for adding, and the rules are also marked with the music kind.
    rules.showKind = MediaKind::Music;
    return rules;
}

void CPage3snd::BeforeRemovingLines() {
    // Playback stops only when the playing line is among the selected lines about to be removed.
    if (IsPlaying() && IsLineSelected(playingLine_))
        StopPreview();
}

}  // namespace glowmere
