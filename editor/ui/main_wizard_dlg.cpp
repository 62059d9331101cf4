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
#include <algorithm>

#include "editor/document/editor_commands.h"
#include "editor/document/help_pages.h"
#include "editor/document/main_wizard_rules.h"
#include "editor/document/url_opener.h"
#include "editor/services/beside_event_loop.h"
#include "editor/services/mail_program.h"
#include "editor/services/qt_http_fetcher.h"
#include "editor/services/upgrade_server.h"
#include "editor/ui/dialogs/about_dlg.h"
#include "editor/ui/dialogs/build_progress_dlg.h"
#include "editor/ui/widgets/caption_button.h"
#include "editor/ui/widgets/editor_icons.h"
#include "editor/ui/input_refusal.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/pages/my_page.h"
#include "editor/ui/pages/page_factory.h"
#include "editor/ui/pages/page_selector_bar.h"
#include "editor/ui/dialogs/please_wait_dlg.h"
#include "editor/ui/dialogs/tip_of_the_day_dlg.h"
#include "editor/ui/dialogs/upgrade_dlg.h"
#include "editor/ui/widgets/wait_cursor.h"
#include "platform/system/child_process.h"
#include "editor/ui/editor_settings.h"
#include "editor/ui/recent_files_menu.h"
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
        buttons_[id] = button;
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

void CMainWizardDlg::AddMenuItem(QMenu* menu, const Command& command) {
    if (command.newGroup)
        menu->addSeparator();
    // The text shows the key after a tab; the key itself belongs to the
    // accelerators, which work whether or not the item is grayed.
    QString text = tr(command.text);
    if (command.key.key() != Qt::Key_unknown)
        text += QLatin1Char('\t') + QKeySequence(command.key).toString(QKeySequence::PortableText);
    auto* action = menu->addAction(CommandIcon(command.id), text);
    action->setEnabled(!command.needsProject);
    const int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    menuActions_[id] = action;
}

void CMainWizardDlg::AddAccelerator(int id, const QKeySequence& key) {
    auto* action = new QAction(this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    addAction(action);
}

void CMainWizardDlg::BuildMenu() {
    QMenuBar* bar = menuBar();
    fileMenu_ = bar->addMenu(tr("&File"));
    const std::map<CommandMenu, QMenu*> menus = {
        {CommandMenu::File, fileMenu_},
        {CommandMenu::Project, bar->addMenu(tr("&Project"))},
        {CommandMenu::Help, bar->addMenu(tr("&Help"))}};
    for (const Command& command : Commands()) {
        if (command.menu == CommandMenu::RecentFiles) {
            // The list takes its place once, for all its numbers.
            if (!recentMenu_)
                recentMenu_ = std::make_unique<RecentFilesMenu>(
                    fileMenu_, tr("Recent File"), command.id, [this](int id) { OnCommand(id); });
        } else if (const auto menu = menus.find(command.menu); menu != menus.end()) {
            AddMenuItem(menu->second, command);
        }
        if (command.key.key() != Qt::Key_unknown)
            AddAccelerator(command.id, QKeySequence(command.key));
    }

    auto* helpKey = new QAction(this);
    helpKey->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpKey, &QAction::triggered, this, [this] { OnHelpInfo(); });
    addAction(helpKey);

    UpdateMenuCommandUI();
}

const CMainWizardDlg::Command* CMainWizardDlg::FindCommand(int id) {
    const std::vector<Command>& commands = Commands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [id](const Command& command) { return command.id == id; });
    return found != commands.end() ? &*found : nullptr;
}

bool CMainWizardDlg::OnCommand(int id) {
    // Nothing may change the project while a saver is being written from it.
    if (busy_)
        return false;
    const Command* command = FindCommand(id);
    if (command == nullptr)
        return false;
    command->run(*this, id);
    return true;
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
    for (CMyPage* page : pages_) {
        if (!page->HasWindow())
            continue;
        page->Gather(force, page == ActivePage());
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
    // The shown page's preview comes back once the pages have their controls again.
    if (CMyPage* shown = ActivePage()) {
        QPointer<CMyPage> page = shown;
        QMetaObject::invokeMethod(
            this,
            [page] {
                if (page)
                    page->RefreshPreview();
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
    // Commands without an item or a button (mailing a saver) have nothing to gray.
    for (const Command& command : Commands()) {
        if (!command.needsProject)
            continue;
        if (QAction* action = MenuAction(command.id))
            action->setEnabled(hasContent);
        if (QPushButton* button = Button(command.id))
            button->setEnabled(hasContent);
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
    recentMenu_->Update(state_.RecentFiles.Entries());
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
    recentMenu_->Forget();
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
    recentMenu_->Forget();
    GatherPagesIntoDocument(true);
    if ((project_.*save)(UpdateCommandStates()))
        UpdateTitle();
    UpdateMenuCommandUI();
}

void CMainWizardDlg::OnRecentFile(int id) {
    GatherPagesIntoDocument(true);
    m_btnTest->setEnabled(false);
    recentMenu_->Forget();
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
    AddFilesToPages(*this, state_.Folders.FolderAccessed);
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
    if (CMyPage* page = ActivePage())
        page->PausePreview(movieOnly);
    pausedPage_ = activePage_;
}

void CMainWizardDlg::ResumePreviews() {
    if (CMyPage* page = PageAt(pausedPage_))
        page->RefreshPreview();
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

void CMainWizardDlg::OnVisitWebsite(const char* address) {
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
    return it != menuActions_.end() ? it->second : recentMenu_->Action(id);
}

QPushButton* CMainWizardDlg::Button(int id) const {
    const auto it = buttons_.find(id);
    return it != buttons_.end() ? it->second : nullptr;
}

}  // namespace glowmere
