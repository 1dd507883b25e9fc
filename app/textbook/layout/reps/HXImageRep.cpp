/*
 * Decides what a press, a pinch or a tap on a textbook picture does, and serves the expanded
 * view's questions about it. Gestures go to the press handler first and to the free-transform
 * handler second; both are made here with the rep as their subject. What the picture may do is
 * worked out afresh from its info, its parent rep and its layout, mostly by name, so a part that
 * is absent counts as a no. The handlers, the animation controller and the description panel's
 * open state are kept between calls. While a pinch runs, its controller supplies the layer,
 * transform and target frame.
 */
#include "HXImageRep.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/HXAnimationController.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/HXWTapGestureAction.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransform3D.h"

#include <functional>

OB_REGISTERS(HXImageRep);

namespace {
// A by-name send to a part that may be absent: none and zero when it is, or does not answer.
template <class R, class... A>
R ask(OBObject* target, const char* selector, A... args) {
    if (!target) return R{};
    const OBSel sel = obSel(selector);
    // A missing answer becomes the type's empty value, so a bool reads as false, a pointer as null
    // and a GFRect as all zeros. Callers that need another default must check before asking.
    if (!obRespondsToSelector(target, sel)) return R{};
    return obSend<R>(target, sel, args...);
}

bool isKindOfNamed(const OBObject* object, const char* className) {
    // The class is looked up by name, so an unregistered class gives false just as a null object
    // does.
    const OBClass* cls = obClassNamed(className);
    return object && cls && obIsKindOfClass(object, cls);
}
}  // namespace

Ref<OBObject> HXImageRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    // The engine's init runs first, because the handler made next reads the canvas. The handler
    // goes to the object that init returned, which is also the one handed back; a null result
    // passes straight through.
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<RVDImageRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXImageRep*>(made.get())) rep->makeFreeTransformableHandler();
    return made;
}

void HXImageRep::makeFreeTransformableHandler() {
    // Two sends in a row, from canvas controller to widget host to its handler. If either gives
    // none, the free-transform handler is still made, with a null handler passed in.
    OBObject* handler = ask<OBObject*>(ask<OBObject*>(hostICC(), "widgetHost"), "freeTransformRepHandler");
    _freeTransformableHandler = HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(this, handler);
}

OBObject* HXImageRep::canvasController() const { return canvas() ? canvas()->canvasController() : nullptr; }
OBObject* HXImageRep::hostICC() const { return canvasController(); }

bool HXImageRep::layoutAnswers(const char* selector) const { return ask<bool>(layout(), selector); }

bool HXImageRep::isCompact() const {
    RVDLayoutController* controller = layout() ? layout()->layoutController() : nullptr;
    // One compact dimension is enough, so a wide but low window counts as compact too.
    return ask<bool>(controller, "layoutIsCompactWidth") || ask<bool>(controller, "layoutIsCompactHeight");
}

OBObject* HXImageRep::popUpInfo() const { return ask<OBObject*>(info(), "popUpInfo"); }

std::string HXImageRep::p_hyperlink() const {
    auto* drawable = dynamic_cast<RVDDrawableInfo*>(info());
    return drawable ? drawable->hyperlinkURL() : std::string();
}

bool HXImageRep::p_isInBodyRep() const {
    return isKindOfNamed(parentRep(), "HXFlowBodyRep") || isKindOfNamed(parentRep(), "HXBodyRep");
}

int64_t HXImageRep::pressableAction() {
    // The order sets the priority: pop-up, then link, then expanded view. A picture with both a
    // pop-up and a link on a compact layout gives PresentExpanded (2), and its link is not
    // followed.
    if (popUpInfo()) return isCompact() ? PresentExpanded : ShowPopover;
    if (p_hasHyperlink()) return FollowHyperlink;
    if (p_isInBodyRep() && layoutAnswers("isReflowablePresentation")) return PresentExpanded;
    return None;
}

OBObject* HXImageRep::pressableHandler() {
    if (_createdPressableHandler) return _pressableHandler.get();
    // The flag is set before the outcome is known, so a null result is kept as well and later
    // calls return it without asking again. Calling setCreatedPressableHandler(false) makes the
    // next call decide anew.
    _createdPressableHandler = true;
    OBObject* pressHandler = ask<OBObject*>(canvasController(), "pressHandlerForPressableReps");
    if (!wantsPressAction() || !pressHandler) return nullptr;
    _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
    return _pressableHandler.get();
}

// On a phone this holds for every picture; elsewhere only for one whose press shows a popover.
bool HXImageRep::pressableMoveToHitTestFront() { return RVUPhoneUI() || pressableAction() == ShowPopover; }

// Sent by name rather than called directly, so an implementation registered for the selector by a
// subclass is used; impl_p_shouldHitTest is this class's own answer.
bool HXImageRep::p_shouldHitTest() { return obSend<bool>(this, OB_SEL("p_shouldHitTest")); }

bool HXImageRep::impl_p_shouldHitTest() {
    if (popUpInfo()) return true;
    // The parent can only add a hit: when it says no or does not answer, the reflowable body test
    // still decides. The cast matters because the template passes on the argument type it is
    // given.
    if (ask<bool>(parentRep(), "shouldHitTestChildImageRep:", static_cast<OBObject*>(this))) return true;
    return p_isInBodyRep() && layoutAnswers("isReflowablePresentation");
}

bool HXImageRep::containsPoint(GFPoint point) { return p_shouldHitTest() && GFRectContainsPoint(naturalBounds(), point); }

bool HXImageRep::impl_containsPoint_withSlop(GFPoint point, GFFloat slop) {
    // The gate comes first, so slop cannot make a picture hittable that p_shouldHitTest turns
    // down.
    return p_shouldHitTest() &&
           obSendSuper<bool>(this, obClassOf<RVDImageRep>(), OB_SEL("containsPoint:withSlop:"), point, slop);
}

RVDRep* HXImageRep::impl_hitRep(GFPoint point) {
    RVDRep* hit = obSendSuper<RVDRep*>(this, obClassOf<RVDImageRep>(), OB_SEL("hitRep:"), point);
    // A link alone does not satisfy p_shouldHitTest, so a linked picture the engine missed gets a
    // second chance here, within its exact bounds and without slop.
    if (hit || !p_hasHyperlink()) return hit;
    return GFRectContainsPoint(naturalBounds(), point) ? this : nullptr;
}

// A pinch takes the picture into free transform in a reflowable body, or when it is the expanded view's own.
bool HXImageRep::isFreeTransformable() {
    // The second case needs both parts: an expanded picture that sits under a parent rep is not
    // taken on that ground.
    return (layoutAnswers("isReflowablePresentation") && p_isInBodyRep()) || (isExpanded() && !parentRep());
}

bool HXImageRep::canHandleGesture(RVDGesture* gesture) {
    // Calling pressableHandler() here may create the handler. The press side is asked first, so it
    // wins when both could take the gesture.
    if (ask<bool>(pressableHandler(), "canHandleGesture:", gesture)) return true;
    return isFreeTransformable() && ask<bool>(_freeTransformableHandler.get(), "canHandleGesture:", gesture);
}

bool HXImageRep::handleGesture(RVDGesture* gesture) {
    // Asks again in the same order as canHandleGesture, which also makes sure _pressableHandler is
    // set before it is used below. Once the press handler claims the gesture its result is final,
    // even when false.
    if (ask<bool>(pressableHandler(), "canHandleGesture:", gesture))
        return ask<bool>(_pressableHandler.get(), "handleGesture:", gesture);
    return isFreeTransformable() && ask<bool>(_freeTransformableHandler.get(), "handleGesture:", gesture);
}

void HXImageRep::willBeginHandlingGesture(RVDGesture* gesture) {
    // Only the pinch's handler needs this notice, so other gesture kinds and a null gesture are
    // dropped.
    if (gesture && gesture->gestureKind() == RVDFreeTransform)
        ask<void>(_freeTransformableHandler.get(), "willBeginHandlingGesture:", gesture);
}

// The controller belongs to the handler and is fetched at each call. With none,
// isFreeTransformInProgress is false and the methods built on it take their resting answers.
OBObject* HXImageRep::freeTransformController() const { return ask<OBObject*>(_freeTransformableHandler.get(), "ftc"); }

bool HXImageRep::isFreeTransformInProgress() { return ask<bool>(freeTransformController(), "isFreeTransformInProgress"); }

void HXImageRep::freeTransformWillBegin() {
    // Stops whatever still animates on the layer before the pinch begins to move it.
    if (UXLayer* l = pressableAnimationLayer()) l->removeAllAnimations();
}

UXLayer* HXImageRep::pressableAnimationLayer() {
    // Both answers are needed to skip the container and use the rep's own layer.
    if (layoutAnswers("isCompactFlowPresentation") && layoutAnswers("isReflowablePresentation")) return layer();
    // The canvas controller's container around the rep's layer, when it keeps one.
    auto* container = ask<UXLayer*>(canvasController(), "containerLayerForRep:", static_cast<OBObject*>(this));
    if (!container) return layer();
    // Fits the container exactly over the rep's layer, anchored at its centre so that scaling it
    // keeps the picture centred. A frame at (100, 50) sized 200 by 80 gives position (200, 90) and
    // bounds 200 by 80 from zero. The sublayer shift of (-100, -50) then cancels the layer's own
    // origin, so the picture stays where it was.
    const GFRect frame = layer()->frame();
    container->setAnchorPoint({0.5, 0.5});
    container->setPosition({GFRectGetMidX(frame), GFRectGetMidY(frame)});
    container->setBounds({{0, 0}, frame.size});
    container->setSublayerTransform(UXTransform3DMakeTranslation(-frame.origin.x, -frame.origin.y, 0));
    return container;
}

UXLayer* HXImageRep::animationLayer() {
    if (isFreeTransformInProgress())
        if (auto* l = ask<UXLayer*>(freeTransformController(), "freeTransformLayer")) return l;
    return pressableAnimationLayer();
}

GFAffineTransform HXImageRep::freeTransform() {
    // Checked first because an absent controller would otherwise yield an empty transform instead
    // of the identity.
    if (!isFreeTransformInProgress()) return GFAffineTransformIdentity;
    return ask<GFAffineTransform>(freeTransformController(), "currentTransform");
}

UXLayer* HXImageRep::targetLayer() {
    // A pinch that has not yet passed its threshold has no target layer, so callers must accept
    // null here.
    if (isFreeTransformInProgress() && !ask<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    return pressableAnimationLayer();
}

GFRect HXImageRep::ftcTargetFrame() {
    // GFRectNull says there is no target, which a zero rect at the origin would not.
    if (!isFreeTransformInProgress()) return GFRectNull;
    return ask<GFRect>(freeTransformController(), "completionTargetRect");
}

GFRect HXImageRep::rectForCompletion() {
    return layout() && layout()->geometry() ? layout()->geometry()->frame() : GFRectNull;
}

bool HXImageRep::isExpanded() { return layoutAnswers("isExpanded"); }

bool HXImageRep::meetsStageDimensionRequirementForExpanded() {
    if (!layout() || !layout()->geometry()) return false;
    const GFSize size = layout()->geometry()->size();
    // One short side is enough: 959 by 700 qualifies, while 960 by 660 does not, since both limits
    // are exclusive.
    return size.width < 960 || size.height < 660;
}

OBObject* HXImageRep::expandedContentDrawableToPresent() {
    OBObject* popUp = popUpInfo();
    // The pop-up is presented only when it is an RVDInfo; otherwise the picture's own info is.
    return dynamic_cast<RVDInfo*>(popUp) ? popUp : info();
}

OBObject* HXImageRep::animationController() {
    // Made on first use and then shared, so repeated calls during one presentation get the same
    // controller. The rep observes it, and animationControllerDidPresent drops it, so the next
    // presentation starts with a new one.
    if (!_animationController) {
        Ref<HXAnimationController> made = HXAnimationController::make();
        made->addObserver(this);
        made->setSource(this);
        _animationController = made;
    }
    return _animationController.get();
}

void HXImageRep::didPresentExpanded() {
    if (layout()) layout()->invalidate();
}

bool HXImageRep::expandedHasContentForPanel(int64_t panel) {
    // Without an info or a content provider the panel counts as empty.
    return ask<bool>(ask<OBObject*>(info(), "panelContentProvider"), "panelContentProviderHasContentForPanel:", panel);
}

OBObject* HXImageRep::expandedChildInfosForPanel(int64_t panel) {
    return ask<OBObject*>(ask<OBObject*>(info(), "panelContentProvider"), "panelContentProviderChildInfosForPanel:",
                          panel);
}

Ref<OBObject> HXImageRep::expandedPanel_primaryTargetForGesture(int64_t panel, OBObject*) {
    // Only the description panel reacts to a tap; the others get no target.
    if (panel != kDescriptionPanel) return nullptr;
    // The action may outlive the rep, so it holds the rep weakly, and a tap after the rep is gone
    // does nothing. The lock keeps the rep alive while the toggle runs.
    Weak<HXImageRep> self(this);
    return HXWTapGestureAction::makeWithAction([self] {
        if (Ref<HXImageRep> rep = self.lock()) rep->p_togglePanelDescriptionExpanded();
    });
}

void HXImageRep::p_togglePanelDescriptionExpanded() {
    // Flipped before the controller is told, because the line limit for the panel's text is read
    // from this flag. The animation is asked for before the children are invalidated, so that the
    // change in content falls under it.
    _panelDescriptionExpanded = !_panelDescriptionExpanded;
    OBObject* controller = expandedRepController();
    ask<void>(controller, "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:",
              kDescriptionPanel, true, false, 0.25);
    ask<void>(controller, "expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:", kDescriptionPanel, true);
}

int64_t HXImageRep::expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t fallback) {
    // An opened description, or another panel, keeps the caller's limit.
    if (panel != kDescriptionPanel || _panelDescriptionExpanded) return fallback;
    RVDLayoutController* controller = layout() ? layout()->layoutController() : nullptr;
    // Height is asked before width, so a layout compact both ways gets 2 lines, not 5.
    if (ask<bool>(controller, "layoutIsCompactHeight")) return 2;
    if (ask<bool>(controller, "layoutIsCompactWidth")) return 5;
    return fallback;
}

bool HXImageRep::expandedAspectFillOnPresentIfClose() { return layoutAnswers("isIntroMedia"); }
int64_t HXImageRep::expandedAppearance() { return layoutAnswers("isIntroMedia") ? 0 : 1; }

double HXImageRep::scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to) {
    // Without a canvas the view scale counts as 1. Without a layout that answers, the result is 0,
    // not 1.
    const GFFloat viewScale = canvas() ? canvas()->viewScale() : 1;
    return ask<double>(layout(), "scaleForCenteredAutoRotateFromSize:toSize:scale:", from, to, viewScale);
}

void HXImageRep::expandedWillRotateTransitionFromSize_toSize(GFSize, GFSize) {
    // The type is spelled out because the by-name send passes the argument as given, and a bare 1
    // would go as an int.
    ask<void>(canvasController(), "setViewScale:", GFFloat(1));
}

void HXImageRep::expandedDidRotateTransitionToSize(GFSize) {
    // A pinch in progress is left undisturbed: the new size brings no relayout while it runs.
    if (isFreeTransformInProgress() || !layout()) return;
    layout()->invalidate();
    layout()->invalidateChildren();
}

void HXImageRep::impl_updateFromLayout() {
    // The engine's update goes first, so the background set at the end has the last word.
    obSendSuper<void>(this, obClassOf<RVDImageRep>(), OB_SEL("updateFromLayout"));
    // A transparent picture on an inverting theme would show the inverted page through it.
    Ref<RVKDocumentRoot> root = info() ? info()->documentRoot() : nullptr;
    auto* book = dynamic_cast<HXDocumentRoot*>(root.get());
    // Each link in this chain may be missing; with no book or no theme the picture counts as not
    // inverted.
    Ref<HXThemeProvider> theme = book ? book->themeProvider() : nullptr;
    const bool inverts = theme && theme->shouldInvertContent();
    GFImage* picture = inverts ? image() : nullptr;
    // Set on each update, not just when white is needed, so switching back to a theme that does
    // not invert clears the earlier backing. An opaque picture never gets one.
    layer()->setBackgroundColor(picture && picture->hasAlpha() ? GFColor::white() : nullptr);
}

void HXImageRep::obRegister(OBRegistry& r) {
    using C = HXImageRep;
    // Entries marked dispatched lead to the impl_ methods, which call the engine's version
    // themselves where they need it. Several selectors share one method, such as transformLayer
    // with animationLayer and wantsRecoilAnimation with wantsPressAction, so a change to one of
    // these methods changes the answer to both names.
    r.def<C, RVDImageRep>("HXImageRep")
        .factory([] { return Ref<OBObject>(adopt(new HXImageRep())); })
        .adopts("HXWPressableRep")
        .adopts("HXWExpandableRep")
        .adopts(HXWExpandedRepProtocol)
        .adopts("HXWFreeTransformableRep")
        .adopts("HXWExpandedTransitionRotationAnimationController")
        .adopts("HXAnimationControllerObserver")
        .adopts("RVDGestureTarget")
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("containsPoint:withSlop:", &C::impl_containsPoint_withSlop)
        .dispatched("hitRep:", &C::impl_hitRep)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("pressableHandler", &C::pressableHandler)
        .exposed("setPressableHandler:", &C::setPressableHandler)
        .exposed("createdPressableHandler", &C::createdPressableHandler)
        .exposed("setCreatedPressableHandler:", &C::setCreatedPressableHandler)
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("wantsRecoilAnimation", &C::wantsPressAction)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("pressableMoveToHitTestFront", &C::pressableMoveToHitTestFront)
        .exposed("containsPoint:", &C::containsPoint)
        .dispatched("p_shouldHitTest", &C::impl_p_shouldHitTest)
        .exposed("p_isInBodyRep", &C::p_isInBodyRep)
        .exposed("p_hyperlink", &C::p_hyperlink)
        .exposed("p_hasHyperlink", &C::p_hasHyperlink)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("transformLayer", &C::animationLayer)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .exposed("rectForCompletion", &C::rectForCompletion)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsStageDimensionRequirementForExpanded)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("hostICC", &C::hostICC)
        .exposed("animationController", &C::animationController)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("expandedRepController", &C::expandedRepController)
        .exposed("expandedWillPresentWithController:", &C::expandedWillPresentWithController)
        .exposed("didPresentExpanded", &C::didPresentExpanded)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
        .exposed("expandedPanel:primaryTargetForGesture:", &C::expandedPanel_primaryTargetForGesture)
        .exposed("p_togglePanelDescriptionExpanded", &C::p_togglePanelDescriptionExpanded)
        .exposed("panelDescriptionExpanded", &C::panelDescriptionExpanded)
        .exposed("setPanelDescriptionExpanded:", &C::setPanelDescriptionExpanded)
        .exposed("expandedMaxLineCountForTextLayout:inPanel:withDefault:",
                 &C::expandedMaxLineCountForTextLayout_inPanel_withDefault)
        .exposed("expandedAspectFillOnPresentIfClose", &C::expandedAspectFillOnPresentIfClose)
        .exposed("expandedAppearance", &C::expandedAppearance)
        .exposed("autoRotationMode", &C::autoRotationMode)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
        .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::expandedWillRotateTransitionFromSize_toSize)
        .exposed("expandedWillTransitionFromSize:toSize:", &C::expandedWillRotateTransitionFromSize_toSize)
        .exposed("expandedDidRotateTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .exposed("expandedDidTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .classMethod("expandedAllowsPresentationInExpandedForInfo:isReflowablePresentation:",
                     &C::expandedAllowsPresentationInExpandedForInfo_isReflowablePresentation);
}
