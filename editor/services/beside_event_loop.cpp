#include "editor/services/beside_event_loop.h"

#include <QEventLoop>
#include <atomic>
#include <exception>
#include <thread>

namespace glowmere {

void RunBesideEventLoop(const std::function<void()>& work, const std::function<void()>& stopEarly) {
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // Queued: the loop may not have started yet, and then sees it first thing.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!done)
        loop.exec();
    if (!done && stopEarly)
        stopEarly();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace glowmere
