#include "editor/commands/command_line_build.h"

#include <memory>

#include "editor/build/build_decisions.h"
#include "editor/commands/command_line_options.h"
#include "editor/commands/stop_signals.h"
#include "editor/commands/saver_commands.h"
#include "editor/document/command_line_helper.h"
#include "editor/document/editor_strings.h"

namespace glowmere {
namespace {

// Lines of a message as one line of the terminal.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// The editor's boxes on the terminal. The command line has said what to do, so a
// question (whether to replace the output) is answered Yes without a word; every
// other box is printed and taken as read. Nothing is chosen in a file, colour or
// font chooser.
class TerminalDialogs : public DialogService {
  public:
    explicit TerminalDialogs(std::ostream& err) : err_(err) {}

    BoxAnswer MessageBox(const MessageBoxRequest& request) override {
        if (request.buttons == BoxButtons::YesNo || request.buttons == BoxButtons::YesNoCancel)
            return BoxAnswer::Yes;
        if (request.icon == BoxIcon::Error)
            ++errors_;
        // A text that starts with its caption says it once.
        err_ << "vomr: ";
        if (request.text.rfind(request.caption, 0) != 0)
            err_ << OneLine(request.caption) << ": ";
        err_ << OneLine(request.text) << "\n";
        return BoxAnswer::Ok;
    }
    NoticeResult Notice(const NoticeRequest& request) override {
        err_ << "vomr: " << OneLine(request.text) << "\n";
        return {};
    }
    void Beep() override {}
    FileDialogResult ChooseFiles(const FileDialogRequest&) override { return {}; }
    std::optional<COLORREF> ChooseColor(const ColorRequest&) override { return std::nullopt; }
    std::optional<FontChoice> ChooseFont(const FontRequest&) override { return std::nullopt; }

    // How many boxes said that something failed.
    int Errors() const { return errors_; }

  private:
    std::ostream& err_;
    int errors_ = 0;
};

// The build's lines, one a line of the standard output. The writer's thread is
// the only one that writes while the build runs.
class TerminalProgress : public CommandProgress {
  public:
    explicit TerminalProgress(std::ostream* out) : out_(out) {}
    void AddLine(const std::string& line) override {
        if (out_ != nullptr)
            *out_ << line << "\n";
    }
    void ShowDone() override {}
    void Minimise() override {}
    void Hide() override {}

  private:
    std::ostream* out_;
};

class TerminalWindow : public CommandWindow {
  public:
    explicit TerminalWindow(std::ostream& out) : out_(out) {}

    CommandProgress& ShowBuildProgress() override {
        build_ = std::make_unique<TerminalProgress>(&out_);
        return *build_;
    }
    CommandProgress* BuildProgress() override { return build_.get(); }
    void DropBuildProgress() override { build_.reset(); }
    std::unique_ptr<CommandProgress> ShowPleaseWait(const std::string&) override {
        return std::make_unique<TerminalProgress>(nullptr);
    }

  private:
    std::ostream& out_;
    std::unique_ptr<TerminalProgress> build_;
};

// A relative output is taken from the current folder, as the project is; the
// saver records the full path, as it does when the save dialog chose it. A ".."
// after a link leads where the system says, not where the text would.
std::string FullOutputPath(const std::string& path) {
    return FullPathFromCurrentFolder(path);
}

}  // namespace

int RunCommandLineBuild(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err, RuntimeStub* runtime) {
    const CommandLineChoice choice = ReadCommandLine(arguments);
    const std::vector<std::string>& operands = choice.operands;
    if (choice.request != CommandLineRequest::Build || operands.size() != 2 ||
        operands[0].empty() || operands[1].empty()) {
        err << LoadEditorString(EditorString::CommandLineUsage) << "\n";
        return 2;
    }
    const std::string& project = operands[0];
    const StopSignalHandlers stopping;
    TerminalDialogs dialogs(err);
    TerminalWindow window(out);
    CKwelDoc doc(dialogs);
    if (doc.LoadProjectFile(project) != 1) {
        err << "vomr: " << FormatEditorString(EditorString::CommandLineNoProject, project) << "\n";
        return 1;
    }
    const std::string output = FullOutputPath(operands[1]);
    doc.Strings[OutputPath] = output;
    RememberedFolders folders;
    SaverCommands commands(doc, folders, dialogs, window);
    commands.SetRuntimeProgram(runtime);
    const ArchiveResult result = commands.BuildAt(output);
    if (result != ArcOk) {
        // A failure that no box has told.
        if (dialogs.Errors() == 0)
            err << "vomr: " << OneLine(WriteFailureText(result)) << "\n";
        return 1;
    }
    out.flush();
    return 0;
}

}  // namespace glowmere
