/*
 * Ties a handler's shared free transform controller to one rep while two fingers pinch it, and
 * answers that controller out of what the rep and the handler say. The gesture methods are written
 * for one order: canHandleGesture tests the pinch, willBeginHandlingGesture hands the recognizer
 * to the controller, and handleGesture binds the rep on Began through setUpForRep and passes the
 * states on. The controller's delegate is the shared state: it tells whose transform is running,
 * and cleanUp clears it at the end. Rep and handler are looked up through weak references on every
 * use, so either may disappear during a pinch.
 */
#include "HXWFreeTransformableRepGestureTargetHandler.h"

#include "HXAnimationController.h"
#include "HXWFreeTransformController.h"
#include "HXWFreeTransformGestureRecognizer.h"
#include "HXWFreeTransformableRep.h"
#include "HXWOptionalSend.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouch.h"

#include <cmath>
#include <limits>

OB_REGISTERS(HXWFreeTransformableRepGestureTargetHandler);

namespace {

using H = HXWFreeTransformableRepGestureTargetHandler;
namespace FR = HXWFreeTransformableRep;

// The single %s takes the name of the value that was missing, so a caller passes one string after
// this format.
constexpr const char* kNilValue = "invalid nil value for '%s'";
// The single-precision 0.01 the zoom comparison uses.
constexpr double kZoomedOutTolerance = double(0.01f);

// The fallback is the answer for a rep that does not implement the selector. The shadow and status
// bar questions pass true; the others keep false.
bool repSays(OBObject* rep, const char* selector, bool fallback = false) { return hxwAskOr<bool>(rep, selector, fallback); }

// Sends a message without a result and drops it quietly when the target does not answer the
// selector. That holds for required messages too, so a missing one is skipped here and not
// reported.
template <class... A>
void tell(OBObject* target, const char* selector, A... args) {
    if (hxwAnswers(target, selector)) obSend<void>(target, obSel(selector), args...);
}

// A null gesture counts as another kind, so code that has passed this test may dereference the
// gesture.
bool isFreeTransformKind(const RVDGesture* gesture) { return gesture && gesture->gestureKind() == RVDFreeTransform; }

}  // namespace

// The constructor is private, so instances come from here or from the factory in obRegister. The
// factory's object has no rep or handler until the init message is sent, and canHandleGesture
// refuses all gestures until then.
Ref<H> H::makeWithFreeTransformableRep_handler(OBObject* rep, OBObject* handler) {
    Ref<H> h = adopt(new H());
    h->initWithFreeTransformableRep_handler(rep, handler);
    return h;
}

// Storing weak references lets a rep own this object through a Ref without making a cycle. The
// caller has to keep both arguments alive by other means.
void H::initWithFreeTransformableRep_handler(OBObject* rep, OBObject* handler) {
    _rep = Weak<OBObject>(rep);
    _handler = Weak<OBObject>(handler);
}

// Asks the handler by one of two routes: typed makes the C++ call, while selector and args make
// the same call by name. Just one of them runs, so both must describe the same message. The
// fallback is returned when the handler is gone or does not answer an optional message.
template <class R, class Typed, class... A>
R H::askHandler(const char* selector, bool optional, R fallback, Typed typed, A... args) const {
    // The locked reference keeps the handler alive for the whole call, even if the call makes its
    // owner let go of it.
    Ref<OBObject> o = _handler.lock();
    // The optional test comes before the C++ route. A handler with a C++ side must therefore also
    // expose its optional selectors in the runtime, or its overrides of them are not reached.
    if (!o || (optional && !hxwAnswers(o.get(), selector))) return fallback;
    // The cast goes sideways from the object base to the handler interface, so it succeeds for a
    // class that inherits both and gives null for one that adopts the protocol by name.
    if (auto* h = dynamic_cast<HXWFreeTransformableRepHandler*>(o.get())) return typed(h);
    return hxwAskOr<R>(o.get(), selector, fallback, args...);
}

// The counterpart of askHandler for messages without a result, with the same two routes and the
// same rule for optional ones. On the route by name, tell checks the selector again, so even a
// required message is dropped if the handler does not answer it.
template <class Typed, class... A>
void H::tellHandler(const char* selector, bool optional, Typed typed, A... args) const {
    Ref<OBObject> o = _handler.lock();
    if (!o || (optional && !hxwAnswers(o.get(), selector))) return;
    if (auto* h = dynamic_cast<HXWFreeTransformableRepHandler*>(o.get())) typed(h);
    else tell(o.get(), selector, args...);
}

// Null when the rep is gone or is not one of the engine's reps. Callers have to allow for both.
RVDRep* H::engineRep() const { return dynamic_cast<RVDRep*>(rep()); }

// The controller is fetched from the handler on every call and not cached, so it follows the
// handler. Null has two causes: no handler, which is normal and silent, or a handler that returns
// no controller, which is reported. Callers test for null in either case.
HXWFreeTransformController* H::ftc() const {
    // A canvas with no widget host has no handler: nothing to report, no pinch to run.
    if (!handlerObject()) return nullptr;
    auto* c = askHandler<HXWFreeTransformController*>("freeTransformController", false, nullptr,
                                                       [](HXWFreeTransformableRepHandler* h) { return h->freeTransformController(); });
    if (!c) RVU_ASSERT_FAILURE("-[HXWFreeTransformableRepGestureTargetHandler ftc]", kNilValue, "ftc");
    return c;
}

OBObject* H::ftcObject() const { return ftc(); }

// Null without a handler, so the curtain size and the recentring both check it before use.
UXLayer* H::hostCanvasLayer() const {
    return askHandler<UXLayer*>("hostCanvasLayer", false, nullptr, [](HXWFreeTransformableRepHandler* h) { return h->hostCanvasLayer(); });
}

// Both questions default to false. A rep that answers neither is treated as one on the page that
// may not open: its threshold is infinite and it bounces up.
bool H::repIsExpanded() const { return repSays(rep(), FR::IsExpanded); }
bool H::repMeetsStageRequirement() const { return repSays(rep(), FR::MeetsStageDimensionRequirement); }

namespace {
// Walks from rep to canvas to canvas controller and gives null as soon as a step is missing, or
// when the controller is not an interactive one. A rep that has left its canvas ends up here with
// null.
RVDInteractiveCanvasController* iccOf(const RVDRep* rep) {
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    return canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
}
}  // namespace

bool H::interactionEnabled() const {
    // A yes from the rep wins before the size classes are looked at. A no has the same effect as
    // not answering: the size classes decide.
    if (repSays(rep(), FR::InteractionEnabledOverride)) return true;
    // The textbook's canvas controller tells its size classes (asked by name: it is a library above this one);
    // any other canvas takes the pinch.
    RVDInteractiveCanvasController* icc = iccOf(engineRep());
    // One compact dimension is enough to refuse. Compact width with regular height gives !true &&
    // !false, which is false.
    return !hxwAskOr<bool>(icc, "isCompactWidth", false) && !hxwAskOr<bool>(icc, "isCompactHeight", false);
}

// --- Gestures ----------------------------------------------------------------------------------

HXWFreeTransformGestureRecognizer* H::recognizerOf(RVDGesture* gesture, const char* method) const {
    // The cast is null both for a gesture without a recognizer and for a recognizer of another
    // class. Either is reported under the name of the calling method, and the caller still has to
    // test the result.
    auto* r = dynamic_cast<HXWFreeTransformGestureRecognizer*>(gesture ? gesture->gestureRecognizer() : nullptr);
    if (!r) RVU_ASSERT_FAILURE(method, kNilValue, "ftgr");
    return r;
}

// Both fingers must lie within the rep's frame plus slop; one outside is enough to refuse. The
// recognizer must not be null, which canHandleGesture checks first. A rep without an interactive
// canvas, or a recognizer lacking one of its touches, also answers false.
bool H::touchesInsideRep(HXWFreeTransformGestureRecognizer* r) const {
    RVDRep* target = engineRep();
    RVDInteractiveCanvasController* icc = iccOf(target);
    if (!target || !icc || !r->touch1() || !r->touch2()) return false;
    const GFFloat viewScale = target->canvas()->viewScale();
    // Touches arrive in view points and the frame is in unscaled canvas points, so locations are
    // multiplied by 1 / viewScale. At scale 2 a touch at x 300 becomes 150. A scale of zero or
    // less is treated as 1, which avoids dividing by zero.
    const GFFloat k = viewScale > 0 ? 1 / viewScale : 1;
    // A negative inset grows the rectangle. A frame running from 100 to 200 accepts fingers from
    // 86 to 214, measured in canvas units.
    const GFRect slop = GFRectInset(target->frameInUnscaledCanvas(), -kTouchSlop, -kTouchSlop);
    for (UXTouch* t : {r->touch1(), r->touch2()}) {
        const GFPoint p = t->locationInView(icc->canvasView());
        if (!GFRectContainsPoint(slop, {p.x * k, p.y * k})) return false;
    }
    return true;
}

// Decides in order of growing detail: kind, handler and size class first, then recognizer and
// controller, then finger position and direction. The rep itself has the last word if it
// implements the optional question.
bool H::canHandleGesture(RVDGesture* gesture) {
    // A canvas with no widget host has nobody to carry the widget to.
    if (!isFreeTransformKind(gesture) || !handlerObject() || !interactionEnabled()) return false;
    HXWFreeTransformGestureRecognizer* r = recognizerOf(gesture, "-[HXWFreeTransformableRepGestureTargetHandler canHandleGesture:]");
    HXWFreeTransformController* controller = ftc();
    if (!r || !controller) return false;
    // A recognizer that already has a delegate was claimed earlier, so the finger positions no
    // longer matter, just whether the delegate is this handler's controller. The touches are
    // tested while there is no delegate, and may wander off the rep afterwards.
    OBObject* current = r->freeTransformDelegateObject();
    bool possible = current ? current == controller : touchesInsideRep(r);
    // A widget that may not open only bounces up. At touch-down the scale is still 1: no direction to refuse yet.
    if (possible && !repMeetsStageRequirement() && !repIsExpanded())
        possible = r->scale() > 1 || (r->scale() == 1 && r->state() == UXGestureRecognizerStatePossible);
    // For a widget on the page that may not open, a scale of 0.9 is refused here and 1.1 goes on.
    // Exactly 1 goes on while the recognizer is still in the possible state, and is refused later.
    if (!possible) return false;
    // A rep that does not implement the question accepts the pinch wherever it starts.
    if (!hxwAnswers(rep(), FR::MayBeginOverRep)) return true;
    RVDRep* target = engineRep();
    // The engine's reps hit-test in unscaled canvas points.
    RVDRep* hit = target ? target->hitRep(gesture->naturalLocationForRep(nullptr)) : nullptr;
    // The hit rep may be null, so the rep's implementation has to accept that. The cast gives the
    // argument the type the protocol registers, a plain object.
    return obSend<bool>(rep(), obSel(FR::MayBeginOverRep), static_cast<OBObject*>(hit));
}

// Prepares the recognizer and the controller before the gesture begins, without making this object
// the controller's full delegate; that waits for Began in handleGesture. A pinch that fails before
// then leaves no binding to undo.
void H::willBeginHandlingGesture(RVDGesture* gesture) {
    if (!isFreeTransformKind(gesture)) return;
    HXWFreeTransformGestureRecognizer* r =
        recognizerOf(gesture, "-[HXWFreeTransformableRepGestureTargetHandler willBeginHandlingGesture:]");
    HXWFreeTransformController* controller = ftc();
    if (!r || !controller) return;
    // A delegate that is some other controller is reported, and replaced all the same. The same
    // controller again is normal and passes quietly.
    OBObject* current = r->freeTransformDelegateObject();
    if (current && current != controller)
        RVU_ASSERT_FAILURE("-[HXWFreeTransformableRepGestureTargetHandler willBeginHandlingGesture:]",
                           "Overriding existing delegate.");
    r->setFreeTransformDelegate(controller);
    // Until the gesture begins the controller has no delegate: this rep answers its direction questions, and
    // whether it only bounces up is this rep's (not the last pinched one's).
    controller->setGestureRecognizerDelegate(this);
    // While a transform runs, the bounce mode belongs to the rep being carried and must not change
    // under it. Otherwise it becomes true for just one combination: not expanded and not able to
    // open.
    if (!controller->isFreeTransformInProgress()) controller->setBounceUpOnly(!repIsExpanded() && !repMeetsStageRequirement());
}

// False is returned for a gesture of another kind or when interaction is disabled. After that the
// answer is true on all paths, even where the controller was not run.
bool H::handleGesture(RVDGesture* gesture) {
    if (!isFreeTransformKind(gesture) || !interactionEnabled()) return false;
    auto* r = dynamic_cast<HXWFreeTransformGestureRecognizer*>(gesture->gestureRecognizer());
    if (!r) {
        RVU_ASSERT_FAILURE("-[HXWFreeTransformableRepGestureTargetHandler handleGesture:]", "Unkonwn free transform gesture.");
        return true;
    }
    HXWFreeTransformController* controller = ftc();
    if (!controller) return true;
    const int64_t state = gesture->gestureState();
    // Read before setUpForRep, so on the first Began it is still false. That is why the test below
    // lets Began through separately.
    const bool bound = controller->delegateObject() == this;
    // Only a gesture that began runs the controller: a failed one, or a late update after the
    // transform already ended (a fault cancels the recognizer from inside), changes nothing.
    if (state != RVDGestureStateBegan && !bound) return true;
    if (state == RVDGestureStateBegan) {
        // The rep hears that the transform will begin before setUpForRep asks for its transform
        // layer, so it can get that layer ready in its answer.
        tell(rep(), FR::FreeTransformWillBegin);
        setUpForRep(r);
    }
    // The controller may finish the whole transform inside the next call and run callbacks that
    // release the rep, and with it this object. The extra reference keeps the object valid until
    // the method returns.
    Ref<H> keep(this);
    controller->transformGRChanged(r);
    if (state == RVDGestureStateEnded || state == RVDGestureStateCancelled) {
        // Dropping the recognizer's delegate makes canHandleGesture judge the next pinch by its
        // finger positions again. The controller may already have lost its recognizer, because
        // cleanUp can run inside transformGRChanged, hence the null test.
        if (HXWFreeTransformGestureRecognizer* own = controller->transformGR()) own->setFreeTransformDelegate(nullptr);
        controller->setTransformGR(nullptr);
    }
    return true;
}

// Makes this object the controller's delegate and loads the controller with the rep's layer,
// threshold and bounce mode. It must run before transformGRChanged sees the Began state, since the
// controller then works from these values.
void H::setUpForRep(HXWFreeTransformGestureRecognizer* r) {
    HXWFreeTransformController* controller = ftc();
    // Already bound means already set up, so a repeated Began does not recentre the recognizer or
    // reset the threshold.
    if (!controller || controller->delegateObject() == this) return;
    constexpr const char* method = "-[HXWFreeTransformableRepGestureTargetHandler p_setupFTCForRep:]";
    if (r->freeTransformDelegateObject() != controller) RVU_ASSERT_FAILURE(method, "Should have the same FTC");
    // A delegate or target layer left here would belong to an earlier rep. cleanUp clears both, so
    // finding one means that transform did not end properly.
    if (controller->delegateObject() || controller->targetLayer())
        RVU_ASSERT_FAILURE(method, "Free transformer not cleaned up on previous transform");
    controller->setDelegate(this);
    controller->setTransformGR(r);
    UXLayer* layer = hxwAskOr<UXLayer*>(rep(), FR::TransformLayer, nullptr);
    controller->setTargetLayer(layer);
    const bool expanded = repIsExpanded(), meets = repMeetsStageRequirement();
    // An expanded rep closes at 0.75, and a rep on the page that may open does so at 1.25. A rep
    // that may not open gets infinity, which no finite scale exceeds, so its pinch cannot commit.
    controller->setScaleThreshold(expanded ? kCloseThreshold : meets ? kOpenThreshold : std::numeric_limits<double>::infinity());
    controller->setBounceUpOnly(!expanded && !meets);
    UXLayer* host = hostCanvasLayer();
    // A layer's frame is expressed in its superlayer's coordinates, so the conversion into the
    // host starts from superlayer(). Without a layer or a host the recognizer keeps its own
    // centre.
    if (layer && host) r->recenterOnTargetWithRectInView(host->convertRect_fromLayer(layer->frame(), layer->superlayer()));
}

// Undoes the binding of setUpForRep so that the shared controller is free for another rep. The
// threshold and bounce mode are left as they are, because the next setUpForRep overwrites them.
void H::cleanUp() {
    HXWFreeTransformController* controller = ftc();
    if (!controller) return;
    controller->setDelegate(nullptr);
    controller->setTargetLayer(nullptr);
    controller->setTransformGR(nullptr);
}

// --- The controller's delegate -----------------------------------------------------------------

void H::freeTransformControllerWillFadeOutCurtain(C*) {
    OBObject* r = rep();
    // The handler's message has room for a pinched rep and an expandable rep. Here they are the
    // same object, so it is passed twice, as in the other messages below.
    tellHandler("freeTransformWillFadeOutCurtain:expandableRep:", true,
                [r](HXWFreeTransformableRepHandler* h) { h->freeTransformWillFadeOutCurtain_expandableRep(r, r); }, r, r);
}

// True for an expanded rep, whose pinch closes it; a rep on the page being opened answers no.
bool H::freeTransformControllerWantsCurtainFadeOut(C*) { return repIsExpanded(); }

Ref<UXColor> H::curtainColorForFreeTransformController(C*) {
    return askHandler<Ref<UXColor>>("curtainColorForFreeTransform", false, nullptr,
                                    [](HXWFreeTransformableRepHandler* h) { return h->curtainColorForFreeTransform(); });
}

GFSize H::curtainSizeForFreeTransformController(C*) {
    UXLayer* host = hostCanvasLayer();
    // The size is taken from the layer that contains the canvas layer, not from the canvas layer
    // itself. A rep on the page, or a host outside any layer tree, gets an empty size.
    if (repIsExpanded() && host && host->superlayer()) return host->superlayer()->frame().size;
    return {};
}

void H::freeTransformControllerDidBegin(C*) {
    OBObject* r = rep();
    tellHandler("freeTransformDidBeginWithRep:expandableRep:", false,
                [r](HXWFreeTransformableRepHandler* h) { h->freeTransformDidBeginWithRep_expandableRep(r, r); }, r, r);
}

bool H::freeTransformControllerShouldUpdateAngleAfterBegin(C*) { return repIsExpanded(); }

// The rectangle is the handler's to give, with the rep passed along as an argument. Without a
// handler the answer is the null rectangle.
GFRect H::freeTransformControllerRectForCompletionAnimation(C*) {
    OBObject* r = rep();
    return askHandler<GFRect>("rectForCompletionAnimationWithRep:", false, GFRectNull,
                              [r](HXWFreeTransformableRepHandler* h) { return h->rectForCompletionAnimationWithRep(r); }, r);
}

void H::freeTransformControllerDidEnd_passedThreshold(C*, bool passed) {
    // Either message may make the rep's owner let go of it, so a strong reference is held until
    // both have been sent.
    Ref<OBObject> held(rep());
    tell(held.get(), FR::FreeTransformDidEnd);
    tell(held.get(), FR::DidEndPassedThreshold, passed);
    // Comes last so the controller is still bound while the rep hears of the end. It also clears
    // the controller's recognizer, which the didFinish method reads to recognise a cancelled
    // pinch, so that method has to run before this one.
    cleanUp();
}

UXView* H::unmovingParentViewForFreeTransformController(C*) {
    RVDInteractiveCanvasController* icc = iccOf(engineRep());
    return icc ? icc->canvasView() : nullptr;
}

// Chooses how the lifted item gets home. A committed pinch goes to the handler, which receives the
// completion block; otherwise the handler is told of the cancel and the item springs back or is
// put back at once. The paths that stay in this method run the block themselves, since the
// controller relies on it to restore the item.
void H::freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock(C* controller, bool passed,
                                                                                        std::function<void()> done) {
    Ref<OBObject> held(rep());
    OBObject* r = held.get();
    if (passed) {
        // Nobody to present it: the controller still puts everything back.
        if (!handlerObject()) {
            if (done) done();
            return;
        }
        tellHandler("freeTransformDidEndWithRep:expandableRep:completionBlock:", false,
                    [r, done](HXWFreeTransformableRepHandler* h) { h->freeTransformDidEndWithRep_expandableRep_completionBlock(r, r, done); },
                    r, r, done);
        // From here the completion block belongs to the handler, which must call it when its
        // presentation is done.
        return;
    }
    // The cancel is announced before the item moves back, and the post-animation message follows
    // from finish when it has arrived.
    tellHandler("freeTransformDidCancelWithRep:expandableRep:", false,
                [r](HXWFreeTransformableRepHandler* h) { h->freeTransformDidCancelWithRep_expandableRep(r, r); }, r, r);
    // The closure can wait for an animation to end, so it holds neither this object nor the rep.
    // If this object is gone the handler is not told, but done still runs.
    Weak<H> weak(this);
    Weak<OBObject> weakRep(r);
    std::function<void()> finish = [weak, weakRep, done] {
        Ref<H> self = weak.lock();
        // Locking keeps the rep alive while the handler is told. If the rep has gone by then, the
        // handler still gets the message, with null for both reps.
        Ref<OBObject> kept = weakRep.lock();
        OBObject* k = kept.get();
        if (self)
            self->tellHandler("freeTransformPostAnimationDidCancelWithRep:expandableRep:", true,
                              [k](HXWFreeTransformableRepHandler* h) { h->freeTransformPostAnimationDidCancelWithRep_expandableRep(k, k); },
                              k, k);
        if (done) done();
    };
    HXWFreeTransformGestureRecognizer* gr = controller ? controller->transformGR() : nullptr;
    // A cancelled recognizer means the pinch was broken off and not released, so the item goes
    // back without animation and finish runs before this method returns.
    if (gr && gr->state() == UXGestureRecognizerStateCancelled) {
        finish();
        return;
    }
    springBack(controller, std::move(finish));
}

// Plays the rep's own animation controller from the rep back to itself and runs finish at its end.
// Both exits hand finish on exactly once: straight away when there is no animation controller,
// otherwise as the animation's completion.
void H::springBack(C*, std::function<void()> finish) {
    OBObject* target = rep();
    // The rep is asked by name and the result arrives as a plain object. A rep without the method
    // and one that returns another class both end as null.
    auto* animation = dynamic_cast<HXAnimationController*>(hxwAskOr<OBObject*>(target, "animationController", nullptr));
    if (!animation) {
        RVU_ASSERT_FAILURE("-[HXWFreeTransformableRepGestureTargetHandler freeTransformControllerDidFinishFreeTransforming:"
                           "passedThreshold:completionBlock:]",
                           kNilValue, "self.rep.animationController");
        finish();  // nothing to animate with: the item is put back at once rather than left lifted
        return;
    }
    // Source and destination are the same rep, because the item returns to where it was lifted
    // from and no second view is involved.
    animation->setSource(target);
    animation->setDestination(target);
    RVDRep* engine = engineRep();
    animation->setHostLayer(engine && engine->canvas() ? engine->canvas()->canvasLayer() : nullptr);
    // A rep on the page overshoots as it lands; an expanded one settles without overshoot.
    animation->presentAnimationWithCompletionBlock_overshoot(std::move(finish), !repIsExpanded());
}

bool H::freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar(C*) {
    // A rep that does not answer is moved above the status bar, so staying below takes an explicit
    // no.
    return repSays(rep(), FR::ShouldMoveAboveStatusBar, true);
}

OBObject* H::freeTransformControllerStyledRep(C*) { return hxwAskOr<OBObject*>(rep(), FR::StyledRep, nullptr); }

void H::freeTransformControllerWillMoveTargetLayer(UXLayer* layer) { tell(rep(), FR::WillMoveTargetLayer, layer); }

Ref<GFPath> H::shadowPathForFreeTransformController(C*) {
    // The protocol declares the path as a plain object, so it is cast here. Nothing, or an object
    // of another class, gives an empty reference.
    return Ref<GFPath>(dynamic_cast<GFPath*>(hxwAskOr<OBObject*>(rep(), FR::ShadowPath, nullptr)));
}

bool H::freeTransformControllerShouldUsedTracedShadowPath(C*) { return repSays(rep(), FR::UseTracedShadowPath); }

// The shadow is on by default; a rep has to answer no to be lifted without one.
bool H::freeTransformControllerWantsShadow(C*) { return repSays(rep(), FR::WantsShadow, true); }

// --- The recognizer's questions ----------------------------------------------------------------

bool H::freeTransformControllerShouldAllowPinchUp(C*) { return !repIsExpanded(); }

// A rep on the page refuses to shrink. An expanded one may, but on a canvas that can be zoomed it
// must first be fully zoomed out, so that pinching in on an enlarged canvas does not close it.
bool H::freeTransformControllerShouldAllowPinchDown(C*) {
    if (!repIsExpanded()) return false;
    RVDInteractiveCanvasController* icc = iccOf(engineRep());
    if (!icc || !icc->allowsPinchZoom()) return true;
    // Both scales are widened to double before subtracting, and the comparison is strict. With a
    // minimum of 1, a scale of 1.0099 is 0.0099 away and may close; 1.0101 is 0.0101 away and may
    // not.
    return std::abs(double(icc->viewScale()) - double(icc->minimumPinchViewScale())) < kZoomedOutTolerance;
}

// --- Registration ------------------------------------------------------------------------------

namespace HXWFreeTransformableRep {
// The signatures must agree with the types used when these messages are sent: the shadow path, for
// example, is declared as a plain object and cast by its reader. A selector moved between required
// and optional also needs its sender's check or fallback looked at.
void obRegisterProtocol(OBRegistry& r) {
    r.protocol(Protocol)
        .required<void()>(FreeTransformWillBegin)
        .required<void()>(FreeTransformDidEnd)
        .required<bool()>(IsFreeTransformInProgress)
        .required<UXLayer*()>(TransformLayer)
        .required<bool()>(IsExpanded)
        .required<bool()>(MeetsStageDimensionRequirement)
        .required<OBObject*()>(ShadowPath)
        .required<bool()>(UseTracedShadowPath)
        .required<GFRect()>(RectForCompletion)
        .optional<bool(OBObject*)>(MayBeginOverRep)
        .optional<OBObject*()>(StyledRep)
        .optional<bool()>(WantsShadow)
        .optional<void(UXLayer*)>(WillMoveTargetLayer)
        .optional<bool()>(ShouldMoveAboveStatusBar)
        .optional<bool()>(InteractionEnabledOverride)
        .optional<void(bool)>(DidEndPassedThreshold);
}
}  // namespace HXWFreeTransformableRep

// Declares both protocols and then the class, binding each selector to its method. The strings
// have to match the names used by askHandler, tellHandler and the controller, since a misspelt one
// shows up at run time and not when compiling.
void H::obRegister(OBRegistry& r) {
    HXWFreeTransformableRep::obRegisterProtocol(r);
    // The two messages declared optional here are the ones tellHandler sends with its optional
    // flag set. Changing one side without the other would skip a message or send it unchecked.
    r.protocol(HXWFreeTransformableRepHandlerProtocol)
        .required<UXLayer*()>("hostCanvasLayer")
        .required<HXWFreeTransformController*()>("freeTransformController")
        .required<Ref<UXColor>()>("curtainColorForFreeTransform")
        .required<GFRect(OBObject*)>("rectForCompletionAnimationWithRep:")
        .required<void(OBObject*, OBObject*)>("freeTransformDidBeginWithRep:expandableRep:")
        .required<void(OBObject*, OBObject*, std::function<void()>)>("freeTransformDidEndWithRep:expandableRep:completionBlock:")
        .required<void(OBObject*, OBObject*)>("freeTransformDidCancelWithRep:expandableRep:")
        .optional<void(OBObject*, OBObject*)>("freeTransformWillFadeOutCurtain:expandableRep:")
        .optional<void(OBObject*, OBObject*)>("freeTransformPostAnimationDidCancelWithRep:expandableRep:");
    // The three questions of the recognizer are bound through small wrappers that take a plain
    // object, while the other delegate methods are bound directly with the controller's own type.
    r.def<H, OBObject>("HXWFreeTransformableRepGestureTargetHandler")
        .factory([] { return Ref<OBObject>(adopt(new H())); })
        .adopts("RVDGestureTarget")
        .adopts("HXWFreeTransformControllerDelegate")
        .adopts("HXWFreeTransformControllerGestureRecognizerDelegate")
        .exposed("initWithFreeTransformableRep:handler:", &H::initWithFreeTransformableRep_handler)
        .exposed("rep", &H::rep)
        .exposed("handler", &H::handlerObject)
        .exposed("ftc", &H::ftcObject)
        .exposed("interactionEnabled", &H::interactionEnabled)
        .exposed("canHandleGesture:", &H::canHandleGesture)
        .exposed("handleGesture:", &H::handleGesture)
        .exposed("willBeginHandlingGesture:", &H::willBeginHandlingGesture)
        .exposed("freeTransformControllerShouldBegin:", &H::freeTransformControllerShouldBegin)
        .exposed("freeTransformControllerWillFadeOutCurtain:", &H::freeTransformControllerWillFadeOutCurtain)
        .exposed("freeTransformControllerWantsCurtainFadeOut:", &H::freeTransformControllerWantsCurtainFadeOut)
        .exposed("curtainColorForFreeTransformController:", &H::curtainColorForFreeTransformController)
        .exposed("curtainSizeForFreeTransformController:", &H::curtainSizeForFreeTransformController)
        .exposed("freeTransformControllerDidBegin:", &H::freeTransformControllerDidBegin)
        .exposed("freeTransformControllerShouldUpdateAngleAfterBegin:", &H::freeTransformControllerShouldUpdateAngleAfterBegin)
        .exposed("freeTransformControllerRectForCompletionAnimation:", &H::freeTransformControllerRectForCompletionAnimation)
        .exposed("freeTransformControllerDidEnd:passedThreshold:", &H::freeTransformControllerDidEnd_passedThreshold)
        .exposed("unmovingParentViewForFreeTransformController:", &H::unmovingParentViewForFreeTransformController)
        .exposed("freeTransformControllerDidFinishFreeTransforming:passedThreshold:completionBlock:",
                 &H::freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock)
        .exposed("freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar:",
                 &H::freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar)
        .exposed("freeTransformControllerStyledRep:", &H::freeTransformControllerStyledRep)
        .exposed("freeTransformControllerWillMoveTargetLayer:", &H::freeTransformControllerWillMoveTargetLayer)
        .exposed("shadowPropertiesForFreeTransformController:defaults:", &H::shadowPropertiesForFreeTransformController_defaults)
        .exposed("shadowPathForFreeTransformController:", &H::shadowPathForFreeTransformController)
        .exposed("freeTransformControllerShouldUsedTracedShadowPath:", &H::freeTransformControllerShouldUsedTracedShadowPath)
        .exposed("freeTransformControllerWantsShadow:", &H::freeTransformControllerWantsShadow)
        .exposed("freeTransformControllerShouldDelayRecognizeUntilScaleChange:", &H::delayRecognize)
        .exposed("freeTransformControllerShouldAllowPinchUp:", &H::allowPinchUp)
        .exposed("freeTransformControllerShouldAllowPinchDown:", &H::allowPinchDown);
}
