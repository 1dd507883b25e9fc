/*
 * Runs a scene widget on the canvas: creates its scene controller, places the live view, answers
 * the controller's questions and routes taps and gestures. setUp fetches the handlers and may
 * start a load; the finished load asks for a rep update, in which addChildViewsToArray builds the
 * view. Scrolling holds back both of those steps, so viewScrollingEnded has to make up for them.
 * The controller can pass to another rep, which is why teardown checks that its delegate is still
 * this rep before clearing it.
 */
#include "app/textbook/widgets/scene/HXWSceneRep.h"

#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWImageCropAnimationController.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/canvas/HXWControlRep.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/RVDContainerRep+RVWAdditions.h"
#include "app/textbook/widgets/reps/RVDRep+HXWPressableAdditions.h"
#include "app/textbook/widgets/scene/HXWSceneController.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "app/textbook/widgets/scene/HXWSceneLayout.h"
#include "app/textbook/widgets/scene/HXWSceneView.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXWSceneRep);

namespace {

constexpr const char* kSource = "Classes/Widgets/Scene/HXWSceneRep";

// Reports the breach under the caller's method name and answers false, so that the caller returns
// before touching a view.
bool onMainThread(const char* method, int line) {
    if (OBThread::isMainThread()) return true;
    OBAssertionHandler::reportFormat(method, kSource, line, "This operation must only be performed on the main thread.");
    return false;
}

// A missing note, a missing key or a value that is not a string counts as a different reason.
bool isReason(const OBNotification* note, std::string_view reason) {
    const OBValue* value = note ? note->userInfo().find(std::string(HXVantageChangeReasonKey)) : nullptr;
    return value && value->isString() && value->stringValue() == reason;
}

}  // namespace

// Either side may qualify: 1000 by 500 passes on its height (500 is below 660), while exactly 960
// by 660 fails, the comparisons being strict.
bool HXWSceneRep::stageSizeMeetsExpandedRequirement(GFSize size) { return size.width < kExpandMaxWidth || size.height < kExpandMaxHeight; }

// The base initialiser runs first because setUp reads the layout and the canvas. Its result is
// what is set up and returned, and the cast skips setUp when that is null or of another type.
Ref<OBObject> HXWSceneRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<RVDRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWSceneRep*>(made.get())) rep->setUp();
    return made;
}

void HXWSceneRep::setUp() {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    // Without a press handler from the canvas controller _pressableHandler stays null, and the
    // methods that use it test for that.
    if (OBObject* pressHandler = hxwAsk<OBObject*>(icc, "pressHandlerForPressableReps"))
        _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
    OBObject* host = widgetHost();
    _freeTransformableHandler =
        HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(this, hxwAsk<OBObject*>(host, "freeTransformRepHandler"));
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();
    centre->addObserver_selector_name_object(this, obSel("handleNotificationVantageWillChange:"), HXVantageWillChangeNotification, nullptr);
    centre->addObserver_selector_name_object(this, obSel("handleNotificationVantageDidChange:"), HXVantageDidChangeNotification, nullptr);
    // A rep that the host already presents expanded starts as loaned and makes no controller of
    // its own here, since the page's controller moves to it. Flow mode overrides this and makes
    // one regardless.
    _loanedSceneController = hxwAsk<bool>(host, "repIsPresentedExpanded:", static_cast<OBObject*>(this));
    _inFlowMode = hxwAsk<bool>(host, "inFlowMode");
    if (_inFlowMode || (!_loanedSceneController && !isExpanded())) {
        // Taken before the controller can load, as sceneDidLoadForSceneController reads it to
        // decide whether to ask for a rep update.
        _isCurrentlyScrolling = pageScrolling();
        p_setupSceneControllerIfNecessary(_inFlowMode);
    }
}

HXWSceneRep::~HXWSceneRep() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    tearDownCropController();
    // A child may outlive this rep if something else holds it, so its link to the parent is cut
    // here.
    for (const Ref<RVDRep>& child : childReps()) child->setParentRep(nullptr);
    if (_sceneController && _sceneController->delegate() == static_cast<OBObject*>(this)) _sceneController->setDelegate(nullptr);
}

HXWSceneLayout* HXWSceneRep::sceneLayout() const { return dynamic_cast<HXWSceneLayout*>(layout()); }
HXWSceneInfo* HXWSceneRep::sceneInfo() const { return dynamic_cast<HXWSceneInfo*>(info()); }

RVDInteractiveCanvasController* HXWSceneRep::interactiveCanvasController() const {
    RVDCanvas* c = canvas();
    return c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
}

OBObject* HXWSceneRep::widgetHost() const { return hxwAsk<OBObject*>(interactiveCanvasController(), "widgetHost"); }

OBObject* HXWSceneRep::hostICC() const { return interactiveCanvasController(); }

bool HXWSceneRep::isExpanded() const {
    const HXWSceneLayout* l = sceneLayout();
    return l && l->isExpanded();
}

bool HXWSceneRep::pageScrolling() const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    return icc && icc->currentlyScrolling();
}

// The press handler decides when there is one. Otherwise interaction is disabled only if the host
// answers the question and says no; with no host, or one that does not know the selector, it
// counts as allowed.
bool HXWSceneRep::widgetInteractionDisabledOnPage() const {
    if (_pressableHandler) return _pressableHandler->widgetInteractionDisabledOnPage();
    OBObject* host = widgetHost();
    const char* allow = "widgetHostingAllowInteractionOnPageForRep:";
    return host && hxwAnswers(host, allow) && !hxwAsk<bool>(host, allow, static_cast<OBObject*>(const_cast<HXWSceneRep*>(this)));
}

void HXWSceneRep::invalidateReps() {
    if (RVDCanvas* c = canvas()) c->setNeedsRepUpdate();
}

void HXWSceneRep::invalidateLayers() {
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

void HXWSceneRep::p_setupSceneControllerIfNecessary(bool inFlowMode) {
    static const OBSel sel = obSel("p_setupSceneControllerIfNecessary:");
    // Goes out as a message, because a direct call to the impl would bypass a replacement of the
    // dispatched method.
    obSend<void>(this, sel, inFlowMode);
}

// An existing controller is kept, so repeated calls start no second load. Flow mode loads at once,
// as does an expanded rep on a still page; a rep on the page, or an expanded one that is still
// scrolling, defers the load.
void HXWSceneRep::impl_p_setupSceneControllerIfNecessary(bool inFlowMode) {
    if (_sceneController) return;
    _sceneController = HXWSceneController::makeWithSceneInfo_frame_delegate(sceneInfo(), p_scaledViewFrameOnCanvas(), this);
    if (inFlowMode) _sceneController->loadScene();
    else if (isExpanded() && !pageScrolling()) _sceneController->loadScene();
    else _sceneController->loadSceneDeferred();
}

// The layout's frame is in unscaled canvas units, so it is converted to the canvas's bounds and
// then rounded for the main screen. Without a layout or a canvas controller the result is the zero
// rectangle.
GFRect HXWSceneRep::p_scaledViewFrameOnCanvas() const {
    const RVDLayout* l = layout();
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!l || !icc) return GFRectZero;
    return RVDRoundedRectForMainScreen(icc->convertUnscaledToBoundsRect(l->frameInRoot()));
}

void HXWSceneRep::p_updateInteractiveMode() {
    if (!_sceneController) return;
    // Interaction stays on even where the page disables it, because
    // handleSingleTapInSceneForSceneController still turns a tap there into a press. Only the idle
    // animation differs between the two cases.
    _sceneController->setUserInteractionEnabled(true);
    if (widgetInteractionDisabledOnPage()) _sceneController->pauseIdleAnimationForRotation();
    else _sceneController->resumeIdleAnimationIfNecessary();
}

// The scene controller's questions.

OBObject* HXWSceneRep::documentRootForSceneController(OBObject*) {
    OBObject* root = hxwAsk<OBObject*>(interactiveCanvasController(), "documentRoot");
    return root ? root : HXWControlCanvasDocumentRoot(this);
}

Ref<RVUColor> HXWSceneRep::backgroundColorForSceneController(OBObject*) {
    const HXWSceneInfo* info = sceneInfo();
    return info ? info->stageColor() : nullptr;
}

// The layer comes from the rep that the canvas has for the placeholder's info. Null is a normal
// answer: there may be no poster, no canvas controller or no rep for the poster.
UXLayer* HXWSceneRep::placeholderLayerForSceneController(OBObject*) {
    const HXWSceneInfo* info = sceneInfo();
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVDRep* poster = info && info->placeholderImage() && icc ? icc->repForInfo(info->placeholderImage()) : nullptr;
    return poster ? poster->layer() : nullptr;
}

double HXWSceneRep::screenScaleForSceneController(OBObject*) { return UXScreen::mainScreen()->scale(); }

void HXWSceneRep::sceneDidLoadForSceneController(OBObject*) {
    // While the page scrolls, the rep update is left to viewScrollingEnded, which asks for one if
    // the view has not been built.
    if (!_isCurrentlyScrolling) invalidateReps();
}

// With interaction allowed, a tap during an animation is dropped, and one on an expanded stage or
// one too large to expand goes to the expanded view controller, if the canvas controller's
// delegate is one. The rest is passed on as a press: a stage small enough to expand, or a stage
// whose interaction is disabled on the page, even while animating.
void HXWSceneRep::handleSingleTapInSceneForSceneController(OBObject*) {
    if (!widgetInteractionDisabledOnPage()) {
        if (_animating) return;
        if (isExpanded() || !meetsStageDimensionRequirementForExpanded()) {
            RVDInteractiveCanvasController* icc = interactiveCanvasController();
            OBObject* expanded = icc ? icc->delegate() : nullptr;
            if (expanded && obConformsToProtocol(expanded, "HXWExpandedViewController")) hxwTell(expanded, "handleSingleTap");
            return;
        }
    }
    if (_pressableHandler) _pressableHandler->spoofGesture();
}

// The poster's rep.

void HXWSceneRep::impl_updateChildrenFromLayout() { setChildReps(rvw_childrenFromLayoutInContainerRep(this)); }

// The canvas asks in its own points; the children are found from the rep's.
RVDRep* HXWSceneRep::hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const RVDHitTest& test) {
    return rvw_containerRep_hitRep_withGesture_passingTest(this, convertNaturalPointFromUnscaledCanvas(point), gesture, test);
}

void HXWSceneRep::willAddChildView_toView(UXView* child, UXView* view) {
    if (child && view) view->addSubview(child);
}

// Views.

void HXWSceneRep::addChildViewsToArray(std::vector<Ref<UXView>>* views) {
    if (!onMainThread("-[HXWSceneRep addChildViewsToArray:]", 436)) return;
    if (_sceneController) {
        // Off screen an existing view keeps its place; a new one waits until the widget shows and the page is still.
        if (isVisibleOnCanvas() && !_isCurrentlyScrolling && !_sceneController->sceneView()) _sceneController->setupSceneView();
        if (HXWSceneView* view = _sceneController->sceneView()) {
            // Set again on each pass, so that the view follows a new layout frame or view scale.
            _sceneController->setFrame(p_scaledViewFrameOnCanvas());
            if (views) views->push_back(Ref<UXView>(view));
        }
    }
    p_updateInteractiveMode();
}

void HXWSceneRep::didAddChildView(UXView* view) {
    if (!onMainThread("-[HXWSceneRep didAddChildView:]", 508)) return;
    if (_sceneController && view && view == static_cast<UXView*>(_sceneController->sceneView())) _sceneController->didAddSceneView();
}

void HXWSceneRep::willRemoveChildView(UXView* view) {
    if (!onMainThread("-[HXWSceneRep willRemoveChildView:]", 517)) return;
    // With the controller on loan its view may be showing in the other rep, and stopping or
    // detaching it here would blank the scene there.
    if (_loanedSceneController || !_sceneController || !view || view != static_cast<UXView*>(_sceneController->sceneView())) return;
    _sceneController->stopAnimation();
    view->removeFromSuperview();
}

void HXWSceneRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("willBeRemoved"));
    if (!_sceneController) return;
    // A load still under way is for nobody now: the read and the warm-up stop at their next check.
    if (_sceneController->isLoading()) _sceneController->setShouldStopLoading(true);
    _sceneController->stopAnimation();
    // Later callbacks from the controller must not reach a rep that has left the canvas, and the
    // destructor may run much later if something still holds the rep.
    if (_sceneController->delegate() == static_cast<OBObject*>(this)) _sceneController->setDelegate(nullptr);
}

void HXWSceneRep::viewScrollWillChange() {
    // Set before the visibility test, so that a widget scrolled into sight also knows the page is
    // moving and builds no view yet.
    _isCurrentlyScrolling = true;
    if (isVisibleOnCanvas() && _sceneController) _sceneController->pauseIdleAnimation();
}

void HXWSceneRep::viewScrollingEnded() {
    // Cleared first, because the rep update asked for below builds the view only on a still page.
    // That update is needed only while there is no view; with no controller at all the layers are
    // invalidated instead.
    _isCurrentlyScrolling = false;
    if (!isVisibleOnCanvas()) return;
    if (!_sceneController) {
        invalidateLayers();
        return;
    }
    if (!_sceneController->sceneView()) invalidateReps();
    _sceneController->resumeIdleAnimationIfNecessary();
}

void HXWSceneRep::canvasDidBeginFreeTransform() {
    if (_sceneController) _sceneController->pauseIdleAnimation();
}

// The pause at the start applies wherever the widget is, but only a visible one resumes, so a
// transform that ends off screen leaves the animation paused.
void HXWSceneRep::canvasDidEndFreeTransform() {
    if (isVisibleOnCanvas() && _sceneController) _sceneController->resumeIdleAnimationIfNecessary();
}

void HXWSceneRep::handleNotificationVantageDidChange(OBNotification* note) {
    if (!_sceneController) return;
    if (isReason(note, HXVantageChangeReasonTransitionToGlossary) || isReason(note, HXVantageChangeReasonTransitionToNotesVC))
        _sceneController->pauseIdleAnimation();
}

// Press and gestures.

UXLayer* HXWSceneRep::p_sceneContentLayer() {
    // Until the scene has a layer, the press animation falls back to the rep's own layer.
    UXLayer* scene = _sceneController ? _sceneController->sceneLayer() : nullptr;
    return scene ? scene : layer();
}

int64_t HXWSceneRep::pressableAction() { return hxwDefaultPressableAction(this); }

// A stage too large to expand, with interaction allowed on the page, wants no press. Otherwise the
// default action decides, 0 meaning none.
bool HXWSceneRep::wantsPressAction() {
    if (!meetsStageDimensionRequirementForExpanded() && !widgetInteractionDisabledOnPage()) return false;
    return pressableAction() != 0;
}

bool HXWSceneRep::canHandleGesture(RVDGesture* gesture) {
    // setUp stores this handler type in the untyped field, which is what the static cast relies
    // on.
    auto* freeTransform = static_cast<HXWFreeTransformableRepGestureTargetHandler*>(_freeTransformableHandler.get());
    // While the rep is animating, presses are shut out and the free transform alone may take a
    // gesture.
    if (_animating) return freeTransform && freeTransform->canHandleGesture(gesture);
    if (_pressableHandler && _pressableHandler->canHandleGesture(gesture)) return true;
    return freeTransform && freeTransform->canHandleGesture(gesture);
}

// The press handler is tried first, as in canHandleGesture, and a gesture it declines still
// reaches the free transform.
bool HXWSceneRep::handleGesture(RVDGesture* gesture) {
    if (_pressableHandler && _pressableHandler->handleGesture(gesture)) return true;
    auto* freeTransform = static_cast<HXWFreeTransformableRepGestureTargetHandler*>(_freeTransformableHandler.get());
    return freeTransform && freeTransform->handleGesture(gesture);
}

void HXWSceneRep::willBeginHandlingGesture(RVDGesture* gesture) {
    if (gesture && gesture->gestureKind() == RVDFreeTransform) hxwTell(_freeTransformableHandler.get(), "willBeginHandlingGesture:", gesture);
}

void HXWSceneRep::obRegister(OBRegistry& r) {
    using C = HXWSceneRep;
    // The selector strings are a contract: setUp registers its notification observers by these
    // names and the controller setup is sent by name, so a string changed here must change at its
    // senders too. initWithLayout:canvas: goes in as a function because it is static and takes
    // self and the selector as arguments.
    r.def<C, RVDRep>("HXWSceneRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .adopts("RVDContainerRep")
        .adopts("RVDGestureTarget")
        .adopts(HXWPressableRepProtocol)
        .adopts("HXWExpandableRep")
        .adopts("HXWExpandedRep")
        .adopts("HXAnimationControllerObserver")
        .adopts("HXWFreeTransformableRep")
        .adopts(HXWSceneControllerDelegateProtocol)
        .adopts("HXWExpandedTransitionRotationAnimationController")
        .ivar("_sceneController", &C::_sceneController)
        .ivar("handlingPress", &C::_handlingPress)
        .ivar("animating", &C::_animating)
        .ivar("loanedSceneController", &C::_loanedSceneController)
        .ivar("sceneTransferHappened", &C::_sceneTransferHappened)
        .ivar("sceneDidReceiveRotationLayoutDuringFreeTransform", &C::_sceneDidReceiveRotationLayoutDuringFreeTransform)
        .ivar("isCurrentlyScrolling", &C::_isCurrentlyScrolling)
        .exposed("sceneController", &C::sceneController)
        .dispatched("p_setupSceneControllerIfNecessary:", &C::impl_p_setupSceneControllerIfNecessary)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved)
        .dispatched("viewScaleDidChange", &C::impl_viewScaleDidChange)
        .dispatched("childRepsForHitTesting", &C::impl_childRepsForHitTesting)
        .exposed("updateChildrenFromLayout", &C::impl_updateChildrenFromLayout)
        .exposed("hitRep:withGesture:passingTest:", &C::hitRep_withGesture_passingTest)
        .exposed("p_updateInteractiveMode", &C::p_updateInteractiveMode)
        .exposed("documentRootForSceneController:", &C::documentRootForSceneController)
        .exposed("backgroundColorForSceneController:", &C::backgroundColorForSceneController)
        .exposed("placeholderLayerForSceneController:", &C::placeholderLayerForSceneController)
        .exposed("screenScaleForSceneController:", &C::screenScaleForSceneController)
        .exposed("handleSingleTapInSceneForSceneController:", &C::handleSingleTapInSceneForSceneController)
        .exposed("sceneDidLoadForSceneController:", &C::sceneDidLoadForSceneController)
        .exposed("sceneControllerShouldAllowPinchZoom:", &C::sceneControllerShouldAllowPinchZoom)
        .exposed("sceneControllerShouldAllowCrossfade:", &C::sceneControllerShouldAllowCrossfade)
        .exposed("sceneControllerShouldAllowIdleAnimation:", &C::sceneControllerShouldAllowIdleAnimation)
        .exposed("containerInfo", &C::containerInfo)
        .exposed("canSelectChildRep:", &C::canSelectChildRep)
        .exposed("selectChildRep:", &C::selectChildRep)
        .exposed("containerManagesChildView", &C::containerManagesChildView)
        .exposed("willAddChildView:toView:", &C::willAddChildView_toView)
        .exposed("addChildViewsToArray:", &C::addChildViewsToArray)
        .exposed("didAddChildView:", &C::didAddChildView)
        .exposed("willRemoveChildView:", &C::willRemoveChildView)
        .exposed("viewScrollWillChange", &C::viewScrollWillChange)
        .exposed("viewScrollingEnded", &C::viewScrollingEnded)
        .exposed("canvasDidBeginFreeTransform", &C::canvasDidBeginFreeTransform)
        .exposed("canvasDidEndFreeTransform", &C::canvasDidEndFreeTransform)
        .exposed("handleNotificationVantageWillChange:", &C::handleNotificationVantageWillChange)
        .exposed("handleNotificationVantageDidChange:", &C::handleNotificationVantageDidChange)
        .exposed("p_sceneContentLayer", &C::p_sceneContentLayer)
        .exposed("pressableHandler", &C::pressableHandler)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("widgetInteractionAllowOnPageForCompact", &C::widgetInteractionAllowOnPageForCompact)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture);
    // Adds the expanded presentation's entries to the same registry.
    registerExpanded(r);
}
