#include "editor/ui/main_wizard_dlg.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "editor/document/command_line_helper.h"
#include "editor/document/editor_commands.h"
#include "editor/document/help_pages.h"
#include "editor/document/main_wizard_rules.h"
#include "editor/document/url_opener.h"
#include "editor/document/web_pages.h"
#include "editor/services/beside_event_loop.h"
#include "editor/services/mail_program.h"
#include "editor/services/qt_http_fetcher.h"
#include "editor/services/upgrade_server.h"
#include "editor/ui/dialogs/about_dlg.h"
#include "editor/ui/dialogs/build_progress_dlg.h"
#include "editor/ui/widgets/caption_button.h"
#include "editor/ui/widgets/editor_icons.h"
#include "editor/ui/input_refusal.h"
#include "editor/ui/pages/my_page.h"
#include "editor/ui/pages/page_factory.h"
#include "editor/ui/pages/page_selector_bar.h"
#include "editor/ui/dialogs/please_wait_dlg.h"
#include "editor/ui/dialogs/tip_of_the_day_dlg.h"
#include "editor/ui/dialogs/upgrade_dlg.h"
#include "editor/ui/widgets/wait_cursor.h"
#include "platform/system/child_process.h"
#include "editor/ui/editor_settings.h"
#include "platform/qt/settings_store.h"

namespace glowmere {
namespace {

QString Text(EditorString id) {
    return QString::fromStdString(LoadEditorString(id));
}

// The window's busy mark for a scope: no command starts and the window does not
// close. A scope inside another keeps the outer one's mark when it ends.
class BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy), was_(busy) { busy = true; }
    ~BusyScope() { busy_ = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
    bool was_;
};

// The upgrade check's fetcher with the wait cursor up, the window busy and every
// window refusing input while the request runs, and only then: the boxes and the
// dialog that follow show the usual cursor.
class WaitingFetcher : public HttpFetcher {
  public:
    explicit WaitingFetcher(bool& busy) : busy_(busy) {}
    HttpReply Get(const HttpRequest& request) override {
        WaitCursor wait;
        BusyScope busy(busy_);
        InputRefusal refuse;
        return fetcher_.Get(request);
    }

  private:
    bool& busy_;
    QtHttpFetcher fetcher_;
};

// The mail program with the wait cursor up and the windows refusing input until
// it has taken the message.
ChildResult RunMailProgramWaiting(const std::vector<std::string>& argv) {
    WaitCursor wait;
    InputRefusal refuse;
    return RunMailProgram(argv);
}

}  // namespace

CMainWizardDlg::CMainWizardDlg(EditorState& state, DialogService& dialogs, UrlOpener& opener,
                               PageFactory createPage)
    : state_(state),
      dialogs_(dialogs),
      opener_(opener),
      createPage_(createPage ? std::move(createPage) : PageFactory(CreateWizardPage)),
      m_pDoc(std::make_unique<CKwelDoc>(dialogs)),
      project_(*m_pDoc, state_, dialogs_),
      saver_(*m_pDoc, state_.Folders, dialogs_, *this),
      outside_(dialogs_, MailProgramWhileBusy()) {
    m_pDoc->AddToRecentFiles = [this](const std::string& path) { state_.RecentFiles.Add(path); };
    setWindowIcon(ApplicationIcon());
    BuildWindow();
    BuildMenu();
    // A screen too small for the largest page still shows the whole window, its
    // pages squeezed.
    if (const QScreen* shown = screen()) {
        const QSize room = shown->availableGeometry().size();
        const QSize least = minimumSizeHint();
        if (least.width() > room.width() || least.height() > room.height())
            setMinimumSize(least.boundedTo(room));
    }
    m_pDoc->SetProjectFolder(state_.Folders.FirtProjectFolder);

    ShowPage(PageGeneral);
    // The General page's start-up applies the enabling rule before Test goes gray.
    UpdateCommandStates();
    UpdatePrevNextButtons(1);
    UpdateTitle();
    m_btnTest->setEnabled(false);

    // Both run once the event loop has started, in this order.
    if (state_.m_nStartup == 0)
        QMetaObject::invokeMethod(this, &CMainWizardDlg::OnTipOfTheDay, Qt::QueuedConnection);
    if (!state_.Arguments.empty())
        QMetaObject::invokeMethod(this, &CMainWizardDlg::OnAppOpenFile, Qt::QueuedConnection);
}

CMainWizardDlg::~CMainWizardDlg() = default;

void CMainWizardDlg::BuildWindow() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    // The page column: one flat button per page, its picture above its label.
    auto* column = new QFrame(central);
    column->setFrameShape(QFrame::StyledPanel);
    column->setFrameShadow(QFrame::Sunken);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(6);
    auto* group = new QButtonGroup(this);
    const char* const labels[] = {"General Info", "Add Pictures",   "Add Music",
                                  "Add Movies",   "Text + Banners", "Flash"};
    for (int i = 0; i < kWizardPageCount; ++i) {
        auto* button = new QToolButton(column);
        button->setText(QString::fromLatin1(labels[i]));
        button->setIcon(PageIcon(i));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button, i);
        connect(button, &QToolButton::clicked, this,
                [this, i] { OnCommand(command::PageFirst + i); });
        columnLayout->addWidget(button);
        pageButtons_[static_cast<size_t>(i)] = button;
    }
    columnLayout->addStretch(1);

    m_wndCaption = new CCaptionButton(central);
    m_wndPagePlace = new QStackedWidget(central);
    for (int i = 0; i < kWizardPageCount; ++i) {
        std::unique_ptr<CMyPage> page = createPage_(kPageTemplates[static_cast<size_t>(i)], *this);
        page->LoadFromDocument(*m_pDoc);
        page->m_bReload = 1;
        pages_[static_cast<size_t>(i)] = page.get();
        // Every page's controls exist from the start, so that the window's minimum
        // size is that of its largest page and showing a page never resizes it.
        page->BuildPageControls();
        m_wndPagePlace->addWidget(page.release());
    }
    noPage_ = new QWidget(m_wndPagePlace);
    // The place is never smaller than this; a page that needs more room widens it.
    noPage_->setMinimumSize(480, 340);
    m_wndPagePlace->addWidget(noPage_);

    auto* line = new QFrame(central);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_wndLine = line;

    m_btnPrevious = new QPushButton(Text(EditorString::PreviousButton), central);
    m_btnNext = new QPushButton(Text(EditorString::NextButton), central);
    m_btnBuild = new QPushButton(tr("&Build"), central);
    m_btnTest = new QPushButton(Text(EditorString::TestButton), central);
    m_btnAddFiles = new QPushButton(tr("Add Files..."), central);
    m_btnAddFiles->hide();
    m_btnPrevious->setToolTip(Text(EditorString::PreviousTip));
    m_btnNext->setToolTip(Text(EditorString::NextTip));
    m_btnTest->setToolTip(Text(EditorString::TestTip));
    m_btnBuild->setToolTip(Text(EditorString::BuildTip));
    m_btnAddFiles->setToolTip(Text(EditorString::AddFilesTip));
    for (auto [button, id] : {std::pair{m_btnPrevious, command::PreviousButton},
                              {m_btnNext, command::NextButton},
                              {m_btnBuild, command::BuildButton},
                              {m_btnTest, command::TestButton},
                              {m_btnAddFiles, command::AddFiles}}) {
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id = id] { OnCommand(id); });
    }

    // The selector bar stays hidden: the page column is the visible choice.
    m_wndPageSelector = new CPageSelectorBar(central);
    m_wndPageSelector->hide();
    for (int i = 0; i < kWizardPageCount; ++i) {
        pageImages_ << PageIcon(i).pixmap(32, 32);
        m_wndPageSelector->AddItem(
            QString::fromStdString(LoadEditorString(EditorString::FirstPageLabel, i)));
    }
    m_wndPageSelector->SetImageList(&pageImages_);
    connect(m_wndPageSelector, &CPageSelectorBar::Selected, this, &CMainWizardDlg::OnPageSelected,
            Qt::QueuedConnection);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnPrevious);
    buttons->addWidget(m_btnNext);
    buttons->addStretch(1);
    buttons->addWidget(m_btnBuild);
    buttons->addWidget(m_btnTest);

    auto* grid = new QGridLayout(central);
    grid->addWidget(column, 0, 0, 4, 1);
    grid->addWidget(m_wndCaption, 0, 1);
    grid->addWidget(m_wndPagePlace, 1, 1);
    grid->addWidget(m_wndLine, 2, 1);
    grid->addLayout(buttons, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

QAction* CMainWizardDlg::AddMenuItem(QMenu* menu, int id, const QString& text, bool enabled) {
    // The text carries the key after a tab; the key itself belongs to the
    // accelerators, which work whether or not the item is grayed.
    auto* action = menu->addAction(CommandIcon(id), text);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    menuActions_[id] = action;
    return action;
}

void CMainWizardDlg::AddAccelerator(int id, const QKeySequence& key) {
    auto* action = new QAction(this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    addAction(action);
}

void CMainWizardDlg::BuildMenu() {
    using namespace command;
    QMenuBar* bar = menuBar();
    fileMenu_ = bar->addMenu(tr("&File"));
    AddMenuItem(fileMenu_, FileNew, tr("&New Project\tCtrl+N"));
    AddMenuItem(fileMenu_, FileOpen, tr("&Open Project\tCtrl+O"));
    AddMenuItem(fileMenu_, FileSave, tr("&Save Project\tCtrl+S"), false);
    AddMenuItem(fileMenu_, FileSaveAs, tr("Save &As"), false);
    fileMenu_->addSeparator();
    AddMenuItem(fileMenu_, TestSaver, tr("&Test screen saver"), false);
    AddMenuItem(fileMenu_, BuildSaver, tr("&Build screen saver\tF9"), false);
    AddMenuItem(fileMenu_, SetAsDefault, tr("Set as &Default screen saver"), false);
    recentSeparator_ = fileMenu_->addSeparator();
    recentPlaceholder_ = fileMenu_->addAction(tr("Recent File"));
    recentPlaceholder_->setEnabled(false);
    exitSeparator_ = fileMenu_->addSeparator();
    AddMenuItem(fileMenu_, Exit, tr("E&xit"));

    QMenu* project = bar->addMenu(tr("&Project"));
    AddMenuItem(project, PageFirst + 0, tr("&General information\tF3"));
    AddMenuItem(project, PageFirst + 1, tr("Add Pictures\tF4"));
    AddMenuItem(project, PageFirst + 2, tr("Add &Sound and Music\tF5"));
    AddMenuItem(project, PageFirst + 3, tr("Add &Movies\tF6"));
    AddMenuItem(project, PageFirst + 4, tr("Add Banners and &Text  messages \tF7"));
    AddMenuItem(project, PageFirst + 5, tr("Add &Flash animations\tF8"));

    QMenu* help = bar->addMenu(tr("&Help"));
    AddMenuItem(help, OnlineHelp, tr("Online Help"));
    help->addSeparator();
    AddMenuItem(help, EmailSupport, tr("Email S&upport"));
    help->addSeparator();
    AddMenuItem(help, VisitWebsite, tr("Visit Glowmere Website"));
    help->addSeparator();
    AddMenuItem(help, About, tr("&About "));

    AddAccelerator(FileNew, QKeySequence(Qt::CTRL | Qt::Key_N));
    AddAccelerator(FileOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
    AddAccelerator(FileSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    AddAccelerator(AddFiles, QKeySequence(Qt::Key_F2));
    for (int i = 0; i < kWizardPageCount; ++i)
        AddAccelerator(PageFirst + i, QKeySequence(Qt::Key_F3 + i));
    AddAccelerator(BuildSaver, QKeySequence(Qt::Key_F9));

    auto* helpKey = new QAction(this);
    helpKey->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpKey, &QAction::triggered, this, [this] { OnHelpInfo(); });
    addAction(helpKey);

    UpdateMenuCommandUI();
}

bool CMainWizardDlg::OnCommand(int id) {
    using namespace command;
    // Nothing may change the project while a saver is being written from it.
    if (busy_)
        return false;
    if (id >= PageFirst && id <= PageLast) {
        OnPageCommand(id);
        return true;
    }
    if (id >= RecentFirst && id <= RecentLast) {
        OnRecentFile(id);
        return true;
    }
    switch (id) {
        case FileNew:
            OnFileNew();
            return true;
        case FileOpen:
            OnFileOpen();
            return true;
        case FileSave:
            OnFileSave();
            return true;
        case FileSaveAs:
            OnFileSaveAs();
            return true;
        case TestSaver:
        case TestButton:
            OnTest();
            return true;
        case BuildSaver:
        case BuildButton:
            OnBuild();
            return true;
        case SetAsDefault:
            SetAsDefaultSaver();
            return true;
        case BuildAndMail:
            SendSaverByMail();
            return true;
        case Exit:
            OnExit();
            return true;
        case AddFiles:
        case AddFilesToo:
            OnAddFiles();
            return true;
        case NextButton:
            OnNext();
            return true;
        case PreviousButton:
            OnPrevious();
            return true;
        case OnlineHelp:
            OnOnlineHelp();
            return true;
        case EmailSupport:
            MailSupport();
            return true;
        case VisitWebsite:
        case WebPageMore:
        case WebPageHelp:
            OnVisitWebsite(id);
            return true;
        case About:
            OnAbout();
            return true;
        case CheckUpgrade:
            CheckForUpgrade();
            return true;
        case TipOfTheDay:
            OnTipOfTheDay();
            return true;
        case HelpStart:
            OpenHelp(HelpAnchor(kHelpStart));
            return true;
        case HelpSearch:
            OpenHelp(kHelpIndexAnchor);
            return true;
        default:
            return false;
    }
}

// --- Pages ---

CMyPage* CMainWizardDlg::ActivePage() const {
    return activePage_ >= 0 ? pages_[static_cast<size_t>(activePage_)] : nullptr;
}

CMyPage* CMainWizardDlg::PageAt(int index) const {
    return index >= 0 && index < kWizardPageCount ? pages_[static_cast<size_t>(index)] : nullptr;
}

bool CMainWizardDlg::ShowPage(int index) {
    CMyPage* target = PageAt(index);
    if (target == nullptr)
        return false;
    CMyPage* current = ActivePage();
    if (current == target)
        return true;
    if (current != nullptr && !current->OnKillActive()) {
        // A click checked the button of the page asked for: the column shows the page
        // that stays.
        pageButtons_[static_cast<size_t>(activePage_)]->setChecked(true);
        return false;
    }
    target->CreatePageWindow();
    m_wndPagePlace->setCurrentWidget(target);
    activePage_ = index;
    target->OnSetActive();
    pageButtons_[static_cast<size_t>(index)]->setChecked(true);
    return true;
}

void CMainWizardDlg::OnNext() {
    if (activePage_ >= 0 && activePage_ + 1 < kWizardPageCount)
        ShowPage(activePage_ + 1);
    UpdatePrevNextButtons();
}

void CMainWizardDlg::OnPrevious() {
    if (activePage_ > 0)
        ShowPage(activePage_ - 1);
    UpdatePrevNextButtons();
}

void CMainWizardDlg::OnPageCommand(int id) {
    ShowPage(id - command::PageFirst);
    UpdatePrevNextButtons();
}

void CMainWizardDlg::OnPageSelected(int index) {
    if (index >= 0 && index < kWizardPageCount) {
        ShowPage(index);
    } else if (CMyPage* current = ActivePage(); current != nullptr && current->OnKillActive()) {
        m_wndPagePlace->setCurrentWidget(noPage_);
        activePage_ = -1;
        if (QAbstractButton* checked = pageButtons_[0]->group()->checkedButton()) {
            pageButtons_[0]->group()->setExclusive(false);
            checked->setChecked(false);
            pageButtons_[0]->group()->setExclusive(true);
        }
    }
    UpdatePrevNextButtons(0);
}

void CMainWizardDlg::UpdatePrevNextButtons(int) {
    const std::string title = MakeWindowTitle(m_pDoc->Strings[SaverName], m_pDoc->PathName);
    if (windowTitle() != QString::fromStdString(title)) {
        windowTitle_ = title;
        setWindowTitle(QString::fromStdString(title));
    }
    m_wndPageSelector->SetSelected(activePage_);
    m_btnPrevious->setEnabled(activePage_ != 0);
    m_btnNext->setEnabled(activePage_ != kWizardPageCount - 1);
    m_wndCaption->SetText(activePage_ >= 0 ? QString::fromStdString(LoadEditorString(
                                                 EditorString::FirstPageCaption, activePage_))
                                           : QString());
}

// --- Between pages and document ---

void CMainWizardDlg::GatherPagesIntoDocument(bool force) {
    for (int i = 0; i < kWizardPageCount; ++i) {
        CMyPage* page = pages_[static_cast<size_t>(i)];
        if (!page->HasWindow())
            continue;
        if (i == PageText && page == ActivePage()) {
            page->UpdateData(true);
            page->SaveToProject(true);
            page->ApplyItem(-1);
        } else if (page->m_bModified || force) {
            page->UpdateData(true);
            page->SaveToProject(force);
        }
        if (page->m_bModified)
            m_pDoc->Modified = 1;
        page->m_bModified = 0;
        page->SetModified(false);
    }
}

void CMainWizardDlg::ScatterDocumentToPages() {
    for (CMyPage* page : pages_) {
        page->LoadFromDocument(*m_pDoc);
        page->m_bModified = 0;
        page->m_bReload = 1;
    }
    if (activePage_ == PageMovies) {
        QPointer<CMyPage> movies = pages_[PageMovies];
        QMetaObject::invokeMethod(
            this,
            [movies] {
                if (movies)
                    movies->RefreshPreview();
            },
            Qt::QueuedConnection);
    }
    for (CMyPage* page : pages_)
        page->UpdateData(false);
}

bool CMainWizardDlg::UpdateCommandStates() {
    if (leaving_)
        return false;
    PageListCounts counts{};
    for (int i = 0; i < kWizardPageCount; ++i)
        counts[static_cast<size_t>(i)] = pages_[static_cast<size_t>(i)]->GetListCount();
    const bool hasContent = ProjectHasContent(*m_pDoc, counts);
    m_btnTest->setEnabled(hasContent);
    m_btnBuild->setEnabled(hasContent);
    // Mailing a saver (32792) has no menu item to gray.
    for (int id : {command::FileSave, command::FileSaveAs, command::TestSaver, command::BuildSaver,
                   command::SetAsDefault}) {
        if (QAction* action = MenuAction(id))
            action->setEnabled(hasContent);
    }
    return hasContent;
}

void CMainWizardDlg::UpdateTitle() {
    windowTitle_ = MakeWindowTitle(m_pDoc->Strings[SaverName], m_pDoc->PathName);
    setWindowTitle(QString::fromStdString(windowTitle_));
}

void CMainWizardDlg::UpdateMenuCommandUI() {
    UpdateRecentFilesMenu();
}

void CMainWizardDlg::UpdateRecentFilesMenu() {
    const std::vector<std::string>& entries = state_.RecentFiles.Entries();
    if (entries.empty() || entries.front().empty()) {
        if (!recentPlaceholderRemoved_) {
            delete recentPlaceholder_;
            recentPlaceholder_ = nullptr;
            for (QAction* action : recentActions_)
                delete action;
            recentActions_.clear();
            recentSeparator_->setVisible(false);
            m_arrRecentMenu.clear();
        }
        recentPlaceholderRemoved_ = true;
        return;
    }
    if (recentPlaceholderRemoved_) {
        recentSeparator_->setVisible(true);
        recentPlaceholderRemoved_ = false;
    }
    const std::vector<std::string> texts = RecentMenuTexts(entries);
    if (texts == m_arrRecentMenu)
        return;
    m_arrRecentMenu = texts;
    delete recentPlaceholder_;
    recentPlaceholder_ = nullptr;
    for (QAction* action : recentActions_)
        delete action;
    recentActions_.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        // "&1 " numbers the entry; an '&' inside the path is the path's own.
        QString text = QString::fromStdString(texts[i]);
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        text = text.left(blank + 1) + text.mid(blank + 1).replace(QLatin1Char('&'), "&&");
        auto* action = new QAction(text, fileMenu_);
        const int id = command::RecentFirst + static_cast<int>(i);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        fileMenu_->insertAction(exitSeparator_, action);
        recentActions_.push_back(action);
    }
}

// --- The document's commands ---

void CMainWizardDlg::OnFileNew() {
    GatherPagesIntoDocument(true);
    m_pDoc->NewProject();
    // The rest runs whether or not the user let the old project go.
    UpdateTitle();
    ScatterDocumentToPages();
    if (CMyPage* page = ActivePage())
        page->UpdateData(false);
    m_btnTest->setEnabled(false);
    UpdateMenuCommandUI();
}

void CMainWizardDlg::ShowLoadedProject() {
    ScatterDocumentToPages();
    if (CMyPage* page = ActivePage())
        page->UpdateData(false);
}

void CMainWizardDlg::OnFileOpen() {
    GatherPagesIntoDocument(true);
    m_arrRecentMenu.clear();
    m_btnTest->setEnabled(false);
    // A load that fails leaves the document on the project still open, and so the
    // pages keep showing it.
    if (project_.Open())
        ShowLoadedProject();
    UpdateTitle();
    UpdateCommandStates();
    UpdateMenuCommandUI();
}

void CMainWizardDlg::OnFileSave() {
    SaveDocument(&ProjectCommands::Save);
}

void CMainWizardDlg::OnFileSaveAs() {
    SaveDocument(&ProjectCommands::SaveAs);
}

void CMainWizardDlg::SaveDocument(bool (ProjectCommands::*save)(bool hasContent)) {
    m_arrRecentMenu.clear();
    GatherPagesIntoDocument(true);
    if ((project_.*save)(UpdateCommandStates()))
        UpdateTitle();
    UpdateMenuCommandUI();
}

void CMainWizardDlg::OnRecentFile(int id) {
    GatherPagesIntoDocument(true);
    m_btnTest->setEnabled(false);
    m_arrRecentMenu.clear();
    const ProjectCommands::RecentOutcome outcome =
        project_.OpenRecent(static_cast<size_t>(id - command::RecentFirst));
    if (outcome == ProjectCommands::RecentOutcome::NoEntry)
        return;
    if (outcome == ProjectCommands::RecentOutcome::Loaded) {
        ScatterDocumentToPages();
        UpdateCommandStates();
        UpdateTitle();
    }
    UpdateMenuCommandUI();
}

void CMainWizardDlg::OnAppOpenFile() {
    if (!project_.OpenFromCommandLine())
        return;
    ShowLoadedProject();
    UpdateCommandStates();
    UpdateTitle();
}

void CMainWizardDlg::OnAddFiles() {
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = LoadEditorString(EditorString::AddFilesTitle);
    request.filters = ParseFilterString(LoadEditorString(EditorString::AddFilesFilter));
    request.initialFolder = state_.Folders.FolderAccessed;
    request.multiSelect = true;
    request.fileMustExist = true;
    const FileDialogResult chosen = dialogs_.ChooseFiles(request);
    if (chosen.outcome != FileDialogOutcome::Accepted || chosen.paths.empty())
        return;
    WaitCursor wait;
    for (const PageFiles& route : RouteAddedFiles(chosen.paths)) {
        CMyPage* page = PageAt(route.page);
        std::vector<std::string>& pending = page->PendingFiles();
        pending.insert(pending.begin(), route.paths.begin(), route.paths.end());
        if (!pending.empty())
            page->OnAddDroppedFiles();
    }
    const std::string& first = chosen.paths.front();
    struct stat info {};
    if (::stat(first.c_str(), &info) == 0)
        state_.Folders.FolderAccessed = S_ISDIR(info.st_mode) ? first : ParentFolderOf(first);
}

bool CMainWizardDlg::AgreeToLeave() {
    leaving_ = 1;
    GatherPagesIntoDocument(true);
    if (!m_pDoc->SaveModified()) {
        leaving_ = 0;
        return false;
    }
    state_.Folders.FirtProjectFolder = m_pDoc->ProjectFolder;
    return true;
}

void CMainWizardDlg::OnExit() {
    if (AgreeToLeave())
        QMetaObject::invokeMethod(this, &CMainWizardDlg::OnAppLeaving, Qt::QueuedConnection);
}

void CMainWizardDlg::closeEvent(QCloseEvent* event) {
    if (busy_ && !left_) {
        event->ignore();
        return;
    }
    if (left_ || AgreeToLeave()) {
        event->accept();
        if (!left_)
            OnAppLeaving();
        return;
    }
    event->ignore();
}

void CMainWizardDlg::OnAppLeaving() {
    if (left_)
        return;
    left_ = true;
    m_pProgressDlg.reset();
    close();
    emit Left();
}

void CMainWizardDlg::OnMakeDone() {
    // The window a write still reports to stays until the write has ended (it went
    // idle a moment before the writer returned): RunLongWork lets it go then.
    if (!m_pProgressDlg || m_pProgressDlg.get() == writingTo_)
        return;
    // Told from inside the window's own click: it goes once that has returned.
    m_pProgressDlg.release()->deleteLater();
}

// --- Build, Test, Set as default, mail and upgrade ---

CommandProgress& CMainWizardDlg::ShowBuildProgress() {
    m_pProgressDlg.reset();
    m_pProgressDlg = std::make_unique<CBuildProgressDlg>(this);
    connect(m_pProgressDlg.get(), &CBuildProgressDlg::MakeDone, this, &CMainWizardDlg::OnMakeDone);
    m_pProgressDlg->SetBusy(true);
    m_pProgressDlg->show();
    return *m_pProgressDlg;
}

CommandProgress* CMainWizardDlg::BuildProgress() {
    return m_pProgressDlg.get();
}

void CMainWizardDlg::DropBuildProgress() {
    m_pProgressDlg.reset();
}

std::unique_ptr<CommandProgress> CMainWizardDlg::ShowPleaseWait(const std::string& text) {
    return std::make_unique<CPleaseWaitDlg>(this, 1, std::string(), text);
}

void CMainWizardDlg::RunLongWork(CommandProgress& shown, const std::function<void()>& work) {
    WaitCursor wait;
    // A window that shows the work and disables this one itself (the please-wait
    // window) gives it back itself.
    const bool disable = isEnabled();
    if (disable)
        setEnabled(false);
    writingTo_ = &shown;
    {
        BusyScope busy(busy_);
        // The loop also ends when the application quits: the work stops then.
        RunBesideEventLoop(work, [&] { shown.m_bContinue = 0; });
    }
    // Work that ended before the loop began left what it told the window waiting in
    // the queue: it arrives now, ahead of the lines the command adds next.
    if (auto* window = dynamic_cast<QObject*>(&shown))
        QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
    writingTo_ = nullptr;
    if (disable)
        setEnabled(true);
    // Closed with "OK" between the writer's last line and its return.
    if (m_pProgressDlg && m_pProgressDlg.get() == &shown && m_pProgressDlg->isHidden())
        m_pProgressDlg.reset();
}

ChildResult CMainWizardDlg::RunAndWait(const std::vector<std::string>& argv) {
    ChildResult run;
    {
        BusyScope busy(busy_);
        InputRefusal refuse;
        RunBesideEventLoop([&] { run = RunChildProcess(argv); });
    }
    activateWindow();
    raise();
    update();
    return run;
}

void CMainWizardDlg::PausePreviews(bool movieOnly) {
    CMyPage* page = ActivePage();
    if (page != nullptr && (activePage_ == PageMovies || (!movieOnly && activePage_ == PageSound)))
        page->StopPreview();
    pausedPage_ = activePage_;
}

void CMainWizardDlg::ResumePreviews() {
    if (pausedPage_ == PageMovies)
        pages_[PageMovies]->RefreshPreview();
    pausedPage_ = -1;
}

void CMainWizardDlg::OnBuild() {
    if (UpdateCommandStates())
        ChooseOutputAndBuild();
}

std::optional<std::string> CMainWizardDlg::ChooseOutputAndBuild() {
    // The output name and the dialog start from what the pages show now.
    GatherPagesIntoDocument(true);
    return saver_.ChooseOutputAndBuild();
}

void CMainWizardDlg::OnTest() {
    GatherPagesIntoDocument(true);
    saver_.Test();
}

void CMainWizardDlg::SetAsDefaultSaver() {
    GatherPagesIntoDocument(true);
    saver_.SetAsDefault();
}

void CMainWizardDlg::SendSaverByMail() {
    outside_.SendSaverByMail([this] { return ChooseOutputAndBuild(); });
}

void CMainWizardDlg::MailSupport() {
    outside_.MailSupport();
}

MailProgram CMainWizardDlg::MailProgramWhileBusy() {
    return [this](const std::vector<std::string>& argv) {
        BusyScope busy(busy_);
        return RunMailProgramWaiting(argv);
    };
}

void CMainWizardDlg::CheckForUpgrade() {
    WaitingFetcher fetcher(busy_);
    SettingsStore settings(kEditorMakerKey, kEditorApplicationName);
    outside_.CheckForUpgrade(fetcher, ReadUpgradeServer(settings),
                             ReadUpgradeDownloadPage(settings),
                             [this](const UpgradeNotice& notice) {
                                 CUpgradeDlg dlg(notice, opener_, nullptr);
                                 dlg.exec();
                             });
}

// --- Help and the rest ---

void CMainWizardDlg::OpenHelp(const std::string& anchor) {
    const std::string file = FindHelpFile(QCoreApplication::applicationDirPath().toStdString());
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(file));
    if (!anchor.empty())
        url.setFragment(QString::fromStdString(anchor));
    // Said at once, or when the desktop's launcher finds no browser after all.
    const auto notOpened = [self = QPointer<CMainWizardDlg>(this), file] {
        if (!self)
            return;
        MessageBoxRequest box;
        box.text = FormatEditorString(EditorString::HelpNotFound,
                                      file.empty() ? std::string(kHelpFileName) : file);
        box.caption = LoadEditorString(EditorString::HelpNotFoundCaption);
        box.icon = BoxIcon::Warning;
        self->dialogs_.MessageBox(box);
    };
    if (file.empty() ||
        !opener_.OpenUrlWatched(url.toString(QUrl::FullyEncoded).toStdString(), notOpened))
        notOpened();
}

bool CMainWizardDlg::OnHelpInfo() {
    const QWidget* focus = QApplication::focusWidget();
    const bool onButton =
        focus != nullptr && (focus == m_btnAddFiles || focus == m_btnBuild ||
                             focus == m_btnPrevious || focus == m_btnNext || focus == m_btnTest);
    const bool first = m_bFirstHelp != 0;
    m_bFirstHelp = 0;
    const uint32_t context = HelpContextFor(first, activePage_, ControlIdOf(focus), onButton);
    if (context == 0)
        return false;
    OpenHelp(HelpAnchor(context));
    return true;
}

void CMainWizardDlg::OnOnlineHelp() {
    OpenHelp({});
}

void CMainWizardDlg::OnVisitWebsite(int id) {
    const char* address = id == command::WebPageHelp   ? kHelpPageUrl
                          : id == command::WebPageMore ? kMorePageUrl
                                                       : kProductPageUrl;
    opener_.OpenUrl(address);
}

void CMainWizardDlg::OnAbout() {
    CAboutDlg about(dialogs_, opener_, this);
    about.exec();
}

void CMainWizardDlg::OnTipOfTheDay() {
    CTipOfTheDayDlg tips(dialogs_, opener_, this);
    tips.m_nStartup = state_.m_nStartup;
    tips.exec();
    state_.m_nStartup = tips.m_nStartup;
}

// --- For tests ---

QAction* CMainWizardDlg::MenuAction(int id) const {
    const auto it = menuActions_.find(id);
    if (it != menuActions_.end())
        return it->second;
    const int recent = id - command::RecentFirst;
    if (recent >= 0 && recent < static_cast<int>(recentActions_.size()))
        return recentActions_[static_cast<size_t>(recent)];
    return nullptr;
}

QPushButton* CMainWizardDlg::Button(int id) const {
    switch (id) {
        case command::PreviousButton:
            return m_btnPrevious;
        case command::NextButton:
            return m_btnNext;
        case command::TestButton:
            return m_btnTest;
        case command::BuildButton:
            return m_btnBuild;
        case command::AddFiles:
            return m_btnAddFiles;
        default:
            return nullptr;
    }
}

}  // namespace glowmere
