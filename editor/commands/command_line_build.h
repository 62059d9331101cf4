// The editor's build without a window: "vomr --build PROJECT.lvx OUTPUT" writes the
// project's saver at OUTPUT with the Build command's own code, for scripts and for
// machines without a display. The build's steps go to the standard output and every
// message the editor would show in a box to the standard error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace glowmere {

class RuntimeStub;

inline constexpr char kBuildOption[] = "--build";

// Runs the build that the command line (after the program's name) asks for, as
// ReadCommandLine reads it. The exit code: 0 when the saver was written, 1 when it
// was not (the reason is on `err`), 2 when the arguments are not "--build" with
// two operands, PROJECT and OUTPUT.
// A file at OUTPUT is replaced, as the command line asks, unless it is the
// project file or one of its media files. `runtime` heads the saver (the embedded
// runtime when null). SIGINT, SIGTERM or SIGHUP during the build remove the new
// saver and the private temporary folder before they end the program
// (StopSignalHandlers); the file at OUTPUT stays as it was.
int RunCommandLineBuild(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err, RuntimeStub* runtime = nullptr);

}  // namespace glowmere
