#include "editor/services/beside_event_loop.h"

#include <QEventLoop>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "platform/qt/thread_handoff.h"

namespace glowmere {

void RunBesideEventLoop(const std::function<void()>& work, const std::function<void()>& stopEarly) {
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    auto run = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    std::thread worker;
    try {
        worker = std::thread([&] {
            run();
            // Queued: the loop may not have started yet, and then sees it first thing.
            QueueOnThreadOf(&loop, [&loop] { loop.quit(); });
        });
    } catch (const std::system_error&) {
        // Out of threads: the work runs here, the windows still until it ends.
        run();
    }
    if (!done)
        loop.exec();
    if (!done && stopEarly)
        stopEarly();
    if (worker.joinable())
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace glowmere
