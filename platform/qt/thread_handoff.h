// Handing work from a thread of ours to the UI thread through Qt's event queue, in
// an order a race detector can follow. Qt keeps that order with locks of its own,
// which the detector cannot see in a Qt that was not built for it: every handover
// would look like a race, the posting thread's writes (the event, the values a call
// captured) against the UI thread's reads, and those reads against the posting
// thread freeing the call when it is the last to let go of it. The marks below
// repeat Qt's order on an atomic the detector sees; they cost one atomic operation
// at each end and change nothing else.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <utility>

namespace glowmere {

namespace handoff_detail {
// One for the program: made before any thread, so no thread writes it but by the
// marks.
inline std::atomic<unsigned>& Marks() {
    static std::atomic<unsigned> marks{0};
    return marks;
}
}  // namespace handoff_detail

// Before a thread hands something over (posts an event, queues a call).
inline void MarkHandedOver() {
    handoff_detail::Marks().fetch_add(1, std::memory_order_release);
}
// Before the receiving thread reads what was handed over.
inline void MarkTakenOver() {
    static_cast<void>(handoff_detail::Marks().load(std::memory_order_acquire));
}

namespace handoff_detail {
// A queued call with what it captured. Qt frees it on whichever thread lets go of it
// last, so its end is marked as taken over too.
template <typename Work>
class HandedCall {
  public:
    explicit HandedCall(Work work) : work_(std::move(work)) { MarkHandedOver(); }
    HandedCall(HandedCall&& other) : work_(std::move(other.work_)) { MarkHandedOver(); }
    HandedCall(const HandedCall&) = delete;
    HandedCall& operator=(const HandedCall&) = delete;
    HandedCall& operator=(HandedCall&&) = delete;
    ~HandedCall() { MarkTakenOver(); }

    void operator()() {
        MarkTakenOver();
        work_();
        MarkHandedOver();
    }

  private:
    Work work_;
};
}  // namespace handoff_detail

// Runs `work` on `context`'s thread from its event loop, unless `context` is gone by
// then. For any thread, the context's own included.
template <typename Work>
void QueueOnThreadOf(QObject* context, Work work) {
    QMetaObject::invokeMethod(context, handoff_detail::HandedCall<Work>(std::move(work)),
                              Qt::QueuedConnection);
}

}  // namespace glowmere
