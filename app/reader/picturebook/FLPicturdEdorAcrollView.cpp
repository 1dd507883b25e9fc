/*
 * Extends the zooming scroll view in two ways: it acts as the delegate of its own pan to decide
 * what may stop it, and it keeps a finger-down flag in step with the touch events. The overrides
 * still hand their events to the superclass, so scrolling and zooming work as before.
 */
#include "app/reader/picturebook/FLPicturdEdorAcrollView.h"

#include "app/reader/bookweb/FLWebView.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPanGestureRecognizer.h"

OB_REGISTERS(FLPicturdEdorAcrollView);

void FLPicturdEdorAcrollView::impl_initWithFrame(GFRect frame) {
    // The superclass initialises first, because the pan fetched next belongs to it.
    obSendSuper<void>(this, obClassOf<FLZoomingScrollView>(), OB_SEL("initWithFrame:"), frame);
    // The scroll view answers for its own pan, as the arbitration asks the recogniser's delegate.
    if (UXPanGestureRecognizer* pan = panGestureRecognizer()) pan->setDelegate(this);
}

bool FLPicturdEdorAcrollView::gestureRecognizer_canBePreventedByGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                                  UXGestureRecognizer* other) {
    // Both conditions are needed: recognisers of other views, and other kinds on this view, get
    // the plain yes below.
    const bool ownPan = recognizer && recognizer->view() == this && dynamic_cast<UXPanGestureRecognizer*>(recognizer);
    if (ownPan) return !FLWebView::gestureRecognizerIsWebViewLongPress(other);
    return true;
}

void FLPicturdEdorAcrollView::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    // The flag changes before the superclass is called, so code run from there already sees the
    // new state.
    _touchInProgress = true;
    obSendSuper<void>(this, obClassOf<FLZoomingScrollView>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
}

void FLPicturdEdorAcrollView::impl_touchesEnded(const UXTouchSet& touches, UXEvent* event) {
    _touchInProgress = false;
    obSendSuper<void>(this, obClassOf<FLZoomingScrollView>(), OB_SEL("touchesEnded:withEvent:"), touches, event);
}

void FLPicturdEdorAcrollView::impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event) {
    _touchInProgress = false;
    obSendSuper<void>(this, obClassOf<FLZoomingScrollView>(), OB_SEL("touchesCancelled:withEvent:"), touches, event);
}

void FLPicturdEdorAcrollView::obRegister(OBRegistry& r) {
    using C = FLPicturdEdorAcrollView;
    // Ties the methods to the selectors under which the runtime finds them; the touch overrides
    // pass on these same selectors.
    r.def<C, FLZoomingScrollView>("FLPicturdEdorAcrollView")
        .ivar("_touchInProgress", &C::_touchInProgress)
        .property("touchInProgress", &C::touchInProgress, &C::setTouchInProgress)
        .exposed("gestureRecognizer:canBePreventedByGestureRecognizer:", &C::gestureRecognizer_canBePreventedByGestureRecognizer)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesEnded:withEvent:", &C::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &C::impl_touchesCancelled);
}
