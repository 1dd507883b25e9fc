#pragma once
// The engine's shared application delegate: the surrogate the app set (its book
// plug-in), or the engine's own.

#include "platform/frameworks/rvreading/persistence/RVAApplicationDelegate.h"

#include <mutex>

class RVKApplicationDelegate : public RVAApplicationDelegate {
public:
    static Ref<RVKApplicationDelegate> make() { return adopt(new RVKApplicationDelegate()); }
    // "sharedDelegate"
    static Ref<RVAApplicationDelegate> sharedDelegate();
    // "setSurrogateDelegate:": held for the process; null goes back to the engine's own.
    static void setSurrogateDelegate(RVAApplicationDelegate* delegate);

    static void obRegister(OBRegistry&);

protected:
    RVKApplicationDelegate() = default;
};
