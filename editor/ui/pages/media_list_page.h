// CMediaListPage: what the four media pages (pictures, sound, movies, Flash) share
// around their file list: the list with its Add and Remove buttons (and the hidden Up
// and Down of the pages that have them), the counter beside it, adding, removing and
// moving lines, the list's flags and the exchange of its lines, the keys that work
// wherever the focus is on the page, and the page's numbers and check boxes bound to
// its copies of the document's values. The three item pages (pictures, movies,
// Flash) also share, made, kept and stored here, the delay, the transition time, the
// resizing model and the background; the pages that play (sound, movies, Flash) the
// Play button, the position slider and the play timer. A page builds its other
// controls around these and says through small hooks what it does besides: its
// preview, its player.
#pragma once

#include <QBasicTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/pages/my_page.h"
#include "runtime/archive/media_background.h"
#include "runtime/archive/saver_archive.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;

namespace glowmere {

class CDropFilesListBox;
class MediaDevice;
class NumberSpinBox;

class CMediaListPage : public CMyPage {
    Q_OBJECT
  public:
    // What the page's Add button offers and which remembered folder it starts in.
    struct AddChooser {
        EditorString title;
        EditorString filter;
        std::string RememberedFolders::*folder;
    };

    static constexpr int kMaxDelay = 60;
    static constexpr int kMaxTransitionTime = 30;

    // Where an item page finds in the document its file list and what its shared
    // controls edit: the background of its kind and three numbers of the settings
    // block.
    struct ItemFields {
        MediaKind kind;
        std::vector<std::string> KwelDocFields::*files;
        int32_t SaverSettings::*delay;
        int32_t SaverSettings::*transitionTime;
        int32_t SaverSettings::*resize;
    };
    // What an item page's numbers and resizing models say: their labels, the models
    // in the order of their numbers, and the tooltips.
    struct ItemTexts {
        QString delayLabel;
        QString transitionLabel;
        QString resizeLabel;
        QStringList resizeModels;
        EditorString delayTip;
        EditorString transitionTip;
        EditorString resizeTip;
    };

    // `items`, for an item page: where its list and shared values are kept (the page
    // makes the controls with BuildItemControls); null for a page without them,
    // which loads and saves its values itself.
    CMediaListPage(int templateId, const AddChooser& chooser, const ItemFields* items,
                   PageHost& host, QWidget* parent = nullptr);

    // An item page: the list, the shared values, then the page's own (LoadOptions).
    void LoadFromDocument(const CKwelDoc& doc) override;
    // An item page, when modified or `force`: the shared values, the page's own
    // (StoreOptions), then the list when it changed or `force`.
    void SaveToProject(bool force) override;

    // Takes the remembered folder for the Add chooser, shows the page and puts the
    // stored numbers into their fields, the focus on the list.
    bool OnSetActive() override;
    // Takes the numbers into the page's copies, then lets the page close what it
    // shows (LeavingPage).
    bool OnKillActive() override;
    // Checks and appends the waiting files, behind the please-wait window; files
    // dropped meanwhile are taken next.
    void OnAddDroppedFiles() override;
    // Lines of the list; -1 before the page has its window.
    int GetListCount() const override;

    // The handlers, as the controls and keys call them.
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    // The counter, the list's buttons and the page's own controls that follow the list.
    void UpdateListControls();
    // The user changed the selection.
    void OnSelChange();
    // True unless the path is listed already and the user does not want it twice.
    bool ConfirmDuplicate(const std::string& path);
    // The background button: the page's dialog over a copy of the background, which
    // is taken when it ends with OK.
    void OnBackground();

    // The list changed since it was last copied into the document.
    int m_bListChanged = 0;
    // The user asked not to see this page's notices again.
    int m_bSkipNotice = 0;
    // Where the Add chooser opens.
    std::string m_strFolder;

    // --- An item page's copies of the document ---
    // Seconds between two items and of a transition; a number typed into a field is
    // taken here when the page is left.
    int m_nDelay = 5;
    int m_nTransitionTime = 5;
    // The resizing model (Flash: the scaling model), the index of its combo line.
    int m_nResize = 0;
    MediaBackground m_Background;

    // --- For tests and the benchmark ---
    CDropFilesListBox* List() const { return list_; }
    QLabel* CounterLabel() const { return counter_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    NumberSpinBox* DelaySpin() const { return delay_; }
    NumberSpinBox* TransitionSpin() const { return transition_; }
    QComboBox* ResizeCombo() const { return resize_; }
    QPushButton* BackgroundButton() const { return background_; }
    QPushButton* PlayButton() const { return play_; }
    QSlider* PositionSlider() const { return slider_; }

  protected:
    // Loads the controls BuildControls made, takes drops on the list, puts the caret
    // on the first line and lets the page's keys work on every control.
    bool OnInitDialog() override;
    // The list and the check boxes both ways, under the gate of CMyPage; a reload
    // also puts the numbers and the resizing model into their fields and ends with
    // ControlsReloaded.
    bool DoDataExchange(bool saveAndValidate) override;
    // The page's keys; the position slider let go seeks (OnSeek).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The play timer's tick goes to OnPlayTimer.
    void timerEvent(QTimerEvent* event) override;

    // --- What a page gives ---
    void BuildControls() override = 0;
    // The page's copy of the document's file list.
    virtual std::vector<std::string>& ListFiles() = 0;
    // The rest of a reload: selection, preview.
    virtual void ControlsReloaded() = 0;
    // How the page checks the files it is given.
    virtual AddFilesRules AddingRules() = 0;
    // An item page's values besides the list and the shared ones.
    virtual void LoadOptions(const SaverSettings& /*settings*/) {}
    virtual void StoreOptions(SaverSettings& /*settings*/) const {}

    // --- What a page may add ---
    // Brings the preview to the caret line.
    virtual void RequestPreview() {}
    // The selection changed (`caretOnly`: only the caret moved).
    virtual void SelectionMoved(bool /*caretOnly*/) {}
    // The page's controls that follow the list, such as a Play button.
    virtual void UpdatePageControls(int /*count*/, int /*caret*/) {}
    // After the Add button's files were added.
    virtual void FilesChosen() {}
    // Before waiting files are added (some may wait, or none).
    virtual void BeforeAddingFiles() {}
    // Files were added and the list is still empty.
    virtual void ListStaysEmpty() {}
    // Before the selected lines go, and after (`linesLeft`: some remain).
    virtual void BeforeRemovingLines() {}
    virtual void LinesRemoved(bool /*linesLeft*/) {}
    // A page that plays its items: the Play button, a double click on a line and
    // Enter on the list play the caret line or stop what plays; the play timer
    // follows the playing; the position slider, let go, plays on from there.
    virtual void OnPlay() {}
    virtual void OnPlayTimer() {}
    virtual void OnSeek() {}
    // The page is being left, its numbers taken: it closes what it shows.
    virtual void LeavingPage() {}
    // The background button's dialog over `background`: true when it ended with OK
    // (the page takes its own values of the dialog there too).
    virtual bool EditBackground(MediaBackground& /*background*/) { return false; }

    // --- Helpers for the pages ---
    // The Play button, which the list's double click and Enter press too; made after
    // the list.
    void MakePlayButton(const QString& text);
    // The position slider, with no range and disabled until something plays.
    void MakePositionSlider();
    // The slider with the Play button behind it, in a row.
    QHBoxLayout* PlayerRow() const;
    // A time in milliseconds as the slider takes it.
    static int SliderMs(uint32_t ms);
    // `device` plays on from where the slider stands.
    void PlayFromSlider(MediaDevice& device) const;

    // The list's controls; BuildControls makes them first, so that they come first in
    // the tab order. Up and Down have no place on a page; only their handlers are
    // reachable. Returns the list's label.
    QLabel* BuildListControls(const QString& label, bool withUpDown);
    void SetUpDownTips(EditorString up, EditorString down);
    // The label and the counter, and the list's buttons with `extra` behind them.
    QHBoxLayout* ListHeader(QLabel* label) const;
    QHBoxLayout* ListButtons(QPushButton* extra = nullptr) const;
    // A number field from 0 to `maximum`, named by `label` when there is one, for
    // the page's copy `stored`: as wide as its numbers need, it beeps when the page is
    // shown and a typed number is put back into its range, a typed number that
    // differs from `stored` modifies the page, and the page's activations and reloads
    // show `stored` in it, its leaving takes the number into `stored`.
    NumberSpinBox* MakeNumber(int maximum, QLabel* label, int& stored);
    // A check box for the page's copy `stored`: a click modifies the page, the
    // exchange takes it both ways.
    QCheckBox* MakeCheck(const QString& text, int& stored);
    // The number the document takes for `stored`: the field's, once the page has
    // shown its values; a page never shown keeps what it was given.
    int NumberToStore(const NumberSpinBox* spin, int stored) const;

    // The resizing models of pictures and movies, in the order of their numbers.
    static QStringList ResizeModels();
    // An item page's shared numbers, the delay and the transition time, and its
    // resizing models, with their texts and tooltips...
    void BuildItemControls(const ItemTexts& texts);
    // ...and its background button, made where it comes in the tab order.
    void MakeBackgroundButton(const QString& text, EditorString tip);
    // The two numbers, `extra` (a label and its field, when given) and the resizing
    // model, a row each, as the item pages lay them out.
    QGridLayout* ItemSettingsGrid(QLabel* extraLabel = nullptr, QWidget* extra = nullptr) const;
    // An item page's layout: the list's header; the list with its buttons (`extra`
    // behind them) beside the preview, which the page adds to the row returned; then
    // `settings` and `options`.
    QHBoxLayout* LayOutItemPage(QLabel* listLabel, QPushButton* extra, QLayout* settings,
                                QLayout* options);
    // `member` takes `value`; a change marks the page modified.
    template <typename T, typename V>
    void TakeChanged(T& member, const V& value) {
        if (member == value)
            return;
        member = value;
        SetModified(true);
        m_bModified = 1;
    }
    // The page's list into `files` when it changed or `force`.
    void SaveList(std::vector<std::string>& files, bool force);

    // The page is the one shown and its controls hold its values: only then does it
    // preview, beep or take a typed number.
    bool IsShownPage() const;
    bool IsLineSelected(int line) const;
    void ListChangedByUser();
    // Deletes a line the user did not pick (a missing file's) as a change of the list.
    void DropLine(int line);
    // The missing-file notice with `text`, whose check box goes into m_bSkipNotice.
    NoticeResult MissingFileNotice(const std::string& text);
    // Offers to remove the lines `canUse` refuses, under the wait cursor; removed
    // lines are a change of the list. Returns how many went.
    int RemoveUnusable(const CanUseFile& canUse, EditorString question,
                       std::vector<std::string>* kept = nullptr);
    static QString Text(EditorString id);
    // Selects line `index` of a combo box, or none when there is no such line.
    static void SelectComboLine(QComboBox& combo, int index);

    CDropFilesListBox* list_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    // An item page's shared controls.
    QLabel* delayLabel_ = nullptr;
    NumberSpinBox* delay_ = nullptr;
    QLabel* transitionLabel_ = nullptr;
    NumberSpinBox* transition_ = nullptr;
    QLabel* resizeLabel_ = nullptr;
    QComboBox* resize_ = nullptr;
    QPushButton* background_ = nullptr;
    // A page that plays its items.
    QPushButton* play_ = nullptr;
    QSlider* slider_ = nullptr;
    QBasicTimer playTimer_;

  private:
    void MoveSelection(void (*move)(QListWidget&));
    // The stored numbers and the resizing model into their fields.
    void ShowStoredNumbers();

    AddChooser chooser_;
    const ItemFields* items_;
    std::vector<std::pair<NumberSpinBox*, int*>> numbers_;
    std::vector<std::pair<QCheckBox*, int*>> checks_;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    bool initDone_ = false;
    // Files are being added: a drop that arrives meanwhile waits its turn.
    bool adding_ = false;
};

}  // namespace glowmere
