/*
 * Runs the file list that the media pages share. BuildListControls makes the list, its counter and
 * its buttons and wires their signals, then OnInitDialog loads them and installs the page-wide key
 * filter. Each user change goes through ListChangedByUser and then UpdateListControls, which
 * refreshes the counter and buttons and asks the host to re-enable its commands. Two flags link
 * the list to the document: m_bModified gates the save in DoDataExchange, and m_bListChanged gates
 * the copy into the document's vector in SaveList. Pages join in through virtual hooks that each
 * handler calls at fixed points.
 */
#include "editor/ui/media_list_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "editor/ui/ddx_list_box_strings.h"
#include "editor/ui/drop_files_list_box.h"
#include "editor/ui/number_spin_box.h"
#include "editor/ui/page_host.h"
#include "editor/ui/qt_dialog_service.h"
#include "editor/ui/wait_cursor.h"

namespace glowmere {

CMediaListPage::CMediaListPage(int templateId, const AddChooser& chooser, PageHost& host,
                               QWidget* parent)
    : CMyPage(templateId, host, parent), chooser_(chooser) {}

QString CMediaListPage::Text(EditorString id) {
    return DisplayText(LoadEditorString(id));
}

void CMediaListPage::SelectComboLine(QComboBox& combo, int index) {
    // An index outside 0..count-1 becomes -1, which clears the selection; for example, index 6 on
    // the six-line resize combo shows no line instead of keeping the old one.
    combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : -1);
}

QLabel* CMediaListPage::BuildListControls(const QString& label, bool withUpDown) {
    auto* listLabel = new QLabel(label, this);
    counter_ = new QLabel(this);
    list_ = new CDropFilesListBox(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    add_ = new QPushButton(tr("&Add"), this);
    remove_ = new QPushButton(tr("Rem&ove"), this);
    if (withUpDown) {
        up_ = new QPushButton(tr("&Up"), this);
        down_ = new QPushButton(tr("&Down"), this);
        // They start hidden but are still created and connected, so UpdateListControls enables
        // them and OnUp and OnDown work.
        up_->hide();
        down_->hide();
        connect(up_, &QPushButton::clicked, this, &CMediaListPage::OnUp);
        connect(down_, &QPushButton::clicked, this, &CMediaListPage::OnDown);
    }
    connect(add_, &QPushButton::clicked, this, &CMediaListPage::OnAdd);
    connect(remove_, &QPushButton::clicked, this, &CMediaListPage::OnRemove);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CMediaListPage::OnSelChange);
    // The caret can move while the set of selected lines stays the same, so this tells the hook
    // caretOnly = true; selection changes reach OnSelChange, which passes false.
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
    for (QPushButton* button : {add_, remove_, up_, down_, extra}) {
        if (button != nullptr)
            buttons->addWidget(button);
    }
    buttons->addStretch(1);
    return buttons;
}

void CMediaListPage::SetUpNumber(NumberSpinBox& spin) {
    // The width is the advance of five digits plus a fixed 40 pixels.
    spin.setMaximumWidth(spin.fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 40);
    connect(&spin, &NumberSpinBox::PutBackInRange, this, [this] {
        // Only the shown page beeps, so a number put back on a hidden page makes no sound.
        if (IsShownPage())
            Host().Dialogs().Beep();
    });
}

NumberSpinBox* CMediaListPage::MakeNumber(int maximum, QLabel* label) {
    auto* spin = new NumberSpinBox(0, maximum, this);
    if (label)
        label->setBuddy(spin);
    SetUpNumber(*spin);
    return spin;
}

QComboBox* CMediaListPage::MakeResizeCombo(QLabel* label) {
    auto* combo = new QComboBox(this);
    combo->addItems({tr("No Resizing"), tr("Zoom and Shrink"), tr("Zoom to Fit"),
                     tr("Shrink to Fit"), tr("Stretch"), tr("Zoom 2X")});
    label->setBuddy(combo);
    return combo;
}

bool CMediaListPage::OnInitDialog() {
    CMyPage::OnInitDialog();
    // Both flags are cleared after the base initialization, so nothing done so far counts as a
    // user change and the next save skips the list.
    m_bListChanged = 0;
    m_bModified = 0;

    AcceptDroppedFiles(*list_, *this);

    if (list_->count() > 0) {
        SelectOnlyLine(*list_, 0);
        RequestPreview();
    }
    list_->setFocus();
    // This is set before UpdateListControls, so the page's hooks already see IsInitDone() as true.
    initDone_ = true;
    UpdateListControls();
    // Insert and the number pad's + and - work wherever the focus is on the page.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    return true;
}

bool CMediaListPage::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        // A save with no user change leaves the document's values as they are.
        if (!m_bModified)
            return true;
        DDX_ListBoxStrings(true, *list_, ListFiles());
        ExchangeOptions(true);
        return true;
    }
    if (!m_bReload)
        return true;
    DDX_ListBoxStrings(false, *list_, ListFiles());
    ExchangeOptions(false);

    m_bReload = 0;
    // After a reload the missing-file notices show again, even if the user had muted them for the
    // previous project.
    m_bSkipNotice = 0;
    SetModified(false);
    ControlsReloaded();
    return true;
}

bool CMediaListPage::OnSetActive() {
    // The member pointer picks this page's remembered folder, and it is read again each time the
    // page is shown.
    m_strFolder = Host().Folders().*chooser_.folder;
    return CMyPage::OnSetActive();
}

bool CMediaListPage::IsShownPage() const {
    return Host().ActivePage() == this;
}

bool CMediaListPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return CMyPage::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The Add and Remove keys run their handlers and are consumed. Taken is consumed with no
    // action, and Other goes on to the Enter check.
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
    if (list_->hasFocus() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        TakeEnterKey())
        return true;
    return CMyPage::eventFilter(watched, event);
}

int CMediaListPage::GetListCount() const {
    // -1 tells "no window yet" apart from an empty list, which gives 0.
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
        if (caret >= 0)
            remove_->setEnabled(true);
    }
    if (up_ != nullptr) {
        up_->setEnabled(FirstSelectedLine(*list_) > 0);
        const int last = LastSelectedLine(*list_);
        down_->setEnabled(last >= 0 && last < count - 1);
    }
    UpdatePageControls(count, caret);
    Host().UpdateCommandStates();
}

void CMediaListPage::OnSelChange() {
    SelectionMoved(false);
    UpdateListControls();
}

bool CMediaListPage::NumberEdited(const NumberSpinBox& spin, int stored) {
    if (!IsShownPage())
        return false;
    const int value = spin.EditNumber();
    // A negative value means no number is typed.
    if (value < 0 || value == stored)
        return false;
    m_bModified = 1;
    return true;
}

void CMediaListPage::SaveList(std::vector<std::string>& files, bool force) {
    // Once copied, the flag is cleared, so an unchanged list is not copied again unless force is
    // set.
    if (!m_bListChanged && !force)
        return;
    files = ListFiles();
    m_bListChanged = 0;
}

// --- The list ---

bool CMediaListPage::IsLineSelected(int line) const {
    return line >= 0 && line < list_->count() && list_->item(line)->isSelected();
}

void CMediaListPage::ListChangedByUser() {
    // SetModified informs the base page, and m_bModified opens the save in DoDataExchange.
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
    // Each answer replaces the flag, so unticking the box turns the notices back on.
    m_bSkipNotice = answer.dontShowAgain ? 1 : 0;
    return answer;
}

int CMediaListPage::RemoveUnusable(const CanUseFile& canUse, EditorString question,
                                   std::vector<std::string>* kept) {
    int removed = 0;
    {
        // The block limits the wait cursor to the removal, so it is gone before the list is marked
        // changed.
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
    // A nested call during AddPendingFiles returns at once; its files stay in PendingFiles and are
    // taken by the queued call at the end.
    if (adding_)
        return;
    BeforeAddingFiles();
    std::vector<std::string> pending;
    // The swap empties the shared queue, so drops that arrive during the add collect there
    // separately.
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
        // The last line is the newest appended file; the preview is loaded only on the shown page.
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
    // With no lines left, focus goes to Add, because an empty list has nothing to act on.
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
    // With no lines or no selection, nothing moves and the list is not marked changed.
    if (list_->count() == 0 || FirstSelectedLine(*list_) < 0)
        return;
    move(*list_);
    list_->setFocus();
    RequestPreview();
    ListChangedByUser();
    UpdateListControls();
}

}  // namespace glowmere
