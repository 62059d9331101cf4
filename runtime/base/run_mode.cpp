/*
 * Defines the process-wide start-up settings. RunMode starts as RunNone, and the rest start as
 * zero or empty until start-up fills them.
 */
#include "runtime/base/run_mode.h"

namespace glowmere {

int RunMode = RunNone;
int QuietInstall = 0;
int QuietSetDefault = 0;
uint64_t ParentWindow = 0;
std::string OwnPath;
std::string OwnShortPath;
std::string OwnFileName;
std::string SaverTitle;

}  // namespace glowmere
