/*
 * Runs a canvas inside a scroll view and keeps layout, reps, gestures, editing and scrolling in
 * step. layoutInvalidated queues a pass on the main queue, which validates layouts there or on a
 * worker and ends in p_didLayout, where the rep index, view sizes and waiting blocks are dealt
 * with. _pass marks a worker pass in flight, and many entry points wait for it before they touch
 * layouts or reps. Scale changes set the canvas, then the view geometry, then the offset, since
 * offsets are limited by the content size. teardown sets _tornDown, after which layout requests do
 * nothing.
 */
#include "RVDInteractiveCanvasController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/draw/GFContext.h"
#include "platform/core/OBAssociation.h"
#include "platform/frameworks/rvreading/canvas/RVDContentPathAnimation.h"
#include "platform/frameworks/rvreading/canvas/RVDDynamicOperationController.h"
#include "platform/frameworks/rvreading/canvas/RVDFreeTransformGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDTrackerManipulatorCoordinator.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/ui/UXResponder.h"
#include "platform/ui/UXScrollView.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

// One validation of the layouts on a worker: done once the worker is through.
struct RVDInteractiveCanvasController::ThreadedPass {
    // Guards done, which the worker sets and waiters test under the lock, so a wake-up cannot slip
    // between test and wait. Controller and worker both hold the pass by shared_ptr, so it
    // outlives whichever lets go first.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

OB_REGISTERS(RVDInteractiveCanvasController);
OB_REGISTERS_FN(obRegisterPanGuideProtocol);

// Describes to the runtime what a pan guide answers. The start, the location for a movement and
// the completion animation are required; the notices and the question about the end location are
// optional. The controller itself finds a guide by a cast to RVDPanGuide, not by asking for this
// protocol.
void obRegisterPanGuideProtocol(OBRegistry& r) {
    r.protocol("RVDPanGuide")
        .required<void(GFPoint, GFPoint)>("guidedPanWillBeginAtPoint:withCenterPoint:")
        .required<Ref<RVDContentLocation>(GFPoint, GFPoint, int32_t*, RVDContentLocation*)>(
            "contentLocationForMovement:velocity:placement:currentLocation:")
        .optional<void(RVDContentLocation*)>("guidedPanDidPanWithContentLocation:")
        .required<Ref<OBObject>(RVDContentLocation*, GFPoint, GFPoint)>("completionAnimationFromContentLocation:movement:velocity:")
        .optional<void()>("guidedPanDidFinishCompletionAnimation")
        .optional<bool()>("guidedPanShouldPreserveCompletionAnimationEndLocation")
        .optional<void()>("guidedPanDidEnd");
}

Ref<RVDInteractiveCanvasController> RVDInteractiveCanvasController::make() {
    Ref<RVDInteractiveCanvasController> icc = adopt(new RVDInteractiveCanvasController());
    // Runs once the object is adopted, not in the constructor, because it takes weak references to
    // the controller and hands it to views as delegate and target.
    icc->setUp();
    return icc;
}

Ref<RVDScrollView> RVDInteractiveCanvasController::makeScrollView() { return UXView::makeWithFrame<RVDScrollView>(GFRectZero); }

// Builds the views and connects them: the canvas view goes into the scroll view and brings the
// canvas with it. The gesture dispatcher has to exist before the end of the method, where the
// scroll view's pinch is paired with one of its recognizers.
void RVDInteractiveCanvasController::setUp() {
    _scrollView = makeScrollView();
    _scrollView->setInteractiveCanvasController(this);
    _scrollView->setDelegate(this);
    _canvasView = RVDCanvasView::makeWithFrame(GFRectZero);
    _canvasView->setController(this);
    _scrollView->addSubview(_canvasView.get());
    RVDCanvas* c = _canvasView->canvas();
    c->setCanvasController(this);
    c->setCanvasInteractive(true);
    Weak<RVDInteractiveCanvasController> weak(this);
    // The handler is kept by the canvas's layout controller, which this controller owns through
    // its views. A strong capture would close a circle and keep them all alive, hence the weak
    // one.
    c->layoutController()->setInvalidationHandler([weak] {
        // Layouts can be invalidated while a worker validates them. The scheduling flag has no
        // lock, so such a call moves to the main queue before it reaches layoutInvalidated.
        if (!OBThread::isMainThread()) {
            obDispatchAsync(obDispatchGetMainQueue(), [weak] {
                if (Ref<RVDInteractiveCanvasController> icc = weak.lock()) icc->layoutInvalidated();
            });
        } else if (Ref<RVDInteractiveCanvasController> icc = weak.lock()) {
            // A direct call is fine in the middle of a layout, since layoutInvalidated does no
            // layout itself but queues one.
            icc->layoutInvalidated();
        }
    });
    _dispatcher = RVDGestureDispatcher::makeWithInteractiveCanvasController(this);
    _dispatcher->installOnView(_canvasView.get());
    // The find interface's highlights go to every rep that shows text.
    _findObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        RVKFindUIStateChangedNotification, nullptr, nullptr, [weak](OBNotification* n) {
            // The notification centre may call after the controller has gone, so the block holds
            // it weakly. teardown or the destructor takes the observer away.
            if (Ref<RVDInteractiveCanvasController> icc = weak.lock()) icc->findUIStateChanged(n->userInfo());
        });
    _guidedPan = UXGestureRecognizer::makeWithTarget_action<UXPanGestureRecognizer>(this, obSel("handleGuidedPanGesture:"));
    _guidedPan->setDelegate(this);
    // There is no guide yet, so the recognizer stays off until setPanGuide or setDelegate brings
    // one.
    p_updateGuidedPanEnabled();
    _canvasView->addGestureRecognizer(_guidedPan.get());
    if (UXPanGestureRecognizer* scrolling = _scrollView->panGestureRecognizer())
        scrolling->requireGestureRecognizerToFail(_guidedPan.get());
    // The scroll view has no view of its own to zoom: its pinch scales the canvas instead.
    // It goes with the canvas's own two-finger transform, which a rep may take at the same time.
    if (UXPinchGestureRecognizer* pinch = _scrollView->pinchGestureRecognizer()) {
        // The target is taken off again in teardown, because the recognizer belongs to the scroll
        // view and not to this controller.
        pinch->addTarget_action(this, obSel("handleCanvasPinch:"));
        _dispatcher->allowSimultaneousRecognitionByRecognizers({_dispatcher->gestureRecognizerWithKind(std::string(RVDFreeTransform)), pinch});
    }
}

// Walks the whole rep tree with a stack of its own and passes the user info to the reps that
// answer the selector. Waiting for the worker first means the reps match finished layouts.
void RVDInteractiveCanvasController::findUIStateChanged(const OBDictionary& userInfo) {
    if (_tornDown) return;
    waitForThreadedLayoutAndRender();
    static const OBSel sel = obSel("processFindUIStateChangedNotificationUserInfo:");
    std::vector<Ref<RVDRep>> stack = canvas()->topLevelReps();
    while (!stack.empty()) {
        // The stack holds references, not bare pointers, so a rep stays alive through its own
        // handler even if that changes the tree. Its children are read after the handler has run.
        Ref<RVDRep> rep = std::move(stack.back());
        stack.pop_back();
        if (obRespondsToSelector(rep.get(), sel)) obSend<void>(rep.get(), sel, userInfo);
        for (const Ref<RVDRep>& child : rep->childReps()) stack.push_back(child);
    }
}

RVDInteractiveCanvasController::~RVDInteractiveCanvasController() {
    // Covers a controller that goes without teardown, which would have cleared the observer
    // already.
    if (_findObserver) OBNotificationCenter::defaultCenter()->removeObserver(_findObserver.get());
    // This stops the timer without performing the tap's cancel action; cancelDelayedTapAction does
    // both.
    if (_delayedTapTimer) _delayedTapTimer->invalidate();
    // The layouts go with the canvas: never while a worker still validates them.
    if (std::shared_ptr<ThreadedPass> pass = _pass) {
        // The block that the worker sends to the main queue may still run later, but its weak
        // reference then finds no controller.
        std::unique_lock<std::mutex> lock(pass->mutex);
        pass->finished.wait(lock, [&] { return pass->done; });
    }
}

RVDCanvas* RVDInteractiveCanvasController::canvas() const { return _canvasView ? _canvasView->canvas() : nullptr; }

const std::vector<Ref<RVDInfo>>& RVDInteractiveCanvasController::infosToDisplay() const { return canvas()->infosToDisplay(); }

// Waits before it swaps the list, since a worker may be validating layouts of the old one. The
// pass that follows is scheduled, not run here.
void RVDInteractiveCanvasController::setInfosToDisplay(std::vector<Ref<RVDInfo>> infos) {
    if (_tornDown) return;
    waitForThreadedLayoutAndRender();
    canvas()->setInfosToDisplay(std::move(infos));
    layoutInvalidated();
}

void RVDInteractiveCanvasController::layoutInvalidated() {
    // Merges requests: three calls before the main queue gets its turn give one pass. The flag
    // comes down in p_scheduledLayout, layoutIfNeeded and forceBackgroundLayout.
    if (_layoutScheduled || _tornDown) return;
    _layoutScheduled = true;
    Weak<RVDInteractiveCanvasController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<RVDInteractiveCanvasController> icc = weak.lock()) icc->p_scheduledLayout();
    });
}

// A queued block cannot be withdrawn, so the flag tells whether it is still wanted. If
// layoutIfNeeded runs between the request and the block, the block finds the flag down and
// returns. If a new request came in after that, the older block serves it and the newer one finds
// nothing to do.
void RVDInteractiveCanvasController::p_scheduledLayout() {
    if (!_layoutScheduled) return;  // laid out meanwhile
    _layoutScheduled = false;
    if (_tornDown) return;
    // Decided when the block runs, not when the layout was asked for, so a disable made in between
    // still counts.
    if (allowLayoutAndRenderOnThread())
        p_startThreadedPass();
    else
        layoutIfNeeded();
}

void RVDInteractiveCanvasController::layoutIfNeeded() {
    // Lowered before the work starts, so an invalidation raised during the layout queues another
    // pass instead of being lost behind a raised flag.
    _layoutScheduled = false;
    if (_tornDown) return;
    // If a worker pass was in flight, this finishes it through p_didLayout, and the layout below
    // ends in p_didLayout again. The delegate may thus hear canvasDidLayout: twice from one call.
    waitForThreadedLayoutAndRender();
    RVDCanvas* c = canvas();
    // Asked for again at each pass, here and in p_startThreadedPass, so a changed answer takes
    // effect with the next layout.
    c->setAdditionalLayersUnderReps_overReps(additionalLayersUnderRepLayers(), additionalLayersOverRepLayers());
    c->layoutIfNeeded();
    p_didLayout(false);
}

// Flattens the rep tree into a list sorted by layer address, for the search in repForLayer. The
// list also serves hit tests on knobs, the selection search and the child views. Its pointers are
// not owning, so it is rebuilt after each layout pass and emptied in teardown. The order says
// nothing about what lies in front.
void RVDInteractiveCanvasController::p_collectRepsByLayer() {
    mRepsByRepLayer.clear();
    std::vector<RVDRep*> stack;
    for (const Ref<RVDRep>& rep : canvas()->topLevelReps()) stack.push_back(rep.get());
    while (!stack.empty()) {
        RVDRep* rep = stack.back();
        stack.pop_back();
        mRepsByRepLayer.push_back(rep);
        for (const Ref<RVDRep>& child : rep->childReps()) stack.push_back(child.get());
    }
    std::sort(mRepsByRepLayer.begin(), mRepsByRepLayer.end(), [](RVDRep* a, RVDRep* b) {
        // std::less gives a total order over unrelated pointers, which a plain < does not promise.
        return std::less<const UXLayer*>()(a->layer(), b->layer());
    });
}

// A binary search, which holds only while the list is sorted by the same comparison as in
// p_collectRepsByLayer. It finds the first rep whose layer is not before the one asked for, then
// checks for equality, so a layer with no rep gives null.
RVDRep* RVDInteractiveCanvasController::repForLayer(const UXLayer* layer) const {
    auto it = std::lower_bound(mRepsByRepLayer.begin(), mRepsByRepLayer.end(), layer, [](RVDRep* rep, const UXLayer* l) {
        return std::less<const UXLayer*>()(rep->layer(), l);
    });
    return it != mRepsByRepLayer.end() && (*it)->layer() == layer ? *it : nullptr;
}

// Finds the nearest knob that is hit, over the reps whose knobs show. With no hit it returns null
// and sets the caller's rep to null as well; outRep itself may be null.
OBObject* RVDInteractiveCanvasController::hitKnobAtPoint_returningRep(GFPoint point, RVDRep** outRep) {
    waitForThreadedLayoutAndRender();
    OBObject* best = nullptr;
    RVDRep* bestRep = nullptr;
    double bestDistance = 0;
    for (RVDRep* rep : mRepsByRepLayer) {
        if (!rep->knobsAreShowing()) continue;
        for (const Ref<OBObject>& k : rep->knobs()) {
            // Reps keep knobs as plain objects, and one that is no RVDKnob is skipped.
            auto* knob = dynamic_cast<RVDKnob*>(k.get());
            double d = 0;
            // The test for no best yet is needed because bestDistance starts at 0, which no real
            // distance would beat. Hits at 6 and then 4 leave the second; at equal distances the
            // first one found stays.
            if (knob && knob->isHitByUnscaledPoint_andRep_returningDistance(point, rep, &d) && (!best || d < bestDistance)) {
                best = knob;
                bestRep = rep;
                bestDistance = d;
            }
        }
    }
    if (outRep) *outRep = bestRep;
    return best;
}

// The common end of main-thread and worker passes. The rep index comes first, because
// updateRepChildViews reads it, and the delegate hears of the layout once the views have their new
// sizes. onThread adds the notice about the worker.
void RVDInteractiveCanvasController::p_didLayout(bool onThread) {
    RVDCanvas* c = canvas();
    p_collectRepsByLayer();
    updateViewGeometry();
    updateRepChildViews();
    canvasDidLayout(c);
    if (onThread) didLayoutAndRenderOnThread();
    // Blocks asked for during these run after the next layout, not this one.
    std::vector<std::function<void()>> blocks = std::move(_afterLayout);
    // A moved-from vector is valid but its content is unspecified, so it is cleared to be surely
    // empty before blocks can add to it.
    _afterLayout.clear();
    for (const auto& block : blocks) block();
}

// Only over a canvas view that shows: a host without a view (bare layers) keeps its reps' views unmade. Hosts
// of either kind (a view controller, a layer host) say so by name; a canvas view that an owner put in a window
// itself, its host's view never loaded (an expanded view's panel), shows too.
void RVDInteractiveCanvasController::updateRepChildViews() {
    static const OBSel loaded = obSel("isViewLoaded");
    OBObject* host = layerHost();
    const bool shows = (host && obRespondsToSelector(host, loaded) && obSend<bool>(host, loaded)) || (_canvasView && _canvasView->window());
    // While nothing shows, the views are dropped at each pass. They come back with the first
    // layout after the canvas view shows.
    if (!_canvasView || !shows) return _repChildViews.removeAll();
    _repChildViews.update(mRepsByRepLayer, _canvasView.get());
}

// Starts validation on a worker and returns at once. One pass runs at a time: a request that comes
// in meanwhile sets _passAgain, and p_finishThreadedPass turns it into one more scheduled layout,
// however many requests there were.
void RVDInteractiveCanvasController::p_startThreadedPass() {
    if (_pass) {
        _passAgain = true;
        return;
    }
    RVDCanvas* c = canvas();
    c->setAdditionalLayersUnderReps_overReps(additionalLayersUnderRepLayers(), additionalLayersOverRepLayers());
    auto pass = std::make_shared<ThreadedPass>();
    _pass = pass;
    // Set before the worker can start and taken back in p_finishThreadedPass, so the canvas knows
    // of the worker for the whole time it runs.
    c->setLayoutRunningOnThread(true);
    // The worker keeps the layout controller alive by a strong reference, but this controller only
    // weakly, so a running pass does not delay its end.
    Ref<RVDLayoutController> controller(c->layoutController());
    Weak<RVDInteractiveCanvasController> weak(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [pass, controller, weak] {
        controller->validateLayouts();
        {
            std::lock_guard<std::mutex> lock(pass->mutex);
            pass->done = true;
        }
        // Sent after the lock is released, so a woken waiter does not run straight into a held
        // mutex.
        pass->finished.notify_all();
        // The worker does no more than validate. Reps and views are brought up to date on the main
        // thread, by this block or earlier by a wait.
        obDispatchAsync(obDispatchGetMainQueue(), [pass, weak] {
            if (Ref<RVDInteractiveCanvasController> icc = weak.lock()) icc->p_finishThreadedPass(pass.get());
        });
    });
}

// Blocks until the worker is through, then finishes the pass here instead of leaving it to the
// queued block. With no pass in flight it returns at once. Code that runs inside validateLayouts
// on the worker must not call it, as it would wait for itself.
void RVDInteractiveCanvasController::waitForThreadedLayoutAndRender() {
    // A copy, because p_finishThreadedPass clears _pass while the pointer taken from it is still
    // in use.
    std::shared_ptr<ThreadedPass> pass = _pass;
    if (!pass) return;
    {
        std::unique_lock<std::mutex> lock(pass->mutex);
        // The condition covers a worker that finished before the wait began, as well as wake-ups
        // without cause.
        pass->finished.wait(lock, [&] { return pass->done; });
    }
    p_finishThreadedPass(pass.get());
}

// Takes a finished worker pass over into reps and views. After a wait it is called a second time
// by the block on the main queue, and the pointer test turns that call away, also when a newer
// pass has begun. The block still holds the old pass, so a new one cannot have the same address.
void RVDInteractiveCanvasController::p_finishThreadedPass(const ThreadedPass* pass) {
    if (!pass || _pass.get() != pass) return;  // already finished by a wait
    // Cleared before reps, delegate and blocks get their turn. If one of them waits for the
    // worker, it finds no pass and returns instead of coming back in here.
    _pass = nullptr;
    RVDCanvas* c = canvas();
    // Done before the test for teardown, so the canvas is not left believing that a worker runs.
    c->setLayoutRunningOnThread(false);
    if (_tornDown) return;
    c->updateRepsFromLayouts();
    p_didLayout(true);
    // Layouts may have been invalidated after the worker passed them, or another pass asked for
    // while it ran. Either leads to a new scheduled pass, not a loop in here.
    if (_passAgain || c->layoutController()->needsValidation()) {
        _passAgain = false;
        layoutInvalidated();
    }
}

// Starts the pass now rather than on the next turn of the main queue. Lowering the flag makes a
// block already queued do nothing. Where threads are not allowed, the layout runs here, before the
// call returns.
void RVDInteractiveCanvasController::forceBackgroundLayout() {
    if (_tornDown) return;
    if (!allowLayoutAndRenderOnThread()) return layoutIfNeeded();
    _layoutScheduled = false;
    p_startThreadedPass();
}

// Waits first, because the worker would otherwise be validating layouts that are about to be
// thrown away.
void RVDInteractiveCanvasController::recreateAllLayoutsAndReps() {
    if (_tornDown) return;
    waitForThreadedLayoutAndRender();
    canvas()->recreateAllLayoutsAndReps();
    layoutInvalidated();
}

void RVDInteractiveCanvasController::setAllowLayoutAndRenderOnThread(bool allow) {
    _allowThreaded = allow;
    // Once threads are switched off, the caller can count on no worker running when this returns.
    if (!allow) waitForThreadedLayoutAndRender();
}

// Disables are counted, so two of them need two calls of enableThreadedLayoutAndRender. The wait
// ends a pass that began before the count went up.
void RVDInteractiveCanvasController::disableThreadedLayoutAndRender() {
    ++_threadedDisabled;
    waitForThreadedLayoutAndRender();
}

// Sent as a message, whose registered default is the method below; that one passes it on if the
// delegate answers the selector.
void RVDInteractiveCanvasController::didLayoutAndRenderOnThread() { obSend<void>(this, OB_SEL("didLayoutAndRenderOnThread")); }
void RVDInteractiveCanvasController::impl_didLayoutAndRenderOnThread() {
    static const OBSel sel = obSel("interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:");
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), sel))
        obSend<void>(d.get(), sel, static_cast<OBObject*>(this));
}

// Asks for a layout itself, so the block does not depend on somebody else invalidating. Blocks run
// in the order they were added, on the thread that ends the pass. teardown drops those still
// waiting without running them.
void RVDInteractiveCanvasController::performBlockAfterNextLayout(std::function<void()> block) {
    if (!block) return;
    _afterLayout.push_back(std::move(block));
    layoutInvalidated();
}

void RVDInteractiveCanvasController::performBlockNextFrame(std::function<void()> block) {
    if (!block) return;
    Weak<RVDInteractiveCanvasController> weak(this);
    // The block is dropped if the controller has gone by then, about 17 milliseconds later.
    // Teardown alone does not stop it.
    obDispatchAfterSeconds(1.0 / 60, obDispatchGetMainQueue(), [weak, block = std::move(block)] {
        if (weak.lock()) block();
    });
}

// Sizes the canvas view and the scroll view's content from the canvas. It runs after each layout
// and after each change of scale, and has to come before an offset is set, because
// offsetInsideContent reads the content size.
void RVDInteractiveCanvasController::updateViewGeometry() {
    // The canvas view covers the content from the origin, at the view scale.
    _contentBounds = canvas()->unscaledContentBounds();
    const GFRect content = _contentBounds;
    const GFFloat s = viewScale();
    // At least the size the canvas was given (a chapter not yet laid out to its end).
    const GFSize given = canvas()->unscaledSize();
    // Measured from the origin to the far edge, not as the content's own width: content from x 20
    // with a width of 300 counts as 320. Null bounds count as 0.
    const GFFloat width = GFRectIsNull(content) ? 0 : std::max<GFFloat>(0, GFRectGetMaxX(content));
    const GFFloat height = GFRectIsNull(content) ? 0 : std::max<GFFloat>(0, GFRectGetMaxY(content));
    // The larger of content and given size on each axis, then scaled. Content that reaches 320 by
    // 500 with a given size of 300 by 1000 at scale 2 makes 640 by 2000.
    const GFSize size{std::max(width, given.width) * s, std::max(height, given.height) * s};
    _canvasView->setFrame({{0, 0}, size});
    _scrollView->setContentSize(size);
    // Comes last, once the scroll view has the new content size.
    if (RVDTilingHostingLayer* layer = canvas()->tilingLayer(); layer->centeredInScrollView()) layer->adjustContentInsets();
}

RVDLayout* RVDInteractiveCanvasController::layoutForInfo(const RVDInfo* info) const {
    waitForLayouts();
    return canvas()->layoutController()->layoutForInfo(info);
}
RVDLayout* RVDInteractiveCanvasController::validatedLayoutForInfo(const RVDInfo* info) {
    waitForThreadedLayoutAndRender();
    return canvas()->layoutController()->validatedLayoutForInfo(info);
}
RVDRep* RVDInteractiveCanvasController::repForInfo(const RVDInfo* info) const {
    waitForLayouts();
    return canvas()->repForInfo(info);
}
// Does not wait for a worker, unlike repForInfo. repsForInfo waits once before its loop and then
// calls this for each layout.
RVDRep* RVDInteractiveCanvasController::repForLayout(const RVDLayout* layout) const { return canvas()->repForLayout(layout); }
std::vector<RVDRep*> RVDInteractiveCanvasController::repsForInfo(const RVDInfo* info) const {
    waitForLayouts();
    std::vector<RVDRep*> out;
    // An info can have several layouts. Those without a rep are left out, so the result may be
    // shorter than the list of layouts, or empty.
    for (RVDLayout* layout : canvas()->layoutController()->layoutsForInfo(info))
        if (RVDRep* rep = repForLayout(layout)) out.push_back(rep);
    return out;
}
std::vector<Ref<RVDRep>> RVDInteractiveCanvasController::topLevelRepsForHitTesting() const { return canvas()->topLevelReps(); }
RVDRep* RVDInteractiveCanvasController::hitRep(GFPoint unscaledPoint) const {
    waitForLayouts();
    return canvas()->hitRep(unscaledPoint);
}

void RVDInteractiveCanvasController::canvasDidLayout(RVDCanvas* c) { obSend<void>(this, OB_SEL("canvasDidLayout:"), c); }
void RVDInteractiveCanvasController::impl_canvasDidLayout(RVDCanvas* c) {
    static const OBSel sel = obSel("canvasDidLayout:");
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), sel)) obSend<void>(d.get(), sel, c);
}
std::vector<Ref<UXLayer>> RVDInteractiveCanvasController::additionalLayersUnderRepLayers() {
    return obSend<std::vector<Ref<UXLayer>>>(this, OB_SEL("additionalLayersUnderRepLayers"));
}
std::vector<Ref<UXLayer>> RVDInteractiveCanvasController::additionalLayersOverRepLayers() {
    return obSend<std::vector<Ref<UXLayer>>>(this, OB_SEL("additionalLayersOverRepLayers"));
}

void RVDInteractiveCanvasController::enableThreadedLayoutAndRender() {
    // An enable without a disable is reported and ignored. The count thus stays at or above zero,
    // and the next disable still has its effect.
    if (_threadedDisabled == 0) {
        OB_REPORT("-[RVDInteractiveCanvasController enableThreadedLayoutAndRender]", "unbalanced enable of threaded layout");
        return;
    }
    --_threadedDisabled;
}

GFFloat RVDInteractiveCanvasController::viewScale() const { return canvas()->viewScale(); }

// Changes the scale around the middle of what shows. In a view of 400 by 600 at offset 0 and scale
// 1 the middle is (200, 300); at scale 2 it lies at (400, 600), so the offset becomes (200, 300).
// Zero, negative and non-finite scales are ignored.
void RVDInteractiveCanvasController::setViewScale(GFFloat scale) {
    if (!(scale > 0) || !std::isfinite(scale)) return;
    // Read before the scale changes, because the conversion to unscaled points uses the canvas's
    // present scale.
    const GFRect visible = visibleUnscaledRect();
    const GFPoint centre{GFRectGetMidX(visible), GFRectGetMidY(visible)};
    if (scale != viewScale()) waitForThreadedLayoutAndRender();  // the reps follow their layouts
    _zooming = true;
    canvas()->setViewScale(scale);
    // The content size must be the new one before the offset is set. With the old size, zooming in
    // near the far end would be cut short by the limits.
    updateViewGeometry();
    const GFSize size = _scrollView->bounds().size;
    setContentOffset({centre.x * scale - size.width / 2, centre.y * scale - size.height / 2});
    _zooming = false;
    layoutInvalidated();
}

// Sets frame and scale together. With maintainPosition the middle stays put, as in setViewScale,
// measured in the new frame. Otherwise the top left corner stays: a corner at (50, 100) goes to
// offset (100, 200) at scale 2.
void RVDInteractiveCanvasController::setViewScale_andScrollViewFrame_maintainPosition_animated(GFFloat scale, GFRect frame,
                                                                                                bool maintainPosition,
                                                                                                bool animated) {
    if (!(scale > 0) || !std::isfinite(scale)) return;
    // Taken before the frame is set, so it is the corner that showed when the call came in.
    const GFPoint corner = visibleUnscaledRect().origin;
    // A frame with a non-finite number or a negative side is passed over, but the scale is still
    // applied.
    if (RVDIsFinitePoint(frame.origin) && std::isfinite(frame.size.width) && std::isfinite(frame.size.height) &&
        frame.size.width >= 0 && frame.size.height >= 0)
        _scrollView->setFrame(frame);
    if (maintainPosition) return setViewScale(scale);
    if (scale != viewScale()) waitForThreadedLayoutAndRender();
    _zooming = true;
    canvas()->setViewScale(scale);
    updateViewGeometry();
    _zooming = false;
    setContentOffset_animated({corner.x * scale, corner.y * scale}, animated);
    layoutInvalidated();
}

void RVDInteractiveCanvasController::setSelection_onModel_withFlags(OBObject* selection, OBObject* model, uint64_t flags) {
    static const OBSel sel = obSel("setSelection:onModel:withFlags:");
    obSend<void>(this, sel, selection, model, flags);
}

// Keeps text selections; any other object clears the selection and its model. The range then goes
// to the reps of the whole tree, and the delegate is told last, when the reps agree with the
// selection.
void RVDInteractiveCanvasController::impl_setSelection_onModel_withFlags(OBObject* selection, OBObject* model, uint64_t flags) {
    waitForThreadedLayoutAndRender();
    auto* text = dynamic_cast<RVWPSelection*>(selection);
    _selection = text ? Ref<OBObject>(selection) : nullptr;
    _selectionModel = Weak<OBObject>(text ? model : nullptr);
    _selectionFlags = flags;
    // The location 2^63 - 1 with length 0 means no selection here. primarySelectionRep tests for
    // the same location.
    const OBRange none{UINT64_MAX >> 1, 0};
    std::vector<RVDRep*> stack;
    for (const Ref<RVDRep>& rep : canvas()->topLevelReps()) stack.push_back(rep.get());
    while (!stack.empty()) {
        RVDRep* rep = stack.back();
        stack.pop_back();
        if (auto* wp = dynamic_cast<RVWPRep*>(rep)) {
            // Reps that show the model's storage get the range, and the other text reps get the
            // empty one. That clears a selection left in another storage, and a storage shown by
            // several reps is marked in each.
            const bool mine = text && model && static_cast<OBObject*>(wp->storage()) == model;
            wp->setSelectedRange(mine ? text->range() : none);
        }
        for (const Ref<RVDRep>& child : rep->childReps()) stack.push_back(child.get());
    }
    layoutInvalidated();
    static const OBSel changed = obSel("selectionDidChange");
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), changed)) obSend<void>(d.get(), changed);
}

// Takes editing up again where a text input editor is still current: the rep first, then the
// responder. Both steps are skipped if already in effect, so a repeated call does no harm.
void RVDInteractiveCanvasController::resumeEditing() {
    if (_tornDown || !textInputEditor()) return;
    if (auto* text = dynamic_cast<RVWPRep*>(editingRep()); text && !text->isEditing()) text->beginEditing();
    if (UXResponder* responder = textInputResponder(); responder && !responder->isFirstResponder()) responder->becomeFirstResponder();
}

// The rep being edited comes first if it has a selection. Otherwise it is the first one in the
// layer index, which is ordered by address, so among several reps the choice does not follow their
// places on the canvas.
RVWPRep* RVDInteractiveCanvasController::primarySelectionRep() const {
    const uint64_t none = UINT64_MAX >> 1;
    if (auto* editing = dynamic_cast<RVWPRep*>(editingRep()); editing && editing->selectedRange().location != none) return editing;
    for (RVDRep* rep : mRepsByRepLayer)
        if (auto* wp = dynamic_cast<RVWPRep*>(rep); wp && wp->selectedRange().location != none) return wp;
    return nullptr;
}

void RVDInteractiveCanvasController::scrollToPrimarySelection() {
    RVWPRep* text = primarySelectionRep();
    if (!text) return;
    const OBRange range = text->selectedRange();
    // A selection without length has no area of its own, so the caret's rectangle stands in for
    // it.
    GFRect natural = range.length > 0 ? text->rectForSelection(RVWPSelection::makeWithRange(range).get())
                                      : text->caretRectForCharIndex_caretAffinity(range.location, 0);
    if (GFRectIsNull(natural)) return;
    // Goes from the rep's own coordinates to unscaled canvas points and on to scaled ones, the
    // same space as the scroll offset.
    const GFRect target = convertUnscaledToBoundsRect(text->convertNaturalRectToUnscaledCanvas(natural));
    const GFRect visible = visibleBoundsRect();
    GFPoint offset = visible.origin;
    // The least move on each axis; a target larger than the view shows its start.
    if (GFRectGetMaxX(target) > GFRectGetMaxX(visible)) offset.x += GFRectGetMaxX(target) - GFRectGetMaxX(visible);
    if (GFRectGetMinX(target) < offset.x) offset.x = GFRectGetMinX(target);
    if (GFRectGetMaxY(target) > GFRectGetMaxY(visible)) offset.y += GFRectGetMaxY(target) - GFRectGetMaxY(visible);
    if (GFRectGetMinY(target) < offset.y) offset.y = GFRectGetMinY(target);
    setContentOffset(offset);
}

// The scale at which the content's right edge meets the view's: content reaching 320 in a view 400
// wide gives 1.25. It is 1 while either width is zero. The bounds are those of the last
// updateViewGeometry, not asked for again.
GFFloat RVDInteractiveCanvasController::fitWidthViewScale() const {
    const GFRect content = _contentBounds;
    const GFFloat width = GFRectIsNull(content) ? 0 : GFRectGetMaxX(content);
    return width > 0 && _scrollView->bounds().size.width > 0 ? _scrollView->bounds().size.width / width : 1;
}

GFPoint RVDInteractiveCanvasController::contentOffset() const { return _scrollView->contentOffset(); }

// Inside the content grown by the scroll view's insets, as a drag may reach.
GFPoint RVDInteractiveCanvasController::offsetInsideContent(GFPoint offset) const {
    const GFSize content = _scrollView->contentSize(), size = _scrollView->bounds().size;
    const GFEdgeInsets in = _scrollView->contentInset();
    // The inner maximum keeps the upper limit from dropping below the lower one, which std::clamp
    // does not allow. Content 300 wide in a view of 400 without insets would give -100, so 0 is
    // used and the offset stays 0. Content 1000 wide with a right inset of 20 allows up to 620.
    offset.x = std::clamp<GFFloat>(offset.x, -in.left, std::max<GFFloat>(-in.left, content.width + in.right - size.width));
    offset.y = std::clamp<GFFloat>(offset.y, -in.top, std::max<GFFloat>(-in.top, content.height + in.bottom - size.height));
    return offset;
}

void RVDInteractiveCanvasController::setContentOffset(GFPoint offset) {
    // A NaN would pass through std::clamp unchanged, since its comparisons are false, so it is
    // stopped here.
    if (!RVDIsFinitePoint(offset)) return;
    _scrollView->setContentOffset(offsetInsideContent(offset));
}

void RVDInteractiveCanvasController::setContentOffset_animated(GFPoint offset, bool animated) {
    if (!animated) return setContentOffset(offset);
    if (!RVDIsFinitePoint(offset)) return;
    _scrollView->setContentOffset_animated(offsetInsideContent(offset), true);
}

// Sends a notice that has the controller as its one argument. It does nothing if the delegate has
// gone or does not answer the selector.
void RVDInteractiveCanvasController::tellDelegate(std::string_view selector) {
    const OBSel sel = obSel(selector);
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), sel)) obSend<void>(d.get(), sel, static_cast<OBObject*>(this));
}

void RVDInteractiveCanvasController::scrollViewWillBeginDragging(UXScrollView*) {
    // A drag cuts a scroll animation short, and the scroll view tells no end of a cut animation.
    _animatingScroll = false;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(RVDCanvasWillScrollNotification, this);
    tellDelegate("interactiveCanvasControllerWillScroll:");
    // scrollingStopped later sends the matching viewScrollingEnded.
    if (RVDCanvas* c = canvas()) c->viewScrollWillChange();
}

void RVDInteractiveCanvasController::scrollViewDidScroll(UXScrollView*) {
    // The delegate may hold a scroll back (a paged canvas keeps to its drawn pages); the held offset is not asked
    // about again, so two answers cannot chase each other.
    static const OBSel restrict = obSel("interactiveCanvasController:restrictedContentOffset:forViewScale:");
    if (Ref<OBObject> d = _delegate.lock(); !_restrictingOffset && d && obRespondsToSelector(d.get(), restrict)) {
        const GFPoint now = _scrollView->contentOffset();
        // The delegate gets the offset already reached and answers with the one to keep. An answer
        // that is the same or not finite counts as no restriction.
        const GFPoint held = obSend<GFPoint>(d.get(), restrict, static_cast<OBObject*>(this), now, double(viewScale()));
        if (RVDIsFinitePoint(held) && !GFPointEqualToPoint(held, now)) {
            // Setting the offset can bring the scroll view back into this method. With the flag
            // up, that inner call skips the question and posts the notices for the held offset.
            // The outer call returns without any, so nobody hears of the refused one: asked at 900
            // and answered 800, observers see 800.
            _restrictingOffset = true;
            _scrollView->setContentOffset(held);
            _restrictingOffset = false;
            return;
        }
    }
    OBNotificationCenter::defaultCenter()->postNotificationName_object(RVDCanvasDidScrollNotification, this);
    tellDelegate("interactiveCanvasControllerDidScroll:");
}

// If the view goes on moving, scrollViewDidEndDecelerating reports the stop instead, so one drag
// gives one notice.
void RVDInteractiveCanvasController::scrollViewDidEndDragging_willDecelerate(UXScrollView*, bool decelerate) {
    if (!decelerate) scrollingStopped();
}

void RVDInteractiveCanvasController::scrollViewDidEndDecelerating(UXScrollView*) { scrollingStopped(); }

void RVDInteractiveCanvasController::scrollingStopped() {
    tellDelegate("interactiveCanvasControllerDidStopScrolling:");
    if (RVDCanvas* c = canvas()) c->viewScrollingEnded();
}

// Raises the flag that currentlyScrolling reads. It comes down when the animation ends or when a
// drag interrupts it.
void RVDInteractiveCanvasController::scrollView_willAnimateToContentOffset(UXScrollView*, GFPoint) {
    _animatingScroll = true;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(RVDCanvasWillAnimateScrollNotification, this);
    if (RVDCanvas* c = canvas()) c->viewScrollWillChange();
}

// The flag is lowered before the delegate is told, so a delegate that asks finds the animation
// over. The general notice of the stop follows.
void RVDInteractiveCanvasController::scrollViewDidEndScrollingAnimation(UXScrollView*) {
    _animatingScroll = false;
    static const OBSel sel = obSel("interactiveCanvasControllerDidEndScrollingAnimation:stillAnimating:");
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), sel))
        obSend<void>(d.get(), sel, static_cast<OBObject*>(this), false);
    scrollingStopped();
}

// In scaled points, the space of the scroll view's content. The next method converts it: offset
// (100, 200) and size 400 by 600 at scale 2 show the unscaled rectangle at (50, 100), 200 by 300.
GFRect RVDInteractiveCanvasController::visibleBoundsRect() const { return {contentOffset(), _scrollView->bounds().size}; }
GFRect RVDInteractiveCanvasController::visibleUnscaledRect() const { return convertBoundsToUnscaledRect(visibleBoundsRect()); }
GFPoint RVDInteractiveCanvasController::convertBoundsToUnscaledPoint(GFPoint p) const { return canvas()->convertBoundsToUnscaledPoint(p); }
GFPoint RVDInteractiveCanvasController::convertUnscaledToBoundsPoint(GFPoint p) const { return canvas()->convertUnscaledToBoundsPoint(p); }
GFRect RVDInteractiveCanvasController::convertBoundsToUnscaledRect(GFRect r) const { return canvas()->convertBoundsToUnscaledRect(r); }
GFRect RVDInteractiveCanvasController::convertUnscaledToBoundsRect(GFRect r) const { return canvas()->convertUnscaledToBoundsRect(r); }
bool RVDInteractiveCanvasController::currentlyScrolling() const {
    return _scrollView->isDragging() || _scrollView->isDecelerating() || _animatingScroll;
}

// Earlier editing ends first, whatever rep is given. A rep without text, or null, therefore leaves
// nothing being edited.
void RVDInteractiveCanvasController::beginEditingRep(RVDRep* rep) {
    endEditing();
    if (auto* text = dynamic_cast<RVWPRep*>(rep)) {
        text->beginEditing();
        _editingRep = Weak<RVDRep>(rep);
    }
}

void RVDInteractiveCanvasController::endEditing() {
    static const OBSel resign = obSel("willResignTextInputEditor");
    // The rep is still recorded as the editing one while it ends, and is forgotten on the next
    // line.
    if (auto* text = dynamic_cast<RVWPRep*>(editingRep())) text->endEditing();
    _editingRep = Weak<RVDRep>();
    // The editors are told before they go, newest first.
    std::vector<Ref<OBObject>> editors = _editorController->currentEditors();
    // The local list keeps the editors alive through the messages. The controller's own list is
    // already empty by then, so an editor that asks for the current text input editor does not
    // find itself.
    _editorController->setCurrentEditors({});
    for (auto it = editors.rbegin(); it != editors.rend(); ++it)
        if (obRespondsToSelector(it->get(), resign)) obSend<void>(it->get(), resign);
}

OBObject* RVDInteractiveCanvasController::textInputEditor() const { return _editorController->textInputEditor(); }

// Looks at the rep, then up through its parents, so the nearest one that conforms wins. After them
// the delegate is asked, and its answer is returned without a further test of the protocol. With
// no delegate, or one that cannot answer, the result is null.
OBObject* RVDInteractiveCanvasController::ancestorRepOfRep_orDelegateConformingToProtocol(RVDRep* rep,
                                                                                         const std::string& protocol) {
    for (RVDRep* r = rep; r; r = r->parentRep())
        if (obConformsToProtocol(r, protocol)) return r;
    static const OBSel ask = obSel("interactiveCanvasController:delegateConformingToProtocol:forRep:");
    Ref<OBObject> d = _delegate.lock();
    if (!d || !obRespondsToSelector(d.get(), ask)) return nullptr;
    return obSend<OBObject*>(d.get(), ask, static_cast<OBObject*>(this), protocol, static_cast<OBObject*>(rep));
}

// Gets from a rep to its controller by way of the canvas. A null rep, a rep without a canvas or a
// canvas run by something else gives null.
OBObject* RVDInteractiveCanvasController::hostOfRep_conformingToProtocol(RVDRep* rep, const std::string& protocol) {
    RVDCanvas* c = rep ? rep->canvas() : nullptr;
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    return icc ? icc->ancestorRepOfRep_orDelegateConformingToProtocol(rep, protocol) : nullptr;
}

bool RVDInteractiveCanvasController::canHandleGesture(RVDGesture* gesture) {
    const std::string& kind = gesture->gestureKind();
    return kind == RVDShortTap || kind == RVWPImmediateDoubleTap;
}

// Acts on the end of a tap. The rep under the point gets it first, in its own coordinates. A
// double tap that no rep takes zooms, and a tap that nothing takes ends editing, unless it fell on
// the rep being edited.
bool RVDInteractiveCanvasController::handleGesture(RVDGesture* gesture) {
    if (gesture->gestureState() != RVDGestureStateEnded) return false;
    // Hit testing needs reps that match finished layouts.
    waitForThreadedLayoutAndRender();
    const GFPoint point = gesture->unscaledLocationForICC(this);
    RVDRep* rep = canvas()->hitRep_withGesture_passingTest(point, gesture, nullptr);
    const bool doubleTap = gesture->gestureKind() == RVWPImmediateDoubleTap;
    if (!rep) {
        endEditing();
        // On blank space a single tap ends editing but is reported as not handled; a double tap is
        // handled if the zoom is.
        return doubleTap && zoomToNextDetentAtUnscaledPoint(point);
    }
    const GFPoint natural = rep->convertNaturalPointFromUnscaledCanvas(point);
    bool handled = doubleTap ? rep->handleDoubleTapAtPoint(natural) : rep->handleSingleTapAtPoint(natural);
    if (!handled && doubleTap) handled = zoomToNextDetentAtUnscaledPoint(point);
    // A rep that claims blank space (a page) and does nothing with the tap: as a tap on nothing, it ends the editing.
    if (!handled && rep != editingRep()) endEditing();
    return handled;
}

// Performs the first part of the action now and the second when the timer fires. A new action
// cancels the waiting one first, so at most one is pending. Passing null does no more than cancel.
void RVDInteractiveCanvasController::startDelayedTapAction(RVWPTwoPartAction* action) {
    cancelDelayedTapAction();
    if (!action) return;
    _delayedTap = Ref<RVWPTwoPartAction>(action);
    action->performStartAction();
    Weak<RVDInteractiveCanvasController> weak(this);
    _delayedTapTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kDelayedTapInterval, false, [weak](OBTimer*) {
        Ref<RVDInteractiveCanvasController> icc = weak.lock();
        if (!icc || !icc->_delayedTap) return;
        // Taken out of the controller before it is performed. A finish action that starts another
        // tap then finds nothing to cancel, and its new timer is not cleared afterwards.
        Ref<RVWPTwoPartAction> tap = std::move(icc->_delayedTap);
        icc->_delayedTapTimer = nullptr;
        tap->performFinishAction();
    });
}

// The action is moved out before its cancel part runs, so it is cancelled once. An action that has
// finished is no longer here, so it gets either its finish or its cancel part, not both.
void RVDInteractiveCanvasController::cancelDelayedTapAction() {
    if (_delayedTapTimer) _delayedTapTimer->invalidate();
    _delayedTapTimer = nullptr;
    if (Ref<RVWPTwoPartAction> tap = std::move(_delayedTap)) tap->performCancelAction();
}

// The middle of the visible rectangle in unscaled points, together with the scale: the pair that
// showContentLocation turns back into an offset.
Ref<RVDContentLocation> RVDInteractiveCanvasController::currentContentLocation() const {
    const GFRect visible = visibleUnscaledRect();
    return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({GFRectGetMidX(visible), GFRectGetMidY(visible)},
                                                                         viewScale());
}

// Brings the location's point to the middle of the view at its scale. For the point (200, 300),
// scale 2 and a view of 400 by 600 the offset is (400 - 200, 600 - 300), which is (200, 300). Near
// the content's edges the offset is limited, so the point may end up off the middle.
void RVDInteractiveCanvasController::showContentLocation(const RVDContentLocation* location) {
    if (!location) return;
    if (location->viewScale() != viewScale()) waitForThreadedLayoutAndRender();
    // Up during the move, so whoever is told of the scroll sees currentlyScrolling as true.
    _animatingScroll = true;
    canvas()->setViewScale(location->viewScale());
    updateViewGeometry();
    const GFSize size = _scrollView->bounds().size;
    // Read back from the canvas, so the offset fits the scale that the canvas really has.
    const GFFloat s = viewScale();
    setContentOffset({location->unscaledPoint().x * s - size.width / 2, location->unscaledPoint().y * s - size.height / 2});
    _animatingScroll = false;
    layoutInvalidated();
}

// Turns a point and the place where it should show into the centre to scroll to. A view of 400 by
// 600 at scale 2 shows 200 by 300, so a point at y 100 placed at the screen's top gives a centre
// of 250. In content 1000 high, y is kept between 150 and 850. A non-finite point or an unusable
// scale returns the point unchanged.
GFPoint RVDInteractiveCanvasController::clampedCenterPointForPoint_withPlacement_viewScale(GFPoint point, int32_t placement,
                                                                                         GFFloat scale) const {
    if (!RVDIsFinitePoint(point) || !std::isfinite(scale) || scale <= 0) return point;
    const GFSize visible{_scrollView->bounds().size.width / scale, _scrollView->bounds().size.height / scale};
    GFPoint centre = point;
    if (placement == kRVDContentPlacementScreenTop) centre.y += visible.height / 2;
    if (placement == kRVDContentPlacementScreenBottom) centre.y -= visible.height / 2;
    // The content as the scroll view gets it: at least the canvas's given size.
    const GFRect content = canvas()->unscaledContentBounds();
    const GFSize given = canvas()->unscaledSize();
    const GFFloat width = std::max<GFFloat>(GFRectIsNull(content) ? 0 : GFRectGetMaxX(content), given.width);
    const GFFloat height = std::max<GFFloat>(GFRectIsNull(content) ? 0 : GFRectGetMaxY(content), given.height);
    // Where the content is smaller than what shows, the upper limit would fall below the lower
    // one. The inner maximum makes them equal, and the centre is then half the visible size.
    centre.x = std::clamp<GFFloat>(centre.x, visible.width / 2, std::max<GFFloat>(visible.width / 2, width - visible.width / 2));
    centre.y = std::clamp<GFFloat>(centre.y, visible.height / 2, std::max<GFFloat>(visible.height / 2, height - visible.height / 2));
    return centre;
}

void RVDInteractiveCanvasController::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    // The delegate may be one that names guides by direction, so the recognizer's state has to be
    // worked out again.
    p_updateGuidedPanEnabled();
}

void RVDInteractiveCanvasController::setPanGuide(OBObject* guide) {
    _panGuide = Weak<OBObject>(guide);
    p_updateGuidedPanEnabled();
}

// A standing guide goes before the one chosen for the current drag. Both are held weakly, so a
// guide that has gone, or an object that is no RVDPanGuide, gives null, and callers test for that.
RVDPanGuide* RVDInteractiveCanvasController::panGuide() const {
    if (auto* guide = dynamic_cast<RVDPanGuide*>(_panGuide.lock().get())) return guide;
    return dynamic_cast<RVDPanGuide*>(_dragPanGuide.lock().get());
}

namespace {
OBSel panGuideForDirection() {
    static const OBSel sel = obSel("panGuideForInteractiveCanvasController:withMovementDirection:");
    return sel;
}
}  // namespace

// The recognizer is on while a guide exists or the delegate can name one. While it is off, the
// scroll view's own drag has nothing to wait for.
void RVDInteractiveCanvasController::p_updateGuidedPanEnabled() {
    if (!_guidedPan) return;
    OBObject* d = delegate();
    const bool asks = d && obRespondsToSelector(d, panGuideForDirection());
    _guidedPan->setEnabled((panGuide() != nullptr || asks) && !_tornDown);
}

// A drag with no standing guide goes to the one the delegate names for its direction, else to the scroll view.
bool RVDInteractiveCanvasController::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    // The controller is asked as delegate, and recognizers other than the guided pan are let
    // through.
    if (recognizer != _guidedPan.get()) return true;
    if (dynamic_cast<RVDPanGuide*>(_panGuide.lock().get())) return true;
    // Forgets the guide of the last drag before asking, so a drag that is declined below is not
    // led by the old one.
    _dragPanGuide = nullptr;
    OBObject* d = delegate();
    if (!d || !obRespondsToSelector(d, panGuideForDirection())) return false;
    // The translation can still be zero at this moment, and then the velocity gives the direction.
    GFPoint v = _guidedPan->translationInView(nullptr);
    if (v.x == 0 && v.y == 0) v = _guidedPan->velocityInView(nullptr);
    const GFFloat length = std::hypot(v.x, v.y);
    // Without a direction nobody can be asked, and the division below would be by zero. Answering
    // false makes the guided pan fail, which frees the scroll view's drag, as arranged in setUp.
    if (!(length > 0) || !std::isfinite(length)) return false;
    // The delegate gets a vector of length 1: a translation of (3, 4) has length 5 and is sent as
    // (0.6, 0.8).
    OBObject* guide = obSend<OBObject*>(d, panGuideForDirection(), static_cast<OBObject*>(this), GFPoint{v.x / length, v.y / length});
    if (!dynamic_cast<RVDPanGuide*>(guide)) return false;
    _dragPanGuide = Weak<OBObject>(guide);
    return true;
}

void RVDInteractiveCanvasController::handleGuidedPanGesture(UXPanGestureRecognizer* r) {
    // Movements count in the window, which stays put while the content moves under the finger.
    const GFPoint movement = r->translationInView(nullptr), velocity = r->velocityInView(nullptr);
    switch (r->state()) {
    case UXGestureRecognizerStateBegan:
        // The starting point is taken in the canvas view, as it names a place in the content,
        // unlike the movement and velocity.
        beginGuidedPanAtBoundsPoint(r->locationInView(_canvasView.get()));
        // The finger has already moved when the pan is recognized, so that first distance is
        // passed on at once.
        moveGuidedPanBy_velocity(movement, velocity);
        break;
    case UXGestureRecognizerStateChanged: moveGuidedPanBy_velocity(movement, velocity); break;
    case UXGestureRecognizerStateEnded:
    // A cancelled drag ends like a finished one, so the guide still gets to bring the canvas to
    // rest.
    case UXGestureRecognizerStateCancelled: endGuidedPanWithMovement_velocity(movement, velocity); break;
    default: break;
    }
}

void RVDInteractiveCanvasController::beginGuidedPanAtBoundsPoint(GFPoint point) {
    // An animation left from the last pan would go on moving the canvas against the finger.
    if (_panAnimation) _panAnimation->stop();
    if (RVDPanGuide* guide = panGuide()) {
        const Ref<RVDContentLocation> here = currentContentLocation();
        guide->guidedPanWillBeginAtPoint_withCenterPoint(convertBoundsToUnscaledPoint(point), here->unscaledPoint());
    }
}

// The guide decides where a movement leads. If it names no location, the canvas stays, and the
// guide is told the current location instead.
void RVDInteractiveCanvasController::moveGuidedPanBy_velocity(GFPoint movement, GFPoint velocity) {
    RVDPanGuide* guide = panGuide();
    if (!guide) return;
    int32_t placement = kRVDContentPlacementCenter;
    Ref<RVDContentLocation> here = currentContentLocation();
    Ref<RVDContentLocation> next = guide->contentLocationForMovement_velocity_placement_currentLocation(movement, velocity, &placement, here.get());
    if (next) showContentLocation(next.get());
    guide->guidedPanDidPanWithContentLocation(next ? next.get() : here.get());
}

// Lets the guide bring the canvas to rest. A path animation is wrapped as a continuous one, a
// continuous one is used as it is, and anything else, null included, finishes the pan at once.
void RVDInteractiveCanvasController::endGuidedPanWithMovement_velocity(GFPoint movement, GFPoint velocity) {
    RVDPanGuide* guide = panGuide();
    if (!guide) return;
    Ref<RVDContentLocation> here = currentContentLocation();
    Ref<OBObject> animation = guide->completionAnimationFromContentLocation_movement_velocity(here.get(), movement, velocity);
    if (auto* path = dynamic_cast<RVDContentPathAnimation*>(animation.get())) {
        // Captured by both blocks, so the path lives as long as the animation that reads from it.
        Ref<RVDContentPathAnimation> held(path);
        // A path with a duration of 0.3 counts as finished from the first tick at or after 0.3.
        animation = RVDContinuousContentPathAnimation::makeWithTickBlock_isFinishedBlock(
            [held](double t) { return held->contentLocationAtTime(t); }, [held](double t) { return t >= held->duration(); });
    }
    auto* continuous = dynamic_cast<RVDContinuousContentPathAnimation*>(animation.get());
    if (!continuous) return finishGuidedPan(nullptr);
    _panAnimation = Ref<RVDContinuousContentPathAnimation>(continuous);
    // Shared by the two blocks below: one stores each location it is given, the other hands the
    // last to finishGuidedPan. It stays null if no location came.
    auto last = std::make_shared<Ref<RVDContentLocation>>();
    Weak<RVDInteractiveCanvasController> weak(this);
    // Both blocks hold the controller weakly, because the controller itself holds the animation
    // that is started here.
    _panAnimation->startWithApply_completion(
        [weak, last](RVDContentLocation* location) {
            *last = Ref<RVDContentLocation>(location);
            if (Ref<RVDInteractiveCanvasController> icc = weak.lock()) icc->showContentLocation(location);
        },
        [weak, last] {
            if (Ref<RVDInteractiveCanvasController> icc = weak.lock()) icc->finishGuidedPan(*last);
        });
}

// Tells the guide in a fixed order: the animation is done, is its end to be kept, the pan is over.
// If the guide went away during the animation, nothing is sent.
void RVDInteractiveCanvasController::finishGuidedPan(Ref<RVDContentLocation> last) {
    RVDPanGuide* guide = panGuide();
    if (!guide) return;
    guide->guidedPanDidFinishCompletionAnimation();
    // Shows the last location once more, in case the canvas moved after the final tick.
    if (last && guide->guidedPanShouldPreserveCompletionAnimationEndLocation()) showContentLocation(last.get());
    guide->guidedPanDidEnd();
    // Cleared after the last message, since panGuide may have found the guide through it.
    _dragPanGuide = nullptr;
}

OBObject* RVDInteractiveCanvasController::canvasEditor() {
    static const OBSel sel = obSel("canvasEditor");
    return obSend<OBObject*>(this, sel);
}

// Asks by message, so the recognizer can be replaced through the runtime. An answer that is no
// gesture recognizer becomes null.
Ref<UXGestureRecognizer> RVDInteractiveCanvasController::freeTransformGestureRecognizerForGestureDispatcher(
    RVDGestureDispatcher* dispatcher) {
    static const OBSel sel = obSel("freeTransformGestureRecognizerForGestureDispatcher:");
    Ref<OBObject> made = obSend<Ref<OBObject>>(this, sel, dispatcher);
    return Ref<UXGestureRecognizer>(dynamic_cast<UXGestureRecognizer*>(made.get()));
}

Ref<OBObject> RVDInteractiveCanvasController::impl_freeTransformGestureRecognizer(RVDGestureDispatcher* dispatcher) {
    return RVDFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(dispatcher, std::string(RVDFreeTransform));
}

// Held strongly, until it is replaced or teardown lets it go.
void RVDInteractiveCanvasController::setCanvasEditor(OBObject* editor) { _canvasEditor = Ref<OBObject>(editor); }

UXResponder* RVDInteractiveCanvasController::textInputResponder() {
    static const OBSel sel = obSel("textInputResponder");
    return obSend<UXResponder*>(this, sel);
}

void RVDInteractiveCanvasController::setTextInputResponder(UXResponder* responder) {
    _textInputResponder = Ref<UXResponder>(responder);
}

// Takes the controller apart while its parts still work, and sets _tornDown at the end. The order
// matters: the worker must be through before the layouts go, and animations must stop before the
// reps they move are gone. A second call returns at once.
void RVDInteractiveCanvasController::teardown() {
    if (_tornDown) return;
    waitForThreadedLayoutAndRender();
    if (_panAnimation) _panAnimation->stop();
    if (_zoomAnimation) _zoomAnimation->stop();
    // The completion is taken out before it is called, so it runs once even if it leads back here.
    // It is told false because the zoom was cut off.
    if (std::function<void(bool)> done = std::exchange(_zoomCompletion, nullptr)) done(false);
    _pinching = false;
    if (UXPinchGestureRecognizer* pinch = _scrollView->pinchGestureRecognizer()) pinch->removeTarget_action(this, obSel("handleCanvasPinch:"));
    cancelDelayedTapAction();
    // Done while reps and editors still exist, so they can be told that editing ends.
    endEditing();
    _dispatcher->uninstall();
    _canvasView->removeGestureRecognizer(_guidedPan.get());
    if (_findObserver) OBNotificationCenter::defaultCenter()->removeObserver(_findObserver.get());
    _findObserver = nullptr;
    // An empty list followed by a layout lets the canvas drop its reps. The canvas is called
    // directly, because this class's layoutIfNeeded would go through p_didLayout and tell the
    // delegate. A pass that this schedules finds _tornDown set and does nothing.
    canvas()->setInfosToDisplay({});
    canvas()->layoutIfNeeded();
    _repChildViews.removeAll();
    // The index points at reps without holding them, so it must not outlast the canvas's reps.
    mRepsByRepLayer.clear();
    // Blocks still waiting for a layout are dropped without being run.
    _afterLayout.clear();
    _delegate = Weak<OBObject>();
    // Both point back at this controller.
    _canvasEditor = nullptr;
    _textInputResponder = nullptr;
    _tornDown = true;
}

// Publishes the controller to the runtime by selector. The coordinator and the operations
// controller have no member of their own and hang on the object as associated values. The push and
// pop names lead to the same methods as disable and enable, so both pairs share one count.
void RVDInteractiveCanvasController::obRegister(OBRegistry& r) {
    // The knob trackers' coordinator and the dynamic operations, made on first use and kept with the controller.
    static const char kCoordinator = 0, kOperations = 0;
    // What the controller asks its delegate when the delegate answers it.
    r.protocol("RVDInteractiveCanvasControllerDelegate").optional<bool()>("inPrintPreviewMode");
    r.def<RVDInteractiveCanvasController, OBObject>("RVDInteractiveCanvasController")
        .adopts("UXGestureRecognizerDelegate")
        .function("tmCoordinator", +[](OBObject* self, OBSel) {
            // The address of the static is the key and its value plays no part, so two statics
            // that are both 0 still keep the two objects apart.
            Ref<OBObject> c = obGetAssociatedObject(self, &kCoordinator).object();
            if (!c) obSetAssociatedObject(self, &kCoordinator, OBValue(c = RVDTrackerManipulatorCoordinator::make()));
            return c;
        })
        .function("dynamicOperationController", +[](OBObject* self, OBSel) {
            // Same pattern as above, but this object is made for the controller it will hang on.
            // Later calls return the one made first.
            Ref<OBObject> c = obGetAssociatedObject(self, &kOperations).object();
            if (!c)
                obSetAssociatedObject(self, &kOperations,
                                      OBValue(c = RVDDynamicOperationController::makeWithInteractiveCanvasController(
                                                  static_cast<RVDInteractiveCanvasController*>(self))));
            return c;
        })
        .adopts("RVDGestureTarget")
        .adopts("RVKScrollViewDelegate")
        .exposed("scrollView", &RVDInteractiveCanvasController::scrollView)
        .exposed("setContentOffset:animated:", &RVDInteractiveCanvasController::setContentOffset_animated)
        .exposed("scrollViewWillBeginDragging:", &RVDInteractiveCanvasController::scrollViewWillBeginDragging)
        .exposed("scrollViewDidScroll:", &RVDInteractiveCanvasController::scrollViewDidScroll)
        .exposed("scrollViewDidEndDragging:willDecelerate:", &RVDInteractiveCanvasController::scrollViewDidEndDragging_willDecelerate)
        .exposed("scrollViewDidEndDecelerating:", &RVDInteractiveCanvasController::scrollViewDidEndDecelerating)
        .exposed("scrollViewDidEndScrollingAnimation:", &RVDInteractiveCanvasController::scrollViewDidEndScrollingAnimation)
        .exposed("scrollView:willAnimateToContentOffset:", &RVDInteractiveCanvasController::scrollView_willAnimateToContentOffset)
        .exposed("annotationController", &RVDInteractiveCanvasController::annotationController)
        .exposed("canvas", &RVDInteractiveCanvasController::canvas)
        .dispatched("canvasEditor", &RVDInteractiveCanvasController::impl_canvasEditor)
        .dispatched("freeTransformGestureRecognizerForGestureDispatcher:",
                    &RVDInteractiveCanvasController::impl_freeTransformGestureRecognizer)
        .exposed("setCanvasEditor:", &RVDInteractiveCanvasController::setCanvasEditor)
        .dispatched("textInputResponder", &RVDInteractiveCanvasController::impl_textInputResponder)
        .exposed("setTextInputResponder:", &RVDInteractiveCanvasController::setTextInputResponder)
        .exposed("canvasView", &RVDInteractiveCanvasController::canvasView)
        .exposed("convertBoundsToUnscaledPoint:", &RVDInteractiveCanvasController::convertBoundsToUnscaledPoint)
        .exposed("convertBoundsToUnscaledRect:", &RVDInteractiveCanvasController::convertBoundsToUnscaledRect)
        .exposed("convertUnscaledToBoundsPoint:", &RVDInteractiveCanvasController::convertUnscaledToBoundsPoint)
        .exposed("convertUnscaledToBoundsRect:", &RVDInteractiveCanvasController::convertUnscaledToBoundsRect)
        .exposed("currentlyWaitingOnThreadedLayoutAndRender", &RVDInteractiveCanvasController::currentlyWaitingOnThreadedLayoutAndRender)
        .exposed("delegate", &RVDInteractiveCanvasController::delegate)
        .exposed("editorController", &RVDInteractiveCanvasController::editorController)
        .exposed("beginEditingRep:", &RVDInteractiveCanvasController::beginEditingRep)
        .exposed("endEditing", &RVDInteractiveCanvasController::endEditing)
        .exposed("resumeEditing", &RVDInteractiveCanvasController::resumeEditing)
        .exposed("hitRep:", &RVDInteractiveCanvasController::hitRep)
        .exposed("scrollToPrimarySelection", &RVDInteractiveCanvasController::scrollToPrimarySelection)
        .dispatched("setSelection:onModel:withFlags:", &RVDInteractiveCanvasController::impl_setSelection_onModel_withFlags)
        .exposed("selection", &RVDInteractiveCanvasController::selection)
        .exposed("setViewScale:andScrollViewFrame:maintainPosition:animated:",
                 &RVDInteractiveCanvasController::setViewScale_andScrollViewFrame_maintainPosition_animated)
        .exposed("hitKnobAtPoint:returningRep:", &RVDInteractiveCanvasController::hitKnobAtPoint_returningRep)
        .ivar("mRepsByRepLayer", &RVDInteractiveCanvasController::mRepsByRepLayer)
        .ivar("mTextInputResponder", &RVDInteractiveCanvasController::_textInputResponder)
        .exposed("infosToDisplay", &RVDInteractiveCanvasController::infosToDisplay)
        .exposed("setInfosToDisplay:", &RVDInteractiveCanvasController::setInfosToDisplay)
        .exposed("layerHost", &RVDInteractiveCanvasController::layerHost)
        .exposed("i_layerHostHasBeenTornDown", &RVDInteractiveCanvasController::i_layerHostHasBeenTornDown)
        .exposed("repForInfo:", &RVDInteractiveCanvasController::repForInfo)
        .exposed("repForLayout:", &RVDInteractiveCanvasController::repForLayout)
        .exposed("repsForInfo:", &RVDInteractiveCanvasController::repsForInfo)
        .dispatched("teardown", &RVDInteractiveCanvasController::teardown)
        .exposed("topLevelRepsForHitTesting", &RVDInteractiveCanvasController::topLevelRepsForHitTesting)
        .exposed("textInputEditor", &RVDInteractiveCanvasController::textInputEditor)
        .exposed("layoutIfNeeded", &RVDInteractiveCanvasController::layoutIfNeeded)
        .exposed("performBlockNextFrame:", &RVDInteractiveCanvasController::performBlockNextFrame)
        .exposed("layoutInvalidated", &RVDInteractiveCanvasController::layoutInvalidated)
        .exposed("layoutForInfo:", &RVDInteractiveCanvasController::layoutForInfo)
        .exposed("validatedLayoutForInfo:", &RVDInteractiveCanvasController::validatedLayoutForInfo)
        .exposed("viewScale", &RVDInteractiveCanvasController::viewScale)
        .exposed("fitWidthViewScale", &RVDInteractiveCanvasController::fitWidthViewScale)
        .exposed("visibleBoundsRect", &RVDInteractiveCanvasController::visibleBoundsRect)
        .exposed("visibleUnscaledRect", &RVDInteractiveCanvasController::visibleUnscaledRect)
        .exposed("currentlyScrolling", &RVDInteractiveCanvasController::currentlyScrolling)
        .exposed("animatingScroll", &RVDInteractiveCanvasController::animatingScroll)
        .exposed("dynamicallyZooming", &RVDInteractiveCanvasController::dynamicallyZooming)
        .exposed("setAllowLayoutAndRenderOnThread:", &RVDInteractiveCanvasController::setAllowLayoutAndRenderOnThread)
        .exposed("allowLayoutAndRenderOnThread", &RVDInteractiveCanvasController::allowLayoutAndRenderOnThread)
        .exposed("staticLayoutAndRenderOnThread", &RVDInteractiveCanvasController::staticLayoutAndRenderOnThread)
        .exposed("setStaticLayoutAndRenderOnThread:", &RVDInteractiveCanvasController::setStaticLayoutAndRenderOnThread)
        .exposed("pushThreadedLayoutAndRenderDisabled", &RVDInteractiveCanvasController::disableThreadedLayoutAndRender)
        .exposed("popThreadedLayoutAndRenderDisabled", &RVDInteractiveCanvasController::enableThreadedLayoutAndRender)
        .exposed("disableThreadedLayoutAndRender", &RVDInteractiveCanvasController::disableThreadedLayoutAndRender)
        .exposed("enableThreadedLayoutAndRender", &RVDInteractiveCanvasController::enableThreadedLayoutAndRender)
        .exposed("forceBackgroundLayout", &RVDInteractiveCanvasController::forceBackgroundLayout)
        .exposed("recreateAllLayoutsAndReps", &RVDInteractiveCanvasController::recreateAllLayoutsAndReps)
        .exposed("gestureDispatcher", &RVDInteractiveCanvasController::gestureDispatcher)
        .exposed("handleGuidedPanGesture:", &RVDInteractiveCanvasController::handleGuidedPanGesture)
        .exposed("gestureRecognizerShouldBegin:", &RVDInteractiveCanvasController::gestureRecognizerShouldBegin)
        .exposed("clampedCenterPointForPoint:withPlacement:viewScale:",
                 &RVDInteractiveCanvasController::clampedCenterPointForPoint_withPlacement_viewScale)
        .exposed("screenTopContentPlacement", &RVDInteractiveCanvasController::screenTopContentPlacement)
        .exposed("screenBottomContentPlacement", &RVDInteractiveCanvasController::screenBottomContentPlacement)
        .exposed("startDelayedTapAction:", &RVDInteractiveCanvasController::startDelayedTapAction)
        .exposed("canHandleGesture:", &RVDInteractiveCanvasController::impl_canHandleGesture)
        .exposed("handleGesture:", &RVDInteractiveCanvasController::impl_handleGesture)
        .dispatched("canvasDidLayout:", &RVDInteractiveCanvasController::impl_canvasDidLayout)
        .dispatched("didLayoutAndRenderOnThread", &RVDInteractiveCanvasController::impl_didLayoutAndRenderOnThread)
        .dispatched("additionalLayersUnderRepLayers", &RVDInteractiveCanvasController::impl_noLayers)
        .dispatched("additionalLayersOverRepLayers", &RVDInteractiveCanvasController::impl_noLayers);
}
