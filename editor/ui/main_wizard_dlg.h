// CMainWizardDlg: the editor's window. It stacks the six pages and shows one at a
// time under a caption, with the page buttons on the left, the menu bar on top and
// Previous, Next, Build and Test below; it owns the project document, runs every
// command of the menu and the keys, and moves values between the pages and the
// document at two points only: GatherPagesIntoDocument and ScatterDocumentToPages.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/build/build_job.h"
#include "editor/document/editor_state.h"
#include "editor/document/kwel_doc.h"
#include "editor/document/mail_request.h"
#include "editor/ui/page_host.h"
#include "runtime/archive/self_extractor.h"
#include "runtime/archive/temp_folder.h"

class QAction;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace glowmere {

class CBuildProgressDlg;
class CCaptionButton;
class CModelessDlg;
class CMyPage;
class CPageSelectorBar;
class UrlOpener;

class CMainWizardDlg : public QMainWindow, public PageHost {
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
    void OnVisitWebsite(int id);
    void OnAbout();
    void OnTipOfTheDay();
    // The build progress window has closed.
    void OnMakeDone();

    // --- Build, Test, Set as default, mail and upgrade: each command's own work ---
    // F9 and the Build button: builds when the project has content.
    void OnBuild();
    // Asks for the output file and writes the saver; the path of the saver it
    // wrote, or nothing when it was cancelled or failed.
    std::optional<std::string> ChooseOutputAndBuild();
    // The name Build offers: the output path or the saver's name, as a saver file.
    std::string MakeOutputName() const;
    // Gathers the pages and collects the build job for a saver at `outputPath`;
    // false when the disk lacks room (the user has been told).
    bool PrepareBuildData(const std::string& outputPath);
    // Writes the collected job to `outputPath` under a new progress window; the
    // writer's result. A write that fails leaves the output as it was; `why`, when
    // given, says why no saver could be put there at all (empty otherwise).
    ArchiveResult MakeScreenSaver(const std::string& outputPath, std::string* why = nullptr);
    // The Test button and File "Test screen saver": the saver written into the
    // private temporary folder, run with "/t" and removed.
    void OnTest();
    // Runs the test saver and waits for it with the window disabled, then removes it.
    bool RunTestSaver();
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
    const std::string& TestPath() const { return m_strTestPath; }
    // The program that heads the savers written (the embedded runtime when null),
    // and where the room for a build is asked.
    void SetRuntimeProgram(RuntimeStub* runtime) { runtime_ = runtime; }
    void SetFreeSpaceQuery(FreeSpaceQuery query) { freeSpace_ = std::move(query); }
    // Where Test writes its saver: the private temporary folder, or "" with the
    // reason in `why`.
    using PrivateFolderQuery = std::function<std::string(std::string* why)>;
    void SetPrivateFolderQuery(PrivateFolderQuery query) { privateFolder_ = std::move(query); }

  signals:
    // The user has left the window for good: the program ends.
    void Left();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildWindow();
    void BuildMenu();
    QAction* AddMenuItem(QMenu* menu, int id, const QString& text, bool enabled = true);
    void AddAccelerator(int id, const QKeySequence& key);
    // The folders that the document keeps, from and to the remembered ones.
    void FoldersIntoDocument();
    void FoldersFromDocument();
    // Save and Save As: nothing for an empty project, else the document's `save`.
    void SaveDocument(int (CKwelDoc::*save)());
    // Asks about unsaved changes on the way out; false keeps the window.
    bool AgreeToLeave();
    void OpenHelp(const std::string& anchor);
    void ShowBox(EditorString text, EditorString caption, BoxIcon icon);
    void ShowBox(const std::string& text, const std::string& caption, BoxIcon icon);
    // "Screen saver not created" with the reason for `result`, and `why` below it.
    void ShowWriteFailure(ArchiveResult result, const std::string& why);
    // Stops the movie or sound preview of the shown page before a write (only the
    // movie preview when `movieOnly`); the page that was shown.
    int StopPreviewForWrite(bool movieOnly);
    // Shows the movie preview again when `page` is the movies page.
    void RestorePreview(int page);
    // Runs `write` on a thread of its own while this window takes no input and
    // `shown` stays responsive; its result.
    ArchiveResult WriteWhileResponsive(CModelessDlg& shown,
                                       const std::function<ArchiveResult()>& write);
    // The mail program run with the window busy and every window refusing input.
    MailProgram MailProgramWhileBusy();
    RuntimeStub& Runtime() const;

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
    // The build progress window, once a build has made one.
    std::unique_ptr<CBuildProgressDlg> m_pProgressDlg;
    // The progress window that the running write reports to: it is not deleted
    // before the write has ended.
    CBuildProgressDlg* writingTo_ = nullptr;
    // The build job.
    SelfExtractor m_Job;
    int m_bFirstHelp = 1;
    std::vector<std::string> m_arrRecentMenu;
    // The temporary saver that Test builds.
    std::string m_strTestPath;

    std::array<CMyPage*, 6> pages_{};
    std::array<QToolButton*, 6> pageButtons_{};
    QList<QPixmap> pageImages_;
    QWidget* noPage_ = nullptr;
    int activePage_ = -1;

    QMenu* fileMenu_ = nullptr;
    std::map<int, QAction*> menuActions_;
    QAction* recentSeparator_ = nullptr;
    QAction* recentPlaceholder_ = nullptr;
    QAction* exitSeparator_ = nullptr;
    std::vector<QAction*> recentActions_;

    std::string windowTitle_;
    // From the start of Exit or Close until the unsaved-changes question refuses.
    int leaving_ = 0;
    bool recentPlaceholderRemoved_ = false;
    bool left_ = false;
    // While a saver is written or the test saver runs: no command starts and the
    // window does not close.
    bool busy_ = false;
    RuntimeStub* runtime_ = nullptr;
    FreeSpaceQuery freeSpace_ = FreeDiskSpace;
    PrivateFolderQuery privateFolder_ = [](std::string* why) { return PrivateTempFolder(why); };
};

}  // namespace glowmere
