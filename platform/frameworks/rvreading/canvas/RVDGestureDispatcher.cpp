/*
 * Puts a set of recognizers on a view and turns what they report into gestures, each handed to one
 * target. Installing settles which recognizer waits for which. When one asks to begin, start
 * chooses the target and files a Running entry, and later calls move that entry through deliver
 * until the gesture finishes and the entry goes. _kinds and _running are keyed by raw pointers
 * whose owning references sit in _recognizers, so these are changed together. The controller is
 * held weakly, and without it no gesture starts.
 */
#include "RVDGestureDispatcher.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDFreeTransformGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDPressGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVDTapGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVWPHardPressGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(RVDGestureDispatcher);

Ref<RVDGestureDispatcher> RVDGestureDispatcher::makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc) {
    Ref<RVDGestureDispatcher> d = adopt(new RVDGestureDispatcher());
    d->_icc = Weak<RVDInteractiveCanvasController>(icc);
    return d;
}

RVDGestureDispatcher::~RVDGestureDispatcher() { uninstall(); }

void RVDGestureDispatcher::add(UXView* view, Ref<UXGestureRecognizer> recognizer, std::string_view kind) {
    _kinds[recognizer.get()] = std::string(kind);
    view->addGestureRecognizer(recognizer.get());
    // Moved last, because the lines above still read the pointer that the move empties.
    _recognizers.push_back(std::move(recognizer));
}

void RVDGestureDispatcher::installOnView(UXView* view) {
    // Runs before the null check, so a null view just uninstalls and a second install replaces the
    // first set. Recognizers added from elsewhere and pairs allowed together are dropped as well,
    // so callers must add and allow them again.
    uninstall();
    if (!view) return;
    auto tap = [&](std::string_view kind, int64_t taps) {
        Ref<RVDTapGestureRecognizer> r = RVDTapGestureRecognizer::makeWithGestureDispatcher_gestureKind(this, std::string(kind));
        r->setNumberOfTapsRequired(taps);
        return r;
    };
    auto press = [&](std::string_view kind, double duration, int64_t tapCount) {
        Ref<RVDPressGestureRecognizer> r = RVDPressGestureRecognizer::makeWithGestureDispatcher_gestureKind(this, std::string(kind));
        r->setMinimumPressDuration(duration);
        r->setRequiredTapCount(tapCount);
        return r;
    };
    Ref<RVDPressGestureRecognizer> immediatePress = press(RVWPImmediatePress, 0, 1);
    Ref<RVDPressGestureRecognizer> longPress = press(RVWPLongPress, 0.5, 1);
    Ref<RVDPressGestureRecognizer> tapAndTouch = press(RVWPTapAndTouch, RVDPressGestureRecognizer::kTapAndTouchDuration, 2);
    Ref<RVDTapGestureRecognizer> doubleTap = tap(RVWPImmediateDoubleTap, 2);
    // Does not wait for the double tap, so it can fire on the first tap of one; the short and
    // delayed taps hold back.
    Ref<RVDTapGestureRecognizer> singleTap = tap(RVWPImmediateSingleTap, 1);
    Ref<RVDTapGestureRecognizer> shortTap = tap(RVDShortTap, 1);
    Ref<RVDTapGestureRecognizer> delayedTap = tap(RVDDelayedShortTap, 1);
    // A short tap waits until no second tap came, so a double tap is never also two single ones.
    shortTap->requireGestureRecognizerToFail(doubleTap.get());
    // Two waits here against the short tap's one: the delayed tap also holds back while a tap and
    // touch is still possible.
    delayedTap->requireGestureRecognizerToFail(doubleTap.get());
    delayedTap->requireGestureRecognizerToFail(tapAndTouch.get());
    // The hard press and the free transform are not in this list, so neither waits for the
    // immediate press.
    for (UXGestureRecognizer* r : std::initializer_list<UXGestureRecognizer*>{
             doubleTap.get(), singleTap.get(), shortTap.get(), delayedTap.get(), longPress.get(), tapAndTouch.get()})
        r->requireGestureRecognizerToFail(immediatePress.get());
    // The waits are all set before the first recognizer goes on the view, so no touch meets a
    // half-ordered set.
    add(view, immediatePress, RVWPImmediatePress);
    add(view, doubleTap, RVWPImmediateDoubleTap);
    add(view, singleTap, RVWPImmediateSingleTap);
    add(view, shortTap, RVDShortTap);
    add(view, delayedTap, RVDDelayedShortTap);
    add(view, longPress, RVWPLongPress);
    add(view, tapAndTouch, RVWPTapAndTouch);
    add(view, RVWPHardPressGestureRecognizer::makeWithGestureDispatcher_gestureKind(this, std::string(RVWPHardPress)),
        RVWPHardPress);
    // The canvas controller may give its own kind of two-finger recognizer (the textbook's carries widgets off
    // the page); the engine's pinch otherwise.
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    Ref<UXGestureRecognizer> freeTransform = icc ? icc->freeTransformGestureRecognizerForGestureDispatcher(this) : nullptr;
    if (!freeTransform)
        freeTransform = RVDFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(this, std::string(RVDFreeTransform));
    // Filed under this kind whatever its class, because the touch filter, the begin step and the
    // zoom pairing all look for the kind.
    add(view, freeTransform, RVDFreeTransform);
}

// Sets neither action nor delegate: the recognizer must come already bound to this dispatcher for
// its gestures to arrive. A null recognizer or view is ignored.
void RVDGestureDispatcher::addGestureRecognizer_forKind_toView(UXGestureRecognizer* recognizer, std::string kind, UXView* view) {
    if (recognizer && view) add(view, Ref<UXGestureRecognizer>(recognizer), kind);
}

// The kind passed in must not be a view got from gestureKindOfRecognizer: that one points into
// _kinds, and the erase below would free its text while the loop still compares with it.
void RVDGestureDispatcher::removeGestureRecognizersWithKind(std::string_view kind) {
    std::vector<Ref<UXGestureRecognizer>> kept;
    // Kept recognizers move to the new list in their old order. A matching one stays in the old
    // list until the final assignment, so its pointer is still good for the erases.
    for (Ref<UXGestureRecognizer>& r : _recognizers) {
        auto it = _kinds.find(r.get());
        if (it == _kinds.end() || it->second != kind) {
            kept.push_back(std::move(r));
            continue;
        }
        // Off the view first: should that reset the recognizer, recognizerDidReset still finds its
        // running entry.
        if (UXView* v = r->view()) v->removeGestureRecognizer(r.get());
        _kinds.erase(it);
        _running.erase(r.get());
        _simultaneous.erase(r.get());
    }
    _recognizers = std::move(kept);
}

// The order of arguments matters, since b alone is compared with the zoom; the caller therefore
// asks both ways round.
bool RVDGestureDispatcher::isFreeTransformAndCanvasZoom(const UXGestureRecognizer* a, const UXGestureRecognizer* b) const {
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    UXScrollView* scroll = icc ? icc->scrollView() : nullptr;
    const UXGestureRecognizer* zoom = scroll ? scroll->pinchGestureRecognizer() : nullptr;
    if (!zoom || b != zoom) return false;
    if (gestureKindOfRecognizer(a) == RVDFreeTransform) return true;
    // A canvas inside a rep (a widget's stage) zooms while the page's transform may carry the widget off.
    static const OBSel kind = obSel("gestureKind");
    // A transform belonging to another dispatcher is not in _kinds, so it is asked for its kind by
    // message, after a check that it answers that message at all.
    auto* other = const_cast<UXGestureRecognizer*>(a);
    return obRespondsToSelector(other, kind) && obSend<std::string>(other, kind) == RVDFreeTransform;
}

// Each recognizer tells which view it is on, so no view has to be remembered, and a second call
// finds an empty list and does nothing.
void RVDGestureDispatcher::uninstall() {
    for (const Ref<UXGestureRecognizer>& r : _recognizers)
        if (UXView* v = r->view()) v->removeGestureRecognizer(r.get());
    _recognizers.clear();
    _kinds.clear();
    _running.clear();
    _simultaneous.clear();
}

// The first one added wins: a second recognizer of the same kind is not found here until the first
// is removed. Null when the kind has none.
UXGestureRecognizer* RVDGestureDispatcher::gestureRecognizerWithKind(std::string_view kind) const {
    for (const Ref<UXGestureRecognizer>& r : _recognizers)
        if (auto it = _kinds.find(r.get()); it != _kinds.end() && it->second == kind) return r.get();
    return nullptr;
}

// The result points into _kinds, so it must not be kept past the removal of that recognizer or an
// uninstall.
std::string_view RVDGestureDispatcher::gestureKindOfRecognizer(const UXGestureRecognizer* recognizer) const {
    auto it = _kinds.find(recognizer);
    return it == _kinds.end() ? std::string_view() : std::string_view(it->second);
}

// A snapshot in the order of adding that owns nothing; the pointers are for use while the
// recognizers stay installed.
std::vector<UXGestureRecognizer*> RVDGestureDispatcher::gestureRecognizers() const {
    std::vector<UXGestureRecognizer*> out;
    for (const Ref<UXGestureRecognizer>& r : _recognizers) out.push_back(r.get());
    return out;
}

void RVDGestureDispatcher::disableNormalGestures() {
    for (const Ref<UXGestureRecognizer>& r : _recognizers) r->setEnabled(false);
}

// Turns nothing off, so to leave just some kinds running, disable them all first. Kinds without a
// recognizer are skipped.
void RVDGestureDispatcher::enableGestureKinds(const std::vector<std::string>& kinds) {
    for (const std::string& kind : kinds)
        if (UXGestureRecognizer* r = gestureRecognizerWithKind(kind)) r->setEnabled(true);
}

void RVDGestureDispatcher::allowSimultaneousRecognitionByRecognizers(const std::vector<UXGestureRecognizer*>& recognizers) {
    for (UXGestureRecognizer* r : recognizers) {
        if (!r) continue;
        // There is one shared set, not separate pairs: allowing A with B and later C with D also
        // lets A recognize with C.
        _simultaneous.insert(r);
        // A delegate already set is left in place. Recognizers that get this one may have no kind
        // here, which is why gestureRecognizerShouldBegin lets unknown ones pass.
        if (!r->delegate()) r->setDelegate(this);
    }
}

bool RVDGestureDispatcher::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* a,
                                                                                             UXGestureRecognizer* b) {
    if (_simultaneous.count(a) && _simultaneous.count(b)) return true;
    if (isFreeTransformAndCanvasZoom(a, b) || isFreeTransformAndCanvasZoom(b, a)) return true;
    // Taps are told apart by their failure requirements, not by stopping one another.
    return dynamic_cast<RVDTapGestureRecognizer*>(a) && dynamic_cast<RVDTapGestureRecognizer*>(b);
}

// Returns the filed entry, or null when the controller is gone, the recognizer has no kind here or
// nobody takes the gesture. A new entry replaces the recognizer's earlier one. The pointer leads
// into _running and holds until that entry is erased; entries for other recognizers do not move
// it.
RVDGestureDispatcher::Running* RVDGestureDispatcher::start(UXGestureRecognizer* recognizer) {
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    auto kind = _kinds.find(recognizer);
    if (!icc || kind == _kinds.end()) return nullptr;
    icc->waitForThreadedLayoutAndRender();  // the hit test reads the layouts
    Running running;
    running.gesture = RVDGesture::makeWithKind(kind->second);
    running.gesture->_icc = Weak<OBObject>(icc.get());
    running.gesture->_recognizer = Weak<OBObject>(recognizer);
    // Must be set before any target is asked, because the hit test in targetsForGesture works from
    // the gesture's location.
    running.gesture->setBoundsLocation(recognizer->locationInView(icc->canvasView()));
    // The canvas's delegate may name a target before any rep is asked.
    static const OBSel primary = obSel("interactiveCanvasController:primaryTargetForGesture:");
    if (Ref<OBObject> d = icc->delegate(); d && obRespondsToSelector(d.get(), primary)) {
        Ref<OBObject> named = obSend<Ref<OBObject>>(d.get(), primary, static_cast<OBObject*>(icc.get()),
                                                    static_cast<OBObject*>(running.gesture.get()));
        auto* target = dynamic_cast<RVDGestureTarget*>(named.get());
        if (target && target->canHandleGesture(running.gesture.get())) {
            // The weak reference is taken before the move empties named. Holding the object
            // matters when nothing else owns it: it would be gone before the first state arrived.
            running.target = Weak<OBObject>(named.get());
            running.held = std::move(named);
            return &(_running[recognizer] = std::move(running));
        }
    }
    for (OBObject* candidate : targetsForGesture(running.gesture.get())) {
        auto* target = dynamic_cast<RVDGestureTarget*>(candidate);
        if (target && target->canHandleGesture(running.gesture.get())) {
            // Kept weakly and not held, so if this target goes away in mid-gesture, deliver finds
            // no handler and the remaining states reach nobody.
            running.target = Weak<OBObject>(candidate);
            return &(_running[recognizer] = std::move(running));
        }
    }
    // Otherwise an entry left from an earlier gesture could be taken up by
    // handleGestureRecognizer.
    _running.erase(recognizer);
    return nullptr;
}

bool RVDGestureDispatcher::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    auto kind = _kinds.find(recognizer);
    if (kind == _kinds.end() || kind->second == RVDFreeTransform || !touch) return true;
    // Climbs from the touched view up to, but not including, the recognizer's own view. With a
    // label inside an enabled button, the label is no control but its parent is, so the answer is
    // false; a disabled control is passed over and the climb goes on.
    for (UXView* v = touch->view(); v && v != recognizer->view(); v = v->superview())
        if (auto* control = dynamic_cast<UXControl*>(v); control && control->isEnabled()) return false;
    return true;
}

bool RVDGestureDispatcher::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    if (!_kinds.count(recognizer)) return true;  // another's, allowed to recognize with ours
    Running* running = start(recognizer);
    if (!running) return false;
    // A free transform's target sets the recognizer up for its gesture before the fingers are tracked.
    if (running->gesture->gestureKind() == RVDFreeTransform)
        if (Ref<OBObject> target = running->target.lock()) {
            // Keeps deliver from announcing the gesture a second time. begun stays false, so
            // deliver still cancels a waiting delayed tap.
            running->told = true;
            if (auto* handler = dynamic_cast<RVDGestureTarget*>(target.get())) handler->willBeginHandlingGesture(running->gesture.get());
        }
    return true;
}

void RVDGestureDispatcher::handleGestureRecognizer(UXGestureRecognizer* recognizer) {
    auto it = _running.find(recognizer);
    // An entry still running is reused, so the target stays the same even when the fingers move
    // over another rep; a new choice is made just when there is no entry or its gesture has
    // finished.
    Running* running = it != _running.end() && !it->second.gesture->isFinished() ? &it->second : start(recognizer);
    if (!running) return;
    if (Ref<RVDInteractiveCanvasController> icc = _icc.lock())
        running->gesture->setBoundsLocation(recognizer->locationInView(icc->canvasView()));
    // The recognizer's state number is taken over unchanged, so both state enumerations must keep
    // the same values.
    running->gesture->setGestureState(int64_t(recognizer->state()));
    deliver(recognizer, *running);
}

void RVDGestureDispatcher::deliver(UXGestureRecognizer* recognizer, Running& running) {
    // Own references, because the handler may cause this entry to be removed while it works; after
    // handleGesture the code uses these and no longer reads running.
    Ref<RVDGesture> gesture = running.gesture;
    Ref<OBObject> target = running.target.lock();
    auto* handler = dynamic_cast<RVDGestureTarget*>(target.get());
    // A gesture that fails before it began skips this block: a short tap that gives up sends its
    // target the failed state without willBeginHandlingGesture from here.
    if (handler && !running.begun && gesture->gestureState() != RVDGestureStateFailed) {
        running.begun = true;
        // A gesture under way ends the wait of a delayed tap's second part.
        if (Ref<RVDInteractiveCanvasController> icc = _icc.lock()) icc->cancelDelayedTapAction();
        if (!running.told) handler->willBeginHandlingGesture(gesture.get());
        running.told = true;
    }
    if (handler) handler->handleGesture(gesture.get());
    if (gesture->isFinished()) {
        auto it = _running.find(recognizer);
        // The handler may have led to a new gesture for the same recognizer, and that entry must
        // stay.
        if (it != _running.end() && it->second.gesture == gesture) _running.erase(it);
    }
}

void RVDGestureDispatcher::recognizerDidReset(UXGestureRecognizer* recognizer) {
    auto it = _running.find(recognizer);
    // No entry means the last gesture was already delivered to its end, or found no target.
    if (it == _running.end() || it->second.gesture->isFinished()) return;
    it->second.gesture->setGestureState(RVDGestureStateFailed);
    deliver(recognizer, it->second);
}

// Pointers are not owned and are meant for immediate use. Empty without a controller; otherwise
// the controller is in it, so the list has at least one entry.
std::vector<OBObject*> RVDGestureDispatcher::targetsForGesture(RVDGesture* gesture) {
    std::vector<OBObject*> out;
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    if (!icc) return out;
    RVDRep* hit = icc->canvas()->hitRep_withGesture_passingTest(gesture->unscaledLocationForICC(icc.get()), gesture, nullptr);
    // The hit rep need not be a target itself: it is then left out, and its parents still get
    // their turn, innermost first.
    for (RVDRep* rep = hit; rep; rep = rep->parentRep())
        if (dynamic_cast<RVDGestureTarget*>(rep)) out.push_back(rep);
    static const OBSel extra = obSel("additionalGestureTargetsForInteractiveCanvasController:gesture:");
    // A target the walk already found keeps its earlier place and is not offered the gesture
    // twice.
    if (OBObject* d = icc->delegate(); d && obRespondsToSelector(d, extra)) {
        // Held by the delegate (itself, its reps) for as long as the gesture is offered.
        for (const Ref<OBObject>& t : obSend<std::vector<Ref<OBObject>>>(d, extra, static_cast<OBObject*>(icc.get()), gesture))
            if (dynamic_cast<RVDGestureTarget*>(t.get()) && std::find(out.begin(), out.end(), t.get()) == out.end()) out.push_back(t.get());
    }
    out.push_back(icc.get());
    return out;
}

// The recognizers bind their action by the name "handleGestureRecognizer:", so that string must
// stay in step with RVDGestureRecognizerOf. recognizerDidReset needs no entry, being called
// directly.
void RVDGestureDispatcher::obRegister(OBRegistry& r) {
    r.def<RVDGestureDispatcher, OBObject>("RVDGestureDispatcher")
        .adopts("UXGestureRecognizerDelegate")
        .exposed("handleGestureRecognizer:", &RVDGestureDispatcher::handleGestureRecognizer)
        .exposed("gestureRecognizerWithKind:", &RVDGestureDispatcher::gestureRecognizerWithKind)
        .exposed("disableNormalGestures", &RVDGestureDispatcher::disableNormalGestures)
        .exposed("enableGestureKinds:", &RVDGestureDispatcher::enableGestureKinds)
        .exposed("allowSimultaneousRecognitionByRecognizers:", &RVDGestureDispatcher::allowSimultaneousRecognitionByRecognizers)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &RVDGestureDispatcher::gestureRecognizer_shouldReceiveTouch)
        .exposed("gestureRecognizerShouldBegin:", &RVDGestureDispatcher::gestureRecognizerShouldBegin)
        .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &RVDGestureDispatcher::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer);
}
