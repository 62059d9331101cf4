/*
 * Keeps one CrtRandom per thread, seeded with 1 when the thread first uses it, behind the free
 * functions CrtRand and CrtSrand.
 */
#include "runtime/base/crt_random.h"

namespace glowmere {

CrtRandom& ThreadRandom() {
    thread_local CrtRandom generator(1);
    return generator;
}

int CrtRand() {
    return ThreadRandom().Next();
}

void CrtSrand(uint32_t seed) {
    ThreadRandom().Seed(seed);
}

}  // namespace glowmere
