// CPage5txt: the wizard's "text and banners" page. The user types messages (with
// date and time tokens from a list of examples), keeps them in a list, and chooses
// for the selected one its effect kind, direction, placement or marquee position,
// duration, font and colour; two options shuffle the messages and tie them to the
// shown media item. The page's copies of the project's messages, with their cursor
// and edit rules, are a TextMessageList: the page shows it in its controls and
// hands it what the user does; copies go back when the main window gathers the
// pages. A small preview plays the selected message with the show's own text
// effects.
#pragma once

#include <array>
#include <string>

#include "editor/document/delete_throttle.h"
#include "editor/document/editor_strings.h"
#include "editor/document/project_archive.h"
#include "editor/document/text_message_list.h"
#include "editor/document/text_page_rules.h"
#include "editor/ui/pages/my_page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace glowmere {

class LimitedTextEdit;
class TextPreview;

class CPage5txt : public CMyPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 136;
    // Control numbers, as the help and the tests find the controls.
    static constexpr int kMessageList = 1129;
    static constexpr int kCounter = 1170;
    static constexpr int kMessageEdit = 1138;
    static constexpr int kExamplesCombo = 1048;
    static constexpr int kAddButton = 1131;
    static constexpr int kRemoveButton = 1132;
    static constexpr int kClearButton = 1133;
    static constexpr int kEditButton = 1227;
    static constexpr int kUpButton = 1130;
    static constexpr int kDownButton = 1134;
    static constexpr int kDurationSpin = 1000;
    static constexpr int kShuffleCheck = 1025;
    static constexpr int kSynchronizeCheck = 1220;
    static constexpr int kKindCombo = 1135;
    static constexpr int kEffectGroup = 1027;
    static constexpr int kDirectionCombo = 1212;
    static constexpr int kMarqueeCombo = 1223;
    static constexpr int kMarqueeEdit = 1137;
    static constexpr int kHorizontalCombo = 1057;
    static constexpr int kVerticalCombo = 1059;
    static constexpr int kFontButton = 1136;
    static constexpr int kColorButton = 1052;

    explicit CPage5txt(PageHost& host, QWidget* parent = nullptr);
    ~CPage5txt() override;

    void LoadFromDocument(const CKwelDoc& doc) override;
    // Copies of the document's messages become the page's items and list lines.
    void LoadTexts(const TextEffectList& texts);
    void SaveToProject(bool force) override;
    void Gather(bool force, bool shown) override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    int GetListCount() const override;
    // The controls' values into the message at `index` (-1: the selected one), when
    // the controls show that message.
    void ApplyItem(int index) override;

    // Handlers of the controls' notifications.
    void OnAdd();
    void OnRemove();
    void OnClear();
    void OnEditText();
    void OnUp();
    void OnDown();
    void OnListSelChange();
    void OnEffectChange();
    void OnDirectionChange();
    void OnMarqueePosChange();
    void OnInsertDateTime(int entry);
    void OnChooseFont();
    void OnChooseColor();
    void OnDurationKillFocus();

    // The page's own state, for tests.
    const TextMessageList& Messages() const { return messages_; }
    const TextEffectList& Items() const { return messages_.Items(); }
    int CurrentIndex() const { return messages_.Current(); }
    bool IsEditing() const { return messages_.IsEditing(); }
    const NewMessageStyle& NewStyle() const { return messages_.NewStyle(); }
    TextPreview* Preview() const { return preview_; }

  protected:
    void BuildControls() override;
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetupTooltips();
    // Fills the kind combo, selects the first message and shows it.
    void RefillEffectList();
    // The selected message into the effect controls.
    void ShowItem();
    void UpdateButtons();
    void EnableEffectControls(bool hasItem);
    // Shows and enables the effect controls as `view` lays them out for its kind.
    void LayOutEffectControls(const TextItemView& view);
    // The two placement combos and their labels.
    std::array<QWidget*, 4> PlacementControls() const;
    // What the effect controls hold now.
    TextItemView ReadView() const;
    void SelectKindEntry(int entry);
    void SelectLine(int index);
    void LoadMarqueeList(MarqueeList list, int entry);
    void SetEditButtons(EditorString addText, EditorString editText);
    // Leaves editing without taking the text.
    void EndEditing();
    // Up and Down: the list follows the message moved.
    void MoveCurrent(bool (TextMessageList::*move)());
    // The selected message as the controls show it, applied or not; nothing
    // without one.
    void PlayPreview();
    bool MarqueeNumberValid();
    // The list's delete key, with its throttle; consumed either way.
    bool OnListDeleteKey(QEvent* event);
    // The message field's keys; true when consumed.
    bool OnMessageKey(QKeyEvent* event);

    TextMessageList messages_;
    int duration_ = kInitialEffectSeconds;
    int marqueePosition_ = 0;
    int shuffle_ = 1;
    int synchronize_ = 0;
    // How the controls are laid out for the shown message's kind.
    TextItemView shownLayout_;
    DeleteThrottle deleteThrottle_;

    QListWidget* list_ = nullptr;
    QLabel* counter_ = nullptr;
    LimitedTextEdit* messageEdit_ = nullptr;
    QComboBox* examplesCombo_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* upButton_ = nullptr;
    QPushButton* downButton_ = nullptr;
    QLabel* durationLabel_ = nullptr;
    QSpinBox* durationSpin_ = nullptr;
    QCheckBox* shuffleCheck_ = nullptr;
    QCheckBox* synchronizeCheck_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    QComboBox* kindCombo_ = nullptr;
    QGroupBox* effectGroup_ = nullptr;
    QComboBox* directionCombo_ = nullptr;
    QComboBox* marqueeCombo_ = nullptr;
    QLabel* marqueeLabel_ = nullptr;
    QLineEdit* marqueeEdit_ = nullptr;
    QLabel* horizontalLabel_ = nullptr;
    QComboBox* horizontalCombo_ = nullptr;
    QLabel* verticalLabel_ = nullptr;
    QComboBox* verticalCombo_ = nullptr;
    QPushButton* fontButton_ = nullptr;
    QPushButton* colorButton_ = nullptr;
    TextPreview* preview_ = nullptr;
};

}  // namespace glowmere
