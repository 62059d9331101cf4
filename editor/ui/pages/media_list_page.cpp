/*
 * The shared base of the media pages: it keeps the file list and its buttons, number fields and
 * check boxes bound to the page's own int copies, and, for item pages, moves the delay, transition
 * time, resizing model and background between the document and those copies through the ItemFields
 * member pointers. A page's BuildControls makes the controls through these helpers, and
 * OnInitDialog then wires up drops and installs the key filter on every child. DoDataExchange
 * moves the list and check boxes, while OnSetActive and OnKillActive move the numbers.
 * SaveToProject writes the copies back only when m_bModified is set or the save is forced, and the
 * list only when m_bListChanged is set or forced.
 */
#include "editor/ui/pages/media_list_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/ui/widgets/ddx_list_box_strings.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/widgets/number_spin_box.h"
#include "editor/ui/pages/page_host.h"
#include "editor/ui/widgets/display_text.h"
#include "editor/ui/widgets/wait_cursor.h"
#include "platform/media/media_device.h"

namespace glowmere {

CMediaListPage::CMediaListPage(int templateId, const AddChooser& chooser, const ItemFields* items,
                               PageHost& host, QWidget* parent)
    : CMyPage(templateId, host, parent), chooser_(chooser), items_(items) {}

QString CMediaListPage::Text(EditorString id) {
    return DisplayText(LoadEditorString(id));
}

void CMediaListPage::SelectComboLine(QComboBox& combo, int index) {
    // An index outside the combo's lines, such as 9 on a six-line combo, or -1, becomes -1, so the
    // combo shows no line instead of a wrong one.
    combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : -1);
}

void CMediaListPage::MakePlayButton(const QString& text) {
    play_ = new QPushButton(text, this);
    connect(play_, &QPushButton::clicked, this, &CMediaListPage::OnPlay);
    // This needs list_ to exist already, so a page calls it after BuildListControls.
    connect(list_, &QListWidget::itemDoubleClicked, this, &CMediaListPage::OnPlay);
}

void CMediaListPage::MakePositionSlider() {
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setTickPosition(QSlider::NoTicks);
    // The empty 0..0 range stays until a page sets the range for what it plays.
    slider_->setRange(0, 0);
    slider_->setEnabled(false);
}

QHBoxLayout* CMediaListPage::PlayerRow() const {
    auto* player = new QHBoxLayout;
    player->addWidget(slider_, 1);
    player->addWidget(play_);
    return player;
}

int CMediaListPage::SliderMs(uint32_t ms) {
    // A length is capped at INT_MAX, so 3000000000 ms becomes 2147483647 instead of wrapping to a
    // negative int.
    return static_cast<int>(std::min<uint32_t>(ms, 0x7FFFFFFF));
}

void CMediaListPage::PlayFromSlider(MediaDevice& device) const {
    // A negative slider value is clamped to 0 before the unsigned cast, so -5 seeks to 0 rather
    // than to a huge position.
    device.Seek(static_cast<uint32_t>(std::max(slider_->value(), 0)));
    device.Play(false, nullptr);
}

QLabel* CMediaListPage::BuildListControls(const QString& label, bool withUpDown) {
    auto* listLabel = new QLabel(label, this);
    counter_ = new QLabel(this);
    list_ = new CDropFilesListBox(this);
    // Extended selection lets Remove, Up and Down act on several lines at once.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    add_ = new QPushButton(tr("&Add"), this);
    remove_ = new QPushButton(tr("Rem&ove"), this);
    if (withUpDown) {
        up_ = new QPushButton(tr("&Up"), this);
        down_ = new QPushButton(tr("&Down"), this);
        up_->hide();
        down_->hide();
        connect(up_, &QPushButton::clicked, this, &CMediaListPage::OnUp);
        connect(down_, &QPushButton::clicked, this, &CMediaListPage::OnDown);
    }
    connect(add_, &QPushButton::clicked, this, &CMediaListPage::OnAdd);
    connect(remove_, &QPushButton::clicked, this, &CMediaListPage::OnRemove);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CMediaListPage::OnSelChange);
    // The caret can move without the selection changing; SelectionMoved(true) tells the page only
    // the caret moved.
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        SelectionMoved(true);
        UpdateListControls();
    });
    return listLabel;
}

void CMediaListPage::SetUpDownTips(EditorString up, EditorString down) {
    up_->setToolTip(Text(up));
    down_->setToolTip(Text(down));
}

QHBoxLayout* CMediaListPage::ListHeader(QLabel* label) const {
    auto* header = new QHBoxLayout;
    header->addWidget(label);
    header->addWidget(counter_);
    header->addStretch(1);
    return header;
}

QHBoxLayout* CMediaListPage::ListButtons(QPushButton* extra) const {
    auto* buttons = new QHBoxLayout;
    // Up, Down and extra may be null and are skipped; the others keep the order Add, Remove, Up,
    // Down, extra.
    for (QPushButton* button : {add_, remove_, up_, down_, extra}) {
        if (button != nullptr)
            buttons->addWidget(button);
    }
    buttons->addStretch(1);
    return buttons;
}

NumberSpinBox* CMediaListPage::MakeNumber(int maximum, QLabel* label, int& stored) {
    auto* spin = new NumberSpinBox(0, maximum, this);
    if (label)
        label->setBuddy(spin);
    // The width fits five digits of the field's font plus 40 pixels.
    spin->setMaximumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 40);
    connect(spin, &NumberSpinBox::PutBackInRange, this, [this] {
        if (IsShownPage())
            Host().Dialogs().Beep();
    });
    // `stored` is captured by reference, so it must be a page member that lives as long as the
    // spin box.
    connect(spin, &NumberSpinBox::EditChanged, this, [this, spin, &stored] {
        // The stored number itself changes only when the page is left.
        if (!IsShownPage())
            return;
        const int value = spin->EditNumber();
        // A negative value, or one equal to the stored copy, leaves the page as it is: with stored
        // 5, typing 5 does nothing and typing 7 modifies the page.
        if (value < 0 || value == stored)
            return;
        m_bModified = 1;
        SetModified(true);
    });
    // This record is what ShowStoredNumbers and OnKillActive walk to move each value into and out
    // of its field.
    numbers_.emplace_back(spin, &stored);
    return spin;
}

QCheckBox* CMediaListPage::MakeCheck(const QString& text, int& stored) {
    auto* check = new QCheckBox(text, this);
    connect(check, &QCheckBox::clicked, this, &CMediaListPage::OnOptionChanged);
    checks_.emplace_back(check, &stored);
    return check;
}

int CMediaListPage::NumberToStore(const NumberSpinBox* spin, int stored) const {
    // Until the page has a window, the copy given by the document is what is stored.
    return HasWindow() ? spin->value() : stored;
}

void CMediaListPage::ShowStoredNumbers() {
    for (const auto& [spin, stored] : numbers_)
        spin->setValue(*stored);
    // Only item pages have resize_; other pages stop after their numbers.
    if (resize_ != nullptr)
        SelectComboLine(*resize_, m_nResize);
}

// --- The item pages' shared controls ---

QStringList CMediaListPage::ResizeModels() {
    // Each line's index is the number stored for that model, so the order must not change.
    return {tr("No Resizing"),   tr("Zoom and Shrink"), tr("Zoom to Fit"),
            tr("Shrink to Fit"), tr("Stretch"),         tr("Zoom 2X")};
}

void CMediaListPage::BuildItemControls(const ItemTexts& texts) {
    delayLabel_ = new QLabel(texts.delayLabel, this);
    // No label is passed here, so the delay's label gets no buddy.
    delay_ = MakeNumber(kMaxDelay, nullptr, m_nDelay);
    transitionLabel_ = new QLabel(texts.transitionLabel, this);
    transition_ = MakeNumber(kMaxTransitionTime, transitionLabel_, m_nTransitionTime);
    resizeLabel_ = new QLabel(texts.resizeLabel, this);
    resize_ = new QComboBox(this);
    resize_->addItems(texts.resizeModels);
    resizeLabel_->setBuddy(resize_);
    delay_->setToolTip(Text(texts.delayTip));
    transition_->setToolTip(Text(texts.transitionTip));
    resize_->setToolTip(Text(texts.resizeTip));
    // activated fires only on a user's choice, not on SelectComboLine, so a reload does not mark
    // the page modified.
    connect(resize_, &QComboBox::activated, this, [this](int index) {
        m_nResize = index;
        m_bModified = 1;
    });
}

void CMediaListPage::MakeBackgroundButton(const QString& text, EditorString tip) {
    background_ = new QPushButton(text, this);
    background_->setToolTip(Text(tip));
    connect(background_, &QPushButton::clicked, this, &CMediaListPage::OnBackground);
}

QGridLayout* CMediaListPage::ItemSettingsGrid(QLabel* extraLabel, QWidget* extra) const {
    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](QLabel* label, QWidget* field) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    addRow(delayLabel_, delay_);
    addRow(transitionLabel_, transition_);
    if (extra != nullptr)
        addRow(extraLabel, extra);
    addRow(resizeLabel_, resize_);
    // The empty third column takes the extra width, so labels and fields keep their natural
    // widths.
    grid->setColumnStretch(2, 1);
    return grid;
}

void CMediaListPage::LoadFromDocument(const CKwelDoc& doc) {
    // Pages without ItemFields load their values themselves.
    if (items_ == nullptr)
        return;
    const SaverSettings& s = doc.Settings;
    // The member pointers pick this kind's list and numbers out of the document.
    ListFiles() = doc.*items_->files;
    m_nDelay = s.*items_->delay;
    m_nTransitionTime = s.*items_->transitionTime;
    m_nResize = s.*items_->resize;
    m_Background = StoredBackground(items_->kind, s, doc.Strings);
    LoadOptions(s);
}

void CMediaListPage::SaveToProject(bool force) {
    // Nothing is written unless the page was modified or the save is forced.
    if (items_ == nullptr || (!m_bModified && !force))
        return;
    CKwelDoc& doc = Host().Document();
    SaverSettings& s = doc.Settings;
    s.*items_->delay = NumberToStore(delay_, m_nDelay);
    s.*items_->transitionTime = NumberToStore(transition_, m_nTransitionTime);
    s.*items_->resize = m_nResize;
    StoreBackground(items_->kind, m_Background, s, doc.Strings);
    StoreOptions(s);
    // The list is saved last, and only when it changed or the save is forced.
    SaveList(doc.*items_->files, force);
}

QHBoxLayout* CMediaListPage::LayOutItemPage(QLabel* listLabel, QPushButton* extra,
                                            QLayout* settings, QLayout* options) {
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(list_, 1);
    listColumn->addLayout(ListButtons(extra));
    auto* top = new QHBoxLayout;
    top->addLayout(listColumn, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(ListHeader(listLabel));
    layout->addLayout(top, 1);
    layout->addLayout(settings);
    layout->addLayout(options);
    // The row is returned so the page can add its preview beside the list column.
    return top;
}

void CMediaListPage::OnBackground() {
    // The dialog works on a copy, so Cancel leaves m_Background untouched; TakeChanged marks the
    // page modified only when the result differs.
    MediaBackground chosen = m_Background;
    if (EditBackground(chosen))
        TakeChanged(m_Background, chosen);
}

bool CMediaListPage::OnInitDialog() {
    CMyPage::OnInitDialog();
    // The page starts unmodified once the base has loaded its controls.
    m_bListChanged = 0;
    m_bModified = 0;

    AcceptDroppedFiles(*list_, *this);

    // When there are lines already, the first is selected and previewed.
    if (list_->count() > 0) {
        SelectOnlyLine(*list_, 0);
        RequestPreview();
    }
    list_->setFocus();
    // initDone_ is set only here, so spin edits made while the page is being set up neither beep
    // nor modify it.
    initDone_ = true;
    UpdateListControls();
    // Insert and the number pad's + and - work wherever the focus is on the page.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    return true;
}

bool CMediaListPage::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        // When unmodified, the controls are not copied back, so the copies stay as loaded.
        if (!m_bModified)
            return true;
        DDX_ListBoxStrings(true, *list_, ListFiles());
        for (const auto& [check, stored] : checks_)
            *stored = check->isChecked() ? 1 : 0;
        return true;
    }
    // The controls are refilled only when a reload was requested; otherwise what the user edited
    // stays.
    if (!m_bReload)
        return true;
    DDX_ListBoxStrings(false, *list_, ListFiles());
    for (const auto& [check, stored] : checks_)
        check->setChecked(*stored != 0);

    // After a reload the notice choice is cleared and the page counts as unmodified.
    m_bReload = 0;
    m_bSkipNotice = 0;
    SetModified(false);
    ShowStoredNumbers();
    ControlsReloaded();
    return true;
}

bool CMediaListPage::OnSetActive() {
    // The Add chooser starts in the remembered folder that chooser_.folder selects.
    m_strFolder = Host().Folders().*chooser_.folder;
    if (!CMyPage::OnSetActive())
        return false;
    ShowStoredNumbers();
    list_->setFocus();
    UpdateListControls();
    return true;
}

bool CMediaListPage::OnKillActive() {
    // With stored 5 and the field at 8, stored becomes 8 and the page is marked modified; equal
    // values change nothing.
    for (const auto& [spin, stored] : numbers_)
        TakeChanged(*stored, spin->value());
    Host().UpdateCommandStates();
    LeavingPage();
    return CMyPage::OnKillActive();
}

bool CMediaListPage::IsShownPage() const {
    return initDone_ && Host().ActivePage() == this;
}

bool CMediaListPage::eventFilter(QObject* watched, QEvent* event) {
    // The call is queued so OnSeek runs after the slider has handled the release and updated its
    // value.
    if (watched == slider_ && slider_ != nullptr && event->type() == QEvent::MouseButtonRelease) {
        // A click on the groove moves the slider as a drag does: either way the
        // position is taken once the button is let go.
        QMetaObject::invokeMethod(this, &CMediaListPage::OnSeek, Qt::QueuedConnection);
        // The release is passed on and not consumed, so the slider still finishes its own
        // handling.
        return CMyPage::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return CMyPage::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Taken keys are swallowed without action; Other ones fall through to the Enter check and the
    // base.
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
    // Enter plays only on a page with a Play button and only while the list has focus; elsewhere
    // it goes to the base.
    if (play_ != nullptr && list_->hasFocus() &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        OnPlay();
        return true;
    }
    return CMyPage::eventFilter(watched, event);
}

void CMediaListPage::timerEvent(QTimerEvent* event) {
    // Only the play timer's ticks are handled here; any other timer goes to the base.
    if (event->timerId() == playTimer_.timerId()) {
        OnPlayTimer();
        return;
    }
    CMyPage::timerEvent(event);
}

int CMediaListPage::GetListCount() const {
    // -1 tells "no window yet" apart from an empty list.
    return HasWindow() ? list_->count() : -1;
}

void CMediaListPage::UpdateListControls() {
    const int count = list_->count();
    const int caret = list_->currentRow();
    if (count == 0) {
        counter_->clear();
        remove_->setEnabled(false);
    } else {
        counter_->setText(QString::fromStdString(ListCounterText(count, caret)));
        // With lines but no caret (-1), Remove keeps whatever state it had.
        if (caret >= 0)
            remove_->setEnabled(true);
    }
    if (up_ != nullptr) {
        up_->setEnabled(FirstSelectedLine(*list_) > 0);
        const int last = LastSelectedLine(*list_);
        // With 5 lines, a last selected line of 3 enables Down, while 4 disables it.
        down_->setEnabled(last >= 0 && last < count - 1);
    }
    UpdatePageControls(count, caret);
    Host().UpdateCommandStates();
}

void CMediaListPage::OnSelChange() {
    SelectionMoved(false);
    UpdateListControls();
}

void CMediaListPage::SaveList(std::vector<std::string>& files, bool force) {
    if (!m_bListChanged && !force)
        return;
    // The whole list replaces the document's copy, and the changed flag is cleared.
    files = ListFiles();
    m_bListChanged = 0;
}

// --- The list ---

bool CMediaListPage::IsLineSelected(int line) const {
    // The bounds check returns false for a line outside the list instead of using a missing item.
    return line >= 0 && line < list_->count() && list_->item(line)->isSelected();
}

void CMediaListPage::ListChangedByUser() {
    m_bListChanged = 1;
    SetModified(true);
    m_bModified = 1;
}

void CMediaListPage::DropLine(int line) {
    DeleteLine(*list_, line);
    ListChangedByUser();
}

bool CMediaListPage::ConfirmDuplicate(const std::string& path) {
    return glowmere::ConfirmDuplicate(*list_, path, Host().Dialogs());
}

NoticeResult CMediaListPage::MissingFileNotice(const std::string& text) {
    NoticeRequest notice;
    notice.title = LoadEditorString(EditorString::MissingFileTitle);
    notice.text = text;
    const NoticeResult answer = Host().Dialogs().Notice(notice);
    // Each notice overwrites the choice, so only the latest answer counts.
    m_bSkipNotice = answer.dontShowAgain ? 1 : 0;
    return answer;
}

int CMediaListPage::RemoveUnusable(const CanUseFile& canUse, EditorString question,
                                   std::vector<std::string>* kept) {
    int removed = 0;
    {
        // The inner scope ends the wait cursor before the page is marked changed.
        WaitCursor wait;
        removed = RemoveUnusableLines(*list_, Host().Dialogs(), canUse, question, kept);
    }
    if (removed > 0)
        ListChangedByUser();
    return removed;
}

void CMediaListPage::OnAdd() {
    AddChosenFiles(*this, chooser_.title, chooser_.filter, m_strFolder,
                   Host().Folders().*chooser_.folder);
    FilesChosen();
    UpdateListControls();
    list_->setFocus();
}

void CMediaListPage::OnAddDroppedFiles() {
    // Files sent here before the page was ever shown are kept all the same.
    if (!HasWindow())
        CreatePageWindow();
    // While an add is running, a nested call returns at once; its files stay in PendingFiles for
    // the queued call below.
    if (adding_)
        return;
    BeforeAddingFiles();
    std::vector<std::string> pending;
    // The swap takes every waiting file and leaves PendingFiles empty for drops that arrive during
    // the add.
    pending.swap(PendingFiles());
    if (pending.empty())
        return;
    adding_ = true;
    const int appended =
        AddPendingFiles(*list_, pending, Host().Dialogs(), window(), AddingRules(), m_bSkipNotice);
    adding_ = false;
    if (appended > 0)
        ListChangedByUser();
    if (list_->count() > 0) {
        // The caret goes to the last line, where appended files end up.
        SelectOnlyLine(*list_, list_->count() - 1);
        if (IsShownPage())
            RequestPreview();
        list_->setFocus();
    } else {
        ListStaysEmpty();
    }
    UpdateListControls();
    // Files dropped while these were added come next.
    if (!PendingFiles().empty())
        QMetaObject::invokeMethod(this, &CMediaListPage::OnAddDroppedFiles, Qt::QueuedConnection);
}

void CMediaListPage::OnRemove() {
    BeforeRemovingLines();
    // When no lines remain, the focus goes to Add so it does not rest on an empty list.
    const bool linesLeft = RemoveSelectedLines(*list_);
    if (linesLeft)
        list_->setFocus();
    else
        add_->setFocus();
    LinesRemoved(linesLeft);
    ListChangedByUser();
    UpdateListControls();
}

void CMediaListPage::OnUp() {
    MoveSelection(MoveSelectedLinesUp);
}

void CMediaListPage::OnDown() {
    MoveSelection(MoveSelectedLinesDown);
}

void CMediaListPage::MoveSelection(void (*move)(QListWidget&)) {
    // With an empty list or no selection, nothing moves and the page stays unmodified.
    if (list_->count() == 0 || FirstSelectedLine(*list_) < 0)
        return;
    // OnUp and OnDown pass the function that moves the selected lines one step.
    move(*list_);
    list_->setFocus();
    RequestPreview();
    ListChangedByUser();
    UpdateListControls();
}

}  // namespace glowmere
