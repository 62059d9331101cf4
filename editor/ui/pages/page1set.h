// CPage1set: the wizard's first page, "General information". It edits the saver's
// name, author and description, the condition that ends the saver, whether the
// mouse cursor stays visible, and carries the footer line (text, font and colour),
// whose controls stay hidden, through to the document.
#pragma once

#include "editor/document/general_page_fields.h"
#include "editor/ui/pages/my_page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace glowmere {

class LimitedTextEdit;

class CPage1set : public CMyPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 107;
    // Control numbers, as the help and the tests find the controls.
    static constexpr int kNameEdit = 1043;
    static constexpr int kAuthorEdit = 1044;
    static constexpr int kDescriptionEdit = 1046;
    static constexpr int kFooterEdit = 1038;
    static constexpr int kExitCombo = 1016;
    static constexpr int kShowCursorCheck = 1167;
    static constexpr int kFontButton = 1012;
    static constexpr int kColorButton = 1204;

    explicit CPage1set(PageHost& host, QWidget* parent = nullptr);

    void LoadFromDocument(const CKwelDoc& doc) override;
    void SaveToProject(bool force) override;
    bool OnSetActive() override;

    // Handlers of the controls' notifications.
    void OnTextChanged();
    void OnNameKillFocus();
    void OnFooterKillFocus();
    void OnExitConditionChanged();
    void OnShowCursorClicked();
    void OnFont();
    void OnColor();

    // The page's copy of the document fields.
    const GeneralPageFields& Fields() const { return fields_; }

  protected:
    void BuildControls() override;
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Enables the cursor option by the exit condition the combo shows.
    void ApplyCursorRule();
    // The footer edit's text into the document at once, when it differs from it.
    void TakeFooterText();
    // A field's text, refused with the classic message when longer than `limit`.
    bool ExchangeLimitedText(QWidget* control, const QString& text, int limit, std::string& member);

    GeneralPageFields fields_;
    // Set while the page puts values into its own controls, whose change
    // notifications are then no user's change.
    bool loading_ = false;

    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* authorEdit_ = nullptr;
    LimitedTextEdit* descriptionEdit_ = nullptr;
    QComboBox* exitCombo_ = nullptr;
    QCheckBox* showCursorCheck_ = nullptr;
    QGroupBox* footerGroup_ = nullptr;
    QLineEdit* footerEdit_ = nullptr;
    QPushButton* fontButton_ = nullptr;
    QPushButton* colorButton_ = nullptr;
};

}  // namespace glowmere
