/*
 * Spreads steps over dispatch queues, one per lane, and tracks their bytes and number under one
 * lock. perform blocks its caller until the bytes fit, and each finished step wakes the waiters
 * there and in waitForAll. A step must not call waitForAll: it counts as running itself, so the
 * wait would never end.
 */
#include "tools/arkivo-host/AHFileWriters.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <algorithm>
#include <string>
#include <thread>

OB_REGISTERS(AHFileWriters);

AHFileWriters::AHFileWriters(size_t lanes, size_t maximumQueuedBytes) : _maximumQueuedBytes(maximumQueuedBytes) {
    for (size_t i = 0; i < lanes; ++i)
        _lanes.push_back(obDispatchQueueCreate("com.orivane.arkivo-host.writer." + std::to_string(i)));
}

Ref<AHFileWriters> AHFileWriters::make(size_t maximumLanes, size_t maximumQueuedBytes) {
    // hardware_concurrency may return 0, which the lower bound turns into one lane.
    size_t lanes = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::max<size_t>(maximumLanes, 1));
    return adopt(new AHFileWriters(lanes, maximumQueuedBytes));
}

void AHFileWriters::perform(size_t lane, size_t bytes, std::function<void()> step) {
    {
        std::unique_lock guard(_lock);
        // One step always goes, however large, so a block bigger than the bound still moves.
        _progress.wait(guard, [&] { return _queuedBytes == 0 || _queuedBytes + bytes <= _maximumQueuedBytes; });
        _queuedBytes += bytes;
        ++_running;
    }
    // The queued block holds this reference, so the object outlives its last step.
    Ref<AHFileWriters> self(this);
    obDispatchAsync(_lanes[lane % _lanes.size()].get(), [self, bytes, step = std::move(step)] {
        step();
        std::lock_guard guard(self->_lock);
        self->_queuedBytes -= bytes;
        --self->_running;
        // Callers of perform and waitForAll wait on the same condition for different things, so
        // all are woken.
        self->_progress.notify_all();
    });
}

void AHFileWriters::waitForAll() {
    std::unique_lock guard(_lock);
    _progress.wait(guard, [&] { return _running == 0; });
}

void AHFileWriters::obRegister(OBRegistry& r) { r.def<AHFileWriters, OBObject>("AHFileWriters").factory(nullptr); }
