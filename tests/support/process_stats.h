// For tests and benchmarks that watch another process: what Linux tells of its
// memory and CPU time in /proc.
#pragma once

#include <sys/types.h>

namespace glowmere::testing {

// A value of /proc/<pid>/status given in kB ("VmRSS", "VmHWM" ...); -1 when it
// cannot be read.
long ProcessStatusKb(pid_t pid, const char* key);

// User plus system CPU time the process has used so far, in milliseconds; -1 when
// it cannot be read.
long ProcessCpuMs(pid_t pid);

}  // namespace glowmere::testing
