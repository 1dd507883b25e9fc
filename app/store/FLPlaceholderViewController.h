#pragma once
// What a store page shows while it loads: the store's light background (a
// gradient from white at 0.92 on current releases).

#include "platform/frameworks/storeui/VUPlaceholderViewController.h"

class OBRegistry;

class FLPlaceholderViewController : public VUPlaceholderViewController {
public:
    static Ref<FLPlaceholderViewController> make() { return makeController<FLPlaceholderViewController>(); }
    static void obRegister(OBRegistry&);

protected:
    FLPlaceholderViewController() = default;
    friend class UXViewController;

private:
    void impl_viewWillAppear(bool animated);
};
