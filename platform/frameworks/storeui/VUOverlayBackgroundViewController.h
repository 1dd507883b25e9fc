#pragma once
// The controller behind a store page's overlays: it covers its host's view
// (dimmed), holds the overlays shown over it in the order they came and the
// selected one (the last shown, or the one before it when that one goes).
// When its last overlay goes it takes itself down.

#include "platform/frameworks/storeui/VUViewController.h"

#include <vector>

class OBRegistry;
class VUOverlayViewController;

class VUOverlayBackgroundViewController : public VUViewController {
public:
    static Ref<VUOverlayBackgroundViewController> make() { return makeController<VUOverlayBackgroundViewController>(); }

    const std::vector<Ref<VUOverlayViewController>>& viewControllers() const noexcept { return _overlays; }
    VUOverlayViewController* selectedViewController() const noexcept { return _selected.get(); }
    // One of its overlays; any other is refused.
    bool setSelectedViewController(VUOverlayViewController* overlay);
    // Shows the overlay over the others and selects it; false when it is shown already.
    bool addOverlay(VUOverlayViewController* overlay);
    // The overlay went (it tells its background when it is dismissed).
    void overlayDidDismiss(VUOverlayViewController* overlay);

    static void obRegister(OBRegistry&);

protected:
    VUOverlayBackgroundViewController() = default;
    friend class UXViewController;

private:
    void impl_viewDidLoad();
    std::vector<Ref<VUOverlayViewController>> _overlays;
    Ref<VUOverlayViewController> _selected;
};
