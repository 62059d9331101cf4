// CMainWizardDlg: the editor's window. It stacks the six pages and shows one at a
// time under a caption, with the page buttons on the left, the menu bar on top and
// Previous, Next, Build and Test below; it owns the project document, dispatches
// every command of the menu, the keys and the buttons from one table (Commands),
// and moves values between the pages and the document at two points only:
// GatherPagesIntoDocument and ScatterDocumentToPages. The commands' own work is done
// below it (editor/commands): a handler gathers the pages, calls the command and
// shows what it changed.
#pragma once

#include <QKeyCombination>
#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/commands/command_window.h"
#include "editor/commands/outside_commands.h"
#include "editor/commands/project_commands.h"
#include "editor/commands/saver_commands.h"
#include "editor/document/editor_state.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/pages/page_host.h"

class QAction;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace glowmere {

class CBuildProgressDlg;
class CCaptionButton;
class CMyPage;
class CPageSelectorBar;
class RecentFilesMenu;
class UrlOpener;

class CMainWizardDlg : public QMainWindow, public PageHost, private CommandWindow {
    Q_OBJECT
  public:
    using PageFactory = std::function<std::unique_ptr<CMyPage>(int templateId, PageHost& host)>;

    // The window shows page 0 once shown; the tip of the day and the project named on
    // the command line follow as soon as the event loop runs.
    CMainWizardDlg(EditorState& state, DialogService& dialogs, UrlOpener& opener,
                   PageFactory createPage = nullptr);
    ~CMainWizardDlg() override;

    // --- PageHost ---
    CKwelDoc& Document() override { return *m_pDoc; }
    DialogService& Dialogs() override { return dialogs_; }
    RememberedFolders& Folders() override { return state_.Folders; }
    CMyPage* ActivePage() const override;
    CMyPage* PageAt(int index) const override;
    // The project is not empty: Test, Build and the commands that need a project are
    // enabled. While the window is being left nothing changes and the answer is false.
    bool UpdateCommandStates() override;

    // Runs command `id` as its menu item, key or button would; false for a number
    // that is no command of the window.
    bool OnCommand(int id);

    // --- The document's commands ---
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnRecentFile(int id);
    // The project named on the command line: the first argument ending in ".lvx"
    // that loads.
    void OnAppOpenFile();
    // F2: files of every supported kind, each sent to its page.
    void OnAddFiles();
    // Exit, and the close box: asks about unsaved changes; a refusal keeps the window.
    void OnExit();
    void OnAppLeaving();

    // --- Pages ---
    void OnNext();
    void OnPrevious();
    void OnPageCommand(int id);
    // From the page selector: 0 to 5 show that page; any other index hides the page.
    void OnPageSelected(int index);
    // Shows page `index`; false when the shown page refused to be left.
    bool ShowPage(int index);
    // -1 when no page is shown.
    int ActivePageIndex() const { return activePage_; }

    // --- Help and the rest ---
    // F1: the help topic of the shown page or the focused control; false without one.
    bool OnHelpInfo();
    void OnOnlineHelp();
    void OnVisitWebsite(const char* address);
    void OnAbout();
    void OnTipOfTheDay();
    // The build progress window has closed.
    void OnMakeDone();

    // --- Build, Test, Set as default, mail and upgrade (SaverCommands, OutsideCommands) ---
    // F9 and the Build button: builds when the project has content.
    void OnBuild();
    // Asks for the output file and writes the saver; the path of the saver it
    // wrote, or nothing when it was cancelled or failed.
    std::optional<std::string> ChooseOutputAndBuild();
    // The Test button and File "Test screen saver": the saver written into the
    // private temporary folder, run with "/t" and removed.
    void OnTest();
    // Writes the saver into the install folder and makes it the desktop's saver.
    void SetAsDefaultSaver();
    void SendSaverByMail();
    void MailSupport();
    void CheckForUpgrade();

    // --- Between pages and document ---
    // Every page's values into the document; a page never shown is skipped.
    void GatherPagesIntoDocument(bool force);
    // The document into every page; the controls of pages shown so far reload.
    void ScatterDocumentToPages();

    void UpdateTitle();
    void UpdatePrevNextButtons(int flag = 0);
    void UpdateMenuCommandUI();
    void UpdateRecentFilesMenu();

    // --- For tests ---
    QAction* MenuAction(int id) const;
    QMenu* FileMenu() const { return fileMenu_; }
    QPushButton* Button(int id) const;
    QToolButton* PageButton(int index) const { return pageButtons_[static_cast<size_t>(index)]; }
    CCaptionButton* Caption() const { return m_wndCaption; }
    CPageSelectorBar* PageSelector() const { return m_wndPageSelector; }
    bool HasLeft() const { return left_; }
    CBuildProgressDlg* ProgressDlg() const { return m_pProgressDlg.get(); }
    const std::string& TestPath() const { return saver_.TestPath(); }
    // The program that heads the savers written (the embedded runtime when null),
    // where the room for a build is asked, and where Test writes its saver.
    void SetRuntimeProgram(RuntimeStub* runtime) { saver_.SetRuntimeProgram(runtime); }
    void SetFreeSpaceQuery(FreeSpaceQuery query) { saver_.SetFreeSpaceQuery(std::move(query)); }
    void SetPrivateFolderQuery(SaverCommands::PrivateFolderQuery query) {
        saver_.SetPrivateFolderQuery(std::move(query));
    }

  signals:
    // The user has left the window for good: the program ends.
    void Left();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Where a command's menu item goes; RecentFiles is the File menu's list of
    // recent projects.
    enum class CommandMenu { None, File, RecentFiles, Project, Help };
    // One command of the window: its menu item, its key, when it is enabled and
    // what it runs. Its number (editor/document/editor_commands.h) is what menu
    // items, keys, buttons and OnCommand send.
    struct Command {
        int id = 0;
        CommandMenu menu = CommandMenu::None;
        // Its item starts a group: a separator goes above it.
        bool newGroup = false;
        // The menu item's text; the key follows it after a tab.
        const char* text = nullptr;
        // The key, which works whether or not the item is grayed; Key_unknown for none.
        QKeyCombination key = Qt::Key_unknown;
        // Enabled only while the project has something to save or build.
        bool needsProject = false;
        void (*run)(CMainWizardDlg& window, int id) = nullptr;
    };
    // Every command, each menu's in the order of its items.
    static const std::vector<Command>& Commands();
    static const Command* FindCommand(int id);

    void BuildWindow();
    void BuildMenu();
    void AddMenuItem(QMenu* menu, const Command& command);
    void AddAccelerator(int id, const QKeySequence& key);
    // Save and Save As, after the pages are gathered.
    void SaveDocument(bool (ProjectCommands::*save)(bool hasContent));
    // The project the document has just loaded, into the pages.
    void ShowLoadedProject();
    // Asks about unsaved changes on the way out; false keeps the window.
    bool AgreeToLeave();
    void OpenHelp(const std::string& anchor);
    // The mail program run with the window busy and every window refusing input.
    MailProgram MailProgramWhileBusy();

    // --- CommandWindow: the windows, waits and previews of the saver commands ---
    CommandProgress& ShowBuildProgress() override;
    CommandProgress* BuildProgress() override;
    void DropBuildProgress() override;
    std::unique_ptr<CommandProgress> ShowPleaseWait(const std::string& text) override;
    // The work runs beside the event loop, so that `shown` repaints and takes Cancel
    // at any moment, while this window takes no input.
    void RunLongWork(CommandProgress& shown, const std::function<void()>& work) override;
    // The test saver runs while the windows paint but take no input.
    ChildResult RunAndWait(const std::vector<std::string>& argv) override;
    void PausePreviews(bool movieOnly) override;
    void ResumePreviews() override;

    EditorState& state_;
    DialogService& dialogs_;
    UrlOpener& opener_;
    PageFactory createPage_;

    CPageSelectorBar* m_wndPageSelector = nullptr;
    QWidget* m_wndLine = nullptr;
    QStackedWidget* m_wndPagePlace = nullptr;
    CCaptionButton* m_wndCaption = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnPrevious = nullptr;
    QPushButton* m_btnTest = nullptr;
    QPushButton* m_btnAddFiles = nullptr;
    QPushButton* m_btnBuild = nullptr;
    std::unique_ptr<CKwelDoc> m_pDoc;
    ProjectCommands project_;
    SaverCommands saver_;
    OutsideCommands outside_;
    // The build progress window, once a build has made one.
    std::unique_ptr<CBuildProgressDlg> m_pProgressDlg;
    // The progress window that the running write reports to: it is not deleted
    // before the write has ended.
    const CommandProgress* writingTo_ = nullptr;
    // The page shown when a write paused its previews.
    int pausedPage_ = -1;
    int m_bFirstHelp = 1;

    std::array<CMyPage*, 6> pages_{};
    std::array<QToolButton*, 6> pageButtons_{};
    QList<QPixmap> pageImages_;
    QWidget* noPage_ = nullptr;
    int activePage_ = -1;

    QMenu* fileMenu_ = nullptr;
    std::map<int, QAction*> menuActions_;
    std::unique_ptr<RecentFilesMenu> recentMenu_;
    std::map<int, QPushButton*> buttons_;

    std::string windowTitle_;
    // From the start of Exit or Close until the unsaved-changes question refuses.
    int leaving_ = 0;
    bool left_ = false;
    // While a saver is written or the test saver runs: no command starts and the
    // window does not close.
    bool busy_ = false;
};

}  // namespace glowmere
