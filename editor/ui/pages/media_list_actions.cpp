/*
 * Carries out the file-list work that the media pages share on QListWidget lists: the counter
 * text, selecting, moving and deleting lines, and adding waiting paths with the duplicate question
 * and the refusal notice. Adding goes through a page's PendingFiles(). The Add chooser, the main
 * window's Add Files and a drop each put paths there and then call the page's OnAddDroppedFiles.
 * ProbeMedia tells whether a file can be used by opening it on a fresh MediaFactory device and
 * closing it again. The functions that change a list do so under a QSignalBlocker.
 */
#include "editor/ui/pages/media_list_actions.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/document/dialog_service.h"
#include "editor/document/main_wizard_rules.h"
#include "editor/ui/widgets/ddx_list_box_strings.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/my_page.h"
#include "editor/ui/pages/page_host.h"
#include "editor/ui/dialogs/please_wait_dlg.h"
#include "editor/ui/widgets/wait_cursor.h"
#include "runtime/base/regular_file.h"

namespace glowmere {
namespace {

// How many names the removal question lists before it stops counting them out.
constexpr size_t kListedNames = 10;
// A player's reason is cut to this length, and this advice taken out of it.
constexpr size_t kMaxFailureText = 500;
constexpr char kRestartAdvice[] = "Try restarting Windows.";
// The side of the frame a probe's player draws its first picture in.
constexpr int kProbeFrameSide = 64;

// Replaces the first `placeholder` of `text` with `value`.
std::string Fill(std::string text, const std::string& placeholder, const std::string& value) {
    // Only the first occurrence is replaced, so calling Fill twice with the same placeholder fills
    // successive slots in order.
    const auto at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

// The first "%d" gets the position and the second gets the total, so 3 and 7 in "Adding file %d of
// %d..." give "Adding file 3 of 7...".
std::string AddingFileText(int position, int total) {
    return Fill(Fill(LoadEditorString(EditorString::AddingFile), "%d", std::to_string(position)),
                "%d", std::to_string(total));
}

void AppendLine(QListWidget& list, const std::string& path) {
    list.addItem(NewStringLine(path));
}

// `line` must be a valid row, because the item pointer is used without a check.
bool IsSelected(const QListWidget& list, int line) {
    return list.item(line)->isSelected();
}

}  // namespace

std::string LineText(const QListWidget& list, int line) {
    return LineString(*list.item(line));
}

void DeleteLine(QListWidget& list, int line) {
    const QSignalBlocker quiet(list);
    delete list.takeItem(line);
}

// For example, 5 lines with the caret on row 2 give "(3/5)", and 5 lines with no caret (-1) give
// "(5)".
std::string ListCounterText(int count, int caret) {
    if (count <= 0)
        return {};
    if (caret < 0)
        return "(" + std::to_string(count) + ")";
    return "(" + std::to_string(caret + 1) + "/" + std::to_string(count) + ")";
}

int FirstSelectedLine(const QListWidget& list) {
    for (int i = 0; i < list.count(); ++i) {
        if (IsSelected(list, i))
            return i;
    }
    return -1;
}

int LastSelectedLine(const QListWidget& list) {
    for (int i = list.count() - 1; i >= 0; --i) {
        if (IsSelected(list, i))
            return i;
    }
    return -1;
}

void SelectOnlyLine(QListWidget& list, int line) {
    const QSignalBlocker quiet(list);
    // The selection is cleared before the range check, so an out-of-range `line`, such as -1,
    // leaves nothing selected.
    list.clearSelection();
    if (line < 0 || line >= list.count())
        return;
    list.setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
}

bool ConfirmDuplicate(const QListWidget& list, const std::string& path, DialogService& dialogs) {
    for (int i = 0; i < list.count(); ++i) {
        // The comparison is on exact whole strings. The first equal line settles the answer, so a
        // path listed twice asks only once.
        if (LineString(*list.item(i)) != path)
            continue;
        MessageBoxRequest box;
        box.text = FormatEditorString(EditorString::DuplicateQuestion, path);
        box.caption = LoadEditorString(EditorString::DuplicateCaption);
        box.icon = BoxIcon::Question;
        box.buttons = BoxButtons::YesNo;
        return dialogs.MessageBox(box) == BoxAnswer::Yes;
    }
    return true;
}

int AddPendingFiles(QListWidget& list, const std::vector<std::string>& pending,
                    DialogService& dialogs, QWidget* mainWindow, const AddFilesRules& rules,
                    int& skipNotice) {
    // The loop checks m_bContinue both before and after pumping messages, because a Cancel click
    // is handled during the pump and must stop the path about to be added.
    const int total = static_cast<int>(pending.size());
    CPleaseWaitDlg wait(mainWindow, 1, {}, AddingFileText(1, total));
    int appended = 0;
    const QSignalBlocker quiet(list);
    for (int i = 0; i < total && wait.m_bContinue; ++i) {
        if (!CPleaseWaitDlg::PumpMessages() || !wait.m_bContinue)
            break;
        wait.SetText(AddingFileText(i + 1, total));
        const std::string& path = pending[static_cast<size_t>(i)];
        std::string why;
        bool keep = false;
        // When no showKind is set, every kind passes and only the page's check decides.
        const bool showPlaysIt = !rules.showKind || MediaKindOfFile(path) == *rules.showKind;
        const bool usable = showPlaysIt && rules.check(path, why);
        if (usable) {
            // The list already holds the paths appended earlier in this batch, so a path chosen
            // twice in one batch also gets the duplicate question.
            keep = ConfirmDuplicate(list, path, dialogs);
        } else {
            if (!skipNotice) {
                NoticeRequest notice;
                notice.title = path;
                notice.text = showPlaysIt ? rules.noticeText(why)
                                          : LoadEditorString(EditorString::CannotOpenMediaFile);
                // With a single waiting path there are no later notices to silence, so the check
                // box is disabled.
                notice.checkBoxEnabled = total != 1;
                // Ticking the box does two things: it silences the notices for the rest of this
                // call and later calls that share `skipNotice`, and it lets refused paths be
                // listed.
                skipNotice = dialogs.Notice(notice).dontShowAgain ? 1 : 0;
            }
            // A path of the wrong kind is never kept. Any other refused path is kept when the
            // rules list refused files, or once the notices are off.
            keep = showPlaysIt && (rules.listRefused || skipNotice != 0);
        }
        if (keep) {
            AppendLine(list, path);
            ++appended;
            // The callback hears only about refused paths that were listed, not about usable ones.
            if (!usable && rules.refusedListed)
                rules.refusedListed(path);
        }
    }
    wait.Close();
    return appended;
}

AddFilesRules CheckOnlyRules(CanUseFile canUse) {
    AddFilesRules rules;
    // The check never fills `why`, and the notice ignores it. `listRefused` stays false, so
    // refused files are listed only when the notices are off.
    rules.check = [canUse = std::move(canUse)](const std::string& path, std::string&) {
        return canUse(path);
    };
    rules.noticeText = [](const std::string&) {
        return LoadEditorString(EditorString::CannotOpenMediaFile);
    };
    return rules;
}

bool RemoveSelectedLines(QListWidget& list) {
    const QSignalBlocker quiet(list);
    const int caret = list.currentRow();
    // Deleting from the last row up keeps the indices of the rows not yet visited valid.
    for (int i = list.count() - 1; i >= 0; --i) {
        if (IsSelected(list, i))
            delete list.takeItem(i);
    }
    list.clearSelection();
    if (list.count() == 0)
        return false;
    SelectOnlyLine(list, caret < 0 || caret >= list.count() ? list.count() - 1 : caret);
    return true;
}

void MoveSelectedLinesUp(QListWidget& list) {
    const QSignalBlocker quiet(list);
    const int caret = list.currentRow();
    // Going top down moves a run of selected lines as a block. With rows 2 and 3 selected, row 2
    // swaps with row 1 and then row 3 swaps with the row that fell to 2, giving 0, 2, 3, 1.
    for (int i = 1; i < list.count(); ++i) {
        if (!IsSelected(list, i))
            continue;
        QListWidgetItem* item = list.takeItem(i);
        list.insertItem(i - 1, item);
        // The moved item is set selected again so it stays selected after the take and insert.
        item->setSelected(true);
    }
    if (caret >= 0)
        list.setCurrentRow(caret > 0 ? caret - 1 : 0, QItemSelectionModel::NoUpdate);
}

void MoveSelectedLinesDown(QListWidget& list) {
    const QSignalBlocker quiet(list);
    const int caret = list.currentRow();
    // The selected line is never taken out. The line below it is lifted above it instead, so the
    // selected item keeps its selection, and the lifted line gets its own state back. Going bottom
    // up moves a block: with rows 1 and 2 of 4 selected, the order becomes 0, 3, 1, 2.
    for (int i = list.count() - 2; i >= 0; --i) {
        if (!IsSelected(list, i))
            continue;
        // The line below comes up: the selected one goes down a place.
        const bool belowSelected = IsSelected(list, i + 1);
        QListWidgetItem* below = list.takeItem(i + 1);
        list.insertItem(i, below);
        below->setSelected(belowSelected);
    }
    if (caret >= 0)
        list.setCurrentRow(std::min(caret + 1, list.count() - 1), QItemSelectionModel::NoUpdate);
}

int RemoveUnusableLines(QListWidget& list, DialogService& dialogs, const CanUseFile& canUse,
                        EditorString question, std::vector<std::string>* kept) {
    std::vector<int> lines;
    for (int i = 0; i < list.count(); ++i) {
        if (!canUse(LineText(list, i)))
            lines.push_back(i);
    }
    if (lines.empty())
        return 0;
    // All files of a folder that is gone for the moment (an unmounted disk) look
    // alike here; the user decides for the whole set at once.
    std::string names;
    // For example, 12 unusable lines list the first 10 names followed by "...".
    for (size_t i = 0; i < lines.size() && i < kListedNames; ++i)
        names += LineText(list, lines[i]) + "\n";
    if (lines.size() > kListedNames)
        names += "...\n";
    MessageBoxRequest box;
    box.text =
        Fill(Fill(LoadEditorString(question), "%d", std::to_string(lines.size())), "%s", names);
    box.caption = LoadEditorString(EditorString::MissingFileTitle);
    box.icon = BoxIcon::Question;
    box.buttons = BoxButtons::YesNo;
    // Any answer other than Yes keeps the lines, including a dialog closed without an answer.
    if (dialogs.MessageBox(box) != BoxAnswer::Yes) {
        if (kept != nullptr) {
            for (int line : lines)
                kept->push_back(LineText(list, line));
        }
        return 0;
    }
    const QSignalBlocker quiet(list);
    // Lines are deleted from the highest recorded row down, so the lower indices still point at
    // their lines.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        delete list.takeItem(*it);
    return static_cast<int>(lines.size());
}

bool CanOpenForReading(const std::string& path) {
    return CanReadRegularFile(path);
}

bool CanOpenMedia(MediaFactory& media, const std::string& path, MediaUse use, std::string& why) {
    return ProbeMedia(media, path, use, why) == MediaResult::Ok;
}

MediaResult ProbeMedia(MediaFactory& media, const std::string& path, MediaUse use,
                       std::string& why) {
    // The player would wait on a FIFO or a device as long as nothing comes.
    if (!CanReadRegularFile(path)) {
        why.clear();
        return MediaResult::Failed;
    }
    std::unique_ptr<MediaDevice> probe = media.CreateDevice(path);
    if (probe == nullptr) {
        why.clear();
        return MediaResult::Failed;
    }
    // The probe's first frame is only looked for, never looked at: a small one.
    probe->SetVisibleArea(Rect{0, 0, kProbeFrameSide, kProbeFrameSide});
    const MediaResult result = probe->Open(path, use);
    // The reason is taken before Close, while the device still holds its error.
    why = result == MediaResult::Ok ? std::string() : MediaFailureText(probe->ErrorText());
    // Close is called whether or not Open succeeded.
    probe->Close();
    return result;
}

std::string MediaFailureText(const std::string& error) {
    // The text is cut to length first, and every copy of the advice in what remains is then
    // removed.
    std::string text = error.substr(0, kMaxFailureText);
    for (size_t at; (at = text.find(kRestartAdvice)) != std::string::npos;)
        text.erase(at, std::char_traits<char>::length(kRestartAdvice));
    return text;
}

std::vector<std::string> ChooseFilesToAdd(DialogService& dialogs, EditorString title,
                                          EditorString filter, const std::string& folder) {
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = LoadEditorString(title);
    request.filters = ParseFilterString(LoadEditorString(filter));
    request.initialFolder = folder;
    request.multiSelect = true;
    request.fileMustExist = true;
    FileDialogResult chosen = dialogs.ChooseFiles(request);
    if (chosen.outcome != FileDialogOutcome::Accepted)
        return {};
    // The result is empty both when the user cancels and when an accepted dialog returns no paths.
    return std::move(chosen.paths);
}

bool AddChosenFiles(CMyPage& page, EditorString title, EditorString filter, std::string& folder,
                    std::string& remembered) {
    const std::vector<std::string> chosen =
        ChooseFilesToAdd(page.Host().Dialogs(), title, filter, folder);
    if (chosen.empty())
        return false;
    std::vector<std::string>& pending = page.PendingFiles();
    for (const std::string& path : chosen)
        pending.insert(pending.begin(), path);
    {
        WaitCursor wait;
        page.OnAddDroppedFiles();
    }
    // The folder is taken from the first chosen path. Both stored folders stay unchanged when that
    // gives an empty result.
    const std::string chosenFolder = FolderOfChosenPath(chosen.front());
    if (!chosenFolder.empty()) {
        folder = chosenFolder;
        remembered = chosenFolder;
    }
    return true;
}

void AddFilesToPages(PageHost& host, std::string& folder) {
    const std::vector<std::string> chosen = ChooseFilesToAdd(
        host.Dialogs(), EditorString::AddFilesTitle, EditorString::AddFilesFilter, folder);
    if (chosen.empty())
        return;
    {
        WaitCursor wait;
        for (const PageFiles& route : RouteAddedFiles(chosen)) {
            CMyPage* page = host.PageAt(route.page);
            std::vector<std::string>& pending = page->PendingFiles();
            // The range is inserted as one block, so this route keeps its order ahead of any
            // earlier waiting paths.
            pending.insert(pending.begin(), route.paths.begin(), route.paths.end());
            // The test is on the whole pending list, which may hold paths left from earlier even
            // when this route added none.
            if (!pending.empty())
                page->OnAddDroppedFiles();
        }
    }
    const std::string chosenFolder = FolderOfChosenPath(chosen.front());
    if (!chosenFolder.empty())
        folder = chosenFolder;
}

void AcceptDroppedFiles(CDropFilesListBox& list, CMyPage& page) {
    DropFilesSettings drop;
    drop.Flags = kDropAcceptFiles | kDropReportAll;
    drop.OnFiles = [&page](CDropFilesListBox&, const std::vector<std::string>& paths,
                           const std::vector<uint32_t>& kinds) {
        // Paths and kinds are paired by index, and only as many pairs as the shorter vector holds
        // are read. Entries that are not files are skipped.
        for (size_t i = 0; i < paths.size() && i < kinds.size(); ++i) {
            if (kinds[i] == kDropKindFile)
                page.PendingFiles().push_back(paths[i]);
        }
        // The drop finishes first; questions about the files come after it.
        QMetaObject::invokeMethod(
            &page, [&page] { page.OnAddDroppedFiles(); }, Qt::QueuedConnection);
        return 1;
    };
    list.SetDropSettings(drop);
    list.DragAcceptFiles(true);
}

MediaPageKey MediaPageKeyOf(const QKeyEvent& key, const QListWidget& list) {
    const bool keypad = key.modifiers() & Qt::KeypadModifier;
    if (key.key() == Qt::Key_Insert || (key.key() == Qt::Key_Plus && keypad))
        return MediaPageKey::Add;
    const bool removeKey = key.key() == Qt::Key_Delete || (key.key() == Qt::Key_Minus && keypad);
    if (!removeKey || !list.hasFocus())
        return MediaPageKey::Other;
    // With the focus on the list, Delete or keypad minus is Taken when the list is empty or
    // nothing is selected, so the key does nothing else.
    return list.count() > 0 && FirstSelectedLine(list) >= 0 ? MediaPageKey::Remove
                                                            : MediaPageKey::Taken;
}

std::string FolderOfChosenPath(const std::string& path) {
    struct stat info {};
    // A path that is empty or cannot be stat'ed gives no folder.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return {};
    if (S_ISDIR(info.st_mode))
        return path;
    const auto slash = path.find_last_of('/');
    // A file at the root keeps the "/", so "/a.mp3" gives "/" and "/music/a.mp3" gives "/music". A
    // path with no slash gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace glowmere
