/*
 * Narrows the textbook's canvas controller to a page that can only be tapped: it answers with the
 * canvas's full bounds and filters gestures.
 */
#include "HXChapterBrowserInteractiveCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/ui/UXTapGestureRecognizer.h"

OB_REGISTERS(HXChapterBrowserInteractiveCanvasController);

// setUp runs once construction is complete, so any virtual call it makes reaches this class's
// overrides.
Ref<HXChapterBrowserInteractiveCanvasController> HXChapterBrowserInteractiveCanvasController::make() {
    Ref<HXChapterBrowserInteractiveCanvasController> c = adopt(new HXChapterBrowserInteractiveCanvasController());
    c->setUp();
    return c;
}

// Without a canvas view the answer is the zero rect.
GFRect HXChapterBrowserInteractiveCanvasController::visibleBoundsRect() const {
    RVDCanvasView* view = canvasView();
    return view ? view->bounds() : GFRectZero;
}

// Both the kind and the recognizer must match. A missing recognizer fails too, since dynamic_cast
// of null gives null.
bool HXChapterBrowserInteractiveCanvasController::canHandleGesture(RVDGesture* gesture) {
    return gesture && gesture->gestureKind() == RVWPImmediateSingleTap &&
           dynamic_cast<UXTapGestureRecognizer*>(gesture->gestureRecognizer()) != nullptr;
}

void HXChapterBrowserInteractiveCanvasController::obRegister(OBRegistry& r) {
    using C = HXChapterBrowserInteractiveCanvasController;
    // The factory goes through make, so an object created by name is set up as well.
    r.def<C, HXInteractiveCanvasController>("HXChapterBrowserInteractiveCanvasController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("visibleBoundsRect", &C::visibleBoundsRect)
        .exposed("supportsReadingHighlights", &C::supportsReadingHighlights)
        .exposed("supportsWritingHighlights", &C::supportsWritingHighlights)
        .exposed("canHandleGesture:", &C::canHandleGesture);
}
