// The editor's command line before anything else: "--help" and "--version" are
// answered on the terminal and options it does not know are refused, all without a
// window system; the rest goes to the build without a window or to the editor.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "runtime/base/display_check.h"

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
    std::string option;                 // the option refused
    std::vector<std::string> operands;  // the arguments that are no option, in order
};

// What the command line (after the program's name) asks for. Options are read
// anywhere up to "--", after which every argument is an operand; "-" alone is an
// operand. "--help" (or "-h"), "--version" and an option that is not the editor's
// answer whatever else is there, the first of them deciding; else "--build" asks
// for the build of its two operands (RunCommandLineBuild judges their number);
// else the operands are projects for the editor.
CommandLineChoice ReadCommandLine(const std::vector<std::string>& arguments);

// Answers Help, Version and BadOption; the exit code: 0 for the first two, 2 for
// an option refused.
int AnswerCommandLine(const CommandLineChoice& choice, std::ostream& out, std::ostream& err);

// Without a display Qt ends the program with an abort; what to say instead, with
// exit code 1: "" when a platform Qt would try can start, else one line that names
// the display that cannot be opened and offers the build without a window.
std::string NoDisplayReason(const DisplayProbes& probes);
std::string NoDisplayReason(const std::vector<DisplayTry>& tries);

// The same line for a platform that passed the check but that Qt could not start
// after all (`qtWords`: what Qt said last, when anything).
std::string PlatformDidNotStartReason(const std::vector<DisplayTry>& tries,
                                      const std::string& qtWords);

// The text "--help" prints: the usage, the options and the exit codes.
std::string CommandLineHelpText();
// "vomr (Glowmere) " and the program's version with dots.
std::string CommandLineVersionText();

}  // namespace glowmere
