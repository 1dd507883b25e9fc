#include "platform/frameworks/storeui/VUOverlayViewController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/frameworks/storeui/VUOverlayBackgroundViewController.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VUOverlayViewController);

Ref<VUOverlayViewController> VUOverlayViewController::initWithContentViewController(UXViewController* content) {
    if (!content) return nullptr;
    Ref<VUOverlayViewController> overlay = makeController<VUOverlayViewController>();
    overlay->_content = Ref<UXViewController>(content);
    return overlay;
}

bool VUOverlayViewController::showInViewController(UXViewController* host) {
    if (_showing || !host) return false;
    addContentChildViewController(host, this);
    addContentChildViewController(this, _content.get());
    _showing = true;
    return true;
}

void VUOverlayViewController::dismissOverlayAnimated(bool animated) {
    obSend<void>(this, OB_SEL("dismissOverlayAnimated:"), animated);
}

void VUOverlayViewController::impl_dismissOverlayAnimated(bool) {
    if (!_showing) return;
    _showing = false;
    Ref<VUOverlayViewController> keep(this);
    Ref<VUOverlayBackgroundViewController> background(dynamic_cast<VUOverlayBackgroundViewController*>(parentViewController()));
    removeContentChildViewController(this);
    if (background) background->overlayDidDismiss(this);
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(VUOverlayDidDismissNotification, this, {});
}

void VUOverlayViewController::dismissOverlay_animated(UXViewController* overlay, bool animated) {
    obSend<void>(this, OB_SEL("dismissOverlay:animated:"), overlay, animated);
}

void VUOverlayViewController::impl_dismissOverlay(UXViewController* overlay, bool animated) {
    if (!overlay || overlay == this || overlay == _content.get()) dismissOverlayAnimated(animated);
}

void VUOverlayViewController::obRegister(OBRegistry& r) {
    r.def<VUOverlayViewController, VUViewController>("VUOverlayViewController")
        .dispatched("dismissOverlayAnimated:", &VUOverlayViewController::impl_dismissOverlayAnimated)
        .dispatched("dismissOverlay:animated:", &VUOverlayViewController::impl_dismissOverlay)
        .exposed("contentViewController", &VUOverlayViewController::contentViewController);
}
