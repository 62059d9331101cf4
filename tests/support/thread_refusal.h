// For the tests of what a program does when no thread can be started: the address
// space of this process is limited to what it maps now and a little more, too little
// for the stack of a new thread (as `ulimit -v` leaves a busy program). Meant for
// the child process of a death test; the sanitizers' own mappings do not allow it.
#pragma once

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "tests/support/process_stats.h"

namespace glowmere::testing {

// True when a thread start is refused from now on.
inline bool RefuseNewThreads() {
    // The C library keeps the stacks of ended threads for new ones of that size or
    // smaller: from now on threads ask for more than any it can have kept, so each
    // start needs address space of its own.
    pthread_attr_t attributes;
    if (::pthread_getattr_default_np(&attributes) == 0) {
        ::pthread_attr_setstacksize(&attributes, size_t{64} << 20);
        ::pthread_setattr_default_np(&attributes);
        ::pthread_attr_destroy(&attributes);
    }
    const long mappedKb = ProcessStatusKb(::getpid(), "VmSize");
    if (mappedKb <= 0)
        return false;
    const rlim_t limit = static_cast<rlim_t>(mappedKb + 1024) << 10;
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_AS, &r) != 0)
        return false;
    try {
        std::thread([] {}).join();
    } catch (const std::system_error&) {
        return true;
    }
    return false;
}

}  // namespace glowmere::testing
