/*
 * Reads the argument list into one CommandLineChoice and answers, on the terminal, the choices
 * that need no window. ReadCommandLine makes a single pass that sorts each argument into the
 * operands, the --build flag or the first other option. The other texts are built from editor
 * strings, and both display lines start "vomr: " and end with the offer of the build without a
 * window.
 */
#include "editor/commands/command_line_options.h"

#include "editor/commands/command_line_build.h"
#include "editor/document/editor_strings.h"
#include "editor/document/editor_version.h"

namespace glowmere {

CommandLineChoice ReadCommandLine(const std::vector<std::string>& arguments) {
    CommandLineChoice choice;
    // Held apart until the loop ends, so "--build" yields to help, version or a refused option
    // wherever they stand.
    bool build = false;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (!options || argument.size() < 2 || argument[0] != '-') {
            choice.operands.push_back(argument);
        } else if (argument == kBuildOption) {
            build = true;
        } else if (choice.request == CommandLineRequest::Editor) {
            if (argument == kHelpOption || argument == "-h") {
                choice.request = CommandLineRequest::Help;
            } else if (argument == kVersionOption) {
                choice.request = CommandLineRequest::Version;
            } else {
                choice.request = CommandLineRequest::BadOption;
                choice.option = argument;
            }
        }
    }
    if (build && choice.request == CommandLineRequest::Editor)
        choice.request = CommandLineRequest::Build;
    return choice;
}

std::string NoDisplayReason(const DisplayProbes& probes) {
    return NoDisplayReason(TryDisplays(probes));
}

std::string NoDisplayReason(const std::vector<DisplayTry>& tries) {
    // Empty when DisplayOpens accepts the tries.
    if (DisplayOpens(tries))
        return {};
    return "vomr: " + NoDisplayText(tries) + "; " +
           LoadEditorString(EditorString::CommandLineNoDisplay) + "\n";
}

std::string PlatformDidNotStartReason(const std::vector<DisplayTry>& tries,
                                      const std::string& qtWords) {
    return "vomr: " + PlatformDidNotStartText(tries, qtWords) + "; " +
           LoadEditorString(EditorString::CommandLineNoDisplay) + "\n";
}

std::string CommandLineHelpText() {
    return LoadEditorString(EditorString::CommandLineUsage) + "\n\n" +
           LoadEditorString(EditorString::CommandLineHelp) + "\n";
}

std::string CommandLineVersionText() {
    return "vomr (" + LoadEditorString(EditorString::ApplicationName) + ") " +
           DottedVersionText(EditorFileVersion());
}

int AnswerCommandLine(const CommandLineChoice& choice, std::ostream& out, std::ostream& err) {
    switch (choice.request) {
        case CommandLineRequest::Help:
            // The help text already ends in a newline, so it only needs a flush; the version line
            // gets its newline from std::endl.
            out << CommandLineHelpText() << std::flush;
            return 0;
        case CommandLineRequest::Version:
            out << CommandLineVersionText() << std::endl;
            return 0;
        case CommandLineRequest::BadOption:
            err << "vomr: " << FormatEditorString(EditorString::CommandLineBadOption, choice.option)
                << "\n"
                << LoadEditorString(EditorString::CommandLineUsage) << "\n";
            return 2;
        // Editor and Build are not answered here and come out with 2.
        case CommandLineRequest::Editor:
        case CommandLineRequest::Build:
            break;
    }
    return 2;
}

}  // namespace glowmere
