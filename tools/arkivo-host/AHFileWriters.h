#pragma once
// The host's file work of uploads on a few threads: each upload's steps (making
// its partial file, writing its blocks, closing and renaming it) go to one lane
// and run there in order, while other uploads' steps run on the other lanes. The
// bytes waiting to be written are bounded: a step that would pass the bound
// waits until the lanes have caught up.

#include "platform/core/OBObject.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

class OBDispatchQueue;
class OBRegistry;

class AHFileWriters : public OBObject {
public:
    // As many lanes as the cores, at most `maximumLanes`.
    static Ref<AHFileWriters> make(size_t maximumLanes, size_t maximumQueuedBytes);

    size_t laneCount() const noexcept { return _lanes.size(); }
    // Runs `step` on the lane after the steps given to it before; `bytes` counts against the bound
    // until the step has run.
    void perform(size_t lane, size_t bytes, std::function<void()> step);
    // Returns once every step given so far has run.
    void waitForAll();

    static void obRegister(OBRegistry&);

private:
    AHFileWriters(size_t lanes, size_t maximumQueuedBytes);

    std::vector<Ref<OBDispatchQueue>> _lanes;
    size_t _maximumQueuedBytes;
    std::mutex _lock;
    std::condition_variable _progress;
    size_t _queuedBytes = 0;
    size_t _running = 0;
};
