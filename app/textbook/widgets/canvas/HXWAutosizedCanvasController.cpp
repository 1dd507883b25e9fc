/*
 * Runs a text canvas that takes its size from its content. build() ties a canvas controller to its
 * view controller with this object as the delegate. Each layout then comes back through
 * canvasDidLayout(), moves to the main thread if it isn't there, and ends in p_didLayout(), where
 * the owner may adjust the bounds before the canvas is resized. The owner is held weakly and
 * locked for each call, and the canvas's questions about gestures and reps are passed on to it.
 * Once _tornDown is set, layout notices still in the queue do nothing.
 */
#include "app/textbook/widgets/canvas/HXWAutosizedCanvasController.h"

#include "app/textbook/widgets/canvas/HXWAutosizedCanvasControllerDelegate.h"
#include "app/textbook/widgets/canvas/RVDInteractiveCanvasController+HXCanvasUtilities.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"
#include "platform/ui/UXGestureRecognizer.h"

#include <vector>

OB_REGISTERS(HXWAutosizedCanvasController);

// The delegate is held weakly, so an owner that keeps this object makes no cycle, while the
// document root is held strongly. build() comes last, when the object is already held by a
// reference and its fields are set, because it hands the object out as a delegate.
Ref<HXWAutosizedCanvasController> HXWAutosizedCanvasController::makeWithDelegate_documentRoot(OBObject* delegate,
                                                                                           OBObject* documentRoot) {
    Ref<HXWAutosizedCanvasController> c = adopt(new HXWAutosizedCanvasController());
    c->_delegate = Weak<OBObject>(delegate);
    c->_documentRoot = Ref<OBObject>(documentRoot);
    c->build();
    return c;
}

HXWAutosizedCanvasController::~HXWAutosizedCanvasController() {
    // Cleared before teardown(), so that nothing set off there calls back into an object already
    // being destroyed; canvasDidLayout() would even take a new reference to it.
    if (_interactiveCanvasController) _interactiveCanvasController->setDelegate(nullptr);
    teardown();
}

// A text canvas of its own, every gesture off until asked for, laid out on a worker with reps for every layout.
void HXWAutosizedCanvasController::build() {
    _interactiveCanvasController = RVWPInteractiveCanvasController::make();
    _interactiveCanvasController->setDelegate(this);
    _canvasViewController = RVWPVynCanvasViewController::make();
    _interactiveCanvasController->setLayerHost(_canvasViewController.get());
    _canvasViewController->setInteractiveCanvasController(_interactiveCanvasController.get());
    // Reaches only the recognizers the dispatcher has at this moment; one added later isn't
    // switched off here.
    for (UXGestureRecognizer* r : _interactiveCanvasController->gestureDispatcher()->gestureRecognizers()) r->setEnabled(false);
    // From here on a layout may finish off the main thread, which is why canvasDidLayout() checks
    // the thread it is on.
    _interactiveCanvasController->setAllowLayoutAndRenderOnThread(true);
    _interactiveCanvasController->canvas()->setCreateRepsForOffscreenLayouts(true);
}

RVDCanvasView* HXWAutosizedCanvasController::canvasView() const {
    return _canvasViewController ? _canvasViewController->canvasView() : nullptr;
}

void HXWAutosizedCanvasController::invalidateLayoutsAndFrames() {
    if (!_interactiveCanvasController) return;
    RVDLayoutController* lc = _interactiveCanvasController->canvas()->layoutController();
    // Held for the whole walk, since a worker may be laying out the same tree and changing the
    // child lists read here. The mutex is recursive, so calls made under it can lock it again on
    // this thread.
    std::unique_lock<std::recursive_mutex> lock = lc->lockTree();
    // A stack of its own takes the place of recursion, so a deep tree can't use up the call stack.
    // The bare pointers in it rely on the lock keeping the tree as it is.
    std::vector<RVDAbstractLayout*> pending{lc->rootLayout()};
    while (!pending.empty()) {
        RVDAbstractLayout* at = pending.back();
        pending.pop_back();
        // A node that isn't an RVDLayout is not invalidated itself, but its children are still
        // visited.
        if (auto* layout = dynamic_cast<RVDLayout*>(at)) {
            layout->invalidate();
            layout->invalidateChildren();
        }
        for (const Ref<RVDAbstractLayout>& child : at->children()) pending.push_back(child.get());
    }
}

void HXWAutosizedCanvasController::setupImmediatePressGesture() {
    // Installs the gesture once, and not at all after teardown. If an install gives null, the next
    // call tries again.
    if (_immediatePressGesture || _tornDown) return;
    _immediatePressGesture = hxInstallImmediatePressGesture(_interactiveCanvasController.get(), _canvasViewController.get());
}

void HXWAutosizedCanvasController::teardown() {
    if (_tornDown) return;
    // Set before the calls below, so a call coming back in from them returns at once. The
    // destructor's own call likewise does nothing after an explicit teardown.
    _tornDown = true;
    if (_interactiveCanvasController) _interactiveCanvasController->teardown();
    if (_canvasViewController) _canvasViewController->teardown();
}

void HXWAutosizedCanvasController::canvasDidLayout(RVDCanvas*) {
    if (OBThread::isMainThread()) {
        p_didLayout();
        return;
    }
    // The block's strong reference keeps this object alive until the main queue runs it. Teardown
    // may still come in between, hence the check at the start of p_didLayout().
    Ref<HXWAutosizedCanvasController> self(this);
    OBOperationQueue::mainQueue()->addOperationWithBlock([self] { self->p_didLayout(); });
}

// The canvas takes the size of its content as the delegate adjusts it, at least a point each way.
void HXWAutosizedCanvasController::p_didLayout() {
    if (_tornDown) return;
    // The strong reference must last to the end of the function, as d is a bare pointer into the
    // same object. A delegate that is gone or of another type gives a null d, and the canvas then
    // takes its content's size unadjusted.
    Ref<OBObject> owner = _delegate.lock();
    auto* d = dynamic_cast<HXWAutosizedCanvasControllerDelegate*>(owner.get());
    // Told before the bounds are read, so changes the delegate makes to the canvas now can still
    // count in this pass.
    if (d) d->autosizedCanvasControllerDidLayout(this);
    RVDCanvas* canvas = _interactiveCanvasController->canvas();
    GFRect content = canvas->unscaledContentBounds();
    // With no content the bounds are the null rectangle; it becomes zero before the delegate
    // adjusts it or its size is stored.
    if (GFRectIsNull(content)) content = GFRectZero;
    const GFRect adjusted = d ? d->autosizedCanvasController_adjustedBoundsRectForTopLevelBoundsRect(this, content) : content;
    // Keeps the size as adjusted, while the canvas gets 1 for a side of zero or less. An adjusted
    // size of (300, 0) is stored as it is, but the canvas is set to (300, 1).
    _canvasLayoutSize = adjusted.size;
    canvas->setUnscaledSize({adjusted.size.width > 0 ? adjusted.size.width : 1, adjusted.size.height > 0 ? adjusted.size.height : 1});
    // Comes last, so the delegate finds both the stored size and the canvas size up to date.
    if (d) d->autosizedCanvasControllerDidResize(this);
}

// Passed on in the thread it arrives on, without the move to the main queue that canvasDidLayout()
// makes, so the receiver must be ready for a worker thread. The method is optional: a delegate
// that doesn't answer the selector is passed over.
void HXWAutosizedCanvasController::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject*) {
    static const OBSel sel = obSel("autosizedCanvasControllerDidLayoutAndRenderOnBackgroundThread:");
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), sel)) obSend<void>(d.get(), sel, static_cast<OBObject*>(this));
}

// The delegate is given this object in place of the canvas controller, so an owner of several such
// canvases can tell which one asks. With no fitting delegate there is no target.
Ref<OBObject> HXWAutosizedCanvasController::interactiveCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) {
    Ref<OBObject> owner = _delegate.lock();
    auto* d = dynamic_cast<HXWAutosizedCanvasControllerDelegate*>(owner.get());
    return d ? d->autosizedCanvasController_primaryTargetForGesture(this, gesture) : nullptr;
}

// The answer is a bare pointer, and the reference to the owner taken here ends on return, so
// something else must keep the answered object alive.
OBObject* HXWAutosizedCanvasController::interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject*, std::string protocol,
                                                                                                      OBObject* rep) {
    Ref<OBObject> owner = _delegate.lock();
    auto* d = dynamic_cast<HXWAutosizedCanvasControllerDelegate*>(owner.get());
    return d ? d->autosizedCanvasController_delegateConformingToProtocol_forRep(this, protocol, rep) : nullptr;
}

void HXWAutosizedCanvasController::obRegister(OBRegistry& r) {
    using C = HXWAutosizedCanvasController;
    // Makes the methods reachable by selector, so each string must match what senders use. Caret,
    // edit menu, copying and highlighting are four questions answered by the one method no.
    r.def<C, OBObject>("HXWAutosizedCanvasController")
        .adopts("RVDInteractiveCanvasControllerDelegate")
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("canvasViewController", &C::canvasViewController)
        .exposed("canvasView", &C::canvasView)
        .exposed("canvasLayoutSize", &C::canvasLayoutSize)
        .exposed("invalidateLayoutsAndFrames", &C::invalidateLayoutsAndFrames)
        .exposed("setupImmediatePressGesture", &C::setupImmediatePressGesture)
        .exposed("immediatePressGesture", &C::immediatePressGesture)
        .exposed("teardown", &C::teardown)
        .exposed("canvasDidLayout:", &C::canvasDidLayout)
        .exposed("interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:",
                 &C::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread)
        .exposed("interactiveCanvasController:primaryTargetForGesture:", &C::interactiveCanvasController_primaryTargetForGesture)
        .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:",
                 &C::interactiveCanvasController_delegateConformingToProtocol_forRep)
        .exposed("isCanvasInteractive", &C::isCanvasInteractive)
        .exposed("spellCheckingSuppressed", &C::spellCheckingSuppressed)
        .exposed("editorAllowsCaret", &C::no)
        .exposed("editorAllowsEditMenu", &C::no)
        .exposed("allowCopy", &C::no)
        .exposed("allowHighlighting", &C::no);
}
