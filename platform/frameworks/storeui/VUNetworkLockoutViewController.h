#pragma once
// What a store page shows when the device has no network: a line saying so.

#include "platform/frameworks/storeui/VUViewController.h"

#include <string_view>

class OBRegistry;
class UXLabel;

inline constexpr std::string_view kVUNetworkLockoutText = "The store needs a network connection.";

class VUNetworkLockoutViewController : public VUViewController {
public:
    static Ref<VUNetworkLockoutViewController> make() { return makeController<VUNetworkLockoutViewController>(); }
    // The line shown; made with the view.
    UXLabel* lockoutLabel() const noexcept { return _label.get(); }

    static void obRegister(OBRegistry&);

protected:
    VUNetworkLockoutViewController();
    ~VUNetworkLockoutViewController() override;
    friend class UXViewController;

private:
    void impl_viewDidLoad();
    Ref<UXLabel> _label;
};
