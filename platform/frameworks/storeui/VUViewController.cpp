#include "platform/frameworks/storeui/VUViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNavigationItem.h"
#include "platform/frameworks/storeui/VUViewControllerContext.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VUViewController);

Ref<VUViewController> VUViewController::initWithSection(VUSection* section) { return makeWithSection<VUViewController>(section); }

UXNavigationItem* VUViewController::storeNavigationItem() {
    if (!dynamic_cast<VUNavigationItem*>(_existingNavigationItem.get())) _existingNavigationItem = VUNavigationItem::makeWithTitle(title());
    return _existingNavigationItem.get();
}

void VUViewController::setBackgroundGradient(VUGradient* gradient) {
    if (_gradientLayer) std::exchange(_gradientLayer, nullptr)->removeFromSuperlayer();
    _gradient = Ref<VUGradient>(gradient);
    if (!_gradient) return;
    _gradientLayer = _gradient->newLayerWithFrame(view()->bounds());
    view()->layer()->insertSublayer_atIndex(_gradientLayer.get(), 0);
}

void VUViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    if (_gradientLayer) _gradientLayer->setFrame(view()->bounds());
}

Ref<VUViewControllerContext> VUViewController::copyArchivableContext() {
    return obSend<Ref<VUViewControllerContext>>(this, OB_SEL("copyArchivableContext"));
}

void VUViewController::restoreArchivableContext(VUViewControllerContext* context) {
    obSend<void>(this, OB_SEL("restoreArchivableContext:"), context);
}

Ref<VUViewControllerContext> VUViewController::impl_copyArchivableContext() {
    Ref<VUViewControllerContext> context = VUViewControllerContext::make();
    context->setTitle(title());
    return context;
}

void VUViewController::impl_restoreArchivableContext(VUViewControllerContext* context) {
    if (context) setTitle(context->title());
}

void VUViewController::obRegister(OBRegistry& r) {
    r.def<VUViewController, UXViewController>("VUViewController")
        .dispatched("viewDidLayoutSubviews", &VUViewController::impl_viewDidLayoutSubviews)
        .dispatched("copyArchivableContext", &VUViewController::impl_copyArchivableContext)
        .dispatched("restoreArchivableContext:", &VUViewController::impl_restoreArchivableContext)
        .exposed("setBackgroundGradient:", &VUViewController::setBackgroundGradient)
        .exposed("section", &VUViewController::section)
        .exposed("existingNavigationItem", &VUViewController::existingNavigationItem)
        .exposed("setExistingNavigationItem:", &VUViewController::setExistingNavigationItem);
}
