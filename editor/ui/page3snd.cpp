#include "editor/ui/page3snd.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/ddx_list_box_strings.h"
#include "editor/ui/drop_files_list_box.h"
#include "editor/ui/media_list_actions.h"
#include "editor/ui/number_spin_box.h"
#include "editor/ui/page_host.h"
#include "editor/ui/qt_dialog_service.h"
#include "editor/ui/wait_cursor.h"
#include "platform/media/media_device.h"

namespace glowmere {
namespace {

QString Text(EditorString id) {
    return DisplayText(LoadEditorString(id));
}

std::string LineText(const QListWidget& list, int line) {
    return list.item(line)->text().toStdString();
}

int ClampToInt(uint32_t value) {
    return static_cast<int>(std::min<uint32_t>(value, 0x7FFFFFFF));
}

}  // namespace

CPage3snd::CPage3snd(PageHost& host, QWidget* parent) : CMyPage(kTemplateId, host, parent) {}

CPage3snd::~CPage3snd() {
    StopSound();
}

void CPage3snd::BuildControls() {
    auto* listLabel = new QLabel(tr("&Music List : "), this);
    counter_ = new QLabel(this);
    list_ = new CDropFilesListBox(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listLabel->setBuddy(list_);
    add_ = new QPushButton(tr("&Add"), this);
    remove_ = new QPushButton(tr("Rem&ove"), this);
    // Up and Down have no place on the page; only their handlers are reachable.
    up_ = new QPushButton(tr("&Up"), this);
    down_ = new QPushButton(tr("&Down"), this);
    up_->hide();
    down_->hide();
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setTickPosition(QSlider::NoTicks);
    slider_->setRange(0, 0);
    slider_->setEnabled(false);
    play_ = new QPushButton(tr("&Play Selected Song"), this);
    auto* pauseLabel = new QLabel(tr("How long to pause between music (in sec) :"), this);
    pause_ = new NumberSpinBox(0, kMaxPause, this);
    pause_->setMaximumWidth(pause_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 40);
    shuffle_ =
        new QCheckBox(tr("Always shuffl&e the music list (randomize the music played)"), this);

    shuffle_->setToolTip(Text(EditorString::ShuffleMusicTip));
    add_->setToolTip(Text(EditorString::AddSoundsTip));
    remove_->setToolTip(Text(EditorString::RemoveSoundTip));
    up_->setToolTip(Text(EditorString::SoundMoveUpTip));
    down_->setToolTip(Text(EditorString::SoundMoveDownTip));
    play_->setToolTip(Text(EditorString::PlaySoundTip));
    pause_->setToolTip(Text(EditorString::MusicPauseTip));
    pauseLabel->setToolTip(Text(EditorString::MusicPauseTip));
    slider_->setToolTip(Text(EditorString::SoundProgressTip));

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
    auto* player = new QHBoxLayout;
    player->addWidget(slider_, 1);
    player->addWidget(play_);
    auto* pauseRow = new QHBoxLayout;
    pauseRow->addWidget(pauseLabel);
    pauseRow->addWidget(pause_);
    pauseRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(header);
    layout->addWidget(list_, 1);
    layout->addLayout(listButtons);
    layout->addLayout(player);
    layout->addLayout(pauseRow);
    layout->addWidget(shuffle_);

    connect(add_, &QPushButton::clicked, this, &CPage3snd::OnAdd);
    connect(remove_, &QPushButton::clicked, this, &CPage3snd::OnRemove);
    connect(up_, &QPushButton::clicked, this, &CPage3snd::OnUp);
    connect(down_, &QPushButton::clicked, this, &CPage3snd::OnDown);
    connect(play_, &QPushButton::clicked, this, &CPage3snd::OnPlay);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CPage3snd::OnPlay);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CPage3snd::OnSelChange);
    connect(list_, &QListWidget::currentRowChanged, this, &CPage3snd::UpdateListControls);
    connect(shuffle_, &QCheckBox::clicked, this, &CPage3snd::OnOptionChanged);
    connect(pause_, &NumberSpinBox::EditChanged, this, &CPage3snd::OnPauseChanged);
    connect(pause_, &NumberSpinBox::PutBackInRange, this, [this] {
        if (IsShownPage())
            Host().Dialogs().Beep();
    });
}

bool CPage3snd::OnInitDialog() {
    BuildControls();
    CMyPage::OnInitDialog();
    m_bModified = 0;
    m_bListChanged = 0;

    AcceptDroppedFiles(*list_, *this);

    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    list_->setFocus();
    UpdateListControls();
    // Insert and the number pad's + work wherever the focus is on the page.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    return true;
}

bool CPage3snd::IsShownPage() const {
    return Host().ActivePage() == this;
}

bool CPage3snd::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        if (!m_bModified)
            return true;
        DDX_ListBoxStrings(true, *list_, m_arrSounds);
        MusicShuffle = shuffle_->isChecked() ? 1 : 0;
        return true;
    }
    if (!m_bReload)
        return true;
    // The lines are replaced: what plays belongs to none of them any more.
    if (IsPlaying())
        StopPreview();
    DDX_ListBoxStrings(false, *list_, m_arrSounds);
    shuffle_->setChecked(MusicShuffle != 0);

    m_bReload = 0;
    m_bSkipNotice = 0;
    SetModified(false);
    if (list_->count() > 0)
        SelectOnlyLine(*list_, 0);
    pause_->setValue(MusicPause);
    UpdateListControls();
    return true;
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
    if (m_bListChanged || force) {
        doc.SoundFiles = m_arrSounds;
        m_bListChanged = 0;
    }
    // A page never shown keeps what it was given.
    doc.Settings.MusicPause = HasWindow() ? pause_->value() : MusicPause;
}

bool CPage3snd::OnSetActive() {
    m_strFolder = Host().Folders().FolderMusic;
    playingLine_ = -1;
    slider_->setValue(0);
    slider_->setRange(0, 0);
    if (!CMyPage::OnSetActive())
        return false;
    UpdateListControls();
    list_->setFocus();
    pause_->setValue(MusicPause);
    return true;
}

bool CPage3snd::OnKillActive() {
    Host().UpdateCommandStates();
    if (pause_->value() != MusicPause) {
        MusicPause = pause_->value();
        m_bModified = 1;
        SetModified(true);
    }
    StopPreview();
    return CMyPage::OnKillActive();
}

void CPage3snd::OnPauseChanged() {
    if (!IsShownPage())
        return;
    const int value = pause_->EditNumber();
    if (value >= 0 && value != MusicPause)
        m_bModified = 1;
}

bool CPage3snd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ && event->type() == QEvent::MouseButtonRelease) {
        // A click on the groove moves the slider as a drag does: either way the
        // position is taken once the button is let go.
        QMetaObject::invokeMethod(this, &CPage3snd::OnSeek, Qt::QueuedConnection);
        return CMyPage::eventFilter(watched, event);
    }
    // The actions are made only for a key: every event of the page's controls comes here.
    if (event->type() == QEvent::KeyPress &&
        TakePlayerPageKey(*static_cast<QKeyEvent*>(event), *list_,
                          {[this] { OnAdd(); }, [this] { OnRemove(); }, [this] { OnPlay(); }}))
        return true;
    return CMyPage::eventFilter(watched, event);
}

int CPage3snd::GetListCount() const {
    return HasWindow() ? list_->count() : -1;
}

bool CPage3snd::IsPlaying() const {
    return device_ != nullptr && device_->IsOpen();
}

void CPage3snd::UpdateListControls() {
    const int count = list_->count();
    if (count == 0) {
        remove_->setEnabled(false);
        up_->setEnabled(false);
        down_->setEnabled(false);
        counter_->clear();
        play_->setText(Text(EditorString::PlayButton));
        play_->setEnabled(false);
    } else {
        const int caret = list_->currentRow();
        counter_->setText(QString::fromStdString(ListCounterText(count, caret)));
        if (caret >= 0) {
            remove_->setEnabled(true);
            play_->setText(Text(IsPlaying() ? EditorString::StopButton : EditorString::PlayButton));
        }
        play_->setEnabled(true);
        up_->setEnabled(FirstSelectedLine(*list_) > 0);
        const int last = LastSelectedLine(*list_);
        down_->setEnabled(last >= 0 && last < count - 1);
    }
    Host().UpdateCommandStates();
}

void CPage3snd::OnSelChange() {
    StopPreview();
    UpdateListControls();
}

// --- Playing ---

void CPage3snd::OnPlay() {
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
    if (!CanOpenForReading(path)) {
        OnMissingFile(playingLine_);
        return;
    }
    device_ = Host().Media().CreateDevice(path);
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
    box.text = LoadEditorString(EditorString::CannotOpenMediaFile) +
               MediaFailureText(device_ != nullptr ? device_->ErrorText() : std::string());
    box.caption = path;
    box.icon = BoxIcon::Error;
    Host().Dialogs().MessageBox(box);
}

void CPage3snd::OnMissingFile(int caret) {
    const bool suppressed = m_bSkipNotice != 0;
    NoticeResult answer;
    if (!suppressed) {
        NoticeRequest notice;
        notice.title = LoadEditorString(EditorString::MissingFileTitle);
        notice.text = LoadEditorString(EditorString::MissingFileText);
        answer = Host().Dialogs().Notice(notice);
        m_bSkipNotice = answer.dontShowAgain ? 1 : 0;
    }
    if (!suppressed && answer.accepted) {
        {
            const QSignalBlocker quiet(list_);
            delete list_->takeItem(caret);
        }
        ListChangedByUser();
    } else {
        RemoveUnplayable();
    }
    if (list_->count() > 0)
        SelectOnlyLine(*list_, std::min(caret, list_->count() - 1));
    playingLine_ = -1;
    UpdateListControls();
}

void CPage3snd::StopSound() {
    if (device_ == nullptr)
        return;
    device_->Stop();
    device_->Close();
    device_.reset();
}

void CPage3snd::StopPreview() {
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
    if (static_cast<int>(mode) < static_cast<int>(MediaMode::Playing))
        StopPreview();
}

void CPage3snd::OnSeek() {
    if (!IsPlaying())
        return;
    device_->Seek(static_cast<uint32_t>(std::max(slider_->value(), 0)));
    device_->Play(false, nullptr);
}

// --- The list ---

bool CPage3snd::CanOpenSound(const std::string& path) {
    std::string why;
    return CanOpenMedia(Host().Media(), path, MediaUse::Sound, why);
}

bool CPage3snd::ConfirmDuplicate(const std::string& path) {
    return glowmere::ConfirmDuplicate(*list_, path, Host().Dialogs());
}

void CPage3snd::RemoveUnplayable() {
    int removed = 0;
    {
        WaitCursor wait;
        removed = RemoveUnusableLines(
            *list_, Host().Dialogs(),
            [this](const std::string& path) { return CanOpenSound(path); },
            EditorString::UnplayableSoundsQuestion);
    }
    if (removed > 0)
        ListChangedByUser();
}

void CPage3snd::ListChangedByUser() {
    m_bListChanged = 1;
    SetModified(true);
    m_bModified = 1;
}

void CPage3snd::OnAdd() {
    AddChosenFiles(*this, EditorString::AddSoundFilesTitle, EditorString::SoundFilter, m_strFolder,
                   Host().Folders().FolderMusic);
    UpdateListControls();
    list_->setFocus();
}

void CPage3snd::OnAddDroppedFiles() {
    // Files sent here before the page was ever shown are kept all the same.
    if (!HasWindow())
        CreatePageWindow();
    if (adding_)
        return;
    StopPreview();
    std::vector<std::string> pending;
    pending.swap(PendingFiles());
    if (pending.empty())
        return;
    adding_ = true;
    const int appended = AddPendingFiles(
        *list_, pending, Host().Dialogs(), window(),
        [this](const std::string& path) { return CanOpenSound(path); }, m_bSkipNotice);
    adding_ = false;
    if (appended > 0)
        ListChangedByUser();
    if (list_->count() > 0) {
        SelectOnlyLine(*list_, list_->count() - 1);
        list_->setFocus();
    }
    UpdateListControls();
    // Files dropped while these were added come next.
    if (!PendingFiles().empty())
        QMetaObject::invokeMethod(this, &CPage3snd::OnAddDroppedFiles, Qt::QueuedConnection);
}

void CPage3snd::OnRemove() {
    if (IsPlaying() && playingLine_ >= 0 && playingLine_ < list_->count() &&
        list_->item(playingLine_)->isSelected())
        StopPreview();
    if (RemoveSelectedLines(*list_))
        list_->setFocus();
    else
        add_->setFocus();
    ListChangedByUser();
    UpdateListControls();
}

void CPage3snd::OnUp() {
    MoveSelection(MoveSelectedLinesUp);
}

void CPage3snd::OnDown() {
    MoveSelection(MoveSelectedLinesDown);
}

void CPage3snd::MoveSelection(void (*move)(QListWidget&)) {
    if (list_->count() == 0 || FirstSelectedLine(*list_) < 0)
        return;
    move(*list_);
    list_->setFocus();
    ListChangedByUser();
    UpdateListControls();
}

}  // namespace glowmere
