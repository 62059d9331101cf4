/*
 * Builds and runs the general-information page: name, author and description edits, an
 * exit-condition combo, a cursor check box, and a hidden footer group with font and colour
 * buttons. Values live in fields_, a copy of the document's general fields. LoadFromDocument reads
 * them, and SaveToProject writes them back together. User edits set the modified flags, while
 * loading_ mutes the notifications that DoDataExchange's own filling causes. The name and the
 * footer text also go into the document directly: the footer on any text change and when its field
 * loses focus, the name when its field loses focus. An event filter tells real focus loss from
 * window deactivation.
 */
#include "editor/ui/pages/page1set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/document/dialog_service.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/widgets/limited_text_edit.h"
#include "editor/ui/pages/page_controls.h"
#include "editor/ui/pages/page_host.h"

namespace glowmere {
namespace {

// The combo's entries in this order, so a combo index is the stored exit condition itself.
const char* const kExitConditions[kExitConditionCount] = {
    "Any Keypress or Mouse Move", "Keypress only", "Mouse move", "Mouse button", "ESC button"};

// The label's mnemonic moves focus to `buddy`.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

CPage1set::CPage1set(PageHost& host, QWidget* parent) : CMyPage(kTemplateId, host, parent) {}

void CPage1set::LoadFromDocument(const CKwelDoc& doc) {
    fields_ = ReadGeneralFields(doc);
}

void CPage1set::BuildControls() {
    nameEdit_ = new QLineEdit(this);
    authorEdit_ = new QLineEdit(this);
    descriptionEdit_ = new LimitedTextEdit(kDescriptionLimit, this);
    exitCombo_ = new QComboBox(this);
    showCursorCheck_ = new QCheckBox(tr("Do not hide the mouse cursor"), this);
    footerGroup_ = new QGroupBox(tr("Bottom Text"), this);
    footerEdit_ = new QLineEdit(footerGroup_);
    fontButton_ = new QPushButton(tr("Font"), footerGroup_);
    colorButton_ = new QPushButton(tr("Color"), footerGroup_);

    // These numbers let ControlIdOf find each control, also from the control's own children.
    SetControlId(nameEdit_, kNameEdit);
    SetControlId(authorEdit_, kAuthorEdit);
    SetControlId(descriptionEdit_, kDescriptionEdit);
    SetControlId(exitCombo_, kExitCombo);
    SetControlId(showCursorCheck_, kShowCursorCheck);
    SetControlId(footerEdit_, kFooterEdit);
    SetControlId(fontButton_, kFontButton);
    SetControlId(colorButton_, kColorButton);

    LimitLineEdit(nameEdit_, kSaverNameLimit);
    LimitLineEdit(authorEdit_, kAuthorLimit);
    // Tab moves to the next control instead of being typed into the description.
    descriptionEdit_->setTabChangesFocus(true);
    for (const char* condition : kExitConditions)
        exitCombo_->addItem(QString::fromUtf8(condition));
    // Read-only, so the footer edit's textChanged comes only from text the page sets itself.
    footerEdit_->setReadOnly(true);

    // Nothing on the page shows the footer line: its values pass through unchanged.
    auto* footerLayout = new QHBoxLayout(footerGroup_);
    footerLayout->addWidget(footerEdit_, 1);
    footerLayout->addWidget(fontButton_);
    footerLayout->addWidget(colorButton_);
    footerGroup_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuddyLabel(tr("&Screen Saver Name:"), nameEdit_, this));
    layout->addWidget(nameEdit_);
    layout->addSpacing(6);
    layout->addWidget(BuddyLabel(tr("&Author Name:"), authorEdit_, this));
    layout->addWidget(authorEdit_);
    layout->addSpacing(6);
    auto* describe =
        BuddyLabel(tr("&Describe your Screen Saver in the box below (three lines maximum):"),
                   descriptionEdit_, this);
    describe->setWordWrap(true);
    layout->addWidget(describe);
    // Room for a few lines: the description is meant to be short.
    descriptionEdit_->setFixedHeight(descriptionEdit_->fontMetrics().lineSpacing() * 6 + 12);
    layout->addWidget(descriptionEdit_);
    layout->addSpacing(6);
    layout->addWidget(
        new QLabel(tr("Choose a condition to Exit (Close) your Screen Saver:"), this));
    auto* exitRow = new QHBoxLayout;
    exitRow->addWidget(exitCombo_);
    exitRow->addStretch(1);
    layout->addLayout(exitRow);
    layout->addWidget(showCursorCheck_);
    layout->addWidget(footerGroup_);
    layout->addStretch(1);

    // Every text edit goes to OnTextChanged, which marks the page and also compares the footer
    // with the document.
    connect(nameEdit_, &QLineEdit::textChanged, this, &CPage1set::OnTextChanged);
    connect(authorEdit_, &QLineEdit::textChanged, this, &CPage1set::OnTextChanged);
    connect(descriptionEdit_, &QPlainTextEdit::textChanged, this, &CPage1set::OnTextChanged);
    connect(footerEdit_, &QLineEdit::textChanged, this, &CPage1set::OnTextChanged);
    connect(exitCombo_, &QComboBox::currentIndexChanged, this, &CPage1set::OnExitConditionChanged);
    // clicked, not toggled: setChecked during a reload does not emit clicked, so only a user's
    // click reaches the handler.
    connect(showCursorCheck_, &QCheckBox::clicked, this, &CPage1set::OnShowCursorClicked);
    connect(fontButton_, &QPushButton::clicked, this, &CPage1set::OnFont);
    connect(colorButton_, &QPushButton::clicked, this, &CPage1set::OnColor);
    // The page filters these two fields for focus loss; eventFilter handles it.
    nameEdit_->installEventFilter(this);
    footerEdit_->installEventFilter(this);
}

bool CPage1set::OnInitDialog() {
    // The base fills the controls through DoDataExchange(false) when m_bReload is set, then clears
    // m_bModified.
    CMyPage::OnInitDialog();
    m_bModified = 0;
    SetTip(nameEdit_, EditorString::SaverNameTip);
    SetTip(footerEdit_, EditorString::FooterTextTip);
    SetTip(authorEdit_, EditorString::AuthorTip);
    SetTip(descriptionEdit_, EditorString::DescriptionTip);
    SetTip(showCursorCheck_, EditorString::ShowCursorTip);
    SetTip(exitCombo_, EditorString::ExitConditionTip);
    nameEdit_->setFocus();
    Host().UpdateCommandStates();
    return true;
}

bool CPage1set::ExchangeLimitedText(QWidget* control, const QString& text, int limit,
                                    std::string& member) {
    // The field shows every kind of line break as one; a text whose only
    // difference is that keeps the breaks it came with (projects made on Windows).
    QString kept = QString::fromStdString(member);
    // For example, a member "a\r\nb" becomes "a\nb" here. If the field shows "a\nb", the member
    // keeps its "\r\n".
    kept.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The member is updated before the length check, so a refused text still ends up in fields_.
    if (kept != text)
        member = text.toStdString();
    // Length counts UTF-16 code units: with a limit of 10, 10 units pass and 11 are refused.
    if (text.length() <= limit)
        return true;
    // The refusal names the limit and points at the control, and DoDataExchange stops at the first
    // refused field.
    RefuseFieldValue(Host(), control,
                     FormatEditorString(EditorString::TooManyCharacters, std::to_string(limit)));
    return false;
}

bool CPage1set::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        // Controls are read only while the page has a change; otherwise fields_ stays as the
        // document gave it.
        if (!m_bModified)
            return true;
        // The checks run in order and stop at the first refusal, so the later fields, the check
        // box and the footer keep their previous member values.
        if (!ExchangeLimitedText(nameEdit_, nameEdit_->text(), kSaverNameLimit,
                                 fields_.SaverName) ||
            !ExchangeLimitedText(authorEdit_, authorEdit_->text(), kAuthorLimit, fields_.Author) ||
            !ExchangeLimitedText(descriptionEdit_, descriptionEdit_->Text(), kDescriptionLimit,
                                 fields_.Description))
            return false;
        // The check box is read here as well, although OnShowCursorClicked already stores each
        // click.
        fields_.ShowCursor = showCursorCheck_->isChecked() ? 1 : 0;
        fields_.FooterText = footerEdit_->text().toStdString();
        return true;
    }
    // Without a reload request the controls keep what the user typed.
    if (!m_bReload)
        return true;
    // Filling the controls is not an edit: their change notifications are let go.
    loading_ = true;
    // An exit condition outside the combo's range, for example -2, leaves the combo with no
    // selection (index -1).
    exitCombo_->setCurrentIndex(fields_.ExitCondition >= 0 &&
                                        fields_.ExitCondition < kExitConditionCount
                                    ? fields_.ExitCondition
                                    : -1);
    // The request is cleared before filling; loading_ keeps the filling from marking the page.
    m_bReload = 0;
    SetModified(false);
    SetLimitedLineText(nameEdit_, QString::fromStdString(fields_.SaverName), kSaverNameLimit);
    SetLimitedLineText(authorEdit_, QString::fromStdString(fields_.Author), kAuthorLimit);
    descriptionEdit_->SetText(QString::fromStdString(fields_.Description));
    showCursorCheck_->setChecked(fields_.ShowCursor != 0);
    footerEdit_->setText(QString::fromStdString(fields_.FooterText));
    // The cursor option follows the exit condition just loaded into the combo.
    ApplyCursorRule();
    loading_ = false;
    return true;
}

bool CPage1set::OnSetActive() {
    // Focus and the cursor rule are set before the base's reload, which applies the rule again
    // when it fills the controls.
    nameEdit_->setFocus();
    ApplyCursorRule();
    return CMyPage::OnSetActive();
}

void CPage1set::ApplyCursorRule() {
    // CursorOptionEnabled decides from the combo's index, which is -1 when nothing is selected.
    showCursorCheck_->setEnabled(CursorOptionEnabled(exitCombo_->currentIndex()));
}

void CPage1set::OnExitConditionChanged() {
    // Choosing the entry that fields_ already holds marks nothing.
    if (loading_ || exitCombo_->currentIndex() == fields_.ExitCondition)
        return;
    ApplyCursorRule();
    // The combo writes fields_ at once; DoDataExchange never reads the combo back.
    fields_.ExitCondition = exitCombo_->currentIndex();
    SetModified(true);
    // Both modified states are set here, but Modified is not emitted, unlike in MarkModified.
    m_bModified = 1;
}

void CPage1set::OnShowCursorClicked() {
    const int checked = showCursorCheck_->isChecked() ? 1 : 0;
    if (loading_ || checked == fields_.ShowCursor)
        return;
    fields_.ShowCursor = checked;
    SetModified(true);
    m_bModified = 1;
}

void CPage1set::OnTextChanged() {
    if (loading_)
        return;
    SetModified(true);
    m_bModified = 1;
    // Any text change, not only the footer's, leads to the comparison of the footer with the
    // document.
    TakeFooterText();
}

void CPage1set::OnFooterKillFocus() {
    TakeFooterText();
}

void CPage1set::TakeFooterText() {
    // The document's footer follows the field at once: a footer alone is something
    // to build.
    const std::string footer = footerEdit_->text().toStdString();
    // Compared with the document itself rather than with fields_, so a footer that is already
    // there causes no write.
    if (footer != Host().Document().Strings[FooterText]) {
        fields_.FooterText = footer;
        // Forced, so all of fields_ is written, including the other values, which may be older
        // than what their controls show.
        SaveToProject(true);
    }
    // Commands are refreshed even when nothing was written.
    Host().UpdateCommandStates();
}

void CPage1set::OnNameKillFocus() {
    // The name goes straight into the document; the page's copy waits for the
    // next exchange.
    std::string& name = Host().Document().Strings[SaverName];
    // Compared with the document's string, not with fields_.SaverName.
    const std::string typed = nameEdit_->text().toStdString();
    if (name != typed)
        name = typed;
}

void CPage1set::OnColor() {
    ColorRequest request;
    request.initial = fields_.FooterColor;
    // An empty result, or the colour already held, changes nothing.
    const std::optional<COLORREF> chosen = Host().Dialogs().ChooseColor(request);
    if (chosen && *chosen != fields_.FooterColor) {
        fields_.FooterColor = *chosen;
        // Only m_bModified is set; the framework's modified state and the Modified signal are left
        // alone.
        m_bModified = 1;
    }
}

void CPage1set::OnFont() {
    FontRequest request;
    request.initial = FooterFont(fields_);
    request.effects = true;
    const std::optional<FontChoice> chosen = Host().Dialogs().ChooseFont(request);
    if (!chosen)
        return;
    // The strike-out choice and the dialog's colour are not the footer's.
    TakeFooterFont(fields_, chosen->font);
    // Set even when the chosen font equals the previous one, since nothing compares them.
    m_bModified = 1;
}

void CPage1set::SaveToProject(bool force) {
    // Without a change or force, the document keeps its fields.
    if (!m_bModified && !force)
        return;
    // All general fields are written together from fields_.
    WriteGeneralFields(fields_, Host().Document());
}

bool CPage1set::eventFilter(QObject* watched, QEvent* event) {
    // Focus that goes with the whole window (to another program, or as the window
    // closes) is no leaving of the field.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == nameEdit_)
            OnNameKillFocus();
        else if (watched == footerEdit_)
            OnFooterKillFocus();
    }
    // The event always goes on to the base, so the watched fields lose focus normally.
    return CMyPage::eventFilter(watched, event);
}

}  // namespace glowmere
