/*
 * Answers layouts' questions about compact size and ancestors when pages are laid out without a
 * canvas. The compact flags are copied from a presentation type at creation and can be set later.
 * Ancestor lookups go to the superclass first and then to a weakly held delegate.
 */
#include "HXOffscreenLayoutController.h"

#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDAbstractLayout.h"

OB_REGISTERS(HXOffscreenLayoutController);

Ref<HXOffscreenLayoutController> HXOffscreenLayoutController::makeForPresentationType(HXPresentationType* type) {
    Ref<HXOffscreenLayoutController> controller = make();
    // Without a type both flags keep their default, false. They are a snapshot: nothing here reads
    // the type again.
    if (type) {
        controller->_compactWidth = type->isCompactWidth();
        controller->_compactHeight = type->isCompactHeight();
    }
    return controller;
}

OBObject* HXOffscreenLayoutController::impl_ancestorLayout(RVDAbstractLayout* layout, const std::string& protocol) {
    // A result from the superclass wins; the delegate is tried only when that result is null.
    if (OBObject* found = obSendSuper<OBObject*>(this, obClassOf<RVDLayoutController>(),
                                                 OB_SEL("ancestorLayoutOfLayout:orDelegateConformingToProtocol:"),
                                                 layout, protocol))
        return found;
    // The local reference keeps the delegate alive during the conformance check. A delegate that
    // is gone, or doesn't conform to the protocol, gives null.
    Ref<OBObject> d = _delegate.lock();
    return d && obConformsToProtocol(d.get(), protocol) ? d.get() : nullptr;
}

void HXOffscreenLayoutController::obRegister(OBRegistry& r) {
    using C = HXOffscreenLayoutController;
    r.def<C, RVDLayoutController>("HXOffscreenLayoutController")
        .exposed("isCompactWidth", &C::isCompactWidth)
        .exposed("isCompactHeight", &C::isCompactHeight)
        .exposed("layoutIsCompactWidth", &C::layoutIsCompactWidth)
        .exposed("setLayoutIsCompactWidth:", &C::setLayoutIsCompactWidth)
        .exposed("layoutIsCompactHeight", &C::layoutIsCompactHeight)
        .exposed("setLayoutIsCompactHeight:", &C::setLayoutIsCompactHeight)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .dispatched("isLayoutOffscreen", &C::impl_isLayoutOffscreen)
        .dispatched("ancestorLayoutOfLayout:orDelegateConformingToProtocol:", &C::impl_ancestorLayout);
}
