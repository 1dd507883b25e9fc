// The pinch on the pages that pulls them away to the table of contents: the page holds still while the
// fingers move, and each state goes to the book's top screen, which runs the switch.

#include "app/textbook/documentview/HXDocumentViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"

OB_REGISTERS_FN(obRegisterHXDocumentViewControllerPinchToShowTOC);

namespace {

bool isSaved(GFPoint p) { return !std::isnan(p.x) && !std::isnan(p.y); }

}  // namespace

void HXDocumentViewController::p_setUpPinchToShowTOC() {
    RVDScrollView* scroll = isViewLoaded() ? canvasScrollView() : nullptr;
    if (!scroll || _pinchToShowTOC) return;
    _pinchToShowTOC = HXPinchToShowTOCGestureRecognizer::makeWithTarget_action(this, obSel("p_handlePinchToShowTOCGestureRecognizer:"));
    _pinchStartClampedContentOffset = {GFFloat(NAN), GFFloat(NAN)};
    scroll->addGestureRecognizer(_pinchToShowTOC.get());
    // The two fingers may move the page a little as they come down: the pinch and the scroll view's pan
    // are recognised together.
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (RVDGestureDispatcher* dispatcher = icc ? icc->gestureDispatcher() : nullptr)
        dispatcher->allowSimultaneousRecognitionByRecognizers({_pinchToShowTOC.get(), scroll->panGestureRecognizer()});
    p_updatePinchToShowTOCEnabled();
}

// Only the flow presentation, or a reflowable book, pinches to its contents; a sample has none to show.
void HXDocumentViewController::p_updatePinchToShowTOCEnabled() {
    if (!_pinchToShowTOC) p_setUpPinchToShowTOC();  // the canvas's scroll view may come after the view
    if (_pinchToShowTOC) _pinchToShowTOC->setEnabled((inFlowMode() || isEpub()) && _allowPortraitTOC);
}

void HXDocumentViewController::setAllowPortraitTOC(bool allow) {
    _allowPortraitTOC = allow;
    p_updatePinchToShowTOCEnabled();
}

void HXDocumentViewController::p_handlePinchToShowTOCGestureRecognizer(UXGestureRecognizer* recognizer) {
    RVDScrollView* scroll = canvasScrollView();
    const UXGestureRecognizerState state = recognizer->state();
    if (state == UXGestureRecognizerStateBegan && scroll) {
        const GFPoint offset = scroll->contentOffset();
        scroll->setScrollEnabled(false);
        _pinchStartClampedContentOffset = scroll->contentOffset();
        scroll->setContentOffset(offset);
    }
    static const OBSel handle = obSel("handlePinchToShowTOCGestureRecognizer:");
    if (Ref<OBObject> delegate = _pinchToShowTOCDelegate.lock(); delegate && obRespondsToSelector(delegate.get(), handle))
        obSend<void>(delegate.get(), handle, recognizer);
    if ((state == UXGestureRecognizerStateEnded || state == UXGestureRecognizerStateCancelled) && scroll) {
        if (isSaved(_pinchStartClampedContentOffset)) scroll->setContentOffset_animated(_pinchStartClampedContentOffset, true);
        _pinchStartClampedContentOffset = {GFFloat(NAN), GFFloat(NAN)};
        scroll->setScrollEnabled(true);
    }
}

void obRegisterHXDocumentViewControllerPinchToShowTOC(OBRegistry& r) {
    using C = HXDocumentViewController;
    r.extend<C>()
        .adopts("HXPinchToShowTOCGestureRecognizerDelegate")
        .exposed("pinchToShowTOCGestureRecognizer", &C::pinchToShowTOCGestureRecognizer)
        .exposed("pinchToShowTOCGestureRecognizerDelegate", &C::pinchToShowTOCGestureRecognizerDelegate)
        .exposed("setPinchToShowTOCGestureRecognizerDelegate:", &C::setPinchToShowTOCGestureRecognizerDelegate)
        .exposed("allowPortraitTOC", &C::allowPortraitTOC)
        .exposed("setAllowPortraitTOC:", &C::setAllowPortraitTOC)
        .exposed("p_handlePinchToShowTOCGestureRecognizer:", &C::p_handlePinchToShowTOCGestureRecognizer);
}
