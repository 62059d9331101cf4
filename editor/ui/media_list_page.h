// CMediaListPage: what the four media pages (pictures, sound, movies, Flash) share
// around their file list: the list with its Add and Remove buttons (and the hidden Up
// and Down of the pages that have them), the counter beside it, adding, removing and
// moving lines, the list's flags and the exchange of its lines, the keys that work
// wherever the focus is on the page and the beep of the number fields. A page builds
// its other controls around these and says through small hooks what it does besides:
// its preview, its player.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/editor_strings.h"
#include "editor/ui/media_list_actions.h"
#include "editor/ui/my_page.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;

namespace glowmere {

class CDropFilesListBox;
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

    CMediaListPage(int templateId, const AddChooser& chooser, PageHost& host,
                   QWidget* parent = nullptr);

    // Takes the remembered folder for the Add chooser, then shows the page.
    bool OnSetActive() override;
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

    // The list changed since it was last copied into the document.
    int m_bListChanged = 0;
    // The user asked not to see this page's notices again.
    int m_bSkipNotice = 0;
    // Where the Add chooser opens.
    std::string m_strFolder;

    // --- For tests and the benchmark ---
    CDropFilesListBox* List() const { return list_; }
    QLabel* CounterLabel() const { return counter_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }

  protected:
    // Loads the controls BuildControls made, takes drops on the list, puts the caret
    // on the first line and lets the page's keys work on every control.
    bool OnInitDialog() override;
    // The list and the page's options (ExchangeOptions) both ways, under the gate of
    // CMyPage; a reload ends with ControlsReloaded.
    bool DoDataExchange(bool saveAndValidate) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- What a page gives ---
    void BuildControls() override = 0;
    // The page's copy of the document's file list.
    virtual std::vector<std::string>& ListFiles() = 0;
    // The page's check boxes and the like, along with the list.
    virtual void ExchangeOptions(bool saveAndValidate) = 0;
    // The rest of a reload: numbers, selection, preview.
    virtual void ControlsReloaded() = 0;
    // How the page checks the files it is given.
    virtual AddFilesRules AddingRules() = 0;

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
    // Enter on the list: true when the page has taken it.
    virtual bool TakeEnterKey() { return false; }

    // --- Helpers for the pages ---
    // The list's controls; BuildControls makes them first, so that they come first in
    // the tab order. Up and Down have no place on a page; only their handlers are
    // reachable. Returns the list's label.
    QLabel* BuildListControls(const QString& label, bool withUpDown);
    void SetUpDownTips(EditorString up, EditorString down);
    // The label and the counter, and the list's buttons with `extra` behind them.
    QHBoxLayout* ListHeader(QLabel* label) const;
    QHBoxLayout* ListButtons(QPushButton* extra = nullptr) const;
    // A number field as wide as its numbers need, that beeps when the page is shown
    // and a typed number is put back into its range.
    void SetUpNumber(NumberSpinBox& spin);
    // Such a field from 0 to `maximum`, named by `label` when there is one.
    NumberSpinBox* MakeNumber(int maximum, QLabel* label = nullptr);
    // The resizing models of pictures and movies, in the order of their numbers.
    QComboBox* MakeResizeCombo(QLabel* label);
    // A number as typed differs from the one stored: the page is modified. False
    // while the page is not shown or no number is typed.
    bool NumberEdited(const NumberSpinBox& spin, int stored);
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

    bool IsShownPage() const;
    // The controls are built and loaded.
    bool IsInitDone() const { return initDone_; }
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

  private:
    void MoveSelection(void (*move)(QListWidget&));

    AddChooser chooser_;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    bool initDone_ = false;
    // Files are being added: a drop that arrives meanwhile waits its turn.
    bool adding_ = false;
};

}  // namespace glowmere
