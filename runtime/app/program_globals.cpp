/*
 * The single program-wide instance, starting from ProgramGlobals' defaults.
 */
#include "runtime/app/program_globals.h"

namespace glowmere {

ProgramGlobals TheProgram;

}  // namespace glowmere
