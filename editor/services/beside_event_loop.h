// Waiting for something slow (a child program, a saver being written) without
// stopping the windows: the work runs on a thread of its own while this thread
// runs a plain event loop. The loop handles every event as it comes, input too, so
// nothing is kept back to run once the wait is over: a caller that must take no
// input meanwhile disables its windows, as a modal wait does.
#pragma once

#include <functional>

namespace glowmere {

// Runs `work` on a new thread and this thread's events until it has ended (when no
// thread can be made, `work` runs on this one and nothing else does meanwhile). When
// the loop ends first (the application is quitting), `stopEarly` is called (it
// may ask the work to stop) and the work is still waited for. What the work throws
// is thrown here once it has ended.
void RunBesideEventLoop(const std::function<void()>& work,
                        const std::function<void()>& stopEarly = {});

}  // namespace glowmere
