/*
 * Carries out the saver commands for a project document: Build with its output dialog, a build
 * straight at a path, Test and Set As Default. Each one fills the shared job m_Job through
 * PrepareBuildData. MakeScreenSaver then shows a fresh build progress window and calls
 * WriteWhileShown, which runs the writer through the window's long-work runner while
 * BuildProgressCallback turns writer events into lines. Runtime() picks the program that heads the
 * saver. The three dialog-driven commands pause the previews first and resume them on each way
 * out.
 */
#include "editor/commands/saver_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include "editor/build/build_decisions.h"
#include "editor/build/embedded_runtime.h"
#include "editor/commands/command_boxes.h"
#include "editor/document/command_line_helper.h"
#include "platform/system/desktop_screen_saver.h"
#include "platform/system/saver_install_folder.h"
#include "runtime/archive/temp_folder.h"

namespace glowmere {

SaverCommands::SaverCommands(CKwelDoc& doc, RememberedFolders& folders, DialogService& dialogs,
                             CommandWindow& window)
    : doc_(doc),
      folders_(folders),
      dialogs_(dialogs),
      window_(window),
      privateFolder_([](std::string* why) { return PrivateTempFolder(why); }) {}

RuntimeStub& SaverCommands::Runtime() const {
    // With no runtime set, the embedded program registered under kRuntimeResourceId heads the
    // saver.
    return runtime_ != nullptr ? *runtime_ : FindRuntimeResource(kRuntimeResourceId);
}

void SaverCommands::ShowWriteFailure(ArchiveResult result, const std::string& why) {
    // The result's standard text, then the writer's own reason after a blank line when there is
    // one.
    std::string text = WriteFailureText(result);
    if (!why.empty())
        text += "\n\n" + why;
    ShowBox(dialogs_, text, LoadEditorString(EditorString::WriteFailedCaption), BoxIcon::Error);
}

std::optional<std::string> SaverCommands::ChooseOutputAndBuild() {
    window_.PausePreviews(false);
    std::string name = MakeOutputName(doc_.Strings);
    if (name.empty())
        name = LoadEditorString(EditorString::Untitled);
    const FileDialogResult chosen =
        dialogs_.ChooseFiles(OutputFileRequest(name, doc_, folders_.ScrnSaverFolder));
    if (chosen.outcome != FileDialogOutcome::Accepted || chosen.paths.empty()) {
        window_.ResumePreviews();
        return std::nullopt;
    }
    const std::string& choice = chosen.paths.front();
    // Only a different choice marks the project modified, so building again to the same file
    // leaves it unchanged.
    if (choice != doc_.Strings[OutputPath]) {
        doc_.Strings[OutputPath] = choice;
        doc_.Modified = 1;
    }
    struct stat info {};
    // The next dialog's folder is the choice when it is a directory, else its parent; a path that
    // does not exist yet changes nothing.
    if (::stat(choice.c_str(), &info) == 0)
        folders_.ScrnSaverFolder = S_ISDIR(info.st_mode) ? choice : ParentFolderOf(choice);

    // The path is remade from the strings now holding the choice; that path is built and, on
    // ArcOk, returned.
    const std::string path = MakeOutputName(doc_.Strings);
    const ArchiveResult result = BuildAt(path);
    window_.ResumePreviews();
    if (result != ArcOk)
        return std::nullopt;
    return path;
}

bool SaverCommands::RefuseProjectFile(const std::string& path) {
    const std::string own = ProjectFileAt(doc_, path);
    // An empty answer from ProjectFileAt lets the build go on; otherwise its name goes into the
    // box, with `path` as the caption.
    if (own.empty())
        return false;
    ShowBox(dialogs_, FormatEditorString(EditorString::OutputIsProjectFile, own), path,
            BoxIcon::Error);
    return true;
}

ArchiveResult SaverCommands::BuildAt(const std::string& path) {
    // Asked before the question about replacing: no answer makes the project's own
    // file a saver.
    if (RefuseProjectFile(path))
        return ArcCannotCreate;
    // Exists asks before replacing, Invalid is refused with a box, and any other state goes
    // straight on.
    const OutputFileState output = PrepareOutputFile(path);
    if (output == OutputFileState::Exists) {
        MessageBoxRequest box;
        box.text = LoadEditorString(EditorString::ReplaceOutputFile);
        box.caption = path;
        box.icon = BoxIcon::Question;
        box.buttons = BoxButtons::YesNo;
        if (dialogs_.MessageBox(box) != BoxAnswer::Yes)
            return ArcCancelled;
    } else if (output == OutputFileState::Invalid) {
        ShowBox(dialogs_, LoadEditorString(EditorString::CannotCreateOutput), path, BoxIcon::Error);
        return ArcCannotCreate;
    }
    // The job must be filled before the writer runs; a failure here ends the build as
    // ArcCannotCreate.
    if (!PrepareBuildData(path))
        return ArcCannotCreate;
    std::string why;
    const ArchiveResult result = MakeScreenSaver(path, &why);
    CommandProgress* progress = window_.BuildProgress();
    if (progress != nullptr && result == ArcOk)
        progress->AddLine(BuildProgressLine(m_Job, ProgressJobCompleted, 0));
    if (!why.empty())
        ShowWriteFailure(result, why);
    return result;
}

bool SaverCommands::PrepareBuildData(const std::string& outputPath) {
    return ::glowmere::PrepareBuildData(doc_, m_Job, outputPath, Runtime(), dialogs_, freeSpace_);
}

ArchiveResult SaverCommands::WriteWhileShown(CommandProgress& shown, const std::string& path,
                                             const ArchiveCallback& callback, std::string* why) {
    // Starts as a failure, and an exception from the writer becomes the same failure, since
    // RunLongWork needs work that does not throw.
    ArchiveResult result = ArcCannotCreate;
    window_.RunLongWork(shown, [&] {
        try {
            result = WriteSaverFile(m_Job, Runtime(), path, callback, &shown, why);
        } catch (...) {
            result = ArcCannotCreate;
        }
    });
    return result;
}

ArchiveResult SaverCommands::MakeScreenSaver(const std::string& outputPath, std::string* why) {
    CommandProgress& shown = window_.ShowBuildProgress();
    const ArchiveResult result = WriteWhileShown(
        shown, outputPath,
        [this, &shown](ArchiveProgress*, int code, int index) {
            // The writer's own progress pointer is ignored: events go to the window shown here,
            // with m_Job for the lines' text.
            BuildProgressCallback(&shown, m_Job, code, index);
        },
        why);
    // Closed with "OK" between the writer's last line and its return: gone.
    CommandProgress* progress = window_.BuildProgress();
    if (progress == nullptr)
        return result;
    if (result == ArcCancelled) {
        progress->Minimise();
        return result;
    }
    struct stat info {};
    if (result == ArcOk && ::stat(outputPath.c_str(), &info) == 0)
        progress->AddLine(SaverSizeLine(static_cast<uint64_t>(info.st_size)));
    return result;
}

void SaverCommands::Test() {
    window_.PausePreviews(false);
    std::string why;
    // The test saver goes to the process's private folder, never to the project's output path.
    const std::string folder = privateFolder_(&why);
    if (folder.empty()) {
        // Without a folder of its own there is nowhere to write the test saver.
        ShowWriteFailure(ArcCannotCreate, why);
    } else if (PrepareBuildData(folder)) {
        const std::unique_ptr<CommandProgress> wait =
            window_.ShowPleaseWait(LoadEditorString(EditorString::BuildingTestSaver));
        m_strTestPath = folder + "ssaver.scr";
        const ArchiveResult result = WriteWhileShown(*wait, m_strTestPath, nullptr, &why);
        if (result != ArcOk) {
            // The partial file is removed before any box, and a cancel is not reported.
            wait->ShowDone();
            ::unlink(m_strTestPath.c_str());
            if (result != ArcCancelled)
                ShowWriteFailure(result, why);
        } else {
            // The saver runs to its end before ShowDone, so the please-wait window stays up
            // meanwhile.
            RunTestSaver();
            wait->ShowDone();
        }
    }
    window_.ResumePreviews();
}

bool SaverCommands::RunTestSaver() {
    window_.DropBuildProgress();
    // Started with "/t" and waited for; its file is removed straight after, whatever happened.
    const ChildResult run = window_.RunAndWait({m_strTestPath, "/t"});
    ::unlink(m_strTestPath.c_str());
    // Only a child that did not exit normally is reported; its exit code is not looked at.
    if (run.status != ChildStatus::Exited)
        ShowBox(dialogs_, EditorString::TestCannotStart, EditorString::WriteFailedCaption,
                BoxIcon::Error);
    return true;
}

void SaverCommands::SetAsDefault() {
    MakeSaverInstallFolder();
    // Only the movie preview stops, so the page's sound keeps playing during the write.
    window_.PausePreviews(true);

    // The saver's own name when a file may have it, else the product's choice, in
    // the characters the desktop's saver list can run unquoted. A saver already
    // there (an earlier build, perhaps running now) keeps its bytes until the new
    // one replaces it whole.
    auto usable = [](const std::string& name) -> std::string {
        // A name no file may have (a '/' in it) is not made into one.
        if (SaverInstallPath(name + ".scr").empty())
            return {};
        // Uses SaverFileNameFor's form of the name; an existing file there is accepted without a
        // question, and only Invalid rejects it.
        const std::string candidate = SaverInstallPath(SaverFileNameFor(name) + ".scr");
        if (candidate.empty() || PrepareOutputFile(candidate) == OutputFileState::Invalid)
            return {};
        return candidate;
    };
    const std::string name = DefaultSaverBaseName(doc_.Strings);
    std::string label = name;
    // A missing project name, or one with no usable path, falls back to kDefaultSaverName, and the
    // label handed to the desktop follows it.
    std::string path = name.empty() ? std::string() : usable(name);
    if (path.empty()) {
        label = kDefaultSaverName;
        path = usable(label);
    }
    if (path.empty()) {
        ShowBox(dialogs_, WriteFailureText(ArcCannotCreate),
                LoadEditorString(EditorString::WriteFailedCaption), BoxIcon::Error);
        window_.ResumePreviews();
        return;
    }
    if (RefuseProjectFile(path)) {
        window_.ResumePreviews();
        return;
    }
    // Earlier versions wrote the saver under its name as it stands: that copy is
    // replaced by this one, in the desktop's list too (unless the project uses it).
    std::vector<std::string> former;
    const std::string formerPath = SaverInstallPath(label + ".scr");
    // The older copy sits under the unconverted label and is listed only when that path differs,
    // exists and is none of the project's files.
    if (!formerPath.empty() && formerPath != path && ::access(formerPath.c_str(), F_OK) == 0 &&
        ProjectFileAt(doc_, formerPath).empty())
        former.push_back(formerPath);

    if (!PrepareBuildData(path)) {
        window_.ResumePreviews();
        return;
    }
    std::string why;
    const ArchiveResult result = MakeScreenSaver(path, &why);
    window_.ResumePreviews();
    if (result != ArcOk) {
        if (result != ArcCancelled)
            ShowWriteFailure(result, why);
    } else if (SetDefaultScreenSaver(path, label, former) != ScreenSaverResult::Ok) {
        ShowBox(dialogs_, FormatEditorString(EditorString::DefaultNotSet, path),
                LoadEditorString(EditorString::DefaultNotSetCaption), BoxIcon::Error);
    } else {
        // Old copies are removed only after the desktop took the new saver; when it did not, they
        // stay.
        for (const std::string& earlier : former)
            RemoveSaverFile(earlier);
        ShowBox(dialogs_, EditorString::DefaultSaverCreated,
                EditorString::DefaultSaverCreatedCaption, BoxIcon::Information);
    }
    if (CommandProgress* progress = window_.BuildProgress())
        progress->Hide();
}

void BuildProgressCallback(CommandProgress* progress, const SelfExtractor& job, int code,
                           int index) {
    // Every writer event becomes a line, a closed file or a failed write also ends the busy state,
    // and a null window takes nothing.
    if (progress == nullptr)
        return;
    progress->AddLine(BuildProgressLine(job, code, index));
    if (code == ProgressFileClosed || code == ProgressWriteFailed)
        progress->ShowDone();
}

}  // namespace glowmere
