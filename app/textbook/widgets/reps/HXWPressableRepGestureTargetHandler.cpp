/*
 * Turns a press gesture on a rep into sinking, relaxing or recoiling layer animations and, on a
 * release inside, a call to the press handler. canHandleGesture decides whether a gesture is
 * taken; handleGesture then follows its states, sharing _isPressed (a gesture is under way) and
 * _isPressableAtPoint (the finger counts as inside). Press-in stores the points that the later
 * animations and the action reuse, so it comes before them. The action waits for the closing
 * animation to complete. The rep is asked by selector name and held weakly, so it may be gone at a
 * later step.
 */
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"
#include "app/textbook/widgets/reps/RVDInteractiveCanvasController+HXWAdditions.h"
#include "app/textbook/widgets/reps/RVDRep+HXWAdditions.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTransaction.h"

OB_REGISTERS(HXWPressableRepGestureTargetHandler);

namespace {
// Null when the rep, its canvas or a controller of the interactive kind is lacking, so callers
// have to test the result.
RVDInteractiveCanvasController* canvasControllerOf(const RVDRep* rep) {
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    return canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
}

// The centre of a layer's bounds, where its superlayer sees it: the middle of its frame, which an affine
// transform keeps (a rep's layer drawn into the canvas's tiles is in no layer tree to convert through).
GFPoint centreInSuperlayer(const UXLayer* layer) {
    // A frame at (60, 60) of 80 by 60 gives (100, 90).
    const GFRect frame = layer->frame();
    return {GFRectGetMidX(frame), GFRectGetMidY(frame)};
}
}  // namespace

Ref<HXWPressableRepGestureTargetHandler> HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(
    RVDRep* rep, OBObject* handler) {
    Ref<HXWPressableRepGestureTargetHandler> made = adopt(new HXWPressableRepGestureTargetHandler());
    made->initWithPressableRep_pressHandler(rep, handler);
    return made;
}

void HXWPressableRepGestureTargetHandler::initWithPressableRep_pressHandler(OBObject* rep, OBObject* handler) {
    setPressableRep(rep);
    setPressHandler(handler);
}

RVDRep* HXWPressableRepGestureTargetHandler::pressableRep() const { return _pressableRep.lock().get(); }
void HXWPressableRepGestureTargetHandler::setPressableRep(OBObject* rep) {
    // An object that is not an RVDRep leaves the reference null, and canHandleGesture then refuses
    // every gesture.
    _pressableRep = Weak<RVDRep>(dynamic_cast<RVDRep*>(rep));
}

bool HXWPressableRepGestureTargetHandler::repAnswers(const char* selector) const { return hxwAnswers(pressableRep(), selector); }
bool HXWPressableRepGestureTargetHandler::repSays(const char* selector) const { return hxwAsk<bool>(pressableRep(), selector); }

void HXWPressableRepGestureTargetHandler::setRepHandlingPress(bool pressing) {
    hxwTell(pressableRep(), "setHandlingPress:", pressing);
}

// The widget host of the rep's canvas controller, when it has one.
OBObject* HXWPressableRepGestureTargetHandler::widgetHost() const { return hxw_widgetHost(canvasControllerOf(pressableRep())); }

// True only when a host exists, answers the question and says no. A missing host or a host that
// does not answer leaves interaction enabled.
bool HXWPressableRepGestureTargetHandler::widgetInteractionDisabledOnPage() {
    OBObject* host = widgetHost();
    const char* allow = "widgetHostingAllowInteractionOnPageForRep:";
    return host && hxwAnswers(host, allow) && !hxwAsk<bool>(host, allow, static_cast<OBObject*>(pressableRep()));
}

bool HXWPressableRepGestureTargetHandler::widgetInteractionAllowAutoplay() {
    OBObject* host = widgetHost();
    const char* allow = "widgetHostingAllowAutoplayForRep:";
    // The same question turned round: silence means yes, and only an explicit no from the host
    // stops autoplay.
    return !host || !hxwAnswers(host, allow) || hxwAsk<bool>(host, allow, static_cast<OBObject*>(pressableRep()));
}

bool HXWPressableRepGestureTargetHandler::p_isPageInteractionMode() { return hxwWidgetInteractionMode(pressableRep()) == 0; }

bool HXWPressableRepGestureTargetHandler::widgetInteractionEnabled() {
    // The host's word matters only on the page. In mode 1 the result is true even when the host
    // disallows interaction on the page.
    return !p_isPageInteractionMode() || !widgetInteractionDisabledOnPage();
}

// Animations.

void HXWPressableRepGestureTargetHandler::animateLayers(const std::function<void(UXLayer*, GFPoint)>& step,
                                                        std::function<void()> block, bool always) {
    // Without an animation the block runs at once, before this returns, so a rep that wants the
    // action but no animation still gets it.
    if (!repSays("wantsPressAnimation")) {
        if (block) block();
        return;
    }
    RVDRep* rep = pressableRep();
    auto* layer = hxwAsk<UXLayer*>(rep, "pressableAnimationLayer");
    auto* shadow = hxwAsk<UXLayer*>(rep, "pressableAnimationShadowLayer");
    UXTransaction::begin();
    // With always set, a missing block is replaced by an empty one; otherwise a transaction
    // without a block gets no completion at all.
    if (block || always) UXTransaction::setCompletionBlock(block ? std::move(block) : [] {});
    if (layer) step(layer, _pressPoint);
    if (shadow) step(shadow, _shadowPressPoint);
    UXTransaction::commit();
}

void HXWPressableRepGestureTargetHandler::p_pressInAnimationWithCompletionBlock(std::function<void()> block) {
    RVDRep* rep = pressableRep();
    if (repSays("wantsPressAnimation")) {
        // Taken before the press animation is added, then kept for the relax or recoil that undoes
        // it, so both work about the same point. It is also the point the action receives: the
        // centre of the layer, not the place of the finger. A rep that wants no animation or gives
        // no layer leaves the stored value as it was.
        if (auto* layer = hxwAsk<UXLayer*>(rep, "pressableAnimationLayer")) _pressPoint = centreInSuperlayer(layer);
        if (auto* shadow = hxwAsk<UXLayer*>(rep, "pressableAnimationShadowLayer")) _shadowPressPoint = centreInSuperlayer(shadow);
    }
    animateLayers([](UXLayer* l, GFPoint p) { hxwTell(l, "addPressAnimationFromPoint:scale:", p, double(kPressScale)); },
                  std::move(block), true);
}

void HXWPressableRepGestureTargetHandler::p_recoilAnimationWithCompletionBlock(std::function<void()> block) {
    animateLayers([](UXLayer* l, GFPoint p) { hxwTell(l, "addRecoilAnimationFromPoint:hardRebound:", p, false); },
                  std::move(block), true);
}

void HXWPressableRepGestureTargetHandler::p_relaxAnimationWithCompletionBlock(std::function<void()> block) {
    animateLayers([](UXLayer* l, GFPoint p) { hxwTell(l, "addRelaxAnimationFromPoint:", p); }, std::move(block), false);
}

void HXWPressableRepGestureTargetHandler::p_invokeAction() {
    RVDRep* rep = pressableRep();
    // Asked again here because the action can run well after the gesture was accepted, when the
    // rep may have gone or may no longer want it.
    if (!rep || !repSays("wantsPressAction")) return;
    hxwTell(_pressHandler.get(), "pressableRepWasPressed:atPoint:", static_cast<OBObject*>(rep), _pressPoint);
}

void HXWPressableRepGestureTargetHandler::p_updateAnimation(RVDGesture* gesture) {
    const bool inside = p_isGestureWithinPressableBounds(gesture);
    // Only a crossing of the bounds animates. Inside, outside, outside, inside gives one relax and
    // one press-in; a move that stays on the same side does nothing, so animations do not pile up.
    if (!inside && _isPressableAtPoint) {
        p_relaxAnimationWithCompletionBlock(nullptr);
        _isPressableAtPoint = false;
    } else if (inside && !_isPressableAtPoint) {
        p_pressInAnimationWithCompletionBlock([] {});
        _isPressableAtPoint = true;
    }
}

// Gestures.

bool HXWPressableRepGestureTargetHandler::p_isGestureWithinPressableBounds(RVDGesture* gesture) {
    RVDRep* rep = pressableRep();
    // A rep that gives no bounds counts as pressed wherever the finger goes, so sliding off never
    // relaxes it and a release always counts as inside.
    if (!repAnswers("pressableNaturalBounds")) return true;
    const GFRect bounds = obSend<GFRect>(rep, OB_SEL("pressableNaturalBounds"));
    // Bounds and location are both in the rep's own coordinates.
    return gesture && GFRectContainsPoint(bounds, gesture->naturalLocationForRep(rep));
}

bool HXWPressableRepGestureTargetHandler::p_gestureIsHandleable(RVDGesture* gesture) const {
    if (!gesture) return false;
    // One kind is accepted at a time: with the double-tap flag on, single presses are refused.
    return gesture->gestureKind() == (_handlePressOnDoubleTap ? RVWPImmediateDoubleTap : RVWPImmediatePress);
}

bool HXWPressableRepGestureTargetHandler::canHandleGesture_forChildRep(RVDGesture* gesture, OBObject* childRep) {
    // The caller names the child, so no hit test is made. The kind check comes first and stops a
    // null gesture.
    return p_gestureIsHandleable(gesture) && p_isGestureWithinPressableBounds(gesture) &&
           hxwAsk<bool>(pressableRep(), "shouldRecognizePressOnRep:", childRep);
}

bool HXWPressableRepGestureTargetHandler::canHandleGesture(RVDGesture* gesture) {
    RVDRep* rep = pressableRep();
    if (!rep) return false;
    // Where the page lets the widget's own controls take touches, they get them.
    if (_enabledOnlyIfDisabledOnPage && p_isPageInteractionMode() && !widgetInteractionDisabledOnPage()) return false;
    // Also rejects a null gesture, which the hit test below would dereference.
    if (!p_gestureIsHandleable(gesture) || !p_isGestureWithinPressableBounds(gesture)) return false;
    if (!repSays("wantsPressAction")) return false;
    RVDRep* hit = rep->hitRep(gesture->naturalLocationForRep(nullptr));
    // The hit may be the rep itself or something inside it, and the rep has the last word on
    // whether it counts. A point that hits nothing is refused.
    return hit && hxwAsk<bool>(rep, "shouldRecognizePressOnRep:", static_cast<OBObject*>(hit));
}

// A drag of a scroll view around the canvas takes the touch over: the press is cancelled, and its cancelled
// state (delivered meanwhile, or finished here) runs no action.
bool HXWPressableRepGestureTargetHandler::cancelIfScrollViewDragging(RVDGesture* gesture) {
    RVDInteractiveCanvasController* icc = canvasControllerOf(pressableRep());
    bool dragging = false;
    // Climbs from the canvas view through its superviews and stops at the first scroll view being
    // dragged. Without a controller the loop does not start, so past the next check icc is not
    // null.
    for (UXView* v = icc ? icc->canvasView() : nullptr; v && !dragging; v = v->superview())
        if (auto* scroll = dynamic_cast<UXScrollView*>(v)) dragging = scroll->isDragging();
    if (!dragging) return false;
    if (UXGestureRecognizer* recognizer = icc->gestureDispatcher()->gestureRecognizerWithKind(gesture->gestureKind())) {
        // Switching the recognizer off cancels its current gesture, and switching it back on
        // leaves it ready for the next touch. The cancelled state may come back into handleGesture
        // during this call.
        recognizer->setEnabled(false);
        recognizer->setEnabled(true);
    }
    // If that cancelled state has already been handled, _isPressed is false and the press is not
    // finished twice.
    if (_isPressed) {
        finishPress(false);
        _isPressed = false;
    }
    // Tells handleGesture that the event is used up, so a release during a drag never reaches the
    // Ended case.
    return true;
}

void HXWPressableRepGestureTargetHandler::finishPress(bool inside) {
    if (!inside) {
        // A press that ends outside has no action to wait for, so the flag drops at once and not
        // after the relaxation.
        setRepHandlingPress(false);
        p_relaxAnimationWithCompletionBlock(nullptr);
        return;
    }
    // A weak reference, so a pending animation does not keep the handler alive. If the handler
    // goes first, the action is dropped.
    Weak<HXWPressableRepGestureTargetHandler> weak(this);
    auto done = [weak] {
        Ref<HXWPressableRepGestureTargetHandler> self = weak.lock();
        if (!self) return;
        // Both flags are reset before the action, so the press handler finds a rep that is no
        // longer handling a press.
        self->_isPressableAtPoint = false;
        self->setRepHandlingPress(false);
        self->p_invokeAction();
    };
    if (repSays("wantsRecoilAnimation")) p_recoilAnimationWithCompletionBlock(done);
    else p_relaxAnimationWithCompletionBlock(done);
}

bool HXWPressableRepGestureTargetHandler::handleGesture(RVDGesture* gesture) {
    if (!p_gestureIsHandleable(gesture)) return false;
    // The cancelling above or an action run from here may release the rep's hold on this handler;
    // this reference keeps it alive until the return.
    Ref<HXWPressableRepGestureTargetHandler> keep(this);
    const int64_t state = gesture->gestureState();
    // Cancelled and Failed are left out so that they reach their own case, and so that a
    // cancellation sent from within cancelIfScrollViewDragging does not start another.
    const bool live = state == RVDGestureStateBegan || state == RVDGestureStateChanged || state == RVDGestureStateEnded;
    if (live && cancelIfScrollViewDragging(gesture)) return true;
    switch (state) {
    case RVDGestureStateBegan:
        _isPressed = true;
        // The finger is taken to be inside at the start; Changed events correct this as it moves.
        _isPressableAtPoint = true;
        setRepHandlingPress(true);
        p_pressInAnimationWithCompletionBlock([] {});
        break;
    case RVDGestureStateChanged:
        p_updateAnimation(gesture);
        break;
    case RVDGestureStateEnded:
        // Uses the last known side and does not measure again. After a slide off, Changed has set
        // the flag to false, so the release relaxes and runs no action. A double tap counts as
        // inside wherever it ends.
        finishPress(_isPressableAtPoint || _handlePressOnDoubleTap);
        _isPressed = false;
        break;
    case RVDGestureStateCancelled:
    case RVDGestureStateFailed:
        // A press already finished by a scroll view drag has _isPressed false and is not relaxed
        // again.
        if (_isPressed) finishPress(false);
        _isPressed = false;
        break;
    default:
        break;
    }
    return true;
}

// Leaves _isPressed and the rep's handling flag alone, and recoils without asking
// wantsRecoilAnimation. The action still depends on wantsPressAction. If the rep wants no
// animation, all three steps run before this returns.
void HXWPressableRepGestureTargetHandler::spoofGesture() {
    Weak<HXWPressableRepGestureTargetHandler> weak(this);
    p_pressInAnimationWithCompletionBlock([weak] {
        Ref<HXWPressableRepGestureTargetHandler> self = weak.lock();
        if (!self) return;
        // The second step starts only when the first has completed, and each one looks the handler
        // up afresh, so its release in between ends the chain.
        self->p_recoilAnimationWithCompletionBlock([weak] {
            if (Ref<HXWPressableRepGestureTargetHandler> again = weak.lock()) again->p_invokeAction();
        });
    });
}

void HXWPressableRepGestureTargetHandler::obRegister(OBRegistry& r) {
    using C = HXWPressableRepGestureTargetHandler;
    // The factory makes a handler without rep or press handler, so
    // initWithPressableRep:pressHandler: has to follow before it takes gestures. isPressed has no
    // setter here, since only the gesture states change it.
    r.def<C, OBObject>("HXWPressableRepGestureTargetHandler")
        .factory([] { return Ref<OBObject>(adopt(new HXWPressableRepGestureTargetHandler())); })
        .adopts("RVDGestureTarget")
        .ivar("handlePressOnDoubleTap", &C::_handlePressOnDoubleTap)
        .ivar("isPressed", &C::_isPressed)
        .ivar("isPressableAtPoint", &C::_isPressableAtPoint)
        .ivar("enabledOnlyIfWidgetInteractionDisabledOnPage", &C::_enabledOnlyIfDisabledOnPage)
        .ivar("pressPoint", &C::_pressPoint)
        .ivar("shadowPressPoint", &C::_shadowPressPoint)
        .exposed("initWithPressableRep:pressHandler:", &C::initWithPressableRep_pressHandler)
        .exposed("widgetInteractionDisabledOnPage", &C::widgetInteractionDisabledOnPage)
        .exposed("widgetInteractionAllowAutoplay", &C::widgetInteractionAllowAutoplay)
        .exposed("widgetInteractionEnabled", &C::widgetInteractionEnabled)
        .exposed("p_isPageInteractionMode", &C::p_isPageInteractionMode)
        .exposed("p_isGestureWithinPressableBounds:", &C::p_isGestureWithinPressableBounds)
        .exposed("p_gestureIsHandleable:", &C::p_gestureIsHandleable)
        .exposed("p_invokeAction", &C::p_invokeAction)
        .exposed("p_updateAnimation:", &C::p_updateAnimation)
        .exposed("canHandleGesture:forChildRep:", &C::canHandleGesture_forChildRep)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("spoofGesture", &C::spoofGesture)
        .property("handlePressOnDoubleTap", &C::handlePressOnDoubleTap, &C::setHandlePressOnDoubleTap)
        .property("isPressed", &C::isPressed)
        .property("isPressableAtPoint", &C::isPressableAtPoint, &C::setIsPressableAtPoint)
        .property("enabledOnlyIfWidgetInteractionDisabledOnPage", &C::enabledOnlyIfWidgetInteractionDisabledOnPage,
                  &C::setEnabledOnlyIfWidgetInteractionDisabledOnPage)
        .property("pressableRep", &C::pressableRep, &C::setPressableRep)
        .property("pressHandler", &C::pressHandler, &C::setPressHandler)
        .property("pressPoint", &C::pressPoint, &C::setPressPoint)
        .property("shadowPressPoint", &C::shadowPressPoint, &C::setShadowPressPoint);
}
