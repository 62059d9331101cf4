// CEditorApp: the editor's application object. It reads what the editor keeps
// between runs (the remembered folders, the tip choice, the recent projects) under
// the maker's and the product's names, registers the project file type with the
// desktop, shows the main window, and writes the settings back when the user leaves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/editor_state.h"

namespace glowmere {

class CMainWizardDlg;
class DialogService;
class UrlOpener;

class CEditorApp {
  public:
    // `arguments`: the command line after the program's name. `ownPath`: the
    // program's full path, which the desktop entry runs.
    CEditorApp(std::vector<std::string> arguments, std::string ownPath, DialogService& dialogs,
               UrlOpener& opener);
    ~CEditorApp();
    CEditorApp(const CEditorApp&) = delete;
    CEditorApp& operator=(const CEditorApp&) = delete;

    // Names and settings, the file type, then the main window, shown. The project on
    // the command line and the tip of the day follow once events are processed.
    void InitInstance();
    // Writes the settings back; the exit code.
    int ExitInstance();
    // InitInstance, events until the user leaves the main window, ExitInstance;
    // SIGINT, SIGTERM and SIGHUP meanwhile end the program without what it was
    // writing (StopSignalHandlers).
    int Run();

    CMainWizardDlg* MainWindow() const { return mainWindow_.get(); }

    EditorState State;
    // Asked to rebuild the user's MIME database in `mimeFolder` after the project
    // type was written there; runs update-mime-database, where there is one.
    std::function<void(const std::string& mimeFolder)> RefreshMimeDatabase;

  private:
    void ReadSettings();
    void WriteSettings();
    void RegisterFileAssociation();

    std::string ownPath_;
    DialogService& dialogs_;
    UrlOpener& opener_;
    std::unique_ptr<CMainWizardDlg> mainWindow_;
};

}  // namespace glowmere
