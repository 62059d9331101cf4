// DrawLock: the one lock that serialises all drawing into the show window's
// buffers between the user-interface thread and the transition runner. It exists
// from program start, before any timer or worker can ask for it.
#pragma once

#include <mutex>

namespace glowmere {

using DrawLockType = std::recursive_mutex;
DrawLockType& DrawLock();

}  // namespace glowmere
