#include "editor/commands/project_commands.h"

#include <cerrno>
#include <string>
#include <unistd.h>

#include "editor/build/build_decisions.h"
#include "editor/commands/command_boxes.h"
#include "editor/document/main_wizard_rules.h"
#include "runtime/base/regular_file.h"

namespace glowmere {
namespace {

// Whether the project file at `path` can be opened; when not, says which file and
// the system's reason, with the path as the caption. Nothing but a regular file is
// opened, so a FIFO at the name cannot hold the window.
bool CheckOpenable(DialogService& dialogs, const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    const std::string why = FileErrorText(errno);
    ShowBox(dialogs, FormatEditorString(EditorString::FileNotOpened, path) + "\n" + why, path,
            BoxIcon::Error);
    return false;
}

}  // namespace

ProjectCommands::ProjectCommands(CKwelDoc& doc, EditorState& state, DialogService& dialogs)
    : doc_(doc), state_(state), dialogs_(dialogs) {}

void ProjectCommands::FoldersIntoDocument() {
    const RememberedFolders& f = state_.Folders;
    doc_.SetProjectFolder(f.FirtProjectFolder);
    doc_.SetFolderImage(f.FolderImage);
    doc_.SetFolderMusic(f.FolderMusic);
    doc_.SetFolderMovies(f.FolderMovies);
    doc_.SetFolderFlash(f.FolderFlash);
    doc_.SetFolderPictures(f.FolderPictures);
}

void ProjectCommands::FoldersFromDocument() {
    RememberedFolders& f = state_.Folders;
    f.FolderImage = doc_.GetFolderImage();
    f.FolderMusic = doc_.GetFolderMusic();
    f.FolderMovies = doc_.GetFolderMovies();
    f.FolderFlash = doc_.GetFolderFlash();
    f.FolderPictures = doc_.GetFolderPictures();
}

bool ProjectCommands::Open() {
    FoldersIntoDocument();
    if (!doc_.OpenProject())
        return false;
    state_.Folders.FirtProjectFolder = doc_.ProjectFolder;
    FoldersFromDocument();
    state_.RecentFiles.Add(doc_.PathName);
    return true;
}

bool ProjectCommands::Save(bool hasContent) {
    return SaveWith(&CKwelDoc::SaveProject, hasContent);
}

bool ProjectCommands::SaveAs(bool hasContent) {
    return SaveWith(&CKwelDoc::SaveProjectAs, hasContent);
}

bool ProjectCommands::SaveWith(int (CKwelDoc::*save)(), bool hasContent) {
    if (!hasContent) {
        ShowBox(dialogs_, EditorString::ProjectIsEmpty, EditorString::NothingToSaveCaption,
                BoxIcon::Information);
        return false;
    }
    FoldersIntoDocument();
    // Only a written file renames the project: a cancelled or failed dialog, or a
    // failed write, leaves title and folder as they were.
    const int result = (doc_.*save)();
    if (result == CKwelDoc::kSaved) {
        state_.Folders.FirtProjectFolder = doc_.ProjectFolder;
        return true;
    }
    if (result == CKwelDoc::kDialogFailed)
        ShowBox(dialogs_, EditorString::CannotSaveFile, EditorString::SavingFileError,
                BoxIcon::Error);
    return false;
}

ProjectCommands::RecentOutcome ProjectCommands::OpenRecent(size_t index) {
    if (index >= state_.RecentFiles.Entries().size())
        return RecentOutcome::NoEntry;
    const std::string path = state_.RecentFiles.Entries()[index];
    if (!CheckOpenable(dialogs_, path)) {
        state_.RecentFiles.Remove(index);
        return RecentOutcome::Unreadable;
    }
    // Keeping the open project is no reason to drop the entry: only a failed load
    // is.
    if (!doc_.SaveModified())
        return RecentOutcome::Kept;
    if (!doc_.LoadProjectFile(path)) {
        state_.RecentFiles.Remove(index);
        return RecentOutcome::LoadFailed;
    }
    state_.Folders.FirtProjectFolder = doc_.ProjectFolder;
    return RecentOutcome::Loaded;
}

bool ProjectCommands::OpenFromCommandLine() {
    for (const std::string& argument : state_.Arguments) {
        // A project that cannot be opened is named, and the next one is tried.
        if (!IsProjectFileArgument(argument) || !CheckOpenable(dialogs_, argument) ||
            doc_.OpenProjectFile(argument) != 1)
            continue;
        state_.Folders.FirtProjectFolder = doc_.ProjectFolder;
        FoldersFromDocument();
        return true;
    }
    return false;
}

}  // namespace glowmere
