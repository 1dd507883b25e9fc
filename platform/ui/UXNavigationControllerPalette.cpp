/*
 * Makes a strip view with a background that fills it, and registers its methods by name with the
 * runtime.
 */
#include "platform/ui/UXNavigationControllerPalette.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXNavigationControllerPalette);

Ref<UXNavigationControllerPalette> UXNavigationControllerPalette::makeWithEdge_size(uint64_t edge, GFSize size) {
    Ref<UXNavigationControllerPalette> palette = makeWithFrame<UXNavigationControllerPalette>({{0, 0}, size});
    palette->_edge = edge;
    // Kept apart from the frame, so later frame changes do not alter the height it was made with.
    palette->_preferredHeight = size.height;
    palette->_backgroundView = UXView::make(palette->bounds());
    palette->_backgroundView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // Index 0 keeps the background behind content added afterwards.
    palette->insertSubview_atIndex(palette->_backgroundView.get(), 0);
    return palette;
}

void UXNavigationControllerPalette::setFrame_isAnimating(GFRect frame, bool animating) {
    // Set before the frame, so code that reacts to the frame change already sees the new state.
    _animating = animating;
    setFrame(frame);
}

void UXNavigationControllerPalette::obRegister(OBRegistry& r) {
    r.def<UXNavigationControllerPalette, UXView>("UXNavigationControllerPalette")
        .exposed("boundaryEdge", &UXNavigationControllerPalette::boundaryEdge)
        .exposed("backgroundView", &UXNavigationControllerPalette::backgroundView)
        .exposed("isAttached", &UXNavigationControllerPalette::isAttached)
        .exposed("setFrame:isAnimating:", &UXNavigationControllerPalette::setFrame_isAnimating);
}
