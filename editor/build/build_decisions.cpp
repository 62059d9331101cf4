/*
 * Turns the editor's document fields and build events into what building a saver needs: the output
 * file name, the save dialog's settings, the list of files to pack, a disk-space estimate and the
 * text of progress and fault messages. MakeOutputName and DefaultSaverBaseName pick between the
 * output path and the saver name in opposite order. OutputFileRequest seeds the dialog from such a
 * name and the document's paths. The message functions map result codes to editor strings, and
 * BuildProgressLine hands write failures on to WriteFailureText.
 */
#include "editor/build/build_decisions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "editor/document/editor_strings.h"
#include "runtime/base/media_kind.h"
#include "runtime/base/path_names.h"

namespace glowmere {
namespace {

// The last four characters of `name` (all of it when it is shorter), in lower case.
std::string LastFourLower(const std::string& name) {
    // Names shorter than four characters come back whole: "ab" gives "ab", and "Show.SCR" gives
    // ".scr". Passing each byte through unsigned char keeps std::tolower's argument in range for
    // bytes above 127.
    std::string tail = name.size() < 4 ? name : name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail;
}

bool IsSaverExtension(const std::string& lastFour) {
    return lastFour == ".exe" || lastFour == ".scr";
}

// The name without its last four characters (all of it when it is shorter).
std::string WithoutLastFour(const std::string& name) {
    // For ".ab" this gives an empty string, so MakeOutputName turns that name into ".exe".
    return name.size() < 4 ? std::string() : name.substr(0, name.size() - 4);
}

// The text before the last dot; the whole name when it has none.
std::string BeforeLastDot(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// `text` with its first `placeholder` replaced by `value`.
std::string Filled(std::string text, const std::string& placeholder, const std::string& value) {
    const size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

// The string that passed the format's limit, by the names the user knows.
std::string TooLongStringName(const ArchiveWriteFault& fault) {
    // The three entries after the saver strings in SaverStringNames name a text line, the entry
    // picked by fault.face, and a packed member. fault.text counts from zero but is shown from
    // one, so a text of 0 reads as "1".
    constexpr int kTextField = kSaverStringCount;
    constexpr int kFaceField = kSaverStringCount + 1;
    constexpr int kMemberField = kSaverStringCount + 2;
    if (fault.string >= 0 && fault.string < kSaverStringCount)
        return EditorStringField(EditorString::SaverStringNames, fault.string);
    // Without a saver string index, a text number picks the text or face entry; any other fault
    // names the member file through "%s".
    if (fault.text >= 0)
        return Filled(
            EditorStringField(EditorString::SaverStringNames, fault.face ? kFaceField : kTextField),
            "%d", std::to_string(fault.text + 1));
    return Filled(EditorStringField(EditorString::SaverStringNames, kMemberField), "%s",
                  fault.file);
}

std::string MemberName(const SelfExtractor& job, int index) {
    const SEFileInfo* info = job.GetFileInfo(index);
    // An index with no file info adds nothing, so the message ends at its fixed text.
    return info != nullptr ? " " + info->Name : std::string();
}

}  // namespace

std::string MakeOutputName(const SaverStrings& strings) {
    std::string name = strings[OutputPath];
    // The output path takes precedence over the saver name. A name that is still empty is returned
    // unchanged, with no extension added.
    if (name.empty())
        name = strings[SaverName];
    if (name.empty())
        return name;
    const std::string lastFour = LastFourLower(name);
    // "Show.SCR" stays as it is. "Show.bmp" becomes "Show.exe". "Show" and "Show.jpeg" keep their
    // text and gain ".exe", because their last four characters do not start with a dot.
    if (!IsSaverExtension(lastFour)) {
        if (!lastFour.empty() && lastFour[0] == '.')
            name = WithoutLastFour(name);
        name += ".exe";
    }
    return name;
}

FileDialogRequest OutputFileRequest(const std::string& name, const KwelDocFields& doc,
                                    const std::string& scrnSaverFolder) {
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.title = LoadEditorString(EditorString::SaverFileTitle);
    request.filters = ParseFilterString(LoadEditorString(EditorString::SaverFileFilter));
    // The build asks itself before it replaces a file.
    request.promptOverwrite = false;

    // "dir/Show.scr" gives extension "scr", name "Show" and filter 1. "Show" gives "exe" and
    // filter 2. "Show.txt" keeps its full name with no default extension and filter 3.
    const std::string lastFour = LastFourLower(name);
    request.initialName = name;
    if (lastFour == ".scr" || lastFour == ".exe") {
        request.defaultExtension = lastFour.substr(1);
        request.initialName = BeforeLastDot(name);
    } else {
        request.defaultExtension = !lastFour.empty() && lastFour[0] == '.' ? "" : "exe";
    }
    // The folder is the dialog's own; the name shown is the file's.
    request.initialName = request.initialName.substr(request.initialName.rfind('/') + 1);
    request.filterIndex = request.defaultExtension == "scr"   ? 1
                          : request.defaultExtension == "exe" ? 2
                                                              : 3;

    // The output path's folder comes first, then the document's. scrnSaverFolder is used only when
    // a project folder is set; otherwise the dialog's own default folder stays.
    if (!doc.Strings[OutputPath].empty())
        request.initialFolder = ParentFolder(doc.Strings[OutputPath]);
    else if (!doc.PathName.empty())
        request.initialFolder = ParentFolder(doc.PathName);
    else if (!doc.ProjectFolder.empty())
        request.initialFolder = scrnSaverFolder;
    return request;
}

std::vector<std::string> BuildMemberPaths(const KwelDocFields& doc) {
    std::vector<std::string> paths;
    // Only the single image paths that are set are included. Picture files follow with no kind
    // check.
    for (int index : {ExtraImagePath, PictureBgImagePath, MovieBgImagePath}) {
        if (!doc.Strings[index].empty())
            paths.push_back(doc.Strings[index]);
    }
    paths.insert(paths.end(), doc.PictureFiles.begin(), doc.PictureFiles.end());
    // A sound, movie or Flash file of a kind the show would not play (listed by an
    // older version, or in a project written by hand) is left out: the saver would
    // carry it and never show it.
    const std::pair<const std::vector<std::string>*, MediaKind> lists[] = {
        {&doc.SoundFiles, MediaKind::Music},
        {&doc.MovieFiles, MediaKind::Movie},
        {&doc.FlashFiles, MediaKind::Flash},
    };
    // A file is kept only when MediaKindOfFile matches the list it sits in, so a movie listed
    // among the sounds is dropped.
    for (const auto& [list, kind] : lists) {
        for (const std::string& path : *list) {
            if (MediaKindOfFile(path) == kind)
                paths.push_back(path);
        }
    }
    return paths;
}

uint64_t NeededBytes(const SaverStrings& strings, uint64_t runtimeSize, uint64_t installerSize,
                     uint64_t membersSize) {
    // Beyond the three parts and the kBuildSpareBytes margin, the estimate counts the byte lengths
    // of only these nine saver strings.
    uint64_t needed = runtimeSize + installerSize + membersSize + kBuildSpareBytes;
    for (int index : {SaverName, Reserved1, Author, EditWarning, Description, ExtraImagePath,
                      Spare8, Reserved9, OutputPath}) {
        needed += strings[index].size();
    }
    return needed;
}

std::string BuildProgressLine(const SelfExtractor& job, int code, int index) {
    switch (code) {
        case ProgressMemberStart:
            return LoadEditorString(EditorString::SavingMember) + MemberName(job, index);
        case ProgressWriteStart:
            return LoadEditorString(EditorString::PreparingFileListFirst);
        case ProgressCreatingFile:
            return LoadEditorString(EditorString::CreatingFile);
        case ProgressPreparingList:
            return LoadEditorString(EditorString::PreparingFileList);
        case ProgressFileClosed:
            return LoadEditorString(EditorString::SaverCreated);
        case ProgressRuntimeWritten:
            return LoadEditorString(EditorString::ConvertingScript);
        case ProgressJobCompleted:
            return LoadEditorString(EditorString::JobCompleted);
        case ProgressConvertFailed:
            return LoadEditorString(EditorString::ConvertFailed) + MemberName(job, index);
        case ProgressConverted:
            return LoadEditorString(EditorString::ConvertingToJpg) + MemberName(job, index);
        case ProgressWriteFailed:
            return WriteFailureText(static_cast<ArchiveResult>(index));
        default:
            return "????";
    }
}

std::string SaverSizeLine(uint64_t bytes) {
    // Sizes are shown in whole kilobytes, rounded down, so 1535 bytes shows as 1.
    return FormatEditorString(EditorString::SaverSizeLine, std::to_string(bytes / 1024));
}

std::string WriteFailureText(ArchiveResult result) {
    switch (result) {
        case ArcNoStub:
            return LoadEditorString(EditorString::WriteFailedNoRuntime);
        case ArcCannotOpenInput:
            return LoadEditorString(EditorString::WriteFailedCannotRead);
        case ArcCancelled:
            return LoadEditorString(EditorString::WriteCancelled);
        // Every result other than the three named ones reads as a failure to create the file.
        default:
            return LoadEditorString(EditorString::WriteFailedCannotCreate);
    }
}

std::string FileErrorText(int error) {
    // EINVAL gets the editor's not-a-regular-file text; every other error number uses the C
    // library's message.
    return error == EINVAL ? LoadEditorString(EditorString::NotARegularFile)
                           : std::string(std::strerror(error));
}

std::string WriteFaultText(const ArchiveWriteFault& fault, const std::string& outputPath) {
    using Kind = ArchiveWriteFault::Kind;
    switch (fault.kind) {
        case Kind::Output:
            return outputPath + ": " + FileErrorText(fault.error);
        case Kind::Input:
            return fault.file + ": " + FileErrorText(fault.error);
        case Kind::InputShrank:
            return FormatEditorString(EditorString::SourceShrank, fault.file);
        case Kind::TooLarge:
            return FormatEditorString(EditorString::SaverTooLarge, fault.file);
        case Kind::StringTooLong:
            // The message's %1 receives the string's name, %2 its length and %3 the format's
            // limit. Filled replaces only the first occurrence of each placeholder.
            return Filled(Filled(Filled(LoadEditorString(EditorString::StringTooLong), "%1",
                                        TooLongStringName(fault)),
                                 "%2", std::to_string(fault.length)),
                          "%3", std::to_string(kMaxStringLength));
        case Kind::None:
            break;
    }
    // Kind::None leaves the text empty.
    return {};
}

std::string DefaultSaverBaseName(const SaverStrings& strings) {
    // The order is the reverse of MakeOutputName's: the saver name first, then the output path.
    // Only a .exe or .scr ending is removed, so "Show.SCR" gives "Show" while "Show.bmp" stays as
    // it is.
    std::string name = strings[SaverName];
    if (name.empty())
        name = strings[OutputPath];
    if (IsSaverExtension(LastFourLower(name)))
        name = WithoutLastFour(name);
    return name;
}

}  // namespace glowmere
