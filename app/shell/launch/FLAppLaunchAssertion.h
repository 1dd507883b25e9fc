#pragma once
// Holds a launch condition back until it is invalidated (or ends). The release
// always runs on the main thread: at once when invalidated there, else on the
// main queue's next turn.

#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/VXAssertion.h"

#include <functional>

class OBDispatchQueue;
class OBRegistry;

class FLAppLaunchAssertion : public OBObject, public VXAssertion {
public:
    // "initWithQueue:releaseBlock:": the queue guards the release block.
    static Ref<FLAppLaunchAssertion> makeWithQueue_releaseBlock(OBDispatchQueue* queue, std::function<void()> releaseBlock);
    ~FLAppLaunchAssertion() override;

    // "invalidate": releases once; later calls do nothing.
    void invalidate() override;

    static void obRegister(OBRegistry&);

private:
    FLAppLaunchAssertion(OBDispatchQueue* queue, std::function<void()> releaseBlock);

    Ref<OBDispatchQueue> _queue;
    std::function<void()> _releaseBlock;
};
