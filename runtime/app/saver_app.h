// CSaverApp: the runtime's application object. It reads the command line into a
// run mode, reads the archive at the end of its own file, names the application
// after the show, installs the .exe form, and hands the mode to what acts on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/archive/saver_archive.h"
#include "runtime/archive/self_extractor.h"
#include "runtime/base/message_box_service.h"
#include "runtime/show/show_inputs.h"

namespace glowmere {

class RunModeDispatch;

class CSaverApp {
  public:
    // `arguments`: the command line after the program's name, as the system split
    // it. `ownPath`: the full path of the program's own file.
    CSaverApp(std::vector<std::string> arguments, std::string ownPath, RunModeDispatch& dispatch,
              MessageBoxService& boxes);
    ~CSaverApp();
    CSaverApp(const CSaverApp&) = delete;
    CSaverApp& operator=(const CSaverApp&) = delete;

    // Start-up, the message loop when a main window was made, then ExitInstance.
    // Returns the program's exit code.
    int Run();
    // True when the message loop is to run.
    bool InitInstance();
    // Puts back what start-up changed, deletes the texts; the exit code.
    int ExitInstance();

    // The command-line grammar: sets `mode`, `parent` and the quiet-install flags.
    // A second argument names the parent window; when it names none, XScreenSaver's
    // "--window-id" option may.
    void ParseCommandLine(int& mode, uint64_t& parent);
    // Members by the extension of their name, without regard to case.
    void CountMedia(int& pictures, int& movies, int& music, int& flash) const;
    // The self-installation of the .exe form: 0, or -1 when the program was not
    // copied. Resets RunMode first; may set it to RunSaver or RunInstallPreview.
    int InstallSaver(const std::string& ownShortPath);
    // The information dialog; its Uninstall button is offered when the saver at
    // `ownShortPath` is installed or is the desktop's saver.
    void ShowInfoDialog(uint64_t parent, const std::string& ownShortPath);
    // What a show window of the current run mode is given: the records read from
    // the archive, the message boxes, the mode, the program's own path, and the
    // desktop's screen saver values from this application's profile.
    ShowInputs MakeShowInputs();

    // The text of the box shown when the archive cannot be read.
    static std::string ArchiveErrorText(ArchiveResult result, const std::string& ownPath);

    MessageBoxService& Boxes() { return boxes_; }
    // The name start-up gave the application (the show's name, else its output
    // path, else the file's name); it names the application's profile.
    const std::string& ApplicationName() const;

    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor extractor;
    // Opens the show's music and movie files; set by the program before Run.
    MediaFactory* Media = nullptr;
    int InstallResult = 0;
    int SavedSmoothingSetting = 0;
    // A show window was made and keeps the program running.
    bool HasMainWindow = false;
    // The exit code of the message loop; nonzero also when start-up failed.
    int LibraryExitCode = 0;

  private:
    // What the program ends with: the message loop's code, else the install result.
    int ResultCode() const;
    // After a show window was asked for: when it could not be made because the show
    // cannot run, says why on standard error and makes the exit code 1.
    void CheckShowStarted();

    std::vector<std::string> arguments_;
    std::string ownPath_;
    RunModeDispatch& dispatch_;
    MessageBoxService& boxes_;
};

}  // namespace glowmere
