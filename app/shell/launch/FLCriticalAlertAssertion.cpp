/*
 * Wraps a one-shot block that ends a hold: `invalidate()` takes the block out of its field and
 * runs it, and the destructor does the same for an assertion dropped while still valid.
 */
#include "app/shell/launch/FLCriticalAlertAssertion.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(FLCriticalAlertAssertion);

FLCriticalAlertAssertion::FLCriticalAlertAssertion(OBDispatchQueue* queue, std::function<void()> block)
    : _queue(queue), _assertionIsInvalidBlock(std::move(block)) {}

FLCriticalAlertAssertion::~FLCriticalAlertAssertion() { invalidate(); }

Ref<FLCriticalAlertAssertion> FLCriticalAlertAssertion::makeWithQueue_assertionIsInvalidBlock(
    OBDispatchQueue* queue, std::function<void()> block) {
    return adopt(new FLCriticalAlertAssertion(queue, std::move(block)));
}

void FLCriticalAlertAssertion::invalidate() {
    // Taken and run on the queue, so the count and the group change together.
    auto takeAndRun = [this] {
        // The exchange empties the field before the block is called, so a repeated call, including
        // the destructor's after an explicit `invalidate()`, finds nothing to run.
        if (auto block = std::exchange(_assertionIsInvalidBlock, nullptr)) block();
    };
    if (_queue)
        obDispatchSync(_queue.get(), takeAndRun);
    else
        takeAndRun();
}

void FLCriticalAlertAssertion::obRegister(OBRegistry& r) {
    r.def<FLCriticalAlertAssertion, OBObject>("FLCriticalAlertAssertion")
        .adopts("VXAssertion")
        .exposed("invalidate", &FLCriticalAlertAssertion::invalidate)
        .factory({});
}
