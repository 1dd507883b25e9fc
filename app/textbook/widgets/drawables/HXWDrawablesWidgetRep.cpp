/*
 * Presents a drawables widget on a canvas and answers for it when it is pressed, free-transformed,
 * expanded, animated or rotated. Set-up at creation makes a press handler and a free-transform
 * handler, where the canvas controller and the widget call for them, and decides whether
 * animations use a container layer. Gestures then go to those handlers. Many answers start from
 * the child rep of the drawable the layout currently shows, so they change with the layout's mode.
 * The expanded controller is held weakly, and its state decides whether canvas rendering pauses
 * until presentation is done. The table at the end makes the methods reachable by selector.
 */
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetLayout.h"
#include "app/textbook/widgets/drawables/HXWExpandedRepController.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/HXWTapGestureAction.h"
#include "app/textbook/widgets/reps/RVDRep+HXWAdditions.h"
#include "app/textbook/widgets/reps/RVDRep+HXWPressableAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransform3D.h"

OB_REGISTERS(HXWDrawablesWidgetRep);

namespace {
// Looks the class up by name at run time, so a class that is not registered gives null and not a
// build error.
Ref<OBObject> makeNamed(const char* className) {
    OBClass* cls = obClassNamed(className);
    return cls ? cls->makeInstance() : nullptr;
}

OBClass* repClassOf(const OBObject* info) {
    // A null info, or one that is not an engine info, fails the cast and yields no class. The
    // const is cast away because repClass() is not a const method.
    auto* engineInfo = dynamic_cast<const RVDInfo*>(info);
    return engineInfo ? const_cast<RVDInfo*>(engineInfo)->repClass() : nullptr;
}

bool conformsToExpandedRep(const OBClass* repClass) {
    // A protocol that is not registered counts as not conformed to, so the answer is then false
    // for any class.
    const OBProtocol* expanded = obProtocolNamed(HXWExpandedRepProtocol);
    return repClass && expanded && repClass->conformsTo(expanded);
}

// The rep class's class-side answer, when it gives one.
template <class... A>
bool classSays(OBClass* repClass, const char* selector, bool fallback, A... args) {
    // The argument types are deduced from the call, so callers cast a drawable to OBObject* to
    // have the message sent with that type. The fallback also covers a null class, and callers
    // choose it per question: false for opt-in features, true for what is allowed unless refused.
    const OBSel sel = obSel(selector);
    if (!repClass || !obRespondsToSelector(repClass, sel)) return fallback;
    return obSend<bool>(repClass, sel, args...);
}

bool isDescendantOf(OBObject* info, const RVDInfo* ancestor) {
    // The walk starts at the info itself, so an info counts as its own descendant. A null ancestor
    // never matches, since the loop ends before comparing null.
    for (auto* i = dynamic_cast<RVDInfo*>(info); i; i = i->parentInfo())
        if (i == ancestor) return true;
    return false;
}
}  // namespace

Ref<OBObject> HXWDrawablesWidgetRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    // The superclass goes first because setUpHandlers reads the layout and the canvas this call
    // passes on. What it returns is used from here on, not self, and a null result skips the
    // set-up.
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXContainerRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWDrawablesWidgetRep*>(made.get())) rep->setUpHandlers();
    return made;
}

HXWDrawablesWidgetRep::~HXWDrawablesWidgetRep() = default;

HXWDrawablesWidgetInfo* HXWDrawablesWidgetRep::widgetInfo() const { return dynamic_cast<HXWDrawablesWidgetInfo*>(info()); }
HXWDrawablesWidgetLayout* HXWDrawablesWidgetRep::widgetLayout() const { return dynamic_cast<HXWDrawablesWidgetLayout*>(layout()); }
OBObject* HXWDrawablesWidgetRep::canvasController() const { return canvas() ? canvas()->canvasController() : nullptr; }

// Looks at the expanded drawable alone, without falling back to the page stage. Its rep class must
// both be an expanded rep and say yes; silence means no.
bool HXWDrawablesWidgetRep::expandedStageWantsFreeTransform() const {
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    RVDInfo* expanded = widget ? widget->expandedStageDrawable() : nullptr;
    OBClass* repClass = repClassOf(expanded);
    return conformsToExpandedRep(repClass) &&
           classSays(repClass, "expandedAllowsFreeTransformForInfo:", false, static_cast<OBObject*>(expanded));
}

// Runs once, at creation. The handlers and the two container flags are not worked out again here
// if the mode or the drawables change later.
void HXWDrawablesWidgetRep::setUpHandlers() {
    OBObject* icc = canvasController();
    // Without a press handler from the canvas controller there is no pressable handler, which is
    // why its users test the member first.
    if (OBObject* pressHandler = hxwAsk<OBObject*>(icc, "pressHandlerForPressableReps"))
        _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    // A widget that exists only for expanded display, and is not expanded now, gets no
    // free-transform handler unless its expanded drawable asks for one.
    if (isExpanded() || (widget && !widget->isExpandedOnly()) || expandedStageWantsFreeTransform()) {
        OBObject* handler = hxwAsk<OBObject*>(hxwAsk<OBObject*>(icc, "widgetHost"), "freeTransformRepHandler");
        _freeTransformableHandler = HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(this, handler);
    }
    RVDInfo* stage = widgetLayout() ? widgetLayout()->actualStageDrawable() : nullptr;
    OBClass* stageClass = repClassOf(stage);
    _useContainerForAnimation = classSays(stageClass, "expandableUseContainerForAnimations:", false, static_cast<OBObject*>(stage));
    // The shadow question is asked only in container mode; otherwise the flag keeps its initial
    // value.
    if (_useContainerForAnimation)
        _containerProvidesShadow = hxwAsk<bool>(hxwAsk<OBObject*>(stage, "shadow"), "isEnabled");
}

RVDRep* HXWDrawablesWidgetRep::childRepForInfo(const RVDRep* parent, const OBObject* info) const {
    if (!parent || !info) return nullptr;
    // Searches direct children only and compares infos by identity. The result is borrowed from
    // the parent's list, so don't keep it past a change of the children.
    for (const Ref<RVDRep>& child : parent->childReps())
        if (child->info() == info) return child.get();
    return nullptr;
}

RVDRep* HXWDrawablesWidgetRep::stageRep() const {
    HXWDrawablesWidgetLayout* l = widgetLayout();
    // Null when no direct child rep carries the shown drawable's info, even though the layout has
    // a stage, so callers must check.
    return l ? childRepForInfo(this, l->actualStageDrawable()) : nullptr;
}

// Gestures.

bool HXWDrawablesWidgetRep::canHandleGesture_forChildRep(RVDGesture* gesture, OBObject* childRep) {
    // A free transform over a child is accepted here by its kind alone; whether the stage permits
    // expansion is tested in canHandleGesture.
    if (gesture && gesture->gestureKind() == RVDFreeTransform) return true;
    return _pressableHandler && _pressableHandler->canHandleGesture_forChildRep(gesture, childRep);
}

bool HXWDrawablesWidgetRep::canHandleGesture(RVDGesture* gesture) {
    // The handler's yes is not enough: the stage must also allow the expand action, since a free
    // transform of the widget leads into expansion. A refusal here still leaves the gesture to the
    // press handler.
    if (hxwAsk<bool>(_freeTransformableHandler.get(), "canHandleGesture:", gesture) &&
        hxwAllowsAction(stageRep(), HXWPressableActionExpand))
        return true;
    return _pressableHandler && _pressableHandler->canHandleGesture(gesture);
}

bool HXWDrawablesWidgetRep::handleGesture(RVDGesture* gesture) {
    // The press handler goes first, and if it accepts the gesture but then fails to handle it, the
    // free-transform handler still gets its turn. The order matters here, unlike in
    // canHandleGesture, where either yes is enough.
    if (_pressableHandler && _pressableHandler->canHandleGesture(gesture) && _pressableHandler->handleGesture(gesture))
        return true;
    return hxwAsk<bool>(_freeTransformableHandler.get(), "handleGesture:", gesture);
}

void HXWDrawablesWidgetRep::willBeginHandlingGesture(RVDGesture* gesture) {
    if (gesture && gesture->gestureKind() == RVDFreeTransform)
        hxwTell(_freeTransformableHandler.get(), "willBeginHandlingGesture:", gesture);
}

// Pressable.

UXLayer* HXWDrawablesWidgetRep::pressableAnimationLayer() {
    RVDRep* stage = stageRep();
    // A missing stage rep is reported, and the widget's own layer stands in so that callers still
    // get something to animate.
    if (!stage) {
        OB_REPORT("-[HXWDrawablesWidgetRep pressableAnimationLayer]", "invalid nil value for '%s'", "repToAnimate");
        stage = this;
    }
    if (!_useContainerForAnimation) return stage->layer();
    // The canvas controller's container around the stage's layer, when it keeps one.
    auto* container = hxwAsk<UXLayer*>(canvasController(), "containerLayerForRep:", static_cast<OBObject*>(stage));
    if (!container) return stage->layer();
    // The container is laid exactly over the stage's layer. For a stage at (10, 10) of 200 by 100
    // the position becomes (110, 60) and the bounds 200 by 100 from zero.
    const GFRect frame = stage->layer()->frame();
    container->setAnchorPoint({0.5, 0.5});
    container->setPosition({GFRectGetMidX(frame), GFRectGetMidY(frame)});
    container->setBounds({{0, 0}, frame.size});
    // The stage's layer keeps its own frame, so inside the container it would sit off by its
    // origin; in the example the shift of (-10, -10) brings it back to the container's corner.
    container->setSublayerTransform(UXTransform3DMakeTranslation(-frame.origin.x, -frame.origin.y, 0));
    return container;
}

UXLayer* HXWDrawablesWidgetRep::pressableAnimationShadowLayer() { return _useContainerForAnimation ? nullptr : sourceShadowLayer(); }

int64_t HXWDrawablesWidgetRep::pressableAction() { return hxwDefaultPressableAction(this); }

bool HXWDrawablesWidgetRep::wantsPressAction() {
    // The size rule comes before the stage's own permission, so a stage that is too large takes no
    // press even if its rep allows the action.
    if (!meetsStageDimensionRequirementForExpanded()) return false;
    RVDRep* stage = stageRep();
    return stage && hxwAllowsAction(stage, hxwPressableAction(this));
}

// During a free transform the press animation is declined, while the press action itself stays
// available.
bool HXWDrawablesWidgetRep::wantsPressAnimation() { return !isFreeTransformInProgress() && wantsPressAction(); }

// The background counts only when it is the whole widget and the stage would take the press itself.
bool HXWDrawablesWidgetRep::p_backgroundIsPressable() {
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    const HXWWidgetAdornmentInfo* adornment = widget ? widget->adornmentInfo() : nullptr;
    const RVDInfo* background = adornment ? adornment->background() : nullptr;
    const RVDInfoGeometry* own = widget ? widget->geometry() : nullptr;
    const RVDInfoGeometry* back = background ? background->geometry() : nullptr;
    // The position is relative to the widget, so a 400 by 300 background at (0, 0) in a 400 by 300
    // widget counts wherever the widget lies on the page. The comparison is exact: a background
    // one point narrower does not count.
    return own && back && own->size() == back->size() && back->position() == GFPoint{0, 0} &&
           hxwAllowsAction(stageRep(), hxwPressableAction(this));
}

bool HXWDrawablesWidgetRep::shouldRecognizePressOnRep(OBObject* rep) {
    auto* pressed = dynamic_cast<RVDRep*>(rep);
    HXWDrawablesWidgetLayout* l = widgetLayout();
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    if (!pressed || !l || !widget || !pressed->info()) return false;
    const HXWWidgetAdornmentInfo* adornment = widget->adornmentInfo();
    // The background is settled before the stage is looked at, and its answer is final.
    if (adornment && adornment->background() && pressed->info() == adornment->background()) return p_backgroundIsPressable();
    RVDInfo* stage = l->actualStageDrawable();
    if (!stage) return false;
    if (pressed->info() == stage) return true;
    // Parts nested in the stage count only when the stage is a container. A press on the title or
    // caption ends here with false, because neither lies under the stage.
    return dynamic_cast<RVDContainerInfo*>(stage) && isDescendantOf(pressed->info(), stage);
}

// A background that takes presses widens them to the whole widget; otherwise only the stage is pressed.
GFRect HXWDrawablesWidgetRep::pressableNaturalBounds() {
    if (p_backgroundIsPressable()) return naturalBounds();
    return widgetLayout() ? widgetLayout()->stageFrame() : GFRectZero;
}

// Expandable and expanded.

bool HXWDrawablesWidgetRep::canExpand() { return hxwCanExpand(stageRep()); }

bool HXWDrawablesWidgetRep::meetsStageDimensionRequirementForExpanded() {
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    // With an expanded drawable the page stage's size is irrelevant, because that stage is not
    // what gets shown expanded.
    if (widget && widget->expandedStageDrawable()) return true;
    RVDRep* stage = stageRep();
    const RVDInfoGeometry* g = stage && stage->info() ? stage->info()->geometry() : nullptr;
    const GFSize size = g ? g->size() : GFSize{0, 0};
    // Both sides must be strictly below their limits; a stage exactly at a limit is refused. A
    // stage without geometry counts as 0 by 0.
    return size.width < kMaxStageWidth && size.height < kMaxStageHeight;
}

OBObject* HXWDrawablesWidgetRep::expandedContentDrawableToPresent() {
    HXWDrawablesWidgetInfo* widget = widgetInfo();
    if (!widget) return nullptr;
    RVDInfo* expanded = widget->expandedStageDrawable();
    RVDInfo* shown = expanded ? expanded : widget->stageDrawable();
    OBClass* repClass = repClassOf(shown);
    // Only a drawable whose rep class is an expanded rep can be presented by itself; for others
    // the widget is presented and shows the drawable as its child.
    if (!conformsToExpandedRep(repClass)) return widget;
    const bool reflowable = widgetLayout() && widgetLayout()->isReflowablePresentation();
    // The fallback is true: a rep class that does not answer is presented by itself, and only an
    // explicit no brings the widget back in.
    if (!classSays(repClass, "expandedAllowsPresentationInExpandedForInfo:isReflowablePresentation:", true,
                   static_cast<OBObject*>(expanded), reflowable))
        return widget;
    return shown;
}

OBObject* HXWDrawablesWidgetRep::animationController() {
    // Made on first use and then reused, with this rep as both observer and source. If the class
    // is not registered the member stays null, and the next call looks it up again.
    if (!_animationController) {
        // The expand animation is the widget base's; until its class is here nothing animates.
        _animationController = makeNamed("HXAnimationController");
        hxwTell(_animationController.get(), "addObserver:", static_cast<OBObject*>(this));
        hxwTell(_animationController.get(), "setSource:", static_cast<OBObject*>(this));
    }
    return _animationController.get();
}

void HXWDrawablesWidgetRep::expandedWillPresentWithController(OBObject* controller) {
    // Stored before the test below, which asks the expanded controller for its state and its
    // source rep. The reference is weak, so this rep does not keep the controller alive.
    _expandedRepController = Weak<OBObject>(controller);
    if (p_shouldSuppressRenderingDuringExpansion())
        hxwTell(canvasController(), "setShouldSuppressRendering:animated:", true, false);
}

void HXWDrawablesWidgetRep::didPresentExpanded() {
    for (const Ref<RVDRep>& child : childReps())
        if (obConformsToProtocol(child.get(), HXWExpandedRepProtocol)) hxwTell(child.get(), "didPresentExpanded");
    // The children are invalidated before layoutIfNeeded below, so that call already rebuilds them
    // for the expanded state.
    if (layout()) layout()->invalidateChildren();
    OBObject* icc = canvasController();
    // Ends the pause that expandedWillPresentWithController may have begun. It is sent whether or
    // not there was one, so rendering cannot stay off after presentation.
    hxwTell(icc, "setShouldSuppressRendering:animated:", false, false);
    hxwTell(icc, "layoutIfNeeded");
}

void HXWDrawablesWidgetRep::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect, GFRect) {
    if (!layout()) return;
    // The two rectangles are not used, because the layout works out its frame afresh. The children
    // go too, since the stage is fitted into the bounds that changed.
    layout()->invalidate();
    layout()->invalidateChildren();
}

bool HXWDrawablesWidgetRep::expandedHasContentForPanel(int64_t panel) {
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    HXWWidgetAdornmentInfo* adornment = widget ? widget->adornmentInfo() : nullptr;
    return adornment && adornment->panelContentProviderHasContentForPanel(panel);
}

std::vector<Ref<OBObject>> HXWDrawablesWidgetRep::expandedChildInfosForPanel(int64_t panel) {
    const HXWDrawablesWidgetInfo* widget = widgetInfo();
    HXWWidgetAdornmentInfo* adornment = widget ? widget->adornmentInfo() : nullptr;
    return adornment ? adornment->panelContentProviderChildInfosForPanel(panel) : std::vector<Ref<OBObject>>{};
}

// Gives the area the stage really covers, including nested parts that stick out of it. A stage of
// 200 by 100 at (0, 0) with a child of 100 by 100 at (150, 50) gives 250 by 150.
GFRect HXWDrawablesWidgetRep::expandedFrameInUnscaledCanvasSize() {
    RVDRep* stage = stageRep();
    if (!stage) return GFRectZero;
    GFRect frame = stage->frameInUnscaledCanvas();
    // An explicit stack replaces recursion. The order of the visits does not matter, because a
    // union comes out the same either way.
    std::vector<RVDRep*> pending{stage};
    while (!pending.empty()) {
        RVDRep* rep = pending.back();
        pending.pop_back();
        // Only containers are opened; the frame of any other rep was already added when its parent
        // was visited, or is the starting frame.
        if (!dynamic_cast<RVDContainerRep*>(rep)) continue;
        for (const Ref<RVDRep>& child : rep->childReps()) {
            frame = GFRectUnion(frame, child->frameInUnscaledCanvas());
            pending.push_back(child.get());
        }
    }
    return frame;
}

Ref<OBObject> HXWDrawablesWidgetRep::expandedPanel_primaryTargetForGesture(int64_t panel, OBObject*) {
    if (panel != kDescriptionPanel) return nullptr;
    // The action holds the rep weakly, so a recognizer that outlives the rep does not keep it
    // alive and a late tap does nothing. The Ref taken inside holds the rep while the panel
    // toggles.
    Weak<HXWDrawablesWidgetRep> self(this);
    return HXWTapGestureAction::makeWithAction([self] {
        if (Ref<HXWDrawablesWidgetRep> rep = self.lock()) rep->p_togglePanelDescriptionExpanded();
    });
}

void HXWDrawablesWidgetRep::p_togglePanelDescriptionExpanded() {
    // The flag flips before the controller is told, because laying the panel out again asks for
    // the line limit, and that answer reads the flag.
    _panelDescriptionExpanded = !_panelDescriptionExpanded;
    OBObject* controller = expandedRepController();
    hxwTell(controller, "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:", kDescriptionPanel,
            true, false, kPanelAnimationDuration);
    // Without this the panel's text would keep the line count it was laid out with before the tap.
    hxwTell(controller, "expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:", kDescriptionPanel, true);
}

int64_t HXWDrawablesWidgetRep::expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t fallback) {
    // An opened description, or another panel, gets the caller's own limit.
    if (panel != kDescriptionPanel || _panelDescriptionExpanded) return fallback;
    // Height is tested first, so a view compact both ways gets 2 lines and not 5.
    if (isCompact("layoutIsCompactHeight", "isCompactHeight")) return 2;
    if (isCompact("layoutIsCompactWidth", "isCompactWidth")) return 5;
    return fallback;
}

// The layout controller's size class; one on a canvas leaves it to the canvas controller.
bool HXWDrawablesWidgetRep::isCompact(const char* layoutSelector, const char* canvasSelector) const {
    RVDLayoutController* controller = layout() ? layout()->layoutController() : nullptr;
    // A layout controller that knows the selector has the last word, even when it says no; the
    // canvas controller is not asked as well.
    if (hxwAnswers(controller, layoutSelector)) return hxwAsk<bool>(controller, layoutSelector);
    return hxwAsk<bool>(canvasController(), canvasSelector);
}

// A thick stroke drawn round the stage shows through the container: rendering goes on.
bool HXWDrawablesWidgetRep::p_shouldSuppressRenderingDuringExpansion() {
    if (_useContainerForAnimation) {
        RVDInfo* stage = widgetLayout() ? widgetLayout()->actualStageDrawable() : nullptr;
        OBObject* stroke = hxwAsk<OBObject*>(stage, "stroke");
        // The width must exceed 1, so a stroke of exactly 1 does not keep rendering on, and
        // neither does a picture frame of any width.
        if (stroke && !hxwAsk<bool>(stroke, "isFrame") && hxwAsk<double>(stroke, "width") > 1) return false;
    }
    OBObject* controller = expandedRepController();
    // Outside the expanding state the answer is false, so a collapse or a finished presentation
    // never pauses rendering.
    if (hxwAsk<int64_t>(controller, "expandedRepControllerState") != HXWExpandedRepController::HXWExpandedRepControllerStateExpanding)
        return false;
    // The source rep may be a different one from this: the rep in the expanded view asks the one
    // on the page. The pause therefore applies only to an expansion driven by a free transform
    // still running there.
    auto* source = dynamic_cast<HXWDrawablesWidgetRep*>(hxwAsk<OBObject*>(controller, "expandedRepSourceRep"));
    return source && source->isFreeTransformInProgress();
}

// Animation source and destination.

UXLayer* HXWDrawablesWidgetRep::animationLayer() {
    // During a free transform its controller's layer is the one that moves. If it has none yet,
    // the press layer is used as at other times.
    if (isFreeTransformInProgress())
        if (auto* l = hxwAsk<UXLayer*>(freeTransformController(), "freeTransformLayer")) return l;
    return pressableAnimationLayer();
}

UXLayer* HXWDrawablesWidgetRep::shadowAnimationLayer() {
    return isFreeTransformInProgress() ? hxwAsk<UXLayer*>(freeTransformController(), "shadowLayer") : nullptr;
}

UXLayer* HXWDrawablesWidgetRep::stageLayerOf(const char* selector) {
    // In container mode the stage moves as one piece, so no separate shadow or reflection layer is
    // offered for it.
    return _useContainerForAnimation ? nullptr : hxwAsk<UXLayer*>(styledRep(), selector);
}

UXLayer* HXWDrawablesWidgetRep::sourceShadowLayer() { return stageLayerOf("shadowLayer"); }
UXLayer* HXWDrawablesWidgetRep::sourceReflectionLayer() { return stageLayerOf("reflectionLayer"); }

bool HXWDrawablesWidgetRep::shouldFadeOutAnimationLayer(OBObject* destination) {
    auto* other = dynamic_cast<HXWDrawablesWidgetRep*>(destination);
    // Either end can hold the layer visible: this rep, or the destination when it is also a
    // drawables widget. A rep that is itself expanded does not fade out.
    if (p_shouldSuppressRenderingDuringExpansion() || (other && other->p_shouldSuppressRenderingDuringExpansion()) || isExpanded())
        return false;
    // Below the threshold the transform may still be abandoned, and the layer under the fingers
    // has to stay. Past it, the destination can still refuse the crossfade.
    if (isFreeTransformInProgress() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return false;
    return !hxwAsk<bool>(destination, "shouldForceDisableCrossfadeFromSource:", static_cast<OBObject*>(this));
}

GFAffineTransform HXWDrawablesWidgetRep::freeTransform() {
    if (!isFreeTransformInProgress()) return GFAffineTransformIdentity;
    return hxwAsk<GFAffineTransform>(freeTransformController(), "currentTransform");
}

UXLayer* HXWDrawablesWidgetRep::targetLayer() {
    // Offers no target until the free transform passes its threshold; with no transform running
    // the ordinary animation layer is the target.
    if (isFreeTransformInProgress() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    return animationLayer();
}

GFRect HXWDrawablesWidgetRep::ftcTargetFrame() {
    // The null rectangle means there is no target, which an empty rectangle at the origin would
    // not express.
    if (!isFreeTransformInProgress()) return GFRectNull;
    return hxwAsk<GFRect>(freeTransformController(), "completionTargetRect");
}

// Free-transformable.

bool HXWDrawablesWidgetRep::isExpanded() const { return widgetLayout() && widgetLayout()->isExpanded(); }

OBObject* HXWDrawablesWidgetRep::freeTransformController() const { return hxwAsk<OBObject*>(_freeTransformableHandler.get(), "ftc"); }

bool HXWDrawablesWidgetRep::isFreeTransformInProgress() const {
    // Read live from the free-transform controller and never cached, so the layer, fade and
    // rotation answers that depend on it change as soon as the gesture starts or ends.
    return hxwAsk<bool>(freeTransformController(), "isFreeTransformInProgress");
}

void HXWDrawablesWidgetRep::freeTransformWillBegin() {
    // The stage is checked first because pressableAnimationLayer reports an error without one.
    // Removing the animations keeps a press animation still under way from running against the
    // transform.
    if (stageRep())
        if (UXLayer* l = pressableAnimationLayer()) l->removeAllAnimations();
}

RVDRep* HXWDrawablesWidgetRep::styledRep() const {
    RVDRep* stage = stageRep();
    // The class is checked by its runtime name, and the result stays a plain RVDRep, so callers
    // use selectors for what is specific to styled reps.
    return stage && obIsKindOfClass(stage, obClassNamed("RVDStyledRep")) ? stage : nullptr;
}

OBObject* HXWDrawablesWidgetRep::styledRepObject() const { return styledRep(); }

GFRect HXWDrawablesWidgetRep::rectForCompletion() const {
    RVDRep* styled = styledRep();
    // The frame comes from the stage's layout, not its layer, so layer animations do not affect
    // it. The null rectangle stands for a stage that is not styled or has no geometry yet.
    return styled && styled->layout() && styled->layout()->geometry() ? styled->layout()->geometry()->frame() : GFRectNull;
}

// Rotation.

double HXWDrawablesWidgetRep::scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to) {
    HXWDrawablesWidgetLayout* l = widgetLayout();
    // Without a layout the scale is 1, meaning no change. A 300 by 600 stage turning from 1024 by
    // 768 to 768 by 1024 gives 896 / 640 = 1.4.
    return l ? l->scaleForCenteredAutoRotateFromSize_toSize_scale(from, to, canvas() ? canvas()->viewScale() : 1) : 1;
}

// Any zoom is dropped before the size changes, so the stage is fitted into the new bounds at a
// view scale of 1.
void HXWDrawablesWidgetRep::expandedWillTransitionFromSize_toSize(GFSize, GFSize) { hxwTell(canvasController(), "setViewScale:", GFFloat(1)); }

void HXWDrawablesWidgetRep::expandedDidTransitionToSize(GFSize) {
    // A running free transform controls where the stage is, so the layout is left alone until a
    // later change. Otherwise frame and children are both redone for the new size.
    if (isFreeTransformInProgress() || !layout()) return;
    layout()->invalidate();
    layout()->invalidateChildren();
}

void HXWDrawablesWidgetRep::obRegister(OBRegistry& r) {
    using C = HXWDrawablesWidgetRep;
    // These strings are the contract with callers that ask by selector: a misspelt one still
    // compiles. Some selectors share a method, so a change there reaches both: targetShadowLayer
    // and sourceShadowLayer, transformLayer and animationLayer, and the ends of a rotation and of
    // a size transition. The superclass named here must agree with the one initWithLayout_canvas
    // sends to.
    r.def<C, HXContainerRep>("HXWDrawablesWidgetRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWDrawablesWidgetRep())); })
        .adopts(HXWPressableRepProtocol)
        .adopts("HXWExpandableRep")
        .adopts("HXAnimationControllerObserver")
        .adopts(HXWExpandedRepProtocol)
        .adopts("HXAnimatableSource")
        .adopts("HXAnimatableDestination")
        .adopts("RVDGestureTarget")
        .adopts("HXWFreeTransformableRep")
        .adopts("HXWExpandedTransitionRotationAnimationController")
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .dispatched("hitTestOptions", &C::impl_hitTestOptions)
        .exposed("shouldHitTestChildImageRep:", &C::shouldHitTestChildImageRep)
        .exposed("canHandleGesture:forChildRep:", &C::canHandleGesture_forChildRep)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("pressableNaturalBounds", &C::pressableNaturalBounds)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("pressableHandler", &C::pressableHandler)
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .exposed("hostICC", &C::hostICC)
        .exposed("canExpand", &C::canExpand)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsStageDimensionRequirementForExpanded)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("animationController", &C::animationController)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("expandedWillPresentWithController:", &C::expandedWillPresentWithController)
        .exposed("didPresentExpanded", &C::didPresentExpanded)
        .exposed("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:", &C::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
        .exposed("expandedContentAllowPinchZoom", &C::yes)
        .exposed("expandedContentAllowDoubleTapZoom", &C::yes)
        .exposed("shouldClickDragToPanWhenZoomed", &C::yes)
        .exposed("expandedAppearanceForPanel:", &C::expandedAppearanceForPanel)
        .exposed("expandedFrameInUnscaledCanvasSize", &C::expandedFrameInUnscaledCanvasSize)
        .exposed("expandedPanel:primaryTargetForGesture:", &C::expandedPanel_primaryTargetForGesture)
        .exposed("expandedMaxLineCountForTextLayout:inPanel:withDefault:", &C::expandedMaxLineCountForTextLayout_inPanel_withDefault)
        .exposed("expandedRotationAnimationController", &C::expandedRotationAnimationController)
        .exposed("expandedRepController", &C::expandedRepController)
        .exposed("panelDescriptionExpanded", &C::panelDescriptionExpanded)
        .exposed("p_togglePanelDescriptionExpanded", &C::p_togglePanelDescriptionExpanded)
        .exposed("p_shouldSuppressRenderingDuringExpansion", &C::p_shouldSuppressRenderingDuringExpansion)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("sourceShadowLayer", &C::sourceShadowLayer)
        .exposed("sourceReflectionLayer", &C::sourceReflectionLayer)
        .exposed("targetShadowLayer", &C::sourceShadowLayer)
        .exposed("targetReflectionLayer", &C::sourceReflectionLayer)
        .exposed("shouldAnimateTargetLayer:", &C::shouldAnimateTargetLayer)
        .exposed("shouldFadeOutAnimationLayer:", &C::shouldFadeOutAnimationLayer)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("shouldFadeInTargetLayer:", &C::shouldFadeInTargetLayer)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .exposed("transformLayer", &C::animationLayer)
        .exposed("isExpanded", &C::isExpanded)
        .method<OBObject*(OBObject*)>("shadowPath", [](OBObject*) -> OBObject* { return nullptr; })
        .exposed("freeTransformUseTracedShadowPath", &C::yes)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("freeTransformDidEnd", &C::freeTransformDidEnd)
        .exposed("freeTransformMayBeginOverRep:", &C::freeTransformMayBeginOverRep)
        .exposed("styledRep", &C::styledRepObject)
        .exposed("freeTransformWantsShadow", &C::freeTransformWantsShadow)
        .exposed("rectForCompletion", &C::rectForCompletion)
        .exposed("autoRotationMode", &C::autoRotationMode)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
        .exposed("translateForCenteredAutoRotateFromSize:toSize:", &C::translateForCenteredAutoRotateFromSize_toSize)
        .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::ignoreSizes)
        .exposed("expandedDidRotateTransitionToSize:", &C::expandedDidTransitionToSize)
        .exposed("expandedWillAnimateRotationFromSize:toSize:duration:", &C::ignoreAnimation)
        .exposed("expandedDidAnimateRotationToSize:", &C::ignoreSize)
        .exposed("expandedWillTransitionFromSize:toSize:", &C::expandedWillTransitionFromSize_toSize)
        .exposed("expandedDidTransitionToSize:", &C::expandedDidTransitionToSize)
        .exposed("shouldUseContainerForAnimation", &C::shouldUseContainerForAnimation)
        .exposed("animationContainerProvidesShadowForAnimation", &C::animationContainerProvidesShadowForAnimation);
}
