#include "editor/document/kwel_doc.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>

#include "editor/document/command_line_helper.h"
#include "editor/document/project_file_io.h"
#include "runtime/text/text_chars.h"

namespace glowmere {

namespace {

constexpr char kProjectExtension[] = ".lvx";
constexpr char kAllFilesFilter[] = "All Files (*.*)";

bool FileStatusReadable(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// The part of `path` after its last separator.
std::string FileNamePart(const std::string& path) {
    const size_t at =
        PathStyleOf(path) == PathStyle::Windows ? path.find_last_of("\\/") : path.find_last_of('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

CKwelDoc::CKwelDoc(DialogService& dialogs) : dialogs_(dialogs) {
    ResetProjectDefaults();
}

void CKwelDoc::ResetProjectDefaults() {
    Magic.fill('\0');
    std::memcpy(Magic.data(), kCurrentMagic, std::strlen(kCurrentMagic));
    FormatVersion = kCurrentFormatVersion;
    // The footer and every other string and setting start from the record's own
    // defaults, which are a new project's.
    Strings = SaverStrings{};
    Settings = SaverSettings{};
    PictureFiles.clear();
    MovieFiles.clear();
    FlashFiles.clear();
    SoundFiles.clear();
    TextEffects.clear();
    ReservedText = "0";
    LoadIncomplete = 1;
    Modified = 0;
}

int CKwelDoc::NewProject() {
    if (!SaveModified())
        return 0;
    PathName.clear();
    ResetProjectDefaults();
    Modified = 0;
    return 1;
}

int CKwelDoc::OpenProject() {
    if (!SaveModified())
        return 0;
    std::string name;
    if (PromptFileName(name, EditorString::OpenTitle, true) != 1)
        return 0;
    return LoadProjectFrom(name);
}

int CKwelDoc::OpenProjectFile(const std::string& path) {
    if (!SaveModified())
        return 0;
    return LoadProjectFrom(path);
}

int CKwelDoc::LoadProject() {
    return LoadProjectFrom(PathName);
}

int CKwelDoc::LoadProjectFrom(const std::string& path) {
    // A path named on the command line may be relative to the current folder; the
    // document keeps the full path of the file the system opens for it, the base of
    // the media paths inside.
    const std::string full = FullPathFromCurrentFolder(path);
    std::vector<uint8_t> bytes;
    // The head is read first: a file that is no project is refused by it, unread.
    switch (ReadProjectFile(full, kMaxProjectFileBytes, kMagicBytes, IsReadableMagic, bytes)) {
        case ProjectFileRead::Read:
            break;
        case ProjectFileRead::Missing:
            return 0;
        case ProjectFileRead::Unreadable: {
            MessageBoxRequest box;
            box.text = LoadEditorString(EditorString::CannotOpenFile);
            box.caption = full;
            box.icon = BoxIcon::Error;
            box.owner = BoxOwner::None;
            dialogs_.MessageBox(box);
            return 0;
        }
        case ProjectFileRead::TooLarge:
            // Far too large for a project: refused as one that does not start
            // like a project, with the same messages.
            bytes.clear();
            break;
    }
    return LoadProjectBytes(std::move(bytes), full);
}

int CKwelDoc::LoadProjectBytes(std::vector<uint8_t> bytes, const std::string& path) {
    // The project loads into a document of its own, so a damaged file leaves the
    // open project as it was instead of half replaced and bound to the bad file.
    CKwelDoc loaded(dialogs_);
    loaded.PathName = path;
    // The folders a format does not store keep the values the document has.
    for (std::string KwelDocFields::*folder :
         {&KwelDocFields::ProjectFolder, &KwelDocFields::FolderImage, &KwelDocFields::FolderMusic,
          &KwelDocFields::FolderMovies, &KwelDocFields::FolderFlash, &KwelDocFields::FolderPictures,
          &KwelDocFields::FolderSpare})
        loaded.*folder = this->*folder;
    ProjectArchive ar(std::move(bytes), path);
    try {
        loaded.Serialize(ar);
        if (loaded.LoadIncomplete || !ar.AtEnd())
            throw SerialArchiveError("project refused or followed by more data");
    } catch (const SerialArchiveError&) {
        ShowError(EditorString::CannotLoadProject, EditorString::UnknownLoadError);
        return 0;
    }
    loaded.UpdateProjectFolder();
    std::memcpy(loaded.Magic.data(), kCurrentMagic, std::strlen(kCurrentMagic));
    TakeLoadedProject(loaded);
    RemoveMissingFiles();
    return 1;
}

void CKwelDoc::TakeLoadedProject(CKwelDoc& loaded) {
    static_cast<KwelDocFields&>(*this) = std::move(static_cast<KwelDocFields&>(loaded));
}

void CKwelDoc::UpdateProjectFolder() {
    struct stat info {};
    if (PathName.empty() || ::stat(PathName.c_str(), &info) != 0)
        return;
    ProjectFolder = S_ISDIR(info.st_mode) ? PathName : ParentFolderOf(PathName);
}

int CKwelDoc::SaveProject() {
    if (Modified == 0 && !PathName.empty())
        return kSaved;
    if (PathName.empty())
        return SaveProjectAs();
    // A project file the user may not write is not written: they are told why,
    // and may save the project under another name.
    std::string error;
    if (FileIsReadOnly(PathName, error)) {
        TellCannotSave(error);
        return SaveProjectAs();
    }
    return WriteProjectFile();
}

int CKwelDoc::SaveProjectAs() {
    const std::string oldPath = PathName;
    std::string name = FixExtension();
    const int result = PromptFileName(name, EditorString::SaveAsTitle, false);
    if (result != 1) {
        PathName = oldPath;
        return result;
    }
    PathName = name;
    const int written = WriteProjectFile();
    // A file that was never written is not the project's file.
    if (written != kSaved)
        PathName = oldPath;
    return written;
}

int CKwelDoc::SaveModified() {
    if (Modified == 0)
        return 1;
    MessageBoxRequest box;
    box.text = FormatEditorString(EditorString::SaveChanges, FixExtension());
    box.caption = LoadEditorString(EditorString::ProjectChanged);
    box.icon = BoxIcon::Warning;
    box.buttons = BoxButtons::YesNoCancel;
    box.owner = BoxOwner::MainWindow;
    switch (dialogs_.MessageBox(box)) {
        case BoxAnswer::Yes:
            return SaveProject() == kSaved ? 1 : 0;
        case BoxAnswer::No:
            return 1;
        default:
            return 0;
    }
}

int CKwelDoc::WriteProjectFile() {
    ProjectArchive ar(PathName);
    Serialize(ar);
    std::string error;
    if (!ReplaceFileContents(PathName, ar.Data(), error)) {
        TellCannotSave(error);
        return kWriteFailed;
    }
    if (AddToRecentFiles)
        AddToRecentFiles(PathName);
    UpdateProjectFolder();
    LoadIncomplete = 0;
    Modified = 0;
    return 1;
}

int CKwelDoc::PromptFileName(std::string& name, EditorString title, bool open) {
    // ".lvx" in the document type string gives the extension and its filter.
    const std::string extension = EditorStringField(EditorString::ProjectDocumentType, 4).substr(1);
    FileDialogRequest request;
    request.mode = open ? FileDialogMode::Open : FileDialogMode::Save;
    request.title = LoadEditorString(title);
    request.initialName = FileNamePart(name);
    request.initialFolder = ProjectFolder;
    request.defaultExtension = extension;
    request.filters = {
        {EditorStringField(EditorString::ProjectDocumentType, 3), "*." + extension},
        {kAllFilesFilter, "*.*"},
    };
    request.fileMustExist = open;
    request.promptOverwrite = !open;
    const FileDialogResult result = dialogs_.ChooseFiles(request);
    switch (result.outcome) {
        case FileDialogOutcome::Accepted:
            if (result.paths.empty())
                return 2;
            name = result.paths.front();
            return 1;
        case FileDialogOutcome::Failed:
            return kDialogFailed;
        default:
            return 2;
    }
}

std::string CKwelDoc::FixExtension() const {
    std::string name = PathName;
    if (name.empty())
        name = Strings[SaverName];
    if (name.empty())
        name = LoadEditorString(EditorString::Untitled);
    const size_t ext = std::strlen(kProjectExtension);
    const bool hasExtension =
        name.size() >= ext &&
        std::equal(name.end() - static_cast<long>(ext), name.end(), kProjectExtension,
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    if (!hasExtension) {
        // Only a dot fourth from the end, counted in characters, starts an extension.
        const std::vector<size_t> starts = CharStarts(name);
        if (starts.size() >= ext && name[starts[starts.size() - ext]] == '.')
            name.erase(starts[starts.size() - ext]);
        name += kProjectExtension;
    }
    return name;
}

void CKwelDoc::RemoveMissingFiles() {
    bool removeWithoutAsking = false;
    for (std::vector<std::string>* list : {&PictureFiles, &SoundFiles, &MovieFiles, &FlashFiles}) {
        for (size_t i = list->size(); i-- > 0;) {
            if (FileStatusReadable((*list)[i]))
                continue;
            if (!removeWithoutAsking) {
                NoticeRequest notice;
                notice.title = (*list)[i];
                notice.text = LoadEditorString(EditorString::CannotOpenMediaFile);
                notice.checkBoxEnabled = list->size() != 1;
                const NoticeResult answer = dialogs_.Notice(notice);
                if (!answer.accepted)
                    continue;
                removeWithoutAsking = answer.dontShowAgain;
            }
            list->erase(list->begin() + static_cast<long>(i));
        }
    }
}

void CKwelDoc::TellCannotSave(const std::string& why) {
    MessageBoxRequest box;
    box.text = LoadEditorString(EditorString::CannotSaveFile) + "\n\n" + why;
    box.caption = LoadEditorString(EditorString::SavingFileError);
    box.icon = BoxIcon::Error;
    dialogs_.MessageBox(box);
}

void CKwelDoc::ShowError(EditorString text, EditorString caption) {
    MessageBoxRequest box;
    box.text = LoadEditorString(text);
    box.caption = LoadEditorString(caption);
    box.icon = BoxIcon::Error;
    box.owner = BoxOwner::None;
    dialogs_.MessageBox(box);
}

}  // namespace glowmere
