/*
 * Runs the wizard's text-messages page: a list of messages, the field they are typed and edited
 * in, and the selected message's effect controls with a live preview. The messages themselves live
 * in messages_, which loads from the document, is copied back to it, reads the effect controls
 * through ReadView and marks the page modified through the callbacks set in the constructor. The
 * QListWidget is kept in step with messages_ by hand, row for row. ShowItem moves the selected
 * message into the controls, records its layout in shownLayout_ and plays the preview, and
 * UpdateButtons then enables controls for the list's state. Changes the page makes to its own
 * controls happen under QSignalBlocker, so only the user's actions reach the handlers.
 */
#include "editor/ui/pages/page5txt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/document/font_style.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/widgets/limited_text_edit.h"
#include "editor/ui/pages/page_controls.h"
#include "editor/ui/pages/page_host.h"
#include "editor/ui/widgets/text_preview.h"
#include "platform/qt/qt_text_services.h"
#include "runtime/base/show_clock.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {
namespace {

constexpr int kMarqueeKind = 4;

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Signals are blocked so that refilling a combo does not run its currentIndexChanged handler
// (OnEffectChange, OnDirectionChange, OnMarqueePosChange) for an index the user never chose.
void FillCombo(QComboBox* combo, const std::vector<std::string>& entries) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const std::string& entry : entries)
        combo->addItem(FromStd(entry));
}

void SelectEntry(QComboBox* combo, int entry) {
    const QSignalBlocker blocker(combo);
    // An entry outside the combo's range clears the selection instead of failing. For example,
    // entry 5 in a 3-item combo, or any negative entry, sets index -1.
    combo->setCurrentIndex(entry >= 0 && entry < combo->count() ? entry : -1);
}

// The combo shows `text`: its entry when it has one, else the typed number.
void ShowComboText(QComboBox* combo, const std::string& text) {
    const QSignalBlocker blocker(combo);
    // findText gives -1 when no entry matches exactly, with case. The index is set before the edit
    // text because selecting an entry would replace the edit text with that entry's text. For
    // example, "120" with no such entry gives index -1 and shows "120" as typed text.
    const int entry = combo->findText(FromStd(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(entry);
    combo->setEditText(FromStd(text));
}

// The marquee position field: digits up to the largest position, or nothing yet.
class MarqueeNumberValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // An empty field is Intermediate so the user can clear it while typing. toInt accepts a sign
    // and surrounding spaces, so the digit check is what refuses "-5", "+5" or " 5". A number too
    // large for int fails toInt and is Invalid. For example, "007" is digits with value 7, so it
    // is Acceptable if 7 is within kMaxMarqueePosition.
    State validate(QString& input, int&) const override {
        if (input.isEmpty())
            return Intermediate;
        bool ok = false;
        const int value = input.toInt(&ok);
        const bool digits =
            std::all_of(input.begin(), input.end(), [](QChar c) { return c.isDigit(); });
        return ok && digits && value <= kMaxMarqueePosition ? Acceptable : Invalid;
    }
};

// Only the keypad's key counts: the main row's plus and minus lack Qt::KeypadModifier and fall
// through.
bool IsKeypad(const QKeyEvent* key, int code) {
    return key->key() == code && (key->modifiers() & Qt::KeypadModifier);
}

bool IsEnter(const QKeyEvent* key) {
    // Key_Return is the main keyboard's key and Key_Enter the keypad's; both are treated alike.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

CPage5txt::CPage5txt(PageHost& host, QWidget* parent) : CMyPage(kTemplateId, host, parent) {
    // The list shows tokens in the user's language.
    InstallQtTextServices();
    // messages_ reads the current control values through ReadView, and any change it makes marks
    // the page modified, so both callbacks must be set before messages_ is used.
    messages_.SetControlsReader([this] { return ReadView(); });
    messages_.SetChangeNotice([this] { MarkModified(); });
}

CPage5txt::~CPage5txt() = default;

// --- Between page and document ---

void CPage5txt::LoadFromDocument(const CKwelDoc& doc) {
    // Only the page's copies change here. The list widget is refilled from messages_ in
    // DoDataExchange's reload branch.
    shuffle_ = doc.Settings.TextShuffle;
    synchronize_ = doc.Settings.TextFollowsItem;
    LoadTexts(doc.TextEffects);
}

void CPage5txt::LoadTexts(const TextEffectList& texts) {
    messages_.Load(texts);
}

void CPage5txt::SaveToProject(bool force) {
    // An unmodified page writes nothing unless forced.
    if (!m_bModified && !force)
        return;
    CKwelDoc& doc = Host().Document();
    doc.Settings.TextShuffle = shuffle_;
    doc.Settings.TextFollowsItem = synchronize_;
    // The selected message takes the values its controls show now (ApplyItem on the current row)
    // before the copies are taken, so an unapplied change still reaches the document.
    ApplyItem(-1);
    doc.TextEffects = messages_.Copies();
}

void CPage5txt::Gather(bool force, bool shown) {
    // While the page is shown its controls may hold values of the selected message
    // that no mark shows yet: the page is always taken.
    CMyPage::Gather(force || shown, shown);
}

int CPage5txt::GetListCount() const {
    // -1 stands for a page whose window has not been built, so callers can tell it from an empty
    // list (0).
    return HasWindow() ? messages_.Count() : -1;
}

// --- The page's window ---

void CPage5txt::BuildControls() {
    // Every control the page keeps is created here. The effect controls are children of
    // effectGroup_, so disabling the group also disables them.
    list_ = new QListWidget(this);
    counter_ = new QLabel(this);
    messageEdit_ = new LimitedTextEdit(kMessageLimit, this);
    examplesCombo_ = new QComboBox(this);
    addButton_ = new QPushButton(tr("&Add to Text List"), this);
    removeButton_ = new QPushButton(tr("Rem&ove"), this);
    clearButton_ = new QPushButton(tr("&Clear List"), this);
    editButton_ = new QPushButton(tr("Edit text"), this);
    upButton_ = new QPushButton(tr("&Up"), this);
    downButton_ = new QPushButton(tr("&Down"), this);
    durationSpin_ = new QSpinBox(this);
    durationLabel_ = new QLabel(tr("&Duration of text effect (sec):"), this);
    shuffleCheck_ = new QCheckBox(tr("Always shuffl&e text list"), this);
    synchronizeCheck_ = new QCheckBox(tr("Synchroni&ze text with screen saver objects"), this);
    kindCombo_ = new QComboBox(this);
    kindLabel_ = new QLabel(tr("&Select text animation effect:"), this);
    effectGroup_ = new QGroupBox(tr("Text Effect properties"), this);
    directionCombo_ = new QComboBox(effectGroup_);
    marqueeCombo_ = new QComboBox(effectGroup_);
    marqueeLabel_ = new QLabel(tr("Marquee Position:"), effectGroup_);
    marqueeEdit_ = new QLineEdit(effectGroup_);
    horizontalLabel_ = new QLabel(tr("Text position(horizontal):"), effectGroup_);
    horizontalCombo_ = new QComboBox(effectGroup_);
    verticalLabel_ = new QLabel(tr("Text position(vertical):"), effectGroup_);
    verticalCombo_ = new QComboBox(effectGroup_);
    fontButton_ = new QPushButton(tr("Choose F&ont"), effectGroup_);
    colorButton_ = new QPushButton(tr("Choose &Color"), effectGroup_);
    preview_ = new TextPreview(this);

    const std::pair<QWidget*, int> ids[] = {{list_, kMessageList},
                                            {counter_, kCounter},
                                            {messageEdit_, kMessageEdit},
                                            {examplesCombo_, kExamplesCombo},
                                            {addButton_, kAddButton},
                                            {removeButton_, kRemoveButton},
                                            {clearButton_, kClearButton},
                                            {editButton_, kEditButton},
                                            {upButton_, kUpButton},
                                            {downButton_, kDownButton},
                                            {durationSpin_, kDurationSpin},
                                            {shuffleCheck_, kShuffleCheck},
                                            {synchronizeCheck_, kSynchronizeCheck},
                                            {kindCombo_, kKindCombo},
                                            {effectGroup_, kEffectGroup},
                                            {directionCombo_, kDirectionCombo},
                                            {marqueeCombo_, kMarqueeCombo},
                                            {marqueeEdit_, kMarqueeEdit},
                                            {horizontalCombo_, kHorizontalCombo},
                                            {verticalCombo_, kVerticalCombo},
                                            {fontButton_, kFontButton},
                                            {colorButton_, kColorButton}};
    // Each widget gets its control id from the table above; effectGroup_ gets one too.
    for (const auto& [control, id] : ids)
        SetControlId(control, id);

    // Tab moves focus instead of typing a tab, which the tab order set below depends on.
    messageEdit_->setTabChangesFocus(true);
    // Four text lines plus 12 pixels. For example, a line spacing of 16 gives a height of 76.
    messageEdit_->setFixedHeight(messageEdit_->fontMetrics().lineSpacing() * 4 + 12);
    // Entry 0 of the examples combo inserts nothing (OnInsertDateTime returns for entry <= 0), and
    // OnSetActive returns the combo to it.
    FillCombo(examplesCombo_, DateTimeExamples());
    durationSpin_->setRange(kMinEffectSeconds, kMaxEffectSeconds);
    // DoDataExchange's reload puts the spin box back to this same initial value.
    durationSpin_->setValue(kInitialEffectSeconds);
    durationLabel_->setBuddy(durationSpin_);
    kindLabel_->setBuddy(kindCombo_);
    // The validator is parented to the field, which owns it.
    marqueeEdit_->setValidator(new MarqueeNumberValidator(marqueeEdit_));
    // The placement combos take typed positions without adding them as entries. ShowComboText and
    // ReadView work with their edit text, so a typed value need not match an entry.
    for (QComboBox* combo : {horizontalCombo_, verticalCombo_}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    FillCombo(horizontalCombo_, HorizontalPlaces());
    FillCombo(verticalCombo_, VerticalPlaces());
    colorButton_->setIcon(QIcon::fromTheme(QStringLiteral("preferences-color"),
                                           QIcon::fromTheme(QStringLiteral("color-select"))));
    colorButton_->setIconSize(QSize(16, 16));
    for (QPushButton* button : {addButton_, removeButton_, clearButton_, editButton_, upButton_,
                                downButton_, fontButton_, colorButton_})
        button->setAutoDefault(false);

    // Left: the messages and the field they are typed in.
    auto* listHeader = new QHBoxLayout;
    auto* listLabel = new QLabel(tr("Text messages list:"), this);
    listLabel->setBuddy(list_);
    listHeader->addWidget(listLabel);
    listHeader->addStretch(1);
    listHeader->addWidget(counter_);
    auto* listButtons = new QVBoxLayout;
    for (QPushButton* button :
         {addButton_, editButton_, removeButton_, clearButton_, upButton_, downButton_})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(list_, 1);
    listRow->addLayout(listButtons);
    auto* messageLabel = new QLabel(tr("Enter your te&xt below:"), this);
    messageLabel->setBuddy(messageEdit_);
    auto* left = new QVBoxLayout;
    left->addLayout(listHeader);
    left->addLayout(listRow, 1);
    left->addWidget(messageLabel);
    left->addWidget(messageEdit_);
    left->addWidget(examplesCombo_);

    // Right: the selected message's effect, and the list's two options.
    auto* effectLayout = new QGridLayout(effectGroup_);
    effectLayout->addWidget(directionCombo_, 0, 0);
    effectLayout->addWidget(marqueeCombo_, 0, 1);
    effectLayout->addWidget(marqueeLabel_, 1, 0);
    effectLayout->addWidget(marqueeEdit_, 1, 1);
    effectLayout->addWidget(horizontalLabel_, 2, 0);
    effectLayout->addWidget(horizontalCombo_, 2, 1);
    effectLayout->addWidget(verticalLabel_, 3, 0);
    effectLayout->addWidget(verticalCombo_, 3, 1);
    effectLayout->addWidget(fontButton_, 4, 0);
    effectLayout->addWidget(colorButton_, 4, 1);
    effectLayout->setColumnStretch(0, 1);
    effectLayout->setColumnStretch(1, 1);
    auto* durationRow = new QHBoxLayout;
    durationRow->addWidget(durationLabel_);
    durationRow->addWidget(durationSpin_);
    durationRow->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(kindLabel_);
    right->addWidget(kindCombo_);
    right->addWidget(effectGroup_);
    right->addLayout(durationRow);
    right->addWidget(shuffleCheck_);
    right->addWidget(synchronizeCheck_);
    right->addWidget(preview_, 1);

    auto* layout = new QHBoxLayout(this);
    // The left side gets 3 parts and the right side 2 parts of the page's spare width.
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    // The group is as wide as its widest kind needs, so that the page does not
    // shift as kinds show and hide their controls.
    for (QComboBox* combo : {directionCombo_, marqueeCombo_})
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // These fills only give the group a width to be measured at. ShowItem refills both combos for
    // each message.
    FillCombo(directionCombo_, DirectionEntries(DirectionList::Move));
    FillCombo(marqueeCombo_, MarqueeEntries(MarqueeList::SetPosition));
    effectGroup_->setMinimumWidth(effectGroup_->sizeHint().width());

    // Tab goes through the page as it reads: the list and its buttons, the message,
    // then the selected message's effect and the list's options.
    QWidget* const tabOrder[] = {
        list_,           addButton_,    editButton_,   removeButton_,    clearButton_,
        upButton_,       downButton_,   messageEdit_,  examplesCombo_,   kindCombo_,
        directionCombo_, marqueeCombo_, marqueeEdit_,  horizontalCombo_, verticalCombo_,
        fontButton_,     colorButton_,  durationSpin_, shuffleCheck_,    synchronizeCheck_};
    // Each widget is chained to the one before it: 20 widgets give 19 setTabOrder calls.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(addButton_, &QPushButton::clicked, this, &CPage5txt::OnAdd);
    connect(removeButton_, &QPushButton::clicked, this, &CPage5txt::OnRemove);
    connect(clearButton_, &QPushButton::clicked, this, &CPage5txt::OnClear);
    connect(editButton_, &QPushButton::clicked, this, &CPage5txt::OnEditText);
    connect(upButton_, &QPushButton::clicked, this, &CPage5txt::OnUp);
    connect(downButton_, &QPushButton::clicked, this, &CPage5txt::OnDown);
    // SelectLine and the reload block the list's signals, so only a row the user moves to reaches
    // OnListSelChange.
    connect(list_, &QListWidget::currentRowChanged, this, &CPage5txt::OnListSelChange);
    connect(kindCombo_, &QComboBox::currentIndexChanged, this, &CPage5txt::OnEffectChange);
    connect(directionCombo_, &QComboBox::currentIndexChanged, this, &CPage5txt::OnDirectionChange);
    connect(marqueeCombo_, &QComboBox::currentIndexChanged, this, &CPage5txt::OnMarqueePosChange);
    // activated fires only on the user's choice, even when the same entry is chosen again, so an
    // example can be inserted twice in a row.
    connect(examplesCombo_, &QComboBox::activated, this, &CPage5txt::OnInsertDateTime);
    connect(fontButton_, &QPushButton::clicked, this, &CPage5txt::OnChooseFont);
    connect(colorButton_, &QPushButton::clicked, this, &CPage5txt::OnChooseColor);
    // clicked, not toggled: the setChecked calls in DoDataExchange do not count as a change.
    connect(shuffleCheck_, &QCheckBox::clicked, this, &CPage5txt::OnOptionChanged);
    connect(synchronizeCheck_, &QCheckBox::clicked, this, &CPage5txt::OnOptionChanged);
    // The preview follows what the controls show before anything is applied.
    connect(durationSpin_, &QSpinBox::valueChanged, this, &CPage5txt::PlayPreview);
    connect(marqueeEdit_, &QLineEdit::textEdited, this, &CPage5txt::PlayPreview);
    // ShowComboText blocks these signals, so only typing or picking a placement replays the
    // preview.
    for (QComboBox* combo : {horizontalCombo_, verticalCombo_})
        connect(combo, &QComboBox::currentTextChanged, this, &CPage5txt::PlayPreview);

    // The list is filtered for its delete keys, the message field for its keys, and the spin box
    // for losing focus.
    for (QWidget* watched : {static_cast<QWidget*>(list_), static_cast<QWidget*>(messageEdit_),
                             static_cast<QWidget*>(durationSpin_)})
        watched->installEventFilter(this);
    // The buttons are filtered so that Enter on a focused button clicks it (eventFilter).
    for (QPushButton* button :
         {addButton_, removeButton_, clearButton_, upButton_, downButton_, editButton_})
        button->installEventFilter(this);
}

void CPage5txt::SetupTooltips() {
    SetTip(messageEdit_, EditorString::MessageTextTip);
    SetTip(durationSpin_, EditorString::EffectDurationTip);
    SetTip(marqueeEdit_, EditorString::MarqueePositionTip);
    SetTip(addButton_, EditorString::AddTextTip);
    SetTip(removeButton_, EditorString::RemoveTextTip);
    SetTip(clearButton_, EditorString::ClearTextListTip);
    SetTip(fontButton_, EditorString::ChooseTextFontTip);
    SetTip(upButton_, EditorString::MoveTextUpTip);
    SetTip(downButton_, EditorString::MoveTextDownTip);
    SetTip(editButton_, EditorString::EditTextTip);
    SetTip(kindCombo_, EditorString::TextEffectTip);
    SetTip(directionCombo_, EditorString::TextDirectionTip);
    SetTip(marqueeCombo_, EditorString::MarqueePositionListTip);
    SetTip(horizontalCombo_, EditorString::HorizontalPlaceTip);
    SetTip(verticalCombo_, EditorString::VerticalPlaceTip);
    SetTip(examplesCombo_, EditorString::DateTimeExamplesTip);
    SetTip(synchronizeCheck_, EditorString::SynchronizeTextTip);
    SetTip(shuffleCheck_, EditorString::ShuffleTextTip);
    SetTip(colorButton_, EditorString::ChooseTextColorTip);
}

// The base runs first, then the tooltips. The page then starts unmodified, whatever the base's
// set-up marked.
bool CPage5txt::OnInitDialog() {
    CMyPage::OnInitDialog();
    SetupTooltips();
    durationSpin_->setRange(kMinEffectSeconds, kMaxEffectSeconds);
    m_bModified = 0;
    return true;
}

bool CPage5txt::MarqueeNumberValid() {
    // Only a number the user typed is checked: one the page showed for a message
    // stays as the message has it. A field the user cannot see or change (no
    // message, another kind, a named position) holds nothing to refuse.
    if (!marqueeEdit_->isModified() || !marqueeEdit_->isVisibleTo(this) ||
        !marqueeEdit_->isEnabledTo(this))
        return true;
    bool ok = false;
    // The validator allows only digits up to the largest position, but it lets the field be empty.
    // An empty field fails toInt and is refused here.
    const int value = marqueeEdit_->text().toInt(&ok);
    if (!ok) {
        RefuseFieldValue(Host(), marqueeEdit_, LoadEditorString(EditorString::NotAnInteger));
        return false;
    }
    // Only a number that passes is kept. A refused one leaves marqueePosition_ as it was.
    marqueePosition_ = value;
    return true;
}

bool CPage5txt::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        // An unmodified page has nothing new in its controls, so nothing is read.
        if (!m_bModified)
            return true;
        // The options are taken even when the number is refused: a gathering takes
        // what the page holds whether or not the page may be left.
        shuffle_ = shuffleCheck_->isChecked() ? 1 : 0;
        synchronize_ = synchronizeCheck_->isChecked() ? 1 : 0;
        duration_ = durationSpin_->value();
        // The options above are already stored, so only the marquee number decides the result.
        return MarqueeNumberValid();
    }
    // Controls are filled again only when a reload was asked for.
    if (!m_bReload)
        return true;
    // The messages are about to be redrawn from messages_, so a message being edited is dropped
    // from the field and its edit is ended first.
    if (messages_.IsEditing())
        EndEditing();
    {
        // Blocked so that clearing and refilling do not run OnListSelChange for each row.
        const QSignalBlocker blocker(list_);
        list_->clear();
        for (const std::string& line : messages_.Lines())
            list_->addItem(FromStd(line));
    }
    marqueeEdit_->setText(QString::number(marqueePosition_));
    synchronizeCheck_->setChecked(synchronize_ != 0);
    shuffleCheck_->setChecked(shuffle_ != 0);
    // The freshly filled controls count as unchanged, both in the page's own flag and through
    // SetModified.
    m_bReload = 0;
    m_bModified = 0;
    SetModified(false);
    {
        // Blocked so that resetting the duration does not replay the preview.
        const QSignalBlocker blocker(durationSpin_);
        durationSpin_->setRange(kMinEffectSeconds, kMaxEffectSeconds);
        durationSpin_->setValue(kInitialEffectSeconds);
    }
    messages_.Unselect();
    // The effect list and the first message are shown only on the visible page; a hidden page just
    // sets its buttons.
    if (Host().ActivePage() == this)
        RefillEffectList();
    else
        UpdateButtons();
    return true;
}

bool CPage5txt::OnSetActive() {
    // The examples combo goes back to its entry that inserts nothing.
    SelectEntry(examplesCombo_, 0);
    const bool shown = CMyPage::OnSetActive();
    messageEdit_->setFocus();
    // Each time the page shows, the first message (if any) is selected and shown again.
    RefillEffectList();
    return shown;
}

void CPage5txt::RefillEffectList() {
    // For example, with 3 messages, row 0 and its kind's entry are selected. With none, there is
    // no selection and kNoEntry, and ShowItem then clears the preview and disables the effect
    // controls.
    FillCombo(kindCombo_, KindNames());
    if (messages_.Count() > 0) {
        messages_.Select(0);
        SelectLine(0);
        SelectKindEntry(KindEntryOf(messages_.CurrentItem()->Kind));
    } else {
        messages_.Select(-1);
        SelectKindEntry(kNoEntry);
    }
    ShowItem();
    UpdateButtons();
}

bool CPage5txt::OnKillActive() {
    // Command states are updated before the checks, even when leaving is refused.
    Host().UpdateCommandStates();
    // A refused value keeps the page, and its message, as they are.
    if (m_bModified && !MarqueeNumberValid())
        return false;
    // messages_ is told the page is left, and the kind combo is cleared after it.
    messages_.Leave();
    SelectKindEntry(kNoEntry);
    return CMyPage::OnKillActive();
}

// --- The selected message and the effect controls ---

void CPage5txt::SelectKindEntry(int entry) {
    SelectEntry(kindCombo_, entry);
}

void CPage5txt::SelectLine(int index) {
    const QSignalBlocker blocker(list_);
    list_->setCurrentRow(index);
}

void CPage5txt::LoadMarqueeList(MarqueeList list, int entry) {
    FillCombo(marqueeCombo_, MarqueeEntries(list));
    SelectEntry(marqueeCombo_, entry);
}

void CPage5txt::ShowItem() {
    // The view is built from the shown message and the kind entry the combo holds now. It is empty
    // when no message is selected.
    const std::optional<TextItemView> shown = messages_.ViewOfCurrent(kindCombo_->currentIndex());
    if (!shown) {
        EnableEffectControls(false);
        preview_->Clear();
        return;
    }
    const TextItemView& view = *shown;
    {
        // Blocked so that showing the duration does not count as the user's change.
        const QSignalBlocker blocker(durationSpin_);
        durationSpin_->setValue(view.durationSeconds);
    }
    FillCombo(directionCombo_, DirectionEntries(view.directionList));
    SelectEntry(directionCombo_, view.directionEntry);
    LoadMarqueeList(view.marqueeList, view.marqueeEntry);
    // setText clears the field's modified flag, so MarqueeNumberValid afterwards checks only what
    // the user types into it.
    marqueeEdit_->setText(FromStd(view.marqueeNumber));
    ShowComboText(horizontalCombo_, view.horizontalText);
    ShowComboText(verticalCombo_, view.verticalText);
    // Stored before the layout and the preview, because ReadView starts from shownLayout_ and
    // messages_ reads the controls through it.
    shownLayout_ = view;
    LayOutEffectControls(view);
    messages_.NoteShown();
    // The preview starts only after messages_ has noted the shown message, which PlayPreview
    // reads.
    PlayPreview();
}

std::array<QWidget*, 4> CPage5txt::PlacementControls() const {
    // The four placement widgets, each label next to its combo, shown and hidden together.
    return {horizontalLabel_, horizontalCombo_, verticalLabel_, verticalCombo_};
}

void CPage5txt::LayOutEffectControls(const TextItemView& view) {
    for (QWidget* w : PlacementControls()) {
        // Placement controls are shown for kinds that use them and are enabled here; UpdateButtons
        // disables them when there is no message.
        w->setVisible(view.placementShown);
        w->setEnabled(true);
    }
    const bool hasDirections = view.directionList != DirectionList::None;
    directionCombo_->setVisible(hasDirections);
    // The direction combo shows for kinds with a direction list, but takes input only when one of
    // its entries is selected.
    directionCombo_->setEnabled(hasDirections && view.directionEntry != kNoEntry);
    marqueeCombo_->setVisible(view.marqueeShown);
    marqueeCombo_->setEnabled(view.marqueeShown);
    marqueeLabel_->setVisible(view.marqueeShown);
    marqueeEdit_->setVisible(view.marqueeShown);
    // Marquee entry 0 is the typed-number position, the same rule OnMarqueePosChange uses. For
    // example, entry 2 shows the label and field but leaves them disabled.
    const bool numberUsed = view.marqueeShown && view.marqueeEntry == 0;
    marqueeLabel_->setEnabled(numberUsed);
    marqueeEdit_->setEnabled(numberUsed);
}

void CPage5txt::EnableEffectControls(bool hasItem) {
    // With no message, the group keeps a fixed look: the direction combo and the placement rows
    // are visible, and the marquee row is hidden.
    if (!hasItem) {
        directionCombo_->setEnabled(false);
        directionCombo_->show();
        marqueeCombo_->setEnabled(false);
        marqueeCombo_->hide();
        marqueeLabel_->hide();
        marqueeEdit_->hide();
        for (QWidget* w : PlacementControls())
            w->show();
    }
    for (QWidget* w :
         {static_cast<QWidget*>(horizontalCombo_), static_cast<QWidget*>(horizontalLabel_),
          static_cast<QWidget*>(verticalCombo_), static_cast<QWidget*>(verticalLabel_),
          static_cast<QWidget*>(effectGroup_), static_cast<QWidget*>(fontButton_),
          static_cast<QWidget*>(colorButton_), static_cast<QWidget*>(durationSpin_),
          static_cast<QWidget*>(durationLabel_), static_cast<QWidget*>(synchronizeCheck_),
          static_cast<QWidget*>(shuffleCheck_), static_cast<QWidget*>(kindCombo_),
          static_cast<QWidget*>(kindLabel_)})
        w->setEnabled(hasItem);
    // The marquee's number goes with the position the combo shows now, which a
    // direction change may have set.
    if (hasItem && messages_.Shown() != nullptr)
        LayOutEffectControls(ReadView());
}

TextItemView CPage5txt::ReadView() const {
    // Fields no control holds (the lists and shown flags) come from the last ShowItem; each field
    // a control holds is read from it.
    TextItemView view = shownLayout_;
    view.kindEntry = kindCombo_->currentIndex();
    view.directionEntry = directionCombo_->currentIndex();
    view.marqueeEntry = marqueeCombo_->currentIndex();
    view.marqueeNumber = marqueeEdit_->text().toStdString();
    view.horizontalText = horizontalCombo_->currentText().toStdString();
    view.verticalText = verticalCombo_->currentText().toStdString();
    view.durationSeconds = durationSpin_->value();
    return view;
}

void CPage5txt::ApplyItem(int index) {
    if (!HasWindow())
        return;
    // -1 stands for the list's current row. Without a window there are no controls to apply from.
    messages_.Apply(index == -1 ? list_->currentRow() : index);
}

void CPage5txt::PlayPreview() {
    // The preview is made in BuildControls; before that there is nothing to play.
    if (preview_ == nullptr)
        return;
    const CTxtEffect* item = messages_.Shown();
    if (item == nullptr) {
        preview_->Clear();
        return;
    }
    // The message as the controls show it now, whether or not it has been applied.
    preview_->Play(messages_.ShownParamsNow(), item->GetText(), item->GetFaceName());
}

// --- The buttons ---

void CPage5txt::SetEditButtons(EditorString addText, EditorString editText) {
    // The add and edit buttons change labels together: add/edit normally, accept/cancel while a
    // message is being edited.
    addButton_->setText(EditorText(addText));
    editButton_->setText(EditorText(editText));
}

void CPage5txt::EndEditing() {
    // Clears the field and labels before messages_ ends the edit.
    messageEdit_->clear();
    SetEditButtons(EditorString::AddTextButton, EditorString::EditCurrentButton);
    messages_.EndEditing();
}

void CPage5txt::OnAdd() {
    // The typed text is encoded before it reaches messages_, in both adding and editing.
    const std::string text = EncodeMessageText(messageEdit_->Text().toStdString());
    if (!messages_.IsEditing()) {
        messages_.Add(text);
        // A new message gets the random-kind entry before ShowItem reads the kind combo for its
        // view.
        SelectKindEntry(kRandomKindEntry);
        // The row shows messages_'s own line for the new message, not the raw typed text.
        list_->addItem(FromStd(messages_.Lines().back()));
        messageEdit_->clear();
        SelectLine(messages_.Current());
    } else {
        messageEdit_->clear();
        // Only the row FinishEdit reports as changed is redrawn; a negative result changes no row.
        if (const int changed = messages_.FinishEdit(text); changed >= 0)
            list_->item(changed)->setText(FromStd(messages_.Lines()[static_cast<size_t>(changed)]));
        SetEditButtons(EditorString::AddTextButton, EditorString::EditCurrentButton);
    }
    list_->setFocus();
    ShowItem();
    UpdateButtons();
}

void CPage5txt::OnEditText() {
    if (messages_.IsEditing()) {
        // A second press of the edit button cancels the edit and shows the message as it was.
        messages_.CancelEdit();
        EndEditing();
        ShowItem();
    } else {
        const std::optional<std::string> text = messages_.BeginEdit();
        // With nothing to edit, the handler returns without touching the buttons.
        if (!text)
            return;
        messageEdit_->SetText(FromStd(*text));
        messageEdit_->moveCursor(QTextCursor::End);
        SetEditButtons(EditorString::AcceptEditButton, EditorString::CancelEditButton);
        messageEdit_->setFocus();
    }
    UpdateButtons();
}

void CPage5txt::OnRemove() {
    // The removed row is read in the if's init-statement, before Remove moves Current to the next
    // selection.
    if (const int removed = messages_.Current(); messages_.Remove()) {
        {
            const QSignalBlocker blocker(list_);
            // takeItem hands the row to the caller, so it is deleted here. The list's signals are
            // blocked so the removal does not run OnListSelChange.
            delete list_->takeItem(removed);
        }
        SelectLine(messages_.Current());
        // With no message left, focus goes to the add button.
        if (messages_.Current() < 0)
            addButton_->setFocus();
        else
            SelectKindEntry(KindEntryOf(messages_.CurrentItem()->Kind));
    }
    ShowItem();
    UpdateButtons();
}

void CPage5txt::OnClear() {
    {
        const QSignalBlocker blocker(list_);
        list_->clear();
    }
    messages_.Clear();
    SelectKindEntry(kNoEntry);
    ShowItem();
    UpdateButtons();
}

void CPage5txt::OnUp() {
    MoveCurrent(&TextMessageList::MoveUp);
}

void CPage5txt::OnDown() {
    MoveCurrent(&TextMessageList::MoveDown);
}

void CPage5txt::MoveCurrent(bool (TextMessageList::*move)()) {
    // from is read before the move and to after it. For example, moving row 2 up gives from 2, to
    // 1. A move messages_ refuses, such as the top row up, changes nothing here.
    const int from = messages_.Current();
    if (!(messages_.*move)())
        return;
    const int to = messages_.Current();
    {
        const QSignalBlocker blocker(list_);
        // The widget row is taken out and put back at its new place with its text as it was.
        QListWidgetItem* moved = list_->takeItem(from);
        list_->insertItem(to, moved);
    }
    SelectLine(to);
    list_->setFocus();
    ShowItem();
    UpdateButtons();
}

void CPage5txt::OnListSelChange() {
    // Reached only by the user's own row changes, because the page's own selections are made with
    // the list's signals blocked.
    messages_.Select(list_->currentRow());
    if (const CTxtEffect* item = messages_.CurrentItem()) {
        SelectKindEntry(KindEntryOf(item->Kind));
        ShowItem();
        UpdateButtons();
    } else {
        // With no message selected, only the kind combo's entry changes; the controls and buttons
        // keep their state.
        SelectKindEntry(0);
    }
}

void CPage5txt::OnEffectChange() {
    // kNoEntry changes no kind, but the page is still marked modified and the item shown again.
    if (const int entry = kindCombo_->currentIndex(); entry != kNoEntry)
        messages_.ChangeKind(KindOfEntry(entry));
    MarkModified();
    ShowItem();
    UpdateButtons();
}

void CPage5txt::OnDirectionChange() {
    MarkModified();
    const int direction = directionCombo_->currentIndex();
    // Entry 3, or -1 when the new list is shorter (SelectEntry), is never 0. That is why the
    // number field is turned off here, as LayOutEffectControls would do.
    LoadMarqueeList(MarqueeListFor(direction), 3);
    marqueeLabel_->setEnabled(false);
    marqueeEdit_->setEnabled(false);
    // A direction change is applied to the message at once, unlike the number and placement
    // fields.
    ApplyItem(-1);
    UpdateButtons();
    PlayPreview();
}

void CPage5txt::OnMarqueePosChange() {
    MarkModified();
    // Only entry 0 uses the typed number. The choice is not applied here; the preview still shows
    // it because it reads the controls.
    const bool numberUsed = marqueeCombo_->currentIndex() == 0;
    marqueeLabel_->setEnabled(numberUsed);
    marqueeEdit_->setEnabled(numberUsed);
    PlayPreview();
}

void CPage5txt::OnInsertDateTime(int entry) {
    // Entry 0 and -1 insert nothing.
    if (entry <= 0)
        return;
    // The example goes in as if typed: it replaces the selection at the caret.
    const QString example = examplesCombo_->itemText(entry).trimmed();
    QTextCursor cursor = messageEdit_->textCursor();
    cursor.insertText(example);
    // Setting the cursor back leaves the caret after the inserted example.
    messageEdit_->setTextCursor(cursor);
}

void CPage5txt::OnChooseFont() {
    const CTxtEffect* item = messages_.CurrentItem();
    if (item == nullptr)
        return;
    FontRequest request;
    // The dialog starts from the message's current face, height, style, character set and
    // orientation, and shows the message's colour.
    request.initial = StyledFontSpec(item->GetFaceName(), item->Height, item->Style, item->Charset,
                                     item->Orientation);
    request.color = item->Color;
    request.effects = true;
    const std::optional<FontChoice> chosen = Host().Dialogs().ChooseFont(request);
    // A cancelled dialog changes nothing.
    if (!chosen)
        return;
    // The colour of the font dialog is not the message's: it has its own chooser.
    messages_.SetFont(chosen->font);
    PlayPreview();
}

void CPage5txt::OnChooseColor() {
    const CTxtEffect* item = messages_.CurrentItem();
    if (item == nullptr)
        return;
    ColorRequest request;
    request.initial = item->Color;
    const std::optional<COLORREF> chosen = Host().Dialogs().ChooseColor(request);
    // The preview replays only when SetColor reports that it took the colour.
    if (chosen && messages_.SetColor(*chosen))
        PlayPreview();
}

void CPage5txt::OnDurationKillFocus() {
    // Losing focus while another page is active is not checked.
    if (Host().ActivePage() != this)
        return;
    // A number outside the range is brought to its nearest end, with the warning
    // sound; an empty field counts as 0.
    const int typed = durationSpin_->cleanText().toInt();
    if (typed >= kMinEffectSeconds && typed <= kMaxEffectSeconds)
        return;
    // Below the range goes to kMinEffectSeconds; anything else that failed the check is above it
    // and goes to kMaxEffectSeconds.
    durationSpin_->setValue(typed < kMinEffectSeconds ? kMinEffectSeconds : kMaxEffectSeconds);
    Host().Dialogs().Beep();
}

void CPage5txt::UpdateButtons() {
    const int count = messages_.Count();
    const int selection = list_->currentRow();
    // While a message is edited, only the edit button (now Cancel) works, focus returns to the
    // field, and the effect controls are off.
    if (messages_.IsEditing()) {
        messageEdit_->setFocus();
        editButton_->setEnabled(true);
        for (QPushButton* button : {removeButton_, clearButton_, upButton_, downButton_})
            button->setEnabled(false);
        EnableEffectControls(false);
    } else if (count == 0) {
        for (QPushButton* button :
             {removeButton_, clearButton_, upButton_, downButton_, editButton_})
            button->setEnabled(false);
        // An empty list shows no counter and turns off every list button.
        counter_->clear();
        EnableEffectControls(false);
    } else {
        removeButton_->setEnabled(true);
        clearButton_->setEnabled(true);
        counter_->setText(FromStd(MessageCounterText(count, selection)));
        // For example, with 3 messages and row 2 selected, Up is on and Down is off; with no row,
        // Edit, Up and Down are off.
        editButton_->setEnabled(selection >= 0);
        upButton_->setEnabled(selection > 0);
        downButton_->setEnabled(selection >= 0 && selection < count - 1);
        EnableEffectControls(messages_.CurrentItem() != nullptr);
    }
    // The host's command states follow the page's every button update.
    Host().UpdateCommandStates();
}

// --- Keys ---

bool CPage5txt::OnListDeleteKey(QEvent* event) {
    // Both the press and the release of the key are the list's; the press removes
    // one message, no more than one per throttle interval, and none while a
    // message is being edited (the Remove button is then off too).
    if (event->type() == QEvent::KeyPress && !messages_.IsEditing() &&
        deleteThrottle_.Allow(TickCount()))
        OnRemove();
    // Both the press and the release are consumed, so the list never handles the key itself.
    return true;
}

bool CPage5txt::OnMessageKey(QKeyEvent* key) {
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    // Delete and Shift+Insert (paste) go to the field as usual.
    if (key->key() == Qt::Key_Delete)
        return false;
    if (key->key() == Qt::Key_Insert && shift)
        return false;
    // Insert or keypad plus adds the message, but only when there is text; in an empty field they
    // go to the field as usual.
    if ((key->key() == Qt::Key_Insert || IsKeypad(key, Qt::Key_Plus)) &&
        !messageEdit_->Text().isEmpty()) {
        OnAdd();
        return true;
    }
    if (IsEnter(key)) {
        // Line breaks come with Ctrl+Enter, at the end of the text.
        if (ctrl) {
            messageEdit_->moveCursor(QTextCursor::End);
            messageEdit_->insertPlainText(QStringLiteral("\n"));
            messageEdit_->moveCursor(QTextCursor::End);
        }
        // Every Enter is consumed, so a plain Enter neither adds a line break nor reaches a
        // button.
        return true;
    }
    return false;
}

bool CPage5txt::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Both press and release of the list's delete keys are handled together.
        if (watched == list_ && (key->key() == Qt::Key_Delete || IsKeypad(key, Qt::Key_Minus)))
            return OnListDeleteKey(event);
        // Keys the message field does not consume go on to the checks below.
        if (type == QEvent::KeyPress && watched == messageEdit_ && OnMessageKey(key))
            return true;
        if (type == QEvent::KeyPress && IsEnter(key) && !(key->modifiers() & Qt::ControlModifier)) {
            // Only watched buttons are clicked. On the list or the spin box, Enter goes on to the
            // base's filter.
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                button->click();
                return true;
            }
        }
    } else if (type == QEvent::FocusOut && watched == durationSpin_ &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        // Focus that goes with the whole window (to another program, or as the
        // window closes) is no leaving of the field.
        OnDurationKillFocus();
    }
    // Everything not consumed above goes to the base page's filter.
    return CMyPage::eventFilter(watched, event);
}

}  // namespace glowmere
