/*
 * Wraps a release block that runs at most once, whether invalidate is called first or the object
 * simply ends. The block is taken out on the queue but run outside it.
 */
#include "app/shell/launch/FLAppLaunchAssertion.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"

OB_REGISTERS(FLAppLaunchAssertion);

FLAppLaunchAssertion::FLAppLaunchAssertion(OBDispatchQueue* queue, std::function<void()> releaseBlock)
    : _queue(queue), _releaseBlock(std::move(releaseBlock)) {}

FLAppLaunchAssertion::~FLAppLaunchAssertion() { invalidate(); }

Ref<FLAppLaunchAssertion> FLAppLaunchAssertion::makeWithQueue_releaseBlock(OBDispatchQueue* queue,
                                                                          std::function<void()> releaseBlock) {
    return adopt(new FLAppLaunchAssertion(queue, std::move(releaseBlock)));
}

void FLAppLaunchAssertion::invalidate() {
    std::function<void()> release;
    // The exchange empties the field in the same step, so of two racing calls only one gets the
    // block.
    auto take = [&] { release = std::exchange(_releaseBlock, nullptr); };
    if (_queue)
        obDispatchSync(_queue.get(), take);
    else
        take();
    // From here on the queue has been left. The launch coordinator's release enters that same
    // queue synchronously and would deadlock inside it.
    if (!release) return;
    if (OBThread::isMainThread())
        release();
    else
        obDispatchAsync(obDispatchGetMainQueue(), std::move(release));
}

void FLAppLaunchAssertion::obRegister(OBRegistry& r) {
    r.def<FLAppLaunchAssertion, OBObject>("FLAppLaunchAssertion")
        .adopts("VXAssertion")
        .exposed("invalidate", &FLAppLaunchAssertion::invalidate)
        .factory({});
}
