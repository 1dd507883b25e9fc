#pragma once
// Held while a critical screen is up; invalidating it (or its end) lets the
// coordinator count one presenter fewer, exactly once.

#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/VXAssertion.h"

#include <functional>

class OBDispatchQueue;
class OBRegistry;

class FLCriticalAlertAssertion : public OBObject, public VXAssertion {
public:
    // "initWithQueue:assertionIsInvalidBlock:": the block runs on the queue.
    static Ref<FLCriticalAlertAssertion> makeWithQueue_assertionIsInvalidBlock(OBDispatchQueue* queue,
                                                                             std::function<void()> block);
    ~FLCriticalAlertAssertion() override;

    // "invalidate"
    void invalidate() override;

    static void obRegister(OBRegistry&);

private:
    FLCriticalAlertAssertion(OBDispatchQueue* queue, std::function<void()> block);

    Ref<OBDispatchQueue> _queue;
    std::function<void()> _assertionIsInvalidBlock;
};
