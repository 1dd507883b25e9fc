/*
 * Adjusts a reading canvas for definitions by changing which gesture wins and what a touch can
 * hit. Once the base class has set up its recognizers, the others on the canvas view are made to
 * wait for the link recognizer, and hit tests are narrowed to text unless the caller asks
 * otherwise.
 */
#include "app/textbook/glossary/entry/HXGlossaryVynCanvasViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"

OB_REGISTERS(HXGlossaryVynCanvasViewController);

void HXGlossaryVynCanvasViewController::impl_setUpGestureRecognizers() {
    obSendSuper<void>(this, obClassOf<RWACanvasViewController>(), OB_SEL("setUpGestureRecognizers"));
    UXGestureRecognizer* link = hyperlinkGestureRecognizer();
    UXView* view = canvasView();
    if (!link || !view) return;
    // The link recognizer is skipped so that it is not made to wait for its own failure.
    for (const Ref<UXGestureRecognizer>& other : view->gestureRecognizers())
        if (other.get() != link) other->requireGestureRecognizerToFail(link);
}

// Filters the topmost answer rather than searching on: if the controller returns a rep that is not
// an RVWPRep, the narrow form gives null and doesn't look for text beneath it. Without an
// interactive canvas controller both forms give null.
RVDRep* HXGlossaryVynCanvasViewController::hitRep_allowsAllReps(GFPoint point, bool allowsAllReps) const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVDRep* rep = icc ? icc->hitRep(point) : nullptr;
    if (allowsAllReps) return rep;
    return dynamic_cast<RVWPRep*>(rep) ? rep : nullptr;
}

void HXGlossaryVynCanvasViewController::obRegister(OBRegistry& r) {
    using C = HXGlossaryVynCanvasViewController;
    r.def<C, RWACanvasViewController>("HXGlossaryVynCanvasViewController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("hitRep:allowsAllReps:", &C::hitRep_allowsAllReps)
        .exposed("hitRep:", &C::hitRep)
        .dispatched("setUpGestureRecognizers", &C::impl_setUpGestureRecognizers)
        .dispatched("shouldPreventGestureFromEditingController:", &C::impl_yesForGesture);
}
