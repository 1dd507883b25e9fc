#pragma once
// The root tab controller when the program has no store tab bar controller to make it: the store's
// application controller makes it (by its class name) and prepares it, and the library is its one tab.

#include "platform/core/OBObject.h"

class FLAppDelegateRoot {
public:
    // Null when the store could not make the app's root tab controller; the store's application
    // controller, which the root needs for as long as it lives, goes to keepStore.
    static Ref<OBObject> makeRootTabController(Ref<OBObject>* keepStore);
};
