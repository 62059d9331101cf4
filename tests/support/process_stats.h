// For tests and benchmarks that watch a process: what Linux tells of its memory and
// CPU time in /proc, and which file the dynamic loader maps for a library.
#pragma once

#include <sys/types.h>

#include <string>

namespace glowmere::testing {

// A value of /proc/<pid>/status given in kB ("VmRSS", "VmHWM" ...); -1 when it
// cannot be read.
long ProcessStatusKb(pid_t pid, const char* key);

// User plus system CPU time the process has used so far, in milliseconds; -1 when
// it cannot be read.
long ProcessCpuMs(pid_t pid);

// The file the dynamic loader maps for the library `name` in this process (loading
// it for the question); "" when it cannot load it.
std::string LoadedLibraryFile(const char* name);

}  // namespace glowmere::testing
