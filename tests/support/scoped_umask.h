// For tests of what mode a new file gets: the process's file creation mask set for
// one scope. Header only. The mask is the whole process's: no other thread may
// make files meanwhile.
#pragma once

#include <sys/stat.h>

namespace glowmere::testing {

class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : before_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(before_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t before_;
};

}  // namespace glowmere::testing
