// CKwelDoc: the editor's one project document. It holds what a built saver carries
// (the four media lists, the text messages, the 13 strings and the 61 settings),
// the project file's path and folder and the folders last used in the file
// choosers, and carries out the File commands: new, open, save, save as and the
// question about unsaved changes. Its project file format is kwel_doc_serialize.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_strings.h"
#include "editor/document/project_archive.h"
#include "runtime/archive/saver_archive.h"

namespace glowmere {

// What a project is: every field that a load fills in, in the order the editor
// declares them. A load fills a fresh document and takes them over all at once.
struct KwelDocFields {
    static constexpr int kCurrentFormatVersion = 210;

    std::string ReservedText;
    std::vector<std::string> PictureFiles;
    std::vector<std::string> MovieFiles;
    std::vector<std::string> FlashFiles;
    std::vector<std::string> SoundFiles;
    SaverSettings Settings;
    SaverStrings Strings;
    TextEffectList TextEffects;
    int32_t FormatVersion = kCurrentFormatVersion;
    // During a load: the magic that was read.
    std::array<char, 10> Magic{};
    int32_t Modified = 0;
    std::string PathName;
    std::string ProjectFolder;
    std::string FolderImage;
    std::string FolderMusic;
    std::string FolderMovies;
    std::string FolderFlash;
    std::string FolderPictures;
    std::string FolderSpare;
    int32_t LoadIncomplete = 1;
};

class CKwelDoc : public KwelDocFields {
  public:
    // What the save operations return.
    static constexpr int kSaved = 1;
    static constexpr int kNameCancelled = 2;
    static constexpr int kDialogFailed = -2;
    // The project file could not be written; the user has been told why.
    static constexpr int kWriteFailed = 0;

    static constexpr char kCurrentMagic[] = "ZERP210";
    static constexpr char kEditWarningText[] = "Never  edit this file!";
    // The text of the project file's header block.
    static constexpr char kHeaderText[] = "Glowmere 1.0.0.0 project";
    static constexpr uint32_t kHeaderEndMark = 0xF7F7F7F7u;
    static constexpr size_t kHeaderPadding = 64;

    // The document asks its questions through `dialogs`, which must outlive it.
    explicit CKwelDoc(DialogService& dialogs);
    CKwelDoc(const CKwelDoc&) = delete;
    CKwelDoc& operator=(const CKwelDoc&) = delete;
    virtual ~CKwelDoc() = default;

    // Loads or stores the whole project (the project file format).
    virtual void Serialize(ProjectArchive& ar);
    // The bytes a load reads before it decides whether a file is a project.
    static constexpr size_t kMagicBytes = 10;
    // No project comes near this size; a larger file is not read.
    static constexpr uint64_t kMaxProjectFileBytes = uint64_t{256} << 20;
    // Whether a file that starts with `head` (up to kMagicBytes) is one this editor
    // loads: false when its magic or version is refused.
    static bool IsReadableMagic(std::span<const uint8_t> head);

    // Every field that the project file or a new project sets, back to its default.
    // The path, the project folder and the chooser folders are kept.
    void ResetProjectDefaults();

    // The File commands. Each first asks about unsaved changes; FALSE (0) when the
    // user stopped it or it failed, TRUE (1) when it was done.
    int NewProject();
    int OpenProject();
    int OpenProjectFile(const std::string& path);
    // OpenProjectFile for a caller that has already asked about unsaved changes: the
    // answer to that question and a failed load stay apart. On failure the document
    // stays as it was.
    int LoadProjectFile(const std::string& path) { return LoadProjectFrom(path); }
    // Reads PathName into the document. On any failure the document stays exactly
    // as it was, its path included.
    int LoadProject();
    // kSaved, kNameCancelled, kDialogFailed, or kWriteFailed. A project file the
    // user may not write is not written: a box says why and Save As follows.
    int SaveProject();
    int SaveProjectAs();
    // TRUE when the caller may go on: nothing to save, "No", or "Yes" and saved.
    int SaveModified();
    // Writes PathName: a new file beside it that replaces the old one only when it
    // is complete. TRUE, or kWriteFailed after telling the user.
    int WriteProjectFile();
    // The project file chooser; the dialog's result (1 OK, 2 cancelled) or -2.
    // `name` is the initial name and becomes the chosen full path.
    int PromptFileName(std::string& name, EditorString title, bool open);
    // The name offered when saving: the path, the saver's name or "Untitled", with
    // the extension ".lvx".
    std::string FixExtension() const;
    // Offers to drop each list entry whose file is gone.
    void RemoveMissingFiles();

    // A loaded file's bytes, read as the file at `path`: what LoadProject does once
    // the file is read. Used directly by the reader's fuzz target.
    int LoadProjectBytes(std::vector<uint8_t> bytes, const std::string& path);

    std::string GetPathName() const { return PathName; }
    std::string GetProjectFolder() const { return ProjectFolder; }
    std::string GetFolderImage() const { return FolderImage; }
    std::string GetFolderMusic() const { return FolderMusic; }
    std::string GetFolderMovies() const { return FolderMovies; }
    std::string GetFolderFlash() const { return FolderFlash; }
    std::string GetFolderPictures() const { return FolderPictures; }
    void SetProjectFolder(std::string folder) { ProjectFolder = std::move(folder); }
    void SetFolderImage(std::string folder) { FolderImage = std::move(folder); }
    void SetFolderMusic(std::string folder) { FolderMusic = std::move(folder); }
    void SetFolderMovies(std::string folder) { FolderMovies = std::move(folder); }
    void SetFolderFlash(std::string folder) { FolderFlash = std::move(folder); }
    void SetFolderPictures(std::string folder) { FolderPictures = std::move(folder); }

    // Told the path of every project file written, for the recent-project list.
    std::function<void(const std::string&)> AddToRecentFiles;

  private:
    // Both directions of the current format, from field 2 on when loading.
    void SerializeCurrent(ProjectArchive& ar);
    void LoadVersion19(ProjectArchive& ar, int version);
    void LoadVersion18(ProjectArchive& ar, int version);
    void WriteProjectHeader(ProjectArchive& ar);
    void ReadProjectHeader(ProjectArchive& ar);
    // Field 12's strings; the extra image and the output are paths (StoredPath).
    void ReadStoredStrings(ProjectArchive& ar);
    // A stored media list, each entry resolved against the project file.
    void ReadFileList(ProjectArchive& ar, std::vector<std::string>& list);
    void WriteFileList(ProjectArchive& ar, const std::vector<std::string>& list);
    // A background image path: resolved and kept only when not empty.
    void ReadImagePath(ProjectArchive& ar, int index);
    void WriteImagePath(ProjectArchive& ar, int index);

    int LoadProjectFrom(const std::string& path);
    // ProjectFolder from PathName: the folder of an existing file, the path of a
    // folder; unchanged when nothing is there.
    void UpdateProjectFolder();
    // Takes over everything a load fills in from `loaded`.
    void TakeLoadedProject(CKwelDoc& loaded);
    void ShowError(EditorString text, EditorString caption);
    // "Cannnot save file" with `why` below it.
    void TellCannotSave(const std::string& why);

    DialogService& dialogs_;
};

}  // namespace glowmere
