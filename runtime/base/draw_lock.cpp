/*
 * A function-local static, created on first call. It is recursive, so a thread holding it may lock
 * it again.
 */
#include "runtime/base/draw_lock.h"

namespace glowmere {

DrawLockType& DrawLock() {
    static DrawLockType lock;
    return lock;
}

}  // namespace glowmere
