/*
 * Decides which gesture recognizers and views get each touch, and which recognizer wins when
 * several want the same one. deliverTouches finds a new touch's view, gathers recognizers up its
 * superview chain, feeds them, and then tells the views. Recognizers ask for new states through
 * requestState, which may grant, refuse or park the request until others fail. Every outcome can
 * release touches held back from views and settle parked recognizers. _active lists the
 * recognizers taking part, and _depth counts nested work, so that resets wait until the outermost
 * step is done.
 */
#include "platform/ui/UXGestureEnvironment.h"
#include "platform/ui/UXTouchType.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <map>

OB_REGISTERS(UXGestureEnvironment);

namespace {

// Ended and Cancelled count both here and in isRecognizing: such a recognizer is finished, but it
// did recognize. Failed counts here alone.
bool isTerminal(UXGestureRecognizerState s) {
    return s == UXGestureRecognizerStateEnded || s == UXGestureRecognizerStateCancelled ||
           s == UXGestureRecognizerStateFailed;
}

bool isRecognizing(UXGestureRecognizerState s) {
    return s == UXGestureRecognizerStateBegan || s == UXGestureRecognizerStateChanged ||
           s == UXGestureRecognizerStateEnded || s == UXGestureRecognizerStateCancelled;
}

bool contains(const UXTouchSet& set, const UXTouch* touch) {
    return std::any_of(set.begin(), set.end(), [&](const Ref<UXTouch>& t) { return t.get() == touch; });
}

bool sharesTouch(const UXGestureRecognizer* a, const UXGestureRecognizer* b) {
    for (const auto& t : a->trackedTouches())
        if (contains(b->trackedTouches(), t.get())) return true;
    return false;
}

// Still deciding: neither recognising nor failed.
bool isDeciding(UXGestureRecognizer* r) { return r->state() == UXGestureRecognizerStatePossible; }

// Receives touches: deciding and not waiting on another, or recognising a continuous gesture.
bool receivesTouches(UXGestureRecognizer* r) {
    if (!r->isEnabled()) return false;
    // A recognizer with a pending state has made its choice and is waiting for others, so more
    // touches must not change it.
    if (r->state() == UXGestureRecognizerStatePossible) return !r->pendingState();
    return r->state() == UXGestureRecognizerStateBegan || r->state() == UXGestureRecognizerStateChanged;
}

template <class Ask>
bool delegateSays(UXGestureRecognizer* r, std::string_view selector, Ask ask) {
    // The default is no: a missing method or a delegate that has gone gives false. The delegate is
    // held for the length of the call.
    const auto& d = r->weakDelegate();
    if (!d.respondsToSelector(obSel(selector))) return false;
    auto held = d.lock();
    return held && ask(held.view);
}

// A delegate's say on whether one recognizer may prevent another (asked by name; yes when it does not answer).
bool delegateLets(UXGestureRecognizer* r, std::string_view selector, UXGestureRecognizer* other) {
    const OBSel sel = obSel(selector);
    const auto& d = r->weakDelegate();
    // The default here is the opposite of delegateSays: no answer means prevention is allowed.
    if (!d.respondsToSelector(sel)) return true;
    auto held = d.lock();
    return !held || obSend<bool>(held.object.get(), sel, r, other);
}

// Whether the scroll view the content view lies in lets the touches begin there; touches it refuses
// reach the content no more (the scroll view's own recognizers still see them).
bool contentMayBegin(UXView* view, const UXTouchSet& touches, UXEvent* event) {
    // Only the nearest enclosing scroll view is asked; scroll views further out have no say.
    for (UXView* above = view->superview(); above; above = above->superview())
        if (Ref<UXScrollView> scroll = dynamic_cast<UXScrollView*>(above)) {
            if (scroll->touchesShouldBegin_withEvent_inContentView(touches, event, view)) return true;
            // The mark makes deliverToViews and sendToView drop the later phases too, so the view
            // does not get an end without a beginning.
            for (const auto& t : touches) t->cancelledForView = true;
            return false;
        }
    return true;
}

// Tells the view of the touches' phase, marking what it has been told.
void tellView(UXView* view, UXTouchPhase phase, const UXTouchSet& touches, UXEvent* event) {
    if (phase == UXTouchPhaseBegan && !contentMayBegin(view, touches, event)) return;
    // The marks are set before the view is called, because its handler may cause a recognition. If
    // that happens inside touchesBegan, cancelViewTouches already sees viewBegan and sends the
    // cancel; inside touchesEnded, it sees viewFinished and sends nothing.
    for (const auto& t : touches) {
        if (phase == UXTouchPhaseBegan) t->viewBegan = true;
        if (phase == UXTouchPhaseEnded || phase == UXTouchPhaseCancelled) t->viewFinished = true;
    }
    // The handler may remove the view from its parent, so it is held until the call returns.
    Ref<UXView> keep(view);
    switch (phase) {
    case UXTouchPhaseBegan: view->touchesBegan_withEvent(touches, event); break;
    case UXTouchPhaseMoved: view->touchesMoved_withEvent(touches, event); break;
    case UXTouchPhaseEnded: view->touchesEnded_withEvent(touches, event); break;
    case UXTouchPhaseCancelled: view->touchesCancelled_withEvent(touches, event); break;
    default: break;
    }
}

// Cancelling has no delivered event at hand, so it wraps the one touch in a new event stamped with
// the current time.
Ref<UXEvent> eventFor(UXTouch* touch) {
    return UXEvent::makeTouchEvent({Ref<UXTouch>(touch)}, UXCurrentMediaTime());
}

}  // namespace

UXGestureEnvironment* UXGestureEnvironment::shared() {
    static UXGestureEnvironment* const environment = new UXGestureEnvironment();
    return environment;
}

bool UXGestureEnvironment::isActive(const UXGestureRecognizer* r) const {
    return std::any_of(_active.begin(), _active.end(), [&](const Ref<UXGestureRecognizer>& a) { return a.get() == r; });
}

// --- Delivery ------------------------------------------------------------------------------------

void UXGestureEnvironment::deliverTouches(UXEvent* event, UXWindow* window) {
    if (!event || !window) return;
    Ref<UXEvent> keepEvent(event);
    Ref<UXWindow> keepWindow(window);
    UXTouchSet touches = event->touchesForWindow(window);
    // While the count is above zero, requestState and withdraw leave finishPass alone, so a
    // finished recognizer keeps its touches and state until the views have been served.
    ++_depth;
    for (auto& t : touches) {
        // A touch is hit-tested once, when it begins, and keeps that view wherever it moves.
        if (t->phase() != UXTouchPhaseBegan || t->view()) continue;
        // A touch that begins now gets neither view nor recognizers, and it stays ignored for its
        // later phases even if interaction is allowed again.
        if (isIgnoringInteractionEvents()) continue;
        UXView* hit = window->hitTest_withEvent(t->locationInWindow(), event);
        t->setView(hit);
        if (hit) collect(t.get(), hit);
    }
    // Recognizers go first, so that a recognition can cancel the touch before its view hears of
    // this phase. When a tap is recognized on the ending touch, the view gets touchesCancelled
    // instead of touchesEnded.
    feedRecognizers(touches, event);
    deliverToViews(touches, event);
    --_depth;
    finishPass();
}

void UXGestureEnvironment::collect(UXTouch* touch, UXView* hit) {
    static const OBSel shouldReceive = obSel("gestureRecognizer:shouldReceiveTouch:");
    // Held up the chain: a delegate asked below may take views off the screen.
    for (Ref<UXView> v = hit; v; v = v->superview()) {
        // A copy, because the delegate asked below may add or remove recognizers.
        std::vector<Ref<UXGestureRecognizer>> recognizers = v->gestureRecognizers();
        for (auto& r : recognizers) {
            // Finished or waiting recognizers take no new touches until they have been reset.
            if (!r->isEnabled() || isTerminal(r->state()) || r->pendingState()) continue;
            if (!uxRecognizerAllowsTouch(r.get(), touch)) continue;
            if (r->weakDelegate().respondsToSelector(shouldReceive)) {
                auto held = r->weakDelegate().lock();
                if (held && !held->gestureRecognizer_shouldReceiveTouch(r.get(), touch)) continue;
            }
            // The touch's list, the recognizer's tracked touches and _active change together here,
            // and resetRecognizer undoes all three. A second touch on the same recognizer adds to
            // the first two but not to _active again.
            touch->mutableGestureRecognizers().push_back(r);
            r->trackedTouches().emplace_back(touch);
            if (!isActive(r.get())) _active.push_back(r);
        }
    }
}

void UXGestureEnvironment::feedRecognizers(const UXTouchSet& touches, UXEvent* event) {
    // Handlers can change _active through requestState, so the loop walks a copy that also keeps
    // the recognizers alive.
    std::vector<Ref<UXGestureRecognizer>> recognizers = _active;
    for (auto& r : recognizers) {
        if (withdrawIfOrphaned(r.get())) continue;
        // Indexed by the phase's value, so every phase must be below 5.
        UXTouchSet by[5];
        for (const auto& t : touches)
            if (contains(r->trackedTouches(), t.get())) by[t->phase()].push_back(t);
        // receivesTouches is asked again before each phase, because the call before may have
        // changed the state: a recognizer that fails on a moved touch gets no ended touches from
        // the same event.
        if (!by[UXTouchPhaseBegan].empty() && receivesTouches(r.get())) r->touchesBegan_withEvent(by[UXTouchPhaseBegan], event);
        if (!by[UXTouchPhaseMoved].empty() && receivesTouches(r.get())) r->touchesMoved_withEvent(by[UXTouchPhaseMoved], event);
        if (!by[UXTouchPhaseEnded].empty() && receivesTouches(r.get())) r->touchesEnded_withEvent(by[UXTouchPhaseEnded], event);
        if (!by[UXTouchPhaseCancelled].empty() && receivesTouches(r.get()))
            r->touchesCancelled_withEvent(by[UXTouchPhaseCancelled], event);
    }
}

bool UXGestureEnvironment::holds(UXTouch* touch, UXTouchPhase phase) const {
    for (const auto& r : touch->gestureRecognizers()) {
        // A recognizer with a pending state is still Possible, so it goes on holding touches back
        // while it waits. Cancelled phases are not held on their own account.
        if (!isDeciding(r.get()) || !r->isEnabled()) continue;
        if ((phase == UXTouchPhaseBegan || phase == UXTouchPhaseMoved) && r->delaysTouchesBegan()) return true;
        if (phase == UXTouchPhaseEnded && r->delaysTouchesEnded()) return true;
    }
    return false;
}

void UXGestureEnvironment::deliverToViews(const UXTouchSet& touches, UXEvent* event) {
    // One call per view and phase, with that view's touches of the phase together.
    std::vector<std::pair<std::pair<UXView*, UXTouchPhase>, UXTouchSet>> batches;
    for (const auto& t : touches) {
        UXTouchPhase phase = t->phase();
        if (!t->view() || t->cancelledForView || t->viewFinished || phase == UXTouchPhaseStationary) continue;
        // Once one phase is held, later ones queue behind it even if nothing would hold them, so
        // the view gets them in order.
        if (!t->heldPhases().empty() || holds(t.get(), phase)) {
            t->heldPhases().push_back({phase, Ref<UXEvent>(event)});
            continue;
        }
        // A view that was not told of the beginning hears nothing of the rest.
        if (phase != UXTouchPhaseBegan && !t->viewBegan) continue;
        auto key = std::make_pair(t->view(), phase);
        // A list searched in order, rather than a map keyed by pointer, keeps the calls in the
        // order the touches came.
        auto it = std::find_if(batches.begin(), batches.end(), [&](const auto& b) { return b.first == key; });
        if (it == batches.end()) batches.push_back({key, {t}});
        else it->second.push_back(t);
    }
    for (auto& [key, set] : batches) tellView(key.first, key.second, set, event);
}

void UXGestureEnvironment::sendToView(UXTouch* touch, UXTouchPhase phase, UXEvent* event) {
    // The checks of deliverToViews are made again, since the touch may have been cancelled or
    // finished while this phase was queued.
    if (!touch->view() || touch->cancelledForView || touch->viewFinished) return;
    if (phase != UXTouchPhaseBegan && !touch->viewBegan) return;
    tellView(touch->view(), phase, {Ref<UXTouch>(touch)}, event);
}

void UXGestureEnvironment::releaseHeld(UXTouch* touch) {
    Ref<UXTouch> keep(touch);
    auto& held = touch->heldPhases();
    // Asked anew for each phase, as a view's handler can change the recognizers. With Began, Moved
    // and Ended queued and one deciding recognizer left that delays only endings, the first two go
    // out and Ended stays.
    while (!held.empty() && !holds(touch, held.front().phase)) {
        UXTouch::Held next = std::move(held.front());
        // Taken off the queue before it is sent, so a nested release cannot send it twice.
        held.erase(held.begin());
        sendToView(touch, next.phase, next.event.get());
    }
}

void UXGestureEnvironment::cancelViewTouches(UXGestureRecognizer* r) {
    UXTouchSet touches = r->trackedTouches();
    for (auto& t : touches) {
        if (t->cancelledForView || t->viewFinished) continue;
        // Held phases are dropped, not sent: a view that has not seen the beginning need not hear
        // of the touch at all.
        t->heldPhases().clear();
        t->cancelledForView = true;
        if (!t->viewBegan || !t->view()) continue;
        tellView(t->view(), UXTouchPhaseCancelled, {t}, eventFor(t.get()).get());
    }
}

bool UXGestureEnvironment::recognizerHasTargetOtherThan(const UXGestureRecognizer* recognizer, const OBObject* target) {
    if (!recognizer) return false;
    // Targets are held weakly, and one that has gone does not count.
    for (const auto& t : recognizer->_targets)
        if (Ref<OBObject> held = t.target.lock(); held && held.get() != target) return true;
    return false;
}

// --- Arbitration ------------------------------------------------------------------------------------

bool UXGestureEnvironment::shouldBegin(UXGestureRecognizer* r) {
    // The view is asked before the delegate, and either can refuse. A delegate that does not
    // answer agrees.
    if (UXView* view = r->view(); view && !view->gestureRecognizerShouldBegin(r)) return false;
    static const OBSel sel = obSel("gestureRecognizerShouldBegin:");
    if (r->weakDelegate().respondsToSelector(sel)) {
        auto held = r->weakDelegate().lock();
        if (held && !held->gestureRecognizerShouldBegin(r)) return false;
    }
    return true;
}

bool UXGestureEnvironment::mustWaitFor(UXGestureRecognizer* r, UXGestureRecognizer* other) {
    // Here r is the one that waits and other the one that must fail first. A recorded requirement,
    // either recognizer's own method or either delegate is enough to make it so.
    for (const auto& w : r->failureRequirements())
        if (w.refersTo(other)) return true;
    if (r->shouldRequireFailureOfGestureRecognizer(other) || other->shouldBeRequiredToFailByGestureRecognizer(r))
        return true;
    return delegateSays(r, "gestureRecognizer:shouldRequireFailureOfGestureRecognizer:",
                        [&](UXGestureRecognizerDelegate* d) {
                            return d->gestureRecognizer_shouldRequireFailureOfGestureRecognizer(r, other);
                        }) ||
           delegateSays(other, "gestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:",
                        [&](UXGestureRecognizerDelegate* d) {
                            return d->gestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(other, r);
                        });
}

UXGestureEnvironment::Requirement UXGestureEnvironment::requirementStatus(UXGestureRecognizer* r) {
    Requirement status = Requirement::Clear;
    std::vector<Ref<UXGestureRecognizer>> active = _active;
    for (auto& other : active) {
        // A recognizer outside the gesture has nothing to fail at: it counts as failed.
        if (other.get() == r || !mustWaitFor(r, other.get())) continue;
        UXGestureRecognizerState s = other->state();
        if (s == UXGestureRecognizerStateFailed) continue;
        // Returns at once, since nothing can undo it, whereas Waiting is just noted: with one
        // requirement undecided and a later one already begun, the answer is Doomed.
        if (isRecognizing(s)) return Requirement::Doomed;
        status = Requirement::Waiting;
    }
    return status;
}

bool UXGestureEnvironment::simultaneous(UXGestureRecognizer* a, UXGestureRecognizer* b) {
    auto ask = [](UXGestureRecognizer* x, UXGestureRecognizer* y) {
        return delegateSays(x, "gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                            [&](UXGestureRecognizerDelegate* d) {
                                return d->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(x, y);
                            });
    };
    // One delegate's yes is enough, and with no answer from either the two exclude each other.
    return ask(a, b) || ask(b, a);
}

bool UXGestureEnvironment::prevents(UXGestureRecognizer* a, UXGestureRecognizer* b) {
    // Recognizers with no touch in common do not prevent each other. Otherwise every condition
    // must agree, so a single refusal lets both go on.
    return sharesTouch(a, b) && !simultaneous(a, b) && a->canPreventGestureRecognizer(b) &&
           b->canBePreventedByGestureRecognizer(a) && delegateLets(a, "gestureRecognizer:canPreventGestureRecognizer:", b) &&
           delegateLets(b, "gestureRecognizer:canBePreventedByGestureRecognizer:", a);
}

bool UXGestureEnvironment::preventedByActive(UXGestureRecognizer* r) {
    std::vector<Ref<UXGestureRecognizer>> active = _active;
    for (auto& other : active)
        if (other.get() != r && isRecognizing(other->state()) && other->state() != UXGestureRecognizerStateCancelled &&
            prevents(other.get(), r))
            return true;
    return false;
}

void UXGestureEnvironment::requestState(UXGestureRecognizer* r, UXGestureRecognizerState s) {
    if (!r) return;
    Ref<UXGestureRecognizer> keep(r);
    if (withdrawIfOrphaned(r)) return;
    UXGestureRecognizerState current = r->state();
    // A finished recognizer must be reset before it can change again, and Possible is reached
    // through resetRecognizer, not by request.
    if (isTerminal(current) || s == UXGestureRecognizerStatePossible) return;
    ++_depth;
    if (current == UXGestureRecognizerStatePossible) {
        // The first state reported must be a beginning or an end, so Changed turns into Began, and
        // a cancel before anything was recognized is a plain failure that sends no actions.
        if (s == UXGestureRecognizerStateChanged) s = UXGestureRecognizerStateBegan;
        if (s == UXGestureRecognizerStateCancelled) s = UXGestureRecognizerStateFailed;
        // The view and the delegate are asked here, before any waiting; reevaluatePending does not
        // ask them again.
        if (s == UXGestureRecognizerStateFailed || !shouldBegin(r)) {
            fail(r);
        } else {
            switch (requirementStatus(r)) {
            case Requirement::Doomed: fail(r); break;
            // The recognizer stays Possible with its wish stored, and reevaluatePending carries it
            // out or fails it later.
            case Requirement::Waiting: r->pendingState() = s; break;
            case Requirement::Clear:
                if (preventedByActive(r)) fail(r);
                else recognize(r, s);
                break;
            }
        }
    } else {
        // The reverse mapping once it has begun: a second Began is a change, and a failure becomes
        // Cancelled so that the targets learn the gesture is over.
        if (s == UXGestureRecognizerStateBegan) s = UXGestureRecognizerStateChanged;
        if (s == UXGestureRecognizerStateFailed) s = UXGestureRecognizerStateCancelled;
        r->setStateDirectly(s);
        r->sendActions();
    }
    --_depth;
    // A request made from inside a delivery or another request leaves the resets to the outer one.
    if (_depth == 0) finishPass();
}

void UXGestureEnvironment::recognize(UXGestureRecognizer* r, UXGestureRecognizerState s) {
    r->pendingState().reset();
    // Set before any rival fails, because fail() looks at the waiting recognizers at once, and
    // they must already see this one as recognized.
    r->setStateDirectly(s);
    std::vector<Ref<UXGestureRecognizer>> active = _active;
    // State and prevention are checked afresh for each rival, as failing one can settle others.
    for (auto& other : active)
        if (other.get() != r && isDeciding(other.get()) && prevents(r, other.get())) fail(other.get());
    // Must come before the release below, or held phases would reach the view just before its
    // touches are cancelled. Without cancelsTouchesInView, the release delivers them.
    if (r->cancelsTouchesInView()) cancelViewTouches(r);
    r->sendActions();
    for (auto& t : UXTouchSet(r->trackedTouches())) releaseHeld(t.get());
    reevaluatePending();
}

void UXGestureEnvironment::fail(UXGestureRecognizer* r) {
    r->pendingState().reset();
    // The state changes first, so holds() no longer counts this recognizer when its touches are
    // released.
    r->setStateDirectly(UXGestureRecognizerStateFailed);
    for (auto& t : UXTouchSet(r->trackedTouches())) releaseHeld(t.get());
    reevaluatePending();
}

void UXGestureEnvironment::reevaluatePending() {
    // Keeps a nested call out while the loop is choosing; the loop starts over after each change,
    // so nothing is missed.
    if (_reevaluating) return;
    _reevaluating = true;
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<Ref<UXGestureRecognizer>> active = _active;
        for (auto& p : active) {
            if (!p->pendingState() || p->state() != UXGestureRecognizerStatePossible) continue;
            if (withdrawIfOrphaned(p.get())) {
                changed = true;
                break;
            }
            Requirement status = requirementStatus(p.get());
            if (status == Requirement::Waiting) continue;
            UXGestureRecognizerState wanted = *p->pendingState();
            // Lowered so that the outcome settles its own dependants at once. If A waits for B and
            // B for C, the failure of C lets B recognize, and the nested call then finds A doomed
            // and fails it.
            _reevaluating = false;
            if (status == Requirement::Doomed || preventedByActive(p.get())) fail(p.get());
            else recognize(p.get(), wanted);
            _reevaluating = true;
            changed = true;
            // The list was copied before the change and may be out of date, so the search begins
            // again with a new copy.
            break;
        }
    }
    _reevaluating = false;
}

void UXGestureEnvironment::withdraw(UXGestureRecognizer* r) {
    if (!isActive(r)) return;
    Ref<UXGestureRecognizer> keep(r);
    ++_depth;
    UXGestureRecognizerState s = r->state();
    // A gesture under way tells its targets it was cancelled; an undecided one fails, which frees
    // held touches and those waiting for it.
    if (s == UXGestureRecognizerStateBegan || s == UXGestureRecognizerStateChanged) {
        r->setStateDirectly(UXGestureRecognizerStateCancelled);
        r->sendActions();
    } else if (s == UXGestureRecognizerStatePossible) {
        fail(r);
    }
    --_depth;
    // Resets at once, even with fingers still down, so those touches no longer count for this
    // recognizer.
    resetRecognizer(r);
    if (_depth == 0) finishPass();
}

// A view that goes away tells nobody: its recognizers taking part are found here, at their next
// touch or state change, and cancelled (or failed) and forgotten before anything reaches them.
bool UXGestureEnvironment::withdrawIfOrphaned(UXGestureRecognizer* r) {
    if (r->view() || !isActive(r)) return false;
    withdraw(r);
    return true;
}

// --- Resets -------------------------------------------------------------------------------------------

void UXGestureEnvironment::finishPass() {
    std::vector<Ref<UXGestureRecognizer>> active = _active;
    for (auto& r : active) {
        const UXTouchSet& touches = r->trackedTouches();
        // True for an empty set too, so a recognizer left without touches is reset whatever its
        // state, unless a state is pending.
        bool allEnded = std::all_of(touches.begin(), touches.end(), [](const Ref<UXTouch>& t) { return t->isEnded(); });
        if (r->pendingState() || !allEnded) continue;
        // A finished recognizer waits until all its touches have ended, so it cannot recognize
        // twice in one gesture. One that is still Possible after its touches ended stays active,
        // which lets it wait for a further touch.
        if (isTerminal(r->state()) || touches.empty()) resetRecognizer(r.get());
    }
}

void UXGestureEnvironment::resetRecognizer(UXGestureRecognizer* r) {
    // _active may hold the last reference, and the recognizer is still needed after it is erased
    // from there.
    Ref<UXGestureRecognizer> keep(r);
    for (auto& t : UXTouchSet(r->trackedTouches())) {
        auto& list = t->mutableGestureRecognizers();
        // Must happen before the state returns to Possible, or holds() would take the recognizer
        // for one still deciding and keep the touch back.
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
        // The touch may be held back for this recognizer no more.
        releaseHeld(t.get());
    }
    r->trackedTouches().clear();
    r->pendingState().reset();
    r->setStateDirectly(UXGestureRecognizerStatePossible);
    _active.erase(std::remove(_active.begin(), _active.end(), keep), _active.end());
    // Called last, so the recognizer's own reset finds it Possible, without touches and out of
    // _active.
    r->reset();
}

void UXGestureEnvironment::obRegister(OBRegistry& r) {
    r.def<UXGestureEnvironment, OBObject>("UXGestureEnvironment").factory({});
}
