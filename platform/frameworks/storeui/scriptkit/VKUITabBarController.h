#pragma once
// The script store's tab bar controller; the application controller makes it
// from the class its subclass names, so the app's root controller can be one.
// The bar shows and hides on request (transition 0: at once).

#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"
#include "platform/ui/UXTabBarController.h"

#include <vector>

class OBRegistry;

class VKUITabBarController : public UXTabBarController {
public:
    static Ref<VKUITabBarController> make() { return makeController<VKUITabBarController>(); }

    void showBarWithTransition(int64_t transition);
    void hideBarWithTransition(int64_t transition);
    bool isBarHidden();

    // The product overlay over the tabs (one at a time; a second replaces the first).
    void showOverlayViewController(VKUIOverlayContainerViewController* overlay);
    void hideOverlayViewController();
    VKUIOverlayContainerViewController* overlayViewController() const noexcept { return _overlay.get(); }
    // The tabs' controllers, then the overlay while it shows.
    std::vector<Ref<UXViewController>> allViewControllers() const;

    static void obRegister(OBRegistry&);

protected:
    VKUITabBarController() = default;
    friend class UXViewController;

private:
    Ref<VKUIOverlayContainerViewController> _overlay;
};
