/*
 * Runs the editor. Run installs stop-signal handlers, then InitInstance names the application,
 * reads the saved folders, start-up choice and recent-file list into State, registers or removes
 * the project file type, and shows the main wizard window. A local event loop runs until the
 * window's Left signal, and ExitInstance writes State back. The mime database refresh is a
 * replaceable function member that by default starts update-mime-database detached.
 */
#include "editor/ui/editor_app.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

#include "editor/commands/stop_signals.h"
#include "editor/ui/widgets/editor_icons.h"
#include "editor/ui/main_wizard_dlg.h"
#include "platform/system/file_association.h"
#include "editor/ui/editor_settings.h"
#include "platform/qt/settings_store.h"

namespace glowmere {
namespace {

std::string RecentValueName(size_t i) {
    // kRecentFileValue is a printf format taking a 1-based number: entry i = 0 gets 1. Names
    // longer than 15 characters are cut short by snprintf.
    char name[16];
    std::snprintf(name, sizeof name, kRecentFileValue, static_cast<int>(i + 1));
    return name;
}

void StartMimeDatabaseUpdate(const std::string& mimeFolder) {
    // If the tool is not on PATH nothing runs; the process is detached and its result is not
    // awaited.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!program.isEmpty())
        QProcess::startDetached(program, {QString::fromStdString(mimeFolder)});
}

}  // namespace

CEditorApp::CEditorApp(std::vector<std::string> arguments, std::string ownPath,
                       DialogService& dialogs, UrlOpener& opener)
    : RefreshMimeDatabase(StartMimeDatabaseUpdate),
      ownPath_(std::move(ownPath)),
      dialogs_(dialogs),
      opener_(opener) {
    State.Arguments = std::move(arguments);
}

CEditorApp::~CEditorApp() = default;

void CEditorApp::InitInstance() {
    QCoreApplication::setApplicationName(QString::fromLatin1(kEditorApplicationName));
    SetRegistryKey(kEditorMakerKey);
    ReadSettings();
    RegisterFileAssociation();
    mainWindow_ = std::make_unique<CMainWizardDlg>(State, dialogs_, opener_);
    mainWindow_->show();
}

int CEditorApp::ExitInstance() {
    WriteSettings();
    return 0;
}

int CEditorApp::Run() {
    // Ended from outside (the session closing, kill): a saver being written and
    // the private temporary folder go first, as with a build on the command line.
    const StopSignalHandlers stopping;
    InitInstance();
    QEventLoop loop;
    QObject::connect(mainWindow_.get(), &CMainWizardDlg::Left, &loop, &QEventLoop::quit);
    // Checked because Left is connected only after InitInstance; a window that left during
    // construction or show would otherwise leave the loop waiting for a signal already sent.
    if (!mainWindow_->HasLeft())
        loop.exec();
    // The settings are written back however the window ended.
    return ExitInstance();
}

void CEditorApp::ReadSettings() {
    SettingsStore store(kEditorMakerKey, kEditorApplicationName);
    for (const auto& [name, folder] : kRememberedFolderValues) {
        std::string value;
        // Each entry names a State.Folders member through a member pointer; a missing value clears
        // the folder rather than keeping what was there.
        State.Folders.*folder = store.ReadString(kSettingsSection, name, value) ? value : "";
    }
    int startup = 0;
    // A missing start-up value gives 0.
    State.m_nStartup = store.ReadInt(kSettingsSection, kStartupValue, startup) ? startup : 0;
    std::vector<std::string> recent;
    for (size_t i = 0; i < kRecentFileCount; ++i) {
        std::string value;
        // Missing slots are skipped, so the entries close up: with values only for 1 and 3, the
        // list gets two entries.
        if (store.ReadString(kRecentFileSection, RecentValueName(i), value))
            recent.push_back(value);
    }
    State.RecentFiles.SetEntries(recent);
}

void CEditorApp::WriteSettings() {
    SettingsStore store(kEditorMakerKey, kEditorApplicationName);
    for (const auto& [name, folder] : kRememberedFolderValues)
        store.WriteString(kSettingsSection, name, State.Folders.*folder);
    store.WriteInt(kSettingsSection, kStartupValue, State.m_nStartup);
    const std::vector<std::string>& recent = State.RecentFiles.Entries();
    for (size_t i = 0; i < kRecentFileCount; ++i) {
        // Slots past the list's end are removed, so a shortened list leaves no stale names from an
        // earlier run.
        if (i < recent.size())
            store.WriteString(kRecentFileSection, RecentValueName(i), recent[i]);
        else
            store.RemoveValue(kRecentFileSection, RecentValueName(i));
    }
    store.Sync();
}

void CEditorApp::RegisterFileAssociation() {
    const FileAssociationPaths paths = DefaultFileAssociationPaths();
    // The icon bytes are copied into a std::string with an explicit length, so zero bytes in the
    // PNG are kept.
    const QByteArray png = ApplicationIconPng();
    const std::string icon(png.constData(), png.size());
    // An installed editor has its entry, type and icon from the system, which go
    // with the package: copies in the user's folders would outlive it.
    if (!SystemDesktopEntry().empty()) {
        const FileAssociationRemoval removal = RemoveUserProjectFileType(paths, icon);
        // The database is refreshed only when the user's mime package was removed but its database
        // entries were not; an empty RefreshMimeDatabase is skipped.
        if (removal.mimePackageRemoved && !removal.mimeDatabaseRemoved && RefreshMimeDatabase)
            RefreshMimeDatabase(paths.mimeFolder);
        return;
    }
    // Not installed: the project type is registered for this executable's path with the built-in
    // PNG icon, and the database is refreshed only if the mime package was written.
    const FileAssociationResult result = RegisterProjectFileType(paths, ownPath_, icon);
    if (result.mimePackageWritten && RefreshMimeDatabase)
        RefreshMimeDatabase(paths.mimeFolder);
}

}  // namespace glowmere
