// The main window's command table: one row per command number, from which the
// window builds its menus and keys, grays its items and buttons, and runs what a
// menu item, key or button sends.
#include "editor/document/editor_commands.h"
#include "editor/document/help_pages.h"
#include "editor/document/main_wizard_rules.h"
#include "editor/document/web_pages.h"
#include "editor/ui/main_wizard_dlg.h"

namespace glowmere {

// Commands() builds its rows once, on the first call, as a function-local static, so BuildMenu,
// FindCommand and UpdateCommandStates all read the same rows in the same order. That order is the
// menu order, and BuildMenu puts the recent-project list where its first row stands: after Set as
// Default, before Exit. FindCommand searches the rows one by one and runs the first whose id
// matches.
const std::vector<CMainWizardDlg::Command>& CMainWizardDlg::Commands() {
    using namespace command;
    using W = CMainWizardDlg;
    using M = CommandMenu;
    // One handler serves all six Project rows. OnCommand passes each row's own id, and
    // OnPageCommand subtracts PageFirst from it: PageFirst + PageSound shows the page at index
    // PageSound. A page row whose id is not PageFirst plus its index would show the wrong page.
    constexpr auto page = [](W& w, int id) { w.OnPageCommand(id); };
    // The four RecentFiles rows share this handler and have no text, since RecentFilesMenu fills
    // in their labels. OnRecentFile turns id - RecentFirst into a list index, so RecentFirst + 2
    // asks for the third remembered project. A number with no entry behind it returns NoEntry and
    // changes nothing.
    constexpr auto recent = [](W& w, int id) { w.OnRecentFile(id); };
    // Test and Build ignore the id, so a menu row and a button row (TestSaver and TestButton,
    // BuildSaver and BuildButton) run the same member. Both keep their own needsProject flag,
    // because UpdateCommandStates grays each item and each button separately.
    constexpr auto test = [](W& w, int) { w.OnTest(); };
    // OnBuild checks UpdateCommandStates again before building, so the F9 accelerator, which works
    // even while its item is grayed, still builds nothing from a project without content.
    constexpr auto build = [](W& w, int) { w.OnBuild(); };
    // AddFiles and AddFilesToo share this handler; only AddFiles carries F2, and BuildMenu
    // registers that key as a window accelerator even though the row has no menu item.
    constexpr auto addFiles = [](W& w, int) { w.OnAddFiles(); };
    // A row with needsProject starts grayed in AddMenuItem until UpdateCommandStates finds
    // content. A row with a key also gets a window accelerator, whether or not it has a menu item.
    // The QT_TR_NOOP texts are only marked here and are translated by tr() when AddMenuItem runs.
    static const std::vector<Command> commands = {
        // The File menu.
        {.id = FileNew,
         .menu = M::File,
         .text = QT_TR_NOOP("&New Project"),
         .key = Qt::CTRL | Qt::Key_N,
         .run = [](W& w, int) { w.OnFileNew(); }},
        {.id = FileOpen,
         .menu = M::File,
         .text = QT_TR_NOOP("&Open Project"),
         .key = Qt::CTRL | Qt::Key_O,
         .run = [](W& w, int) { w.OnFileOpen(); }},
        {.id = FileSave,
         .menu = M::File,
         .text = QT_TR_NOOP("&Save Project"),
         .key = Qt::CTRL | Qt::Key_S,
         .needsProject = true,
         .run = [](W& w, int) { w.OnFileSave(); }},
        {.id = FileSaveAs,
         .menu = M::File,
         .text = QT_TR_NOOP("Save &As"),
         .needsProject = true,
         .run = [](W& w, int) { w.OnFileSaveAs(); }},
        {.id = TestSaver,
         .menu = M::File,
         .newGroup = true,
         .text = QT_TR_NOOP("&Test screen saver"),
         .needsProject = true,
         .run = test},
        {.id = BuildSaver,
         .menu = M::File,
         .text = QT_TR_NOOP("&Build screen saver"),
         .key = Qt::Key_F9,
         .needsProject = true,
         .run = build},
        {.id = SetAsDefault,
         .menu = M::File,
         .text = QT_TR_NOOP("Set as &Default screen saver"),
         .needsProject = true,
         .run = [](W& w, int) { w.SetAsDefaultSaver(); }},
        // Its recent projects, one number each.
        {.id = RecentFirst + 0, .menu = M::RecentFiles, .run = recent},
        {.id = RecentFirst + 1, .menu = M::RecentFiles, .run = recent},
        {.id = RecentFirst + 2, .menu = M::RecentFiles, .run = recent},
        {.id = RecentFirst + 3, .menu = M::RecentFiles, .run = recent},
        {.id = Exit,
         .menu = M::File,
         .text = QT_TR_NOOP("E&xit"),
         .run = [](W& w, int) { w.OnExit(); }},

        // The Project menu: the pages in their order.
        {.id = PageFirst + PageGeneral,
         .menu = M::Project,
         .text = QT_TR_NOOP("&General information"),
         .key = Qt::Key_F3,
         .run = page},
        {.id = PageFirst + PagePictures,
         .menu = M::Project,
         .text = QT_TR_NOOP("Add Pictures"),
         .key = Qt::Key_F4,
         .run = page},
        {.id = PageFirst + PageSound,
         .menu = M::Project,
         .text = QT_TR_NOOP("Add &Sound and Music"),
         .key = Qt::Key_F5,
         .run = page},
        {.id = PageFirst + PageMovies,
         .menu = M::Project,
         .text = QT_TR_NOOP("Add &Movies"),
         .key = Qt::Key_F6,
         .run = page},
        {.id = PageFirst + PageText,
         .menu = M::Project,
         .text = QT_TR_NOOP("Add Banners and &Text  messages "),
         .key = Qt::Key_F7,
         .run = page},
        {.id = PageFirst + PageFlash,
         .menu = M::Project,
         .text = QT_TR_NOOP("Add &Flash animations"),
         .key = Qt::Key_F8,
         .run = page},

        // The Help menu.
        {.id = OnlineHelp,
         .menu = M::Help,
         .text = QT_TR_NOOP("Online Help"),
         .run = [](W& w, int) { w.OnOnlineHelp(); }},
        {.id = EmailSupport,
         .menu = M::Help,
         .newGroup = true,
         .text = QT_TR_NOOP("Email S&upport"),
         .run = [](W& w, int) { w.MailSupport(); }},
        {.id = VisitWebsite,
         .menu = M::Help,
         .newGroup = true,
         .text = QT_TR_NOOP("Visit Glowmere Website"),
         .run = [](W& w, int) { w.OnVisitWebsite(kProductPageUrl); }},
        {.id = About,
         .menu = M::Help,
         .newGroup = true,
         .text = QT_TR_NOOP("&About "),
         .run = [](W& w, int) { w.OnAbout(); }},

        // The buttons below the pages.
        {.id = PreviousButton, .run = [](W& w, int) { w.OnPrevious(); }},
        {.id = NextButton, .run = [](W& w, int) { w.OnNext(); }},
        {.id = TestButton, .needsProject = true, .run = test},
        {.id = BuildButton, .needsProject = true, .run = build},
        {.id = AddFiles, .key = Qt::Key_F2, .run = addFiles},

        // Commands without a menu item, key or button of their own.
        {.id = AddFilesToo, .run = addFiles},
        {.id = BuildAndMail, .needsProject = true, .run = [](W& w, int) { w.SendSaverByMail(); }},
        {.id = WebPageMore, .run = [](W& w, int) { w.OnVisitWebsite(kMorePageUrl); }},
        {.id = WebPageHelp, .run = [](W& w, int) { w.OnVisitWebsite(kHelpPageUrl); }},
        {.id = CheckUpgrade, .run = [](W& w, int) { w.CheckForUpgrade(); }},
        {.id = TipOfTheDay, .run = [](W& w, int) { w.OnTipOfTheDay(); }},
        {.id = HelpStart, .run = [](W& w, int) { w.OpenHelp(HelpAnchor(kHelpStart)); }},
        {.id = HelpSearch, .run = [](W& w, int) { w.OpenHelp(kHelpIndexAnchor); }},
    };
    // The table never changes after it is built, so the Command pointers that FindCommand returns
    // stay valid for as long as the program runs.
    return commands;
}

}  // namespace glowmere
