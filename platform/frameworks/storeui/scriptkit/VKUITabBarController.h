#pragma once
// The script store's tab bar controller; the application controller makes it
// from the class its subclass names, so the app's root controller can be one.
// The bar shows and hides on request: transition 0 at once, any other slides it
// off the bottom edge (or back) over kBarTransitionDuration. isBarHidden answers
// what was asked last, and a later request takes over from a slide under way.

#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"
#include "platform/ui/UXTabBarController.h"

#include <cstdint>
#include <vector>

class OBRegistry;

class VKUITabBarController : public UXTabBarController {
public:
    static Ref<VKUITabBarController> make() { return makeController<VKUITabBarController>(); }

    void showBarWithTransition(int64_t transition);
    void hideBarWithTransition(int64_t transition);
    bool isBarHidden();
    static constexpr double kBarTransitionDuration = 0.3;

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
    void setBarHidden_transition(bool hidden, int64_t transition);
    Ref<VKUIOverlayContainerViewController> _overlay;
    bool _barHidden = false;  // what was asked, while a slide runs
    bool _sliding = false;
    uint64_t _barGeneration = 0;  // the request a slide's end belongs to
};
