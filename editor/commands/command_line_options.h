// The editor's command line before anything else: "--help" and "--version" are
// answered on the terminal and options it does not know are refused, all without a
// window system; the rest goes to the build without a window or to the editor.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace glowmere {

inline constexpr char kHelpOption[] = "--help";
inline constexpr char kVersionOption[] = "--version";

enum class CommandLineRequest {
    Editor,     // the editor's window, with any projects named
    Build,      // "--build PROJECT OUTPUT" (RunCommandLineBuild)
    Help,       // the usage and what each option does, on the standard output
    Version,    // the program's version, on the standard output
    BadOption,  // an option that is not the editor's: the usage, on the standard error
};

struct CommandLineChoice {
    CommandLineRequest request = CommandLineRequest::Editor;
    std::string option;  // the option refused
};

// What the command line (after the program's name) asks for. Options are read up
// to "--", after which every argument is a file; "-" alone is an argument. The
// first option decides: "--help" (or "-h"), "--version", or any other, which is
// refused; "--build" is taken only as the first argument.
CommandLineChoice ReadCommandLine(const std::vector<std::string>& arguments);

// Answers Help, Version and BadOption; the exit code: 0 for the first two, 2 for
// an option refused.
int AnswerCommandLine(const CommandLineChoice& choice, std::ostream& out, std::ostream& err);

// Without a display Qt ends the program with an abort; what to say instead, with
// exit code 1: "" when the environment names a window system to show the editor on
// (DISPLAY, WAYLAND_DISPLAY, or a Qt platform chosen with QT_QPA_PLATFORM).
// `environment` answers a variable's value, or null when it is not set.
std::string NoDisplayReason(const std::function<const char*(const char* name)>& environment);

// The text "--help" prints: the usage, the options and the exit codes.
std::string CommandLineHelpText();
// "vomr (Glowmere) " and the program's version with dots.
std::string CommandLineVersionText();

}  // namespace glowmere
