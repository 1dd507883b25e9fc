#pragma once
// The thread dispatcher's twin for work that may wait (index loads, thumbnails):
// its own serial queue, so it never holds up the main dispatcher's work.

#include "platform/frameworks/rvreading/persistence/RVKThreadDispatcher.h"

class RVKLowPriorityThreadDispatcher : public RVKThreadDispatcher {
public:
    static RVKLowPriorityThreadDispatcher* sharedDispatcher();
    static Ref<RVKLowPriorityThreadDispatcher> make() { return adopt(new RVKLowPriorityThreadDispatcher()); }
    static void obRegister(OBRegistry&);

private:
    RVKLowPriorityThreadDispatcher() : RVKThreadDispatcher("com.vyn.rvreading.dispatcher.low-priority") {}
};
