#pragma once
// The store's no-network screen, its text in the theme's content text colour.

#include "platform/frameworks/storeui/VUNetworkLockoutViewController.h"

class OBRegistry;

class FLNetworkLockoutViewController : public VUNetworkLockoutViewController {
public:
    static Ref<FLNetworkLockoutViewController> make() { return makeController<FLNetworkLockoutViewController>(); }
    // Every direct subview of the view that takes a text colour gets the theme's.
    void updateLockoutTextColor();
    void vx_themeDidChange();
    static void obRegister(OBRegistry&);

protected:
    FLNetworkLockoutViewController() = default;
    friend class UXViewController;

private:
    void impl_viewDidLayoutSubviews();
};
