#pragma once
// What a store page shows while its page loads.

#include "platform/frameworks/storeui/VUViewController.h"

class OBRegistry;

class VUPlaceholderViewController : public VUViewController {
public:
    static Ref<VUPlaceholderViewController> make() { return makeController<VUPlaceholderViewController>(); }
    static void obRegister(OBRegistry&);

protected:
    VUPlaceholderViewController() = default;
    friend class UXViewController;
};
