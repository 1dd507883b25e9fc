/*
 * Keeps one process-wide pair of delegates behind a lock: the surrogate the app has set, which
 * wins, and the engine's own, used otherwise.
 */
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVKApplicationDelegate);

namespace {
struct Shared {
    std::mutex lock;
    Ref<RVAApplicationDelegate> surrogate;
    Ref<RVAApplicationDelegate> own;
};
Shared& shared() {
    static Shared* s = new Shared();  // lives for the process
    return *s;
}
}  // namespace

Ref<RVAApplicationDelegate> RVKApplicationDelegate::sharedDelegate() {
    Shared& s = shared();
    std::lock_guard hold(s.lock);
    if (s.surrogate) return s.surrogate;
    // Made on first need and then kept, so clearing the surrogate brings back the same object as
    // before. The lock keeps two threads from making one each.
    if (!s.own) s.own = make();
    return s.own;
}

void RVKApplicationDelegate::setSurrogateDelegate(RVAApplicationDelegate* delegate) {
    Shared& s = shared();
    std::lock_guard hold(s.lock);
    s.surrogate = Ref<RVAApplicationDelegate>(delegate);
}

void RVKApplicationDelegate::obRegister(OBRegistry& r) {
    r.def<RVKApplicationDelegate, RVAApplicationDelegate>("RVKApplicationDelegate")
        .classMethod("sharedDelegate", &RVKApplicationDelegate::sharedDelegate)
        .classMethod("setSurrogateDelegate:", &RVKApplicationDelegate::setSurrogateDelegate);
}
