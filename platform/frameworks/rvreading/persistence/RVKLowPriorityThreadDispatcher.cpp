/*
 * A second process-wide dispatcher that inherits its behaviour and differs in its queue, made on
 * first use.
 */
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVKLowPriorityThreadDispatcher);

RVKLowPriorityThreadDispatcher* RVKLowPriorityThreadDispatcher::sharedDispatcher() {
    // The reference is given up and never released, so static destruction at exit leaves it alone.
    static RVKLowPriorityThreadDispatcher* shared = make().leak();
    return shared;
}

void RVKLowPriorityThreadDispatcher::obRegister(OBRegistry& r) {
    r.def<RVKLowPriorityThreadDispatcher, RVKThreadDispatcher>("RVKLowPriorityThreadDispatcher")
        .classMethod("sharedDispatcher", &RVKLowPriorityThreadDispatcher::sharedDispatcher);
}
