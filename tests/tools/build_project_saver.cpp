// build_project_saver: writes the saver of a project file the way the editor's
// Build does (the same preparation, member order, room check and writer), without
// a window. For scripts/run on machines without a display. Not part of the product.
//
//   build_project_saver PROJECT.lvx OUTPUT
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "editor/build/build_decisions.h"
#include "editor/build/build_job.h"
#include "editor/build/embedded_runtime.h"
#include "editor/document/dialog_service.h"
#include "editor/document/kwel_doc.h"

namespace {

using namespace glowmere;

// The questions the editor would ask, answered on the terminal's behalf: boxes
// are printed and taken as OK or Yes, everything else as cancelled.
class TerminalDialogs : public DialogService {
  public:
    BoxAnswer MessageBox(const MessageBoxRequest& request) override {
        std::fprintf(stderr, "build_project_saver: %s: %s\n", request.caption.c_str(),
                     request.text.c_str());
        return request.buttons == BoxButtons::YesNo || request.buttons == BoxButtons::YesNoCancel
                   ? BoxAnswer::Yes
                   : BoxAnswer::Ok;
    }
    NoticeResult Notice(const NoticeRequest& request) override {
        std::fprintf(stderr, "build_project_saver: %s\n", request.text.c_str());
        return {};
    }
    void Beep() override {}
    FileDialogResult ChooseFiles(const FileDialogRequest&) override { return {}; }
    std::optional<COLORREF> ChooseColor(const ColorRequest&) override { return std::nullopt; }
    std::optional<FontChoice> ChooseFont(const FontRequest&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: build_project_saver PROJECT.lvx OUTPUT\n");
        return 2;
    }
    const std::string project = argv[1];
    const std::string output = argv[2];
    TerminalDialogs dialogs;
    CKwelDoc doc(dialogs);
    if (doc.LoadProjectFile(project) != 1) {
        std::fprintf(stderr, "build_project_saver: cannot load %s\n", project.c_str());
        return 1;
    }
    doc.Strings[OutputPath] = output;
    RuntimeStub& runtime = FindRuntimeResource(kRuntimeResourceId);
    SelfExtractor job;
    if (!PrepareBuildData(doc, job, output, runtime, dialogs))
        return 1;
    ArchiveProgress progress;
    const ArchiveResult result = WriteSaverFile(
        job, runtime, output,
        [&job](ArchiveProgress*, int code, int index) {
            std::printf("%s\n", BuildProgressLine(job, code, index).c_str());
        },
        &progress);
    if (result != ArcOk)
        return 1;
    struct stat info {};
    if (::stat(output.c_str(), &info) == 0)
        std::printf("%s\n", SaverSizeLine(static_cast<uint64_t>(info.st_size)).c_str());
    std::printf("%s\n", BuildProgressLine(job, ProgressJobCompleted, 0).c_str());
    return 0;
}
