// What every media page (pictures, sound, movies, Flash) does with its file list,
// apart from what the page itself checks and previews: the counter label, adding the
// waiting files behind the please-wait window with the duplicate question and the
// "Can't open file" notice, removing and moving the selected lines, and dropping the
// lines whose files the page cannot use. The page passes in its own check. Also the
// main window's Add Files, which hands each media page its files.
//
// Every change made here keeps the list's signals quiet: a page reacts to what the
// user does to its list, never to its own changes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/editor_strings.h"
#include "platform/media/media_device.h"
#include "runtime/base/media_kind.h"

class QKeyEvent;
class QListWidget;
class QWidget;

namespace glowmere {

class CDropFilesListBox;
class CMyPage;
class DialogService;
class PageHost;

// Whether the page can use a file (decodes as a picture, opens as sound...).
using CanUseFile = std::function<bool(const std::string& path)>;

// The counter beside a list: "" for an empty list, "(count)" when no line has the
// caret, else "(caret + 1/count)".
std::string ListCounterText(int count, int caret);

// The text of a line.
std::string LineText(const QListWidget& list, int line);
// Deletes a line, keeping the list's signals quiet.
void DeleteLine(QListWidget& list, int line);
// -1 when no line is selected.
int FirstSelectedLine(const QListWidget& list);
int LastSelectedLine(const QListWidget& list);
// Deselects every line, puts the caret on `line` and selects it.
void SelectOnlyLine(QListWidget& list, int line);

// True unless `path` is a line of the list as it stands (whole path, case counts)
// and the user answers No to "Duplicate found".
bool ConfirmDuplicate(const QListWidget& list, const std::string& path, DialogService& dialogs);

// How a page takes the files waiting to be added.
struct AddFilesRules {
    // Whether the page can use a file; `why` gets the reason it cannot, in words.
    std::function<bool(const std::string& path, std::string& why)> check;
    // The notice's text about a file the check refused, given the reason.
    std::function<std::string(const std::string& why)> noticeText;
    // A refused file is listed all the same (the page offers its removal later);
    // otherwise only when the notices are off or the user ticks the check box.
    bool listRefused = false;
    // Told of each refused file that is listed all the same.
    std::function<void(const std::string& path)> refusedListed;
    // The kind of show item the page's files become. A file of another kind is
    // refused before the check, with the "Can't open file" notice, and never
    // listed: the show would not play it, however well it opens here.
    std::optional<MediaKind> showKind;
};

// Appends the `pending` paths that the user keeps, in order, behind the please-wait
// window ("Adding file %d of %d..."), which disables `mainWindow` meanwhile and whose
// Cancel stops the adding. A path the page can use is appended when it is new or
// the user wants it twice. Any other path is told about in a notice with the path as
// its caption, unless the notices are off (`skipNotice`); the notice's check box,
// disabled when only one path waits, becomes `skipNotice`. Such a path is appended
// as `rules` say, unless its kind is not the page's. Returns how many lines were
// appended.
int AddPendingFiles(QListWidget& list, const std::vector<std::string>& pending,
                    DialogService& dialogs, QWidget* mainWindow, const AddFilesRules& rules,
                    int& skipNotice);
// Rules with a check that gives no reason: refused files get the "Can't open file"
// notice and are appended only when the notices are off or the box is ticked.
AddFilesRules CheckOnlyRules(CanUseFile canUse);

// Deletes the selected lines. When lines remain, the caret goes back to where it
// was (the last line when that is gone), selected alone, and true is returned.
bool RemoveSelectedLines(QListWidget& list);
// Each selected line changes place with the line above it (from the second line
// down) or below it (from the last but one up); the caret moves with it.
void MoveSelectedLinesUp(QListWidget& list);
void MoveSelectedLinesDown(QListWidget& list);

// The lines whose files the page cannot use. When there are any, the user is asked
// once, with the question `question` (a "%d" for the count, a "%s" for the names),
// whether to remove them all; on Yes they go and their count is returned, on No the
// list stays and their paths go into `kept` (when given).
int RemoveUnusableLines(QListWidget& list, DialogService& dialogs, const CanUseFile& canUse,
                        EditorString question, std::vector<std::string>* kept = nullptr);

// True when `path` is a regular file that can be opened for reading.
bool CanOpenForReading(const std::string& path);
// Whether the media layer opens `path` for `use`, within its open time limit; the
// device is closed again at once. `why` gets the reason when it does not.
bool CanOpenMedia(MediaFactory& media, const std::string& path, MediaUse use, std::string& why);
// The same check with its result: TimedOut when the media layer could not tell
// within its open time limit, which says nothing about the file.
MediaResult ProbeMedia(MediaFactory& media, const std::string& path, MediaUse use,
                       std::string& why);
// A device's reason for a failure as a message box shows it: at most 500
// characters, without the advice to restart the system that some players give.
std::string MediaFailureText(const std::string& error);

// The Add button's chooser: several existing files, opening in `folder`. The chosen
// paths, or none when the user cancelled.
std::vector<std::string> ChooseFilesToAdd(DialogService& dialogs, EditorString title,
                                          EditorString filter, const std::string& folder);
// The whole Add button before the page tidies up: the chooser; each chosen file put
// in front of the page's waiting files (the list gets them in the reverse of the
// chooser's order) and added under the wait cursor; the folder of the choice kept in
// `folder` and in the remembered folder `remembered`. False when nothing was chosen.
bool AddChosenFiles(CMyPage& page, EditorString title, EditorString filter, std::string& folder,
                    std::string& remembered);
// The main window's Add Files: the chooser of every supported kind, opening in
// `folder`; each chosen file goes in front of the waiting files of every media page
// whose patterns hold its extension (RouteAddedFiles), and each such page adds
// them, under the wait cursor; the folder of the choice is kept in `folder`.
void AddFilesToPages(PageHost& host, std::string& folder);

// Files dropped on the page's list (files only, all of one drop together) wait in the
// page's PendingFiles() until the page adds them, once the drop is over.
void AcceptDroppedFiles(CDropFilesListBox& list, CMyPage& page);

// What a key does on a media page: Insert and the number pad's + run Add wherever the
// focus is; Delete and the number pad's - run Remove while the list has the focus and
// lines are selected, and are taken even when none is.
enum class MediaPageKey { Other, Add, Remove, Taken };
MediaPageKey MediaPageKeyOf(const QKeyEvent& key, const QListWidget& list);
// The folder to remember after a choice: the path itself when it is a folder, the
// folder holding it when it is a file, else empty.
std::string FolderOfChosenPath(const std::string& path);

}  // namespace glowmere
