/*
 * Implements the sound page. It builds the list, play button, position slider, pause spin box and
 * shuffle check, and copies the document's sound files and music settings in and out. It previews
 * one file at a time: OnPlay opens a device from the host's media layer for the caret line, plays
 * it and starts a timer. OnPlayTimer then moves the slider to the playing position and calls
 * StopPreview once the device's mode falls below Playing. device_ and playingLine_ are the shared
 * state: StopSound only closes the device, while StopPreview also resets the slider, timer, button
 * and playing line when the window exists.
 */
#include "editor/ui/pages/page3snd.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/widgets/number_spin_box.h"
#include "editor/ui/pages/page_host.h"
#include "platform/media/media_device.h"

namespace glowmere {

// Passes no item fields, so LoadFromDocument and SaveToProject below move this page's values to
// and from the document themselves.
CPage3snd::CPage3snd(PageHost& host, QWidget* parent)
    : CMediaListPage(kTemplateId,
                     {EditorString::AddSoundFilesTitle, EditorString::SoundFilter,
                      &RememberedFolders::FolderMusic},
                     nullptr, host, parent) {}

CPage3snd::~CPage3snd() {
    // StopSound rather than StopPreview, since it closes the device without touching any control.
    StopSound();
}

void CPage3snd::BuildControls() {
    QLabel* listLabel = BuildListControls(tr("&Music List : "), true);
    listLabel->setBuddy(list_);
    MakePositionSlider();
    MakePlayButton(tr("&Play Selected Song"));
    auto* pauseLabel = new QLabel(tr("How long to pause between music (in sec) :"), this);
    // kMaxPause is passed as the spin box's limit and MusicPause as its starting value.
    pause_ = MakeNumber(kMaxPause, nullptr, MusicPause);
    shuffle_ =
        MakeCheck(tr("Always shuffl&e the music list (randomize the music played)"), MusicShuffle);

    shuffle_->setToolTip(Text(EditorString::ShuffleMusicTip));
    add_->setToolTip(Text(EditorString::AddSoundsTip));
    remove_->setToolTip(Text(EditorString::RemoveSoundTip));
    SetUpDownTips(EditorString::SoundMoveUpTip, EditorString::SoundMoveDownTip);
    play_->setToolTip(Text(EditorString::PlaySoundTip));
    pause_->setToolTip(Text(EditorString::MusicPauseTip));
    pauseLabel->setToolTip(Text(EditorString::MusicPauseTip));
    slider_->setToolTip(Text(EditorString::SoundProgressTip));

    auto* pauseRow = new QHBoxLayout;
    pauseRow->addWidget(pauseLabel);
    pauseRow->addWidget(pause_);
    pauseRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(ListHeader(listLabel));
    layout->addWidget(list_, 1);
    layout->addLayout(ListButtons());
    layout->addLayout(PlayerRow());
    layout->addLayout(pauseRow);
    layout->addWidget(shuffle_);
}

bool CPage3snd::DoDataExchange(bool saveAndValidate) {
    // The lines are about to be replaced: what plays belongs to none of them any more.
    if (!saveAndValidate && m_bReload && IsPlaying())
        StopPreview();
    return CMediaListPage::DoDataExchange(saveAndValidate);
}

void CPage3snd::ControlsReloaded() {
    // Reloaded lines start with the first one selected, so the play button has a caret line to
    // play.
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    UpdateListControls();
}

void CPage3snd::LoadFromDocument(const CKwelDoc& doc) {
    m_arrSounds = doc.SoundFiles;
    MusicShuffle = doc.Settings.MusicShuffle;
    MusicPause = doc.Settings.MusicPause;
}

// MusicShuffle is written only when the page was modified or force is set, while the pause is
// written on every call.
void CPage3snd::SaveToProject(bool force) {
    CKwelDoc& doc = Host().Document();
    if (m_bModified || force)
        doc.Settings.MusicShuffle = MusicShuffle;
    SaveList(doc.SoundFiles, force);
    doc.Settings.MusicPause = NumberToStore(pause_, MusicPause);
}

bool CPage3snd::OnSetActive() {
    // A shown page starts with nothing marked as playing and a 0 to 0 slider range, so the slider
    // cannot move until OnPlay sets the file's length.
    playingLine_ = -1;
    slider_->setValue(0);
    slider_->setRange(0, 0);
    return CMediaListPage::OnSetActive();
}

bool CPage3snd::IsPlaying() const {
    // Playing means an open device, not the Playing mode: a file that has ended still counts until
    // OnPlayTimer sees its mode and stops it.
    return device_ != nullptr && device_->IsOpen();
}

void CPage3snd::UpdatePageControls(int count, int caret) {
    // With no lines the button reads Play; with a caret it reads Stop while a file is open,
    // otherwise Play; with lines but no caret the text is left as it was.
    if (count == 0)
        play_->setText(Text(EditorString::PlayButton));
    else if (caret >= 0)
        play_->setText(Text(IsPlaying() ? EditorString::StopButton : EditorString::PlayButton));
    play_->setEnabled(count > 0);
}

void CPage3snd::SelectionMoved(bool caretOnly) {
    // A changed selection stops the sound, but a caret that moves alone leaves it playing.
    if (!caretOnly)
        StopPreview();
}

// --- Playing ---

void CPage3snd::OnPlay() {
    if (IsPlaying()) {
        StopPreview();
        return;
    }
    // tracking_ and the slider are turned off before anything can fail, so every early return
    // leaves them off.
    playingLine_ = list_->currentRow();
    tracking_ = false;
    slider_->setEnabled(false);
    if (playingLine_ < 0) {
        UpdateListControls();
        return;
    }
    const std::string path = LineText(*list_, playingLine_);
    // A file that cannot be opened for reading goes through the missing-file notice, which may
    // remove lines, instead of the error box.
    if (!CanOpenForReading(path)) {
        OnMissingFile(playingLine_);
        return;
    }
    device_ = Host().Media().CreateDevice(path);
    // A null device and a failed Open end in the same error box; ShowOpenError adds the device's
    // error text only when a device exists.
    if (device_ == nullptr || device_->Open(path, MediaUse::Sound) != MediaResult::Ok) {
        ShowOpenError(path);
        UpdateListControls();
        return;
    }
    const uint32_t length = device_->LengthMs();
    slider_->setEnabled(true);
    tracking_ = true;
    // The length in milliseconds goes through SliderMs to the slider's range; the slider and the
    // device both start at 0.
    slider_->setRange(0, SliderMs(length));
    slider_->setValue(0);
    device_->Seek(0);
    // The end is found by the timer; the notice itself needs no answer.
    if (device_->Play(false, nullptr) != MediaResult::Ok) {
        ShowOpenError(path);
        UpdateListControls();
        return;
    }
    // Every kPlayTimerMs (1000 ms) the timer moves the slider and looks for the end of the file.
    playTimer_.start(kPlayTimerMs, this);
    play_->setText(Text(EditorString::StopButton));
    UpdateListControls();
}

void CPage3snd::ShowOpenError(const std::string& path) {
    MessageBoxRequest box;
    box.text = LoadEditorString(EditorString::CannotOpenMediaFile) +
               MediaFailureText(device_ != nullptr ? device_->ErrorText() : std::string());
    box.caption = path;
    box.icon = BoxIcon::Error;
    Host().Dialogs().MessageBox(box);
}

void CPage3snd::OnMissingFile(int caret) {
    // With m_bSkipNotice set no notice is shown, and every unplayable line goes through
    // RemoveUnplayable, just as when the user declines; only an accepted notice drops the caret
    // line alone.
    const bool suppressed = m_bSkipNotice != 0;
    NoticeResult answer;
    if (!suppressed)
        answer = MissingFileNotice(LoadEditorString(EditorString::MissingFileText));
    if (!suppressed && answer.accepted) {
        DropLine(caret);
    } else {
        RemoveUnplayable();
    }
    // The caret keeps its index, clamped to the last line: with caret 4, if three lines remain it
    // becomes min(4, 2) = 2.
    if (list_->count() > 0)
        SelectOnlyLine(*list_, std::min(caret, list_->count() - 1));
    playingLine_ = -1;
    UpdateListControls();
}

void CPage3snd::StopSound() {
    if (device_ == nullptr)
        return;
    // Stops, closes and releases the device in that order; a second call finds no device and does
    // nothing.
    device_->Stop();
    device_->Close();
    device_.reset();
}

void CPage3snd::StopPreview() {
    // Without a window only the device is closed and the controls are left untouched.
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

void CPage3snd::OnPlayTimer() {
    // While the user holds the slider it stays where the user puts it.
    if (tracking_ && device_ != nullptr && !slider_->isSliderDown())
        slider_->setValue(SliderMs(device_->PositionMs()));
    const MediaMode mode = device_ != nullptr ? device_->Mode() : MediaMode::NotReady;
    // Any mode ordered before Playing, including NotReady when there is no device, ends the
    // preview; this is how the end of a file is found.
    if (static_cast<int>(mode) < static_cast<int>(MediaMode::Playing))
        StopPreview();
}

void CPage3snd::OnSeek() {
    // Seeking applies only while a file is open; otherwise letting go of the slider does nothing.
    if (IsPlaying())
        PlayFromSlider(*device_);
}

// --- The list ---

bool CPage3snd::CanOpenSound(const std::string& path) {
    std::string why;
    // The reason CanOpenMedia fills in is discarded; only its verdict is used.
    return CanOpenMedia(Host().Media(), path, MediaUse::Sound, why);
}

void CPage3snd::RemoveUnplayable() {
    // Lines are judged only by CanOpenForReading, so a readable file that the media layer cannot
    // play stays in the list.
    RemoveUnusable(CanOpenForReading, EditorString::UnplayableSoundsQuestion);
}

AddFilesRules CPage3snd::AddingRules() {
    // An added file is accepted only if the media layer opens it as sound; showKind marks the
    // files as music.
    AddFilesRules rules =
        CheckOnlyRules([this](const std::string& path) { return CanOpenSound(path); });
    rules.showKind = MediaKind::Music;
    return rules;
}

void CPage3snd::BeforeRemovingLines() {
    // Stops the sound only when the playing line is among the selected lines about to go; removing
    // other lines lets it play on.
    if (IsPlaying() && IsLineSelected(playingLine_))
        StopPreview();
}

}  // namespace glowmere
