#include "editor/commands/command_line_options.h"

#include "editor/commands/command_line_build.h"
#include "editor/document/editor_strings.h"
#include "editor/document/editor_version.h"

namespace glowmere {

CommandLineChoice ReadCommandLine(const std::vector<std::string>& arguments) {
    if (IsCommandLineBuild(arguments))
        return {CommandLineRequest::Build, {}};
    for (const std::string& argument : arguments) {
        if (argument == "--")
            break;
        if (argument.size() < 2 || argument[0] != '-')
            continue;
        if (argument == kHelpOption || argument == "-h")
            return {CommandLineRequest::Help, {}};
        if (argument == kVersionOption)
            return {CommandLineRequest::Version, {}};
        return {CommandLineRequest::BadOption, argument};
    }
    return {CommandLineRequest::Editor, {}};
}

std::string NoDisplayReason(const std::function<const char*(const char* name)>& environment) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = environment(name);
        if (value != nullptr && *value != '\0')
            return {};
    }
    return "vomr: " + LoadEditorString(EditorString::CommandLineNoDisplay) + "\n";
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
        case CommandLineRequest::Editor:
        case CommandLineRequest::Build:
            break;
    }
    return 2;
}

}  // namespace glowmere
