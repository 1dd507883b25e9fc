#include "platform/frameworks/storeui/VUOverlayViewController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNotifications.h"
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
    host->addChildViewController(this);
    view()->setFrame(host->view()->bounds());
    view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    host->view()->addSubview(view());
    didMoveToParentViewController(host);
    addChildViewController(_content.get());
    _content->view()->setFrame(view()->bounds());
    view()->addSubview(_content->view());
    _content->didMoveToParentViewController(this);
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
    willMoveToParentViewController(nullptr);
    view()->removeFromSuperview();
    removeFromParentViewController();
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(VUOverlayDidDismissNotification, this, {});
}

void VUOverlayViewController::obRegister(OBRegistry& r) {
    r.def<VUOverlayViewController, VUViewController>("VUOverlayViewController")
        .dispatched("dismissOverlayAnimated:", &VUOverlayViewController::impl_dismissOverlayAnimated)
        .exposed("contentViewController", &VUOverlayViewController::contentViewController);
}
