// DialogService: every question the editor asks its user goes through here, so
// the document and the pages stay plain code and tests answer from a script.
// Message boxes, the missing-file notice, the beep, file, colour and font choosers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/graphics/geometry.h"
#include "runtime/text/text_drawer.h"

namespace glowmere {

enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
// The button that closed a box; the numbers are the classic dialog results.
enum class BoxAnswer : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
// Whom a box belongs to: nobody (it stands alone) or the editor's main window.
enum class BoxOwner { None, MainWindow };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    BoxOwner owner = BoxOwner::MainWindow;
};

// The "Do not display this message again" notice: a warning icon, a text, the
// check box and OK.
struct NoticeRequest {
    std::string title;  // window caption; empty keeps the default
    std::string text;
    bool checkBoxEnabled = true;
};
struct NoticeResult {
    bool accepted = false;       // OK; closing the window any other way is not
    bool dontShowAgain = false;  // the check box, meaningful only when accepted
};

// One entry of a file chooser's type list: "VOMR Project (*.lvx)" with "*.lvx".
// Several patterns are separated by ';'.
struct FileFilter {
    std::string description;
    std::string patterns;
};

// The entries of a filter string in the classic form "label|patterns|label|patterns||".
std::vector<FileFilter> ParseFilterString(const std::string& text);

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    std::string title;
    std::vector<FileFilter> filters;
    std::string defaultExtension;  // without the dot; added to a typed name without one
    std::string initialName;
    std::string initialFolder;
    // The type list's entry shown first, counted from 1 as the classic choosers
    // do; 0 shows the first.
    int filterIndex = 0;
    bool multiSelect = false;
    bool fileMustExist = false;    // open: only existing files
    bool promptOverwrite = false;  // save: ask before replacing a file
};

enum class FileDialogOutcome { Accepted, Cancelled, Failed };

struct FileDialogResult {
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    std::vector<std::string> paths;  // full paths, one unless multi-select
};

struct ColorRequest {
    COLORREF initial = 0;
};

// The font record is the text drawer's own (face, height, weight, italic, underline,
// character set, orientation); what a font chooser cannot edit comes back unchanged.
struct FontRequest {
    FontSpec initial;
    COLORREF color = 0;
    bool effects = true;  // underline, strike-out and colour choices shown
};
struct FontChoice {
    FontSpec font;
    COLORREF color = 0;
};

class DialogService {
  public:
    virtual ~DialogService() = default;

    virtual BoxAnswer MessageBox(const MessageBoxRequest& request) = 0;
    virtual NoticeResult Notice(const NoticeRequest& request) = 0;
    // The warning sound that answers bad input.
    virtual void Beep() = 0;
    virtual FileDialogResult ChooseFiles(const FileDialogRequest& request) = 0;
    // Nothing when the user cancels.
    virtual std::optional<COLORREF> ChooseColor(const ColorRequest& request) = 0;
    virtual std::optional<FontChoice> ChooseFont(const FontRequest& request) = 0;
};

}  // namespace glowmere
