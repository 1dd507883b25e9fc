#include "platform/frameworks/storeui/VUNetworkLockoutViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VUNetworkLockoutViewController);

VUNetworkLockoutViewController::VUNetworkLockoutViewController() = default;
VUNetworkLockoutViewController::~VUNetworkLockoutViewController() = default;

void VUNetworkLockoutViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VUViewController>(), OB_SEL("viewDidLoad"));
    _label = UXLabel::make(view()->bounds());
    _label->setText(std::string(kVUNetworkLockoutText));
    view()->addSubview(_label.get());
}

void VUNetworkLockoutViewController::obRegister(OBRegistry& r) {
    r.def<VUNetworkLockoutViewController, VUViewController>("VUNetworkLockoutViewController")
        .dispatched("viewDidLoad", &VUNetworkLockoutViewController::impl_viewDidLoad);
}
