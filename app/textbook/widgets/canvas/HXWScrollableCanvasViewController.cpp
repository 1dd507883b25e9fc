/*
 * Narrows the general canvas view controller to read-only use: copy is the one edit action it can
 * allow, and the magnifier's white background is made on first use and held until teardown.
 */
#include "HXWScrollableCanvasViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWScrollableCanvasViewController);

// The caller gets a borrowed pointer; the member keeps the colour alive until teardown.
UXColor* HXWScrollableCanvasViewController::backgroundColorForMagnifier() {
    if (!_magnifierBackgroundColor) _magnifierBackgroundColor = UXColor::whiteColor();
    return _magnifierBackgroundColor.get();
}

// Any other action is refused without asking the parent. Copy still needs the parent's consent, so
// it can be refused too.
bool HXWScrollableCanvasViewController::impl_canPerformAction(OBSel action, OBObject* sender) {
    static const OBSel copy = obSel("menuCopy:"), can = obSel("canPerformAction:withSender:");
    return action == copy && obSendSuper<bool>(this, obClassOf<RWACanvasViewController>(), can, action, sender);
}

// The parent tears down first, while the colour still exists.
void HXWScrollableCanvasViewController::impl_teardown() {
    obSendSuper<void>(this, obClassOf<RWACanvasViewController>(), OB_SEL("teardown"));
    _magnifierBackgroundColor = nullptr;
}

void HXWScrollableCanvasViewController::obRegister(OBRegistry& r) {
    using C = HXWScrollableCanvasViewController;
    r.def<C, RWACanvasViewController>("HXWScrollableCanvasViewController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("magnifierBackgroundColor", &C::magnifierBackgroundColor)
        .exposed("backgroundColorForMagnifier", &C::backgroundColorForMagnifier)
        .dispatched("wantsHyperlinkGestureRecognizer", &C::impl_no)
        .dispatched("shouldHideCanvasLayerInMagnifier", &C::impl_no)
        .dispatched("canPerformAction:withSender:", &C::impl_canPerformAction)
        .dispatched("teardown", &C::impl_teardown);
}
