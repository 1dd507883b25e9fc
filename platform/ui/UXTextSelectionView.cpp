/*
 * Holds a callout bar as a subview and sends the show and hide commands through the runtime by
 * selector, which reaches the impl_ methods that make the bar appear or fade.
 */
#include "platform/ui/UXTextSelectionView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXCalloutBar.h"

OB_REGISTERS(UXTextSelectionView);

Ref<UXTextSelectionView> UXTextSelectionView::make() { return makeWithFrame<UXTextSelectionView>(GFRectZero); }

void UXTextSelectionView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // The bar is made only here, and both impl_ methods use it unchecked, so this initializer has
    // to run before either command.
    _calloutBar = UXCalloutBar::make();
    addSubview(_calloutBar.get());
}

void UXTextSelectionView::showSelectionCommands() {
    // Looked up on the first call and kept for later ones.
    static const OBSel sel = obSel("showSelectionCommands");
    obSend<void>(this, sel);
}

void UXTextSelectionView::hideSelectionCommands() {
    static const OBSel sel = obSel("hideSelectionCommands");
    obSend<void>(this, sel);
}

void UXTextSelectionView::impl_showSelectionCommands() { _calloutBar->appear(); }

void UXTextSelectionView::impl_hideSelectionCommands() { _calloutBar->fade(); }

void UXTextSelectionView::obRegister(OBRegistry& r) {
    // The dispatched names must match the selectors sent above.
    r.def<UXTextSelectionView, UXView>("UXTextSelectionView")
        .ivar("_calloutBar", &UXTextSelectionView::_calloutBar)
        .exposed("calloutBar", &UXTextSelectionView::calloutBar)
        .dispatched("initWithFrame:", &UXTextSelectionView::impl_initWithFrame)
        .dispatched("showSelectionCommands", &UXTextSelectionView::impl_showSelectionCommands)
        .dispatched("hideSelectionCommands", &UXTextSelectionView::impl_hideSelectionCommands);
}
