// SaverCommands: Build, Test and Set as default, below any window. Each turns the
// project document into a saver file: the build job collected with the room check,
// the file written whole or not at all under a progress window, and then kept
// (Build), run with "/t" and removed (Test), or installed as the desktop's saver
// (Set as default). The window gathers its pages into the document before it calls
// a command. The user is told everything through the dialog service and the
// progress windows that the CommandWindow shows.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editor/build/build_job.h"
#include "editor/commands/command_window.h"
#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/kwel_doc.h"
#include "runtime/archive/runtime_stub.h"
#include "runtime/archive/self_extractor.h"

namespace glowmere {

class SaverCommands {
  public:
    SaverCommands(CKwelDoc& doc, RememberedFolders& folders, DialogService& dialogs,
                  CommandWindow& window);

    // Build: asks for the output file and writes the saver there under a new build
    // progress window, which stays open with the steps, the size and "Job
    // Completed!". The path written, or nothing when cancelled or failed.
    std::optional<std::string> ChooseOutputAndBuild();
    // Build once the output is chosen: refuses a `path` that is the project's own
    // file (ProjectFileAt), asks before any other file at `path` is replaced, then
    // writes the saver there under a new build progress window, which ends with
    // "Job Completed!". ArcOk when the saver was written; ArcCancelled when the
    // user kept the file that was there; otherwise what stopped it (the user has
    // been told).
    ArchiveResult BuildAt(const std::string& path);
    // Test: the saver written into the private temporary folder under the
    // please-wait window, run with "/t" and removed.
    void Test();
    // Set as default: the saver written into the install folder and made the
    // desktop's saver; refused like Build when that file is the project's own.
    void SetAsDefault();

    // Collects the build job for a saver at `outputPath`; false when the disk lacks
    // room (the user has been told).
    bool PrepareBuildData(const std::string& outputPath);
    // Writes the collected job to `outputPath` under a new build progress window;
    // the writer's result. A write that fails leaves the output as it was; `why`,
    // when given, says why no saver could be put there at all (empty otherwise).
    ArchiveResult MakeScreenSaver(const std::string& outputPath, std::string* why = nullptr);
    // Runs the test saver and waits for it, then removes it.
    bool RunTestSaver();

    const SelfExtractor& Job() const { return m_Job; }
    // The temporary saver that Test builds.
    const std::string& TestPath() const { return m_strTestPath; }

    // The program that heads the savers written (the embedded runtime when null),
    // where the room for a build is asked, and where Test writes: the private
    // temporary folder, or "" with the reason in `why`.
    using PrivateFolderQuery = std::function<std::string(std::string* why)>;
    void SetRuntimeProgram(RuntimeStub* runtime) { runtime_ = runtime; }
    void SetFreeSpaceQuery(FreeSpaceQuery query) { freeSpace_ = std::move(query); }
    void SetPrivateFolderQuery(PrivateFolderQuery query) { privateFolder_ = std::move(query); }

  private:
    RuntimeStub& Runtime() const;
    // Writes the job to `path` while `shown` takes Cancel; what the writer throws is
    // a failure to create the file.
    ArchiveResult WriteWhileShown(CommandProgress& shown, const std::string& path,
                                  const ArchiveCallback& callback, std::string* why);
    // "Screen saver not created" with the reason for `result`, and `why` below it.
    void ShowWriteFailure(ArchiveResult result, const std::string& why);
    // True, after a box that says so, when a saver at `path` would replace the
    // project file or one of its media files.
    bool RefuseProjectFile(const std::string& path);

    CKwelDoc& doc_;
    RememberedFolders& folders_;
    DialogService& dialogs_;
    CommandWindow& window_;
    // The build job.
    SelfExtractor m_Job;
    std::string m_strTestPath;
    RuntimeStub* runtime_ = nullptr;
    FreeSpaceQuery freeSpace_ = FreeDiskSpace;
    PrivateFolderQuery privateFolder_;
};

// The writer's callback during Build and Set as default: the line for `code` (about
// member `index` of `job`) into the progress window, which the codes that end a
// write make idle; nothing without a window.
void BuildProgressCallback(CommandProgress* progress, const SelfExtractor& job, int code,
                           int index);

}  // namespace glowmere
