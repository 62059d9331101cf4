// The random source of the show: the C runtime's linear congruential sequence,
// kept per thread and starting from seed 1 in every new thread, so a show is
// reproducible in tests and each worker thread has its own sequence.
#pragma once

#include <cstdint>

namespace glowmere {

constexpr int kCrtRandMax = 0x7FFF;

// Next number 0..32767: state = state * 214013 + 2531011, result bits 16..30.
int CrtRand();
// Seed the calling thread's generator.
void CrtSrand(uint32_t seed);

// A generator with its own state, for code that must draw from a particular
// thread's sequence while running elsewhere.
class CrtRandom {
  public:
    explicit CrtRandom(uint32_t seed = 1) : state_(seed) {}
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    void Seed(uint32_t seed) { state_ = seed; }

  private:
    uint32_t state_;
};

// The calling thread's own generator.
CrtRandom& ThreadRandom();

}  // namespace glowmere
