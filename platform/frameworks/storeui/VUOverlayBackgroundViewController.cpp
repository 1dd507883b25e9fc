#include "platform/frameworks/storeui/VUOverlayBackgroundViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUOverlayViewController.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(VUOverlayBackgroundViewController);

void VUOverlayBackgroundViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VUViewController>(), OB_SEL("viewDidLoad"));
    view()->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.4));
}

bool VUOverlayBackgroundViewController::setSelectedViewController(VUOverlayViewController* overlay) {
    auto found = std::find_if(_overlays.begin(), _overlays.end(), [&](const Ref<VUOverlayViewController>& o) { return o.get() == overlay; });
    if (found == _overlays.end()) return false;
    _selected = *found;
    return true;
}

bool VUOverlayBackgroundViewController::addOverlay(VUOverlayViewController* overlay) {
    if (!overlay || !overlay->showInViewController(this)) return false;
    _overlays.emplace_back(overlay);
    _selected = Ref<VUOverlayViewController>(overlay);
    return true;
}

void VUOverlayBackgroundViewController::overlayDidDismiss(VUOverlayViewController* overlay) {
    Ref<VUOverlayBackgroundViewController> keep(this);
    std::erase_if(_overlays, [&](const Ref<VUOverlayViewController>& o) { return o.get() == overlay; });
    if (_selected.get() == overlay) _selected = _overlays.empty() ? nullptr : _overlays.back();
    if (_overlays.empty() && parentViewController()) removeContentChildViewController(this);
}

void VUOverlayBackgroundViewController::obRegister(OBRegistry& r) {
    r.def<VUOverlayBackgroundViewController, VUViewController>("VUOverlayBackgroundViewController")
        .dispatched("viewDidLoad", &VUOverlayBackgroundViewController::impl_viewDidLoad)
        .exposed("selectedViewController", &VUOverlayBackgroundViewController::selectedViewController);
}
