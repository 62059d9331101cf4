// CSaverApp: the runtime's application object. It reads the command line into a
// run mode, reads the archive at the end of its own file, names the application
// after the show, installs the .exe form, and hands the mode to what acts on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/archive/saver_archive.h"
#include "runtime/archive/self_extractor.h"

namespace glowmere {

class MessageBoxService;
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
    void ParseCommandLine(int& mode, uint64_t& parent);
    // Members by the extension of their name, without regard to case.
    void CountMedia(int& pictures, int& movies, int& music, int& flash) const;
    // The self-installation of the .exe form: 0, or -1 when the program was not
    // copied. Resets RunMode first; may set it to RunSaver or RunInstallPreview.
    int InstallSaver(const std::string& ownShortPath);
    // The information dialog.
    void ShowInfoDialog(uint64_t parent, const std::string& ownShortPath);

    // The text of the box shown when the archive cannot be read.
    static std::string ArchiveErrorText(ArchiveResult result, const std::string& ownPath);

    MessageBoxService& Boxes() { return boxes_; }

    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor extractor;
    int InstallResult = 0;
    int SavedSmoothingSetting = 0;
    // A show window was made and keeps the program running.
    bool HasMainWindow = false;
    // The exit code of the message loop; nonzero also when start-up failed.
    int LibraryExitCode = 0;

  private:
    std::vector<std::string> arguments_;
    std::string own_path_;
    RunModeDispatch& dispatch_;
    MessageBoxService& boxes_;
};

// The preview host window. There is no "Scrprev" host program on this platform:
// always 0, so the preview falls back to the desktop's window.
uint64_t FindPreviewHost();
// The window a preview goes into when none was given: the one the desktop's screen
// saver daemon names in XSCREENSAVER_WINDOW (hexadecimal or decimal), else 0.
uint64_t ForegroundWindow();
// The screen saver password change. Locking is the desktop's business here: no
// password is kept, so there is nothing to change.
void ChangePassword(uint64_t parent);
// An integer the way the C runtime's atoi reads it (leading blanks, a sign, digits;
// anything else ends it). Negative values and values beyond a window id give 0.
uint64_t ParseWindowNumber(const std::string& text);

}  // namespace glowmere
