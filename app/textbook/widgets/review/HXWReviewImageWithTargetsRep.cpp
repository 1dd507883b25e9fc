/*
 * Runs the drag and drop of a review question: placards are lifted out of the canvas, followed
 * over the targets and then flown to where they belong. The answer itself lives in the host, which
 * is asked and told by selector, so radios, arrows and placements are repainted from its replies.
 * A drag passes from reviewDragWillBeginForRep_withGesture through the dragging controller, which
 * calls back with begin, move and end positions. The end stores the answer and chains two
 * animations into finishDrop, while abandonDrag cuts the same road short. The controller, the
 * dragged rep, the pressed target and the generation counter are the state these steps share, and
 * finishDrop must run before another drag can start.
 */
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWLayerDraggingController.h"
#include "app/textbook/widgets/canvas/HXWControlRep.h"
#include "app/textbook/widgets/review/HXWReviewDragTargetLayout.h"
#include "app/textbook/widgets/review/HXWReviewDragTargetRep.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayout.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardRep.h"
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsLayout.h"
#include "app/textbook/widgets/review/HXWReviewTypes.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

#include <cmath>

OB_REGISTERS(HXWReviewImageWithTargetsRep);

namespace {
using Placement = HXWReviewDraggablePlacardLayout::Placement;
// Off means the target holds no placard, pressed that a drag hovers near it, selected that a
// placard sits on it. Only selected counts as answered.
constexpr int32_t kRadioOff = 0, kRadioPressed = 1, kRadioSelected = 2;

// All four edges count as inside: with an origin x of 0 and a width of 100, a point at x = 100 is
// still in. A null rect holds no point.
bool inRectInclusive(GFRect r, GFPoint p) {
    return !GFRectIsNull(r) && p.x >= r.origin.x && p.y >= r.origin.y && p.x <= r.origin.x + r.size.width &&
           p.y <= r.origin.y + r.size.height;
}

// The animation shows only the way from one value to the other and leaves the layer's own value
// alone. Callers must have set the final value on the layer, or it jumps back when the animation
// ends.
Ref<UXBasicAnimation> basic(const char* keyPath, OBValue from, OBValue to, double duration) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(keyPath);
    a->setFromValue(std::move(from));
    a->setToValue(std::move(to));
    a->setDuration(duration);
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
    return a;
}

// Runs f at once inside a nested transaction with implicit animations off. Final layer values are
// set this way so that only the explicit animations added next are seen.
template <class F>
void withoutActions(F&& f) {
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    f();
    UXTransaction::commit();
}

// The scale the layer has now, used as the start of a scale animation. A missing layer, or a scale
// that is zero, negative or not finite, counts as 1, so an animation never starts from an unusable
// size.
double scaleOf(const UXLayer* l) {
    const double s = l ? l->valueForAnimationKeyPath("transform.scale.xy").doubleValue() : 1;
    return std::isfinite(s) && s > 0 ? s : 1;
}
}  // namespace

// Ends a drag that is still open when the rep goes. If impl_willBeRemoved already did so,
// abandonDrag finds neither controller nor dragged rep and returns at once.
HXWReviewImageWithTargetsRep::~HXWReviewImageWithTargetsRep() { abandonDrag(); }

HXWReviewImageWithTargetsLayout* HXWReviewImageWithTargetsRep::questionLayout() const {
    return dynamic_cast<HXWReviewImageWithTargetsLayout*>(layout());
}

// The nearest ancestor rep or delegate that conforms to the hosting protocol comes first, then the
// general control host. The result can be null, and updateTargetsAndPlacards then treats every
// placard as unplaced.
OBObject* HXWReviewImageWithTargetsRep::host() const {
    RVDCanvas* c = canvas();
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    auto* self = const_cast<HXWReviewImageWithTargetsRep*>(this);
    OBObject* found = icc ? icc->ancestorRepOfRep_orDelegateConformingToProtocol(self, "HXWReviewQuestionHosting") : nullptr;
    return found ? found : HXWControlHostOfRep(self);
}

UXView* HXWReviewImageWithTargetsRep::canvasView() const {
    RVDCanvas* c = canvas();
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    return icc ? icc->canvasView() : nullptr;
}

// Null when there is no question layout, no canvas, no placard at this index, or no rep of this
// class for it on the canvas. Loops that count up from 0 use the first null as their end.
HXWReviewDraggablePlacardRep* HXWReviewImageWithTargetsRep::placardRepAtIndex(uint64_t index) const {
    HXWReviewImageWithTargetsLayout* l = questionLayout();
    HXWReviewDraggablePlacardLayout* placard = l ? l->layoutForChoiceIndex(index) : nullptr;
    return placard && canvas() ? dynamic_cast<HXWReviewDraggablePlacardRep*>(canvas()->repForLayout(placard)) : nullptr;
}

HXWReviewDragTargetRep* HXWReviewImageWithTargetsRep::targetRepAtIndex(uint64_t index) const {
    HXWReviewImageWithTargetsLayout* l = questionLayout();
    HXWReviewDragTargetLayout* target = l ? l->layoutForTargetIndex(index) : nullptr;
    return target && canvas() ? dynamic_cast<HXWReviewDragTargetRep*>(canvas()->repForLayout(target)) : nullptr;
}

// OBNotFound when nothing is dragged, and also when the dragged rep is not a placard. Code that
// stores an answer has to check for it.
uint64_t HXWReviewImageWithTargetsRep::draggingPlacardIndex() const {
    auto* placard = _draggingRep ? dynamic_cast<HXWReviewDraggablePlacardLayout*>(_draggingRep->layout()) : nullptr;
    return placard ? placard->index() : OBNotFound;
}

uint64_t HXWReviewImageWithTargetsRep::targetNearPoint(GFPoint point) const {
    HXWReviewImageWithTargetsLayout* l = questionLayout();
    // The drawer wins over any target, however near, so a placard can be put back even where a
    // target lies close to the drawer.
    if (!l || inRectInclusive(l->drawerFrame(), point)) return OBNotFound;
    uint64_t best = OBNotFound;
    // Distances stay squared, so the search starts from 120 * 120 = 14400. A first target at
    // exactly 14400 is accepted through the second half of the test below. A later one at 14400 is
    // not, because by then a best exists and only a smaller value replaces it.
    double bestDistance = kDropDistanceSquared;
    for (const Ref<HXWReviewDragTargetLayout>& target : l->targetLayouts()) {
        const double d = target->distanceSquaredToPoint(point);
        // Strictly nearer only: of two as near, the earlier keeps it.
        if (d < bestDistance || (best == OBNotFound && d <= bestDistance)) best = target->index(), bestDistance = d;
    }
    return best;
}

// Question state and marks.

void HXWReviewImageWithTargetsRep::setQuestionState(int32_t state) {
    // An unchanged state is dropped here. As the new state is stored before the host is told, a
    // host that sets the same state again from its callback comes back to this line and goes no
    // further.
    if (state == _questionState) return;
    // Going back to unanswered wipes the radios and the right or wrong marks of the targets, up to
    // the first index without a rep. The stored answer is not touched here.
    if (state == HXWReviewQuestionStateNotAnswered)
        for (uint64_t i = 0; HXWReviewDragTargetRep* t = targetRepAtIndex(i); ++i) {
            t->setRadioState_animated(kRadioOff, true);
            t->setChoiceState(HXWReviewChoiceStateNeutral);
        }
    _questionState = state;
    hxwTell(host(), "reviewQuestionDidUpdateState:", static_cast<OBObject*>(this));
}

// The choice index counts targets here, not placards, since the mark is shown on the target. An
// index without a rep is ignored.
void HXWReviewImageWithTargetsRep::reviewQuestionUpdateChoiceIndex_withState(uint64_t index, int32_t state) {
    if (HXWReviewDragTargetRep* t = targetRepAtIndex(index)) t->setChoiceState(state);
}

// The new answer is always laid out; the host's reply only decides whether placards glide to their
// places or are put there at once.
void HXWReviewImageWithTargetsRep::reviewQuestionAnswerUpdated() {
    updateTargetsAndPlacards(true, hxwAsk<bool>(host(), "reviewQuestionIsCurrentlyInView:", static_cast<OBObject*>(this)));
}

// True only when every target holds a placard. A target without a rep, or one that is merely
// pressed by a hovering drag, makes it false. With no layout or an empty list of targets nothing
// is left to fill, so the result is true.
bool HXWReviewImageWithTargetsRep::reviewQuestionIsAnswerCheckable() const {
    HXWReviewImageWithTargetsLayout* l = questionLayout();
    if (!l) return true;
    for (const Ref<HXWReviewDragTargetLayout>& target : l->targetLayouts()) {
        HXWReviewDragTargetRep* t = targetRepAtIndex(target->index());
        if (!t || t->radioState() != kRadioSelected) return false;
    }
    return true;
}

// Fetches the starting state from the host on the first layout pass that finds one. Zero stands
// for not fetched yet: without a host it stays zero and the next pass tries again, while later
// passes with a state stop after the base class's work.
void HXWReviewImageWithTargetsRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("updateFromLayout"));
    if (_questionState != 0) return;
    OBObject* h = host();
    if (!h) return;
    // The child reps exist only after this pass: their first look is set once the canvas made them.
    _questionState = hxwAsk<int32_t>(h, "reviewQuestionInitialState:", static_cast<OBObject*>(this));
    // The state is set before this call because it forces another canvas layout. Should that lead
    // back into this method, a state other than zero stops it from starting over.
    updateTargetsAndPlacards(true, false);
    hxwTell(h, "reviewQuestionDidUpdateState:", static_cast<OBObject*>(this));
}

// Positions are listed by placard index, and glidePlacards pairs them with the reps by that index.
std::vector<GFPoint> HXWReviewImageWithTargetsRep::placardPositions() const {
    std::vector<GFPoint> out;
    for (uint64_t i = 0; HXWReviewDraggablePlacardRep* p = placardRepAtIndex(i); ++i) out.push_back(p->containerLayer()->position());
    return out;
}

// Expects the canvas to be laid out already: the layers stand at their new positions, and each is
// animated from its old one in before. The dragged placard is left out because the dragging
// controller moves its layer.
void HXWReviewImageWithTargetsRep::glidePlacards(const std::vector<GFPoint>& before) {
    for (uint64_t i = 0; i < before.size(); ++i) {
        HXWReviewDraggablePlacardRep* p = placardRepAtIndex(i);
        if (!p || p == _draggingRep.get()) continue;
        UXLayer* c = p->containerLayer();
        // Placards that did not move get no position animation, though their callout may still
        // change shape below.
        if (before[i] != c->position()) c->addAnimation_forKey(basic("position", obBox(before[i]), obBox(c->position()), kMoveDuration).get(), "position");
        if (Ref<UXKeyframeAnimation> morph = p->calloutPathAnimationWithduration(kMoveDuration); morph && p->calloutLayer())
            p->calloutLayer()->addAnimation_forKey(morph.get(), "path");
    }
}

// Brings the question in line with the host's stored answer. Arrow directions are set before the
// placard layouts are updated, radios follow, and one canvas pass then applies it all to the
// layers. The host is asked in both directions, the target of each placard and the placard of each
// target.
void HXWReviewImageWithTargetsRep::updateTargetsAndPlacards(bool updateLayouts, bool animated) {
    HXWReviewImageWithTargetsLayout* l = questionLayout();
    OBObject* h = host();
    if (!l) return;
    for (const Ref<HXWReviewDraggablePlacardLayout>& placard : l->placardLayouts()) {
        const uint64_t target = h ? hxwAsk<uint64_t>(h, "reviewQuestion:targetForPlacard:", static_cast<OBObject*>(this), placard->index()) : OBNotFound;
        if (HXWReviewDraggablePlacardRep* p = placardRepAtIndex(placard->index()))
            p->setArrowDirection(target == OBNotFound ? 0 : l->placardArrowPlacementforTarget(target));
    }
    if (updateLayouts) l->updatePlacardLayouts();
    for (const Ref<HXWReviewDragTargetLayout>& target : l->targetLayouts()) {
        const uint64_t placard = h ? hxwAsk<uint64_t>(h, "reviewQuestion:placardForTarget:", static_cast<OBObject*>(this), target->index()) : OBNotFound;
        if (HXWReviewDragTargetRep* t = targetRepAtIndex(target->index()))
            t->setRadioState_animated(placard == OBNotFound ? kRadioOff : kRadioSelected, animated);
    }
    // Must be read before the canvas pass below, while the layers still stand at their old places.
    // Read after it, old and new would be equal and nothing would glide.
    const std::vector<GFPoint> before = animated ? placardPositions() : std::vector<GFPoint>{};
    if (RVDCanvas* c = canvas()) {
        c->invalidateLayers();
        c->layoutIfNeeded();
    }
    // The canvas pass may run in the middle of a drag, so the controller is asked again to keep
    // its layer lifted.
    if (_layerDraggingController) _layerDraggingController->keepLayerLifted();
    if (animated) glidePlacards(before);
}

// Drag host.

bool HXWReviewImageWithTargetsRep::reviewDragAllowDraggingForRep(OBObject* rep) {
    // Only a placard that has a layout can be refused. One still in the drawer has no target, so
    // it can be picked up.
    auto* placard = dynamic_cast<HXWReviewDraggablePlacardRep*>(rep);
    auto* l = placard ? placard->placardLayout() : nullptr;
    if (!l) return true;
    const uint64_t target = hxwAsk<uint64_t>(host(), "reviewQuestion:targetForPlacard:", static_cast<OBObject*>(this), l->index());
    HXWReviewDragTargetRep* t = target == OBNotFound ? nullptr : targetRepAtIndex(target);
    return !(t && t->choiceState() == HXWReviewChoiceStateCorrect);  // a right placement is locked once checked
}

// Turning scrolling off records which pan recognizers were switched off, and turning it on
// restores exactly those. A pan that was already disabled before the drag stays disabled. Calling
// it with true twice does no harm, as the list is empty the second time.
void HXWReviewImageWithTargetsRep::setScrollingEnabled(bool enabled) {
    if (enabled) {
        // The references are weak, so a recognizer that went away during the drag is simply passed
        // over.
        for (const Weak<UXGestureRecognizer>& w : _pausedPans)
            if (Ref<UXGestureRecognizer> pan = w.lock()) pan->setEnabled(true);
        _pausedPans.clear();
        return;
    }
    // Walks from the canvas view up through all its superviews, since any scroll view around the
    // book could otherwise move the page under the finger.
    for (UXView* v = canvasView(); v; v = v->superview())
        if (auto* scroll = dynamic_cast<UXScrollView*>(v); scroll && scroll->panGestureRecognizer() && scroll->panGestureRecognizer()->isEnabled()) {
            scroll->panGestureRecognizer()->setEnabled(false);
            _pausedPans.emplace_back(scroll->panGestureRecognizer());
        }
}

void HXWReviewImageWithTargetsRep::reviewDragWillBeginForRep_withGesture(OBObject* repObject, OBObject* gestureObject) {
    auto* rep = dynamic_cast<RVDRep*>(repObject);
    auto* gesture = dynamic_cast<RVDGesture*>(gestureObject);
    // One drag at a time. The controller is released only in finishDrop, so a new press is also
    // refused while the last placard is still flying home.
    if (!rep || !gesture || _layerDraggingController) return;
    auto* placard = dynamic_cast<HXWReviewDraggablePlacardRep*>(rep);
    setScrollingEnabled(false);
    _draggingRep = Ref<RVDRep>(rep);
    // From here on, completions that captured an earlier count no longer match and do nothing.
    ++_dragGeneration;
    // Paired with resumeLayerUpdatesAndLayoutImmediately in finishDrop; each way out of a drag
    // must pass there, or the placard stays paused.
    if (placard) placard->pauseLayerUpdates();
    const GFPoint touch = gesture->naturalLocationForRep(rep);
    const GFSize size = rep->naturalBounds().size;
    // The touch as a fraction of the rep's size: 30 points into a width of 120 gives 0.25. A side
    // of zero length uses the middle, 0.5, and avoids dividing by zero.
    _anchorPoint = {size.width > 0 ? touch.x / size.width : 0.5, size.height > 0 ? touch.y / size.height : 0.5};
    UXLayer* lifted = placard ? placard->containerLayer() : rep->layer();
    auto* hostView = dynamic_cast<UXView*>(hxwAsk<OBObject*>(host(), "reviewQuestionDraggingHostView:", static_cast<OBObject*>(this)));
    if (!hostView) hostView = canvasView();
    _lastGestureState = gesture->gestureState();
    _layerDraggingController =
        HXWLayerDraggingController::makeWithLayer_hostView_gesture_anchorPoint_delegate(lifted, hostView, gesture, _anchorPoint, this);
    HXWReviewImageWithTargetsLayout* l = questionLayout();
    if (placard && placard->placardLayout()) {
        // A dragged placard points at nothing, so its arrow goes before the new placement is laid
        // out and the callout changes shape.
        placard->setArrowDirection(0);
        placard->placardLayout()->setPlacement(HXWReviewDraggablePlacardLayout::kDragging);
        animatePlacardChange(placard, kMoveDuration);
    }
    // Picking up a wrongly placed placard clears every wrong placement.
    const uint64_t k = draggingPlacardIndex();
    // The host still has the placard on its old target here. The pick-up does not clear that link;
    // the drop replaces it, and a cancelled drag relies on it to put the placard back.
    const uint64_t own = k == OBNotFound ? OBNotFound : hxwAsk<uint64_t>(host(), "reviewQuestion:targetForPlacard:", static_cast<OBObject*>(this), k);
    HXWReviewDragTargetRep* ownTarget = own == OBNotFound ? nullptr : targetRepAtIndex(own);
    if (l && ownTarget && ownTarget->choiceState() == HXWReviewChoiceStateIncorrect) {
        // Collects the other wrong targets for the host to unassociate. With targets 0 and 2 wrong
        // and the placard taken from 0, both marks turn neutral but only 2 goes into the set, as
        // the link to 0 is settled by the drop.
        Ref<OBIndexSet> others = OBIndexSet::make();
        for (const Ref<HXWReviewDragTargetLayout>& target : l->targetLayouts())
            if (HXWReviewDragTargetRep* t = targetRepAtIndex(target->index()); t && t->choiceState() == HXWReviewChoiceStateIncorrect) {
                t->setChoiceState(HXWReviewChoiceStateNeutral);
                if (target->index() != own) others->addIndex(target->index());
            }
        if (others->count() > 0) hxwTell(host(), "reviewQuestion:unassociateTargets:", static_cast<OBObject*>(this), others.get());
    }
    // Checked again because the host was called in between and can end the drag through
    // reviewQuestionEndDragging. The gesture that started the drag is passed on as its first
    // event.
    if (_layerDraggingController) _layerDraggingController->handleGesture(gesture);
}

void HXWReviewImageWithTargetsRep::reviewDragHandleForRep_withGesture(OBObject*, OBObject* gestureObject) {
    auto* gesture = dynamic_cast<RVDGesture*>(gestureObject);
    if (!gesture || !_layerDraggingController) return;
    // Stored before the controller sees the gesture, because layerDraggingDidEnd_withPosition
    // reads it to tell a drop from a cancelled press.
    _lastGestureState = gesture->gestureState();
    // Handling the gesture can end the drag and clear the member, so this reference keeps the
    // controller alive until the call returns.
    Ref<HXWLayerDraggingController> keep = _layerDraggingController;
    keep->handleGesture(gesture);
}

// Dragging controller's delegate.

void HXWReviewImageWithTargetsRep::layerDraggingDidBegin_withPosition(OBObject*, GFPoint q) {
    HXWReviewImageWithTargetsLayout* l = questionLayout();
    const uint64_t k = draggingPlacardIndex();
    const uint64_t own = k == OBNotFound ? OBNotFound : hxwAsk<uint64_t>(host(), "reviewQuestion:targetForPlacard:", static_cast<OBObject*>(this), k);
    // Beyond the drop distance the target the placard came from is shown empty at once. Nearer
    // than that its radio is left to updateHover, which can turn it straight from selected to
    // pressed.
    if (l && own != OBNotFound)
        if (HXWReviewDragTargetLayout* target = l->layoutForTargetIndex(own); target && target->distanceSquaredToPoint(q) > kDropDistanceSquared)
            if (HXWReviewDragTargetRep* t = targetRepAtIndex(own)) t->setRadioState(kRadioOff);
    // Records the side the drag starts on. A placard taken from the drawer starts with true, so
    // the drawer does not dim until the placard has left it and come back.
    _wasInDrawer = l && inRectInclusive(l->drawerFrame(), q);
    updateHover(q);
    runPickUpAnimation();
}

void HXWReviewImageWithTargetsRep::layerDraggingDidMove_withPosition(OBObject*, GFPoint q) {
    updateHover(q);
    updateDrawerDimming(q);
}

void HXWReviewImageWithTargetsRep::layerDraggingDidEnd_withPosition(OBObject*, GFPoint q) {
    // Without a controller there is no drag to end, so a late call changes nothing.
    if (!_layerDraggingController) return;
    // The page can scroll again as soon as the finger lifts, without waiting for the animations.
    setScrollingEnabled(true);
    UXTransaction::begin();
    // A cancelled or failed press is no drop: the placard goes back where the stored answer has it.
    const bool dropped = _lastGestureState == RVDGestureStateEnded;
    if (dropped) updateHover(q);
    const uint64_t t = dropped ? targetNearPoint(q) : OBNotFound;
    const uint64_t k = draggingPlacardIndex();
    auto* placard = dynamic_cast<HXWReviewDraggablePlacardRep*>(_draggingRep.get());
    HXWReviewDragTargetRep* target = t == OBNotFound ? nullptr : targetRepAtIndex(t);
    bool store = false;
    uint64_t storeTarget = OBNotFound;
    // Three outcomes follow. Landing on target 2 stores 2; a drop near no target stores
    // OBNotFound, which sends the placard home. A cancelled press, or a drop on a target already
    // marked correct, stores nothing, and the host's answer is laid out again.
    if (t != OBNotFound && k != OBNotFound && placard && target && target->choiceState() != HXWReviewChoiceStateCorrect) {
        if (HXWReviewImageWithTargetsLayout* l = questionLayout()) placard->setArrowDirection(l->placardArrowPlacementforTarget(t));
        placard->placardLayout()->setPlacement(HXWReviewDraggablePlacardLayout::kOnTarget);
        target->setRadioState(kRadioSelected);
        store = true, storeTarget = t;
    } else if (dropped && t == OBNotFound && k != OBNotFound) {
        store = true;  // home to the drawer
    }
    setDrawerOpacity(1);
    // Still marked as dragging means it landed on no target. The placement must not outlast the
    // drag, so the drawer is set first, and a stored answer can move the placard from there.
    if (placard && placard->placardLayout() && placard->placardLayout()->placement() == HXWReviewDraggablePlacardLayout::kDragging)
        placard->placardLayout()->setPlacement(HXWReviewDraggablePlacardLayout::kInDrawer);
    // Takes the hover look off the last pressed target, except where the placard has just landed,
    // since that one was set to selected above.
    if (HXWReviewDragTargetRep* pressed = _pressedTargetIndex == OBNotFound ? nullptr : targetRepAtIndex(_pressedTargetIndex);
        pressed && pressed != target)
        pressed->setRadioState(kRadioOff);
    _pressedTargetIndex = OBNotFound;
    if (placard) animatePlacardChange(placard, kMoveDuration);
    if (store) hxwTell(host(), "reviewQuestion:associatePlacard:withTarget:", static_cast<OBObject*>(this), k, storeTarget);
    else updateTargetsAndPlacards(true, false);  // back to what the stored answer says
    // Both completions carry this count and a weak reference. If the drag is abandoned in flight,
    // finishDrop raises the count, say from 5 to 6, and a completion still holding 5 does nothing.
    // A rep that is gone by then is not kept alive or called.
    const uint64_t generation = _dragGeneration;
    Weak<HXWReviewImageWithTargetsRep> weak(this);
    // The order is flight, then shrinking, then clean-up: 0.3 s and 0.15 s before finishDrop gives
    // the layer back.
    flyHome([weak, generation] {
        Ref<HXWReviewImageWithTargetsRep> self = weak.lock();
        if (!self || self->_dragGeneration != generation) return;
        self->runDropAnimation([weak, generation] {
            Ref<HXWReviewImageWithTargetsRep> again = weak.lock();
            if (again && again->_dragGeneration == generation) again->finishDrop();
        });
    });
    UXTransaction::commit();
}

GFPoint HXWReviewImageWithTargetsRep::layerDragging_naturalPositionWithGesture(OBObject*, OBObject* gestureObject) {
    // The location is in this rep's natural space, the same one in which the drawer frame and the
    // target distances are tested. Any other kind of gesture gives the origin.
    auto* gesture = dynamic_cast<RVDGesture*>(gestureObject);
    return gesture ? gesture->naturalLocationForRep(this) : GFPoint{0, 0};
}

// Converts in two steps, from unscaled canvas to canvas bounds and from there into the dragging
// host view. The second step needs a running drag; without it the point stays in canvas bounds.
GFPoint HXWReviewImageWithTargetsRep::unscaledToHost(GFPoint unscaled) const {
    RVDCanvas* c = canvas();
    const GFPoint bounds = c ? c->convertUnscaledToBoundsPoint(unscaled) : unscaled;
    UXView* view = canvasView();
    UXView* hostView = _layerDraggingController ? _layerDraggingController->hostView() : nullptr;
    return view && hostView ? view->convertPoint_toView(bounds, hostView) : bounds;
}

GFPoint HXWReviewImageWithTargetsRep::layerDragging_convertNaturalPointToBounds(OBObject*, GFPoint point) {
    return unscaledToHost(convertNaturalPointToUnscaledCanvas(point));
}

// Hover and drawer.

void HXWReviewImageWithTargetsRep::updateHover(GFPoint q) {
    const uint64_t near = targetNearPoint(q);
    HXWReviewDragTargetRep* nearRep = near == OBNotFound ? nullptr : targetRepAtIndex(near);
    HXWReviewDragTargetRep* pressedRep = _pressedTargetIndex == OBNotFound ? nullptr : targetRepAtIndex(_pressedTargetIndex);
    if (nearRep) {
        // While the drag stays near the target already pressed there is nothing to repaint, so
        // moves cost no host call.
        if (near == _pressedTargetIndex || nearRep->choiceState() == HXWReviewChoiceStateCorrect) return;
        nearRep->setRadioState(kRadioPressed);
    }
    // The old index is kept because the member is overwritten before the host is asked about that
    // target.
    const uint64_t was = _pressedTargetIndex;
    _pressedTargetIndex = near;
    if (!pressedRep) return;
    const uint64_t holder = hxwAsk<uint64_t>(host(), "reviewQuestion:placardForTarget:", static_cast<OBObject*>(this), was);
    // A target the drag leaves goes back to what it holds. If placard 3 sits there while 1 is
    // dragged, it is selected again; if it is empty, or its holder is 1 itself, it is off.
    pressedRep->setRadioState(holder == OBNotFound || holder == draggingPlacardIndex() ? kRadioOff : kRadioSelected);
}

void HXWReviewImageWithTargetsRep::setDrawerOpacity(float opacity) {
    HXWReviewImageWithTargetsLayout* l = questionLayout();
    if (!l) return;
    // Touches only placards resting in the drawer. Those on targets keep their opacity, and the
    // dragged one has its own from the pick-up and drop animations.
    for (const Ref<HXWReviewDraggablePlacardLayout>& placard : l->placardLayouts())
        if (placard->placement() == HXWReviewDraggablePlacardLayout::kInDrawer)
            if (HXWReviewDraggablePlacardRep* p = placardRepAtIndex(placard->index()); p && p != _draggingRep.get()) p->containerLayer()->setOpacity(opacity);
}

void HXWReviewImageWithTargetsRep::updateDrawerDimming(GFPoint q) {
    HXWReviewImageWithTargetsLayout* l = questionLayout();
    const bool in = l && inRectInclusive(l->drawerFrame(), q);
    // Opacity changes only when the drag crosses the drawer's edge, not on each move inside or
    // outside it.
    if (in != _wasInDrawer) setDrawerOpacity(in ? kDimmedOpacity : 1);
    _wasInDrawer = in;
}

// Animations.

void HXWReviewImageWithTargetsRep::animatePlacardChange(HXWReviewDraggablePlacardRep* placard, double duration) {
    // Applies a new arrow or placement to the placard at once. The canvas pass settles the layout
    // first; the placard's layers are then updated by direct calls, as its own updates are paused
    // during a drag.
    if (!placard) return;
    RVDCanvas* c = canvas();
    if (c) {
        c->invalidateLayers();
        c->layoutIfNeeded();
    }
    placard->updateLayerBoundsAndWPPosition();
    placard->updateLayers();
    if (Ref<UXKeyframeAnimation> morph = placard->calloutPathAnimationWithduration(duration); morph && placard->calloutLayer())
        placard->calloutLayer()->addAnimation_forKey(morph.get(), "path");
    // The rest concerns only the placard that is lifted now; any other is finished here.
    if (!_layerDraggingController || _draggingRep.get() != placard) return;
    _layerDraggingController->keepLayerLifted();
    // The lifted placard stays centred in its wrapper while it changes size.
    UXLayer* lifted = _layerDraggingController->layer();
    UXLayer* wrapper = _layerDraggingController->wrapperLayer();
    const GFRect frame = placard->containerFrame();
    if (!lifted || !wrapper || GFRectIsNull(frame)) return;
    // The lifted layer takes the frame with its origin, while the wrapper starts at zero with the
    // same size. flyHome has to allow for that origin when it centres the layer.
    withoutActions([&] {
        lifted->setBounds(frame);
        wrapper->setBounds({{0, 0}, frame.size});
    });
}

void HXWReviewImageWithTargetsRep::runPickUpAnimation() {
    UXLayer* lifted = _layerDraggingController ? _layerDraggingController->layer() : nullptr;
    if (!lifted) return;
    UXTransaction::begin();
    // Scale and position are read before the block below sets the final values, or the animations
    // would start where they end.
    const double from = scaleOf(lifted);
    const GFPoint fromPosition = lifted->position();
    // For a placard 80 wide this is {40, -14}.
    const GFPoint to{lifted->bounds().size.width / 2, kLiftHeight};
    withoutActions([&] {
        lifted->setAffineTransform(GFAffineTransformMakeScale(kLiftedScale, kLiftedScale));
        lifted->setPosition(to);
        lifted->setOpacity(kLiftedOpacity);
    });
    // Up past its size, then settling a little: two steps of 0.15 s.
    Ref<UXKeyframeAnimation> scale = UXKeyframeAnimation::animationWithKeyPath("transform.scale.xy");
    // From a scale of 1 it reaches 1.2 after 0.15 s and 1.1 after 0.3 s. The last value equals the
    // transform set above, so nothing jumps when the animation is removed.
    scale->setValues({OBValue(from), OBValue(kLiftPeakScale), OBValue(kLiftedScale)});
    scale->setKeyTimes({OBValue(0.0), OBValue(0.5), OBValue(1.0)});
    scale->setDuration(2 * kScaleDuration);
    lifted->addAnimation_forKey(scale.get(), "scale");
    lifted->addAnimation_forKey(basic("position", obBox(fromPosition), obBox(to), kMoveDuration).get(), "position");
    lifted->addAnimation_forKey(basic("opacity", OBValue(1.0), OBValue(double(kLiftedOpacity)), kMoveDuration).get(), "opacity");
    UXTransaction::commit();
}

// Moves the wrapper to the placard's place on the page and centres the lifted layer in it. The
// caller must have laid out the final placement first, because the destination is read from the
// rep's frame.
void HXWReviewImageWithTargetsRep::flyHome(std::function<void()> completion) {
    UXLayer* lifted = _layerDraggingController ? _layerDraggingController->layer() : nullptr;
    UXLayer* wrapper = _layerDraggingController ? _layerDraggingController->wrapperLayer() : nullptr;
    UXView* wrapperView = _layerDraggingController ? _layerDraggingController->wrapperView() : nullptr;
    // With nothing to animate the completion still runs, at once, so the drop goes on to
    // finishDrop and the drag does not stay open.
    if (!lifted || !wrapper || !wrapperView || !_draggingRep) {
        if (completion) completion();
        return;
    }
    const GFRect home = _draggingRep->frameInUnscaledCanvas();
    const GFPoint destination = unscaledToHost({GFRectGetMidX(home), GFRectGetMidY(home)});
    const GFPoint origin = wrapperView->frame().origin;
    // The wrapper's position is relative to its view: a destination of {200, 300} with the view's
    // origin at {50, 40} gives {150, 260}.
    const GFPoint wrapperTo{destination.x - origin.x, destination.y - origin.y};
    // The middle less the origin is half the size. Bounds from {10, 5} sized 80 by 40 have their
    // middle at {50, 25}, which gives {40, 20}, whatever the origin is.
    const GFPoint liftedTo{GFRectGetMidX(lifted->bounds()) - lifted->bounds().origin.x, GFRectGetMidY(lifted->bounds()) - lifted->bounds().origin.y};
    UXTransaction::begin();
    // Set before the animations are added, so that it waits for them.
    UXTransaction::setCompletionBlock(std::move(completion));
    const GFPoint wrapperFrom = wrapper->position(), liftedFrom = lifted->position();
    withoutActions([&] {
        wrapper->setPosition(wrapperTo);
        lifted->setPosition(liftedTo);
    });
    wrapper->addAnimation_forKey(basic("position", obBox(wrapperFrom), obBox(wrapperTo), kMoveDuration).get(), "position");
    lifted->addAnimation_forKey(basic("position", obBox(liftedFrom), obBox(liftedTo), kMoveDuration).get(), "position");
    UXTransaction::commit();
}

// Brings the lifted placard back to normal size and full opacity from whatever it shows now. Like
// flyHome it calls the completion at once when there is no layer.
void HXWReviewImageWithTargetsRep::runDropAnimation(std::function<void()> completion) {
    UXLayer* lifted = _layerDraggingController ? _layerDraggingController->layer() : nullptr;
    if (!lifted) {
        if (completion) completion();
        return;
    }
    UXTransaction::begin();
    UXTransaction::setCompletionBlock(std::move(completion));
    const double from = scaleOf(lifted);
    const float opacity = lifted->opacity();
    withoutActions([&] {
        lifted->setAffineTransform(GFAffineTransformIdentity);
        lifted->setOpacity(1);
    });
    lifted->addAnimation_forKey(basic("transform.scale.xy", OBValue(from), OBValue(1.0), kScaleDuration).get(), "scale");
    lifted->addAnimation_forKey(basic("opacity", OBValue(double(opacity)), OBValue(1.0), kScaleDuration).get(), "opacity");
    UXTransaction::commit();
}

// Closes a drag for both the normal and the abandoned way. The members are emptied first, so code
// called back during the teardown finds no drag in progress, and a second call has nothing left to
// take down.
void HXWReviewImageWithTargetsRep::finishDrop() {
    Ref<HXWLayerDraggingController> controller = std::move(_layerDraggingController);
    Ref<RVDRep> rep = std::move(_draggingRep);
    ++_dragGeneration;
    // Ends leftover pick-up or drop animations, so the layer goes back to the page without them.
    if (controller && controller->layer()) withoutActions([&] { controller->layer()->removeAllAnimations(); });
    if (controller) {
        controller->teardown();
        controller->setDelegate(nullptr);  // whoever still holds it cannot reach this rep
    }
    // Last, after the controller has been torn down, so the placard lays itself out as an ordinary
    // part of the page again.
    if (auto* placard = dynamic_cast<HXWReviewDraggablePlacardRep*>(rep.get())) placard->resumeLayerUpdatesAndLayoutImmediately();
}

// Given up mid-drag (cancelled, scrolled away, removed): no animation, the stored answer decides.
void HXWReviewImageWithTargetsRep::abandonDrag() {
    // Also reached while a drop is still flying. The placement is no longer dragging and the host
    // has been told by then, so only the animation is cut short.
    if (!_layerDraggingController && !_draggingRep) return;
    setScrollingEnabled(true);
    auto* placard = dynamic_cast<HXWReviewDraggablePlacardRep*>(_draggingRep.get());
    if (placard && placard->placardLayout() && placard->placardLayout()->placement() == HXWReviewDraggablePlacardLayout::kDragging)
        placard->placardLayout()->setPlacement(HXWReviewDraggablePlacardLayout::kInDrawer);
    if (HXWReviewDragTargetRep* pressed = _pressedTargetIndex == OBNotFound ? nullptr : targetRepAtIndex(_pressedTargetIndex))
        pressed->setRadioState_animated(kRadioOff, false);
    _pressedTargetIndex = OBNotFound;
    setDrawerOpacity(1);
    // Read before the clean-up. A rep that has left the canvas has nothing to lay out, so the
    // stored answer is applied only if it is still there.
    const bool removed = hasBeenRemoved() || !canvas();
    finishDrop();
    if (!removed) updateTargetsAndPlacards(true, false);
}

void HXWReviewImageWithTargetsRep::reviewQuestionEndDragging() { abandonDrag(); }

void HXWReviewImageWithTargetsRep::impl_willBeRemoved() {
    // The drag ends before the base class handles the removal, because resetting the pressed
    // target and the drawer looks up reps through the canvas.
    abandonDrag();
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("willBeRemoved"));
}

void HXWReviewImageWithTargetsRep::obRegister(OBRegistry& r) {
    using C = HXWReviewImageWithTargetsRep;
    // The host, the placards and the dragging controller can reach these methods by selector, so
    // each string must match the name that is sent, colons included. The dispatched entries take
    // part in the base class's own calls, which is why two of them pass the call on to super.
    r.def<C, RVDContainerRep>("HXWReviewImageWithTargetsRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXWReviewQuestionRep")
        .adopts("HXWReviewDragHosting")
        .adopts("HXWLayerDraggingDelegate")
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .function("questionLayout", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->questionLayout(); })
        .exposed("questionState", &C::questionState)
        .exposed("setQuestionState:", &C::setQuestionState)
        .exposed("reviewQuestionStateForChoiceIndex:", &C::reviewQuestionStateForChoiceIndex)
        .exposed("reviewQuestionUpdateChoiceIndex:withState:", &C::reviewQuestionUpdateChoiceIndex_withState)
        .exposed("reviewQuestionAnswerUpdated", &C::reviewQuestionAnswerUpdated)
        .exposed("reviewQuestionIsAnswerCheckable", &C::reviewQuestionIsAnswerCheckable)
        .exposed("reviewQuestionEndDragging", &C::reviewQuestionEndDragging)
        .exposed("allowTrackingInControlContainer:", &C::allowTrackingInControlContainer)
        .exposed("reviewDragAllowDraggingForRep:", &C::reviewDragAllowDraggingForRep)
        .exposed("reviewDragWillBeginForRep:withGesture:", &C::reviewDragWillBeginForRep_withGesture)
        .exposed("reviewDragHandleForRep:withGesture:", &C::reviewDragHandleForRep_withGesture)
        .exposed("layerDraggingDidBegin:withPosition:", &C::layerDraggingDidBegin_withPosition)
        .exposed("layerDraggingDidMove:withPosition:", &C::layerDraggingDidMove_withPosition)
        .exposed("layerDraggingDidEnd:withPosition:", &C::layerDraggingDidEnd_withPosition)
        .exposed("layerDragging:naturalPositionWithGesture:", &C::layerDragging_naturalPositionWithGesture)
        .exposed("layerDragging:convertNaturalPointToBounds:", &C::layerDragging_convertNaturalPointToBounds)
        .exposed("draggingPlacardIndex", &C::draggingPlacardIndex)
        .exposed("pressedTargetIndex", &C::pressedTargetIndex)
        .exposed("wasInDrawer", &C::wasInDrawer);
}
