/*
 * Turns touches on a view into control events and sends the actions registered for them. One touch
 * is tracked at a time: began starts it, moved and ended follow that same touch, and each stage
 * calls an overridable tracking hook before sending its events. Sending looks up matching entries
 * in _targets and passes each through sendAction:to:forEvent: to deliverAction, which uses the
 * application or, without one, the responder chain. Public setters and hooks send a selector so
 * that overrides run, while the impl_ methods hold the base behaviour.
 */
#include "platform/ui/UXControl.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(UXControl);

// Hands the action to the shared application if there is one. Otherwise it finds the receiver
// itself; the view passed as from is needed only when target is null.
void UXControl::deliverAction(OBSel action, OBObject* target, OBObject* sender, UXView* from, UXEvent* event) {
    if (UXApplication* app = UXApplication::sharedApplication()) {
        app->sendAction_to_from_forEvent(action, target, sender, event);
        return;
    }
    // Without an application (tools, tests of a bare window): the target, else the first
    // responder along the chain from the view's window's first responder, else from the view.
    if (!target && from) {
        UXWindow* w = from->window();
        // The view may be in no window, or its window may have no first responder; the search then
        // starts at the view itself.
        UXResponder* start = w && w->firstResponder() ? w->firstResponder() : static_cast<UXResponder*>(from);
        target = start->targetForAction_withSender(action, sender);
    }
    // An action that nobody can handle is dropped silently.
    if (!target || !obRespondsToSelector(target, action)) return;
    // The action may release the last other reference to its target, so the target is held until
    // the call returns.
    Ref<OBObject> keep(target);
    // An action with two or more parameters receives the sender and the event; otherwise just the
    // sender is passed along.
    if (action.parameterCount() >= 2) obSendBoxed(target, action, OBArray{OBValue(sender), OBValue(event)});
    else obPerformSelector(target, action, OBValue(sender));
}

// --- States ----------------------------------------------------------------------------------------

uint64_t UXControl::state() const noexcept {
    // The flags combine: a selected control that is disabled reports both bits.
    uint64_t s = UXControlStateNormal;
    if (_highlighted) s |= UXControlStateHighlighted;
    if (!_enabled) s |= UXControlStateDisabled;
    if (_selected) s |= UXControlStateSelected;
    return s;
}

// Sends the selector instead of setting the field, so a subclass override takes part. The selector
// is looked up once and kept.
void UXControl::setEnabled(bool on) {
    static const OBSel sel = obSel("setEnabled:");
    obSend<void>(this, sel, on);
}

void UXControl::impl_setEnabled(bool on) {
    _enabled = on;
    // Disabling in the middle of a touch drops the tracking and the highlight without sending an
    // event. Later moves and the end of that touch are then ignored, because _tracking is false.
    if (!on && _tracking) stopTracking();
    setNeedsLayout();
}

void UXControl::setSelected(bool on) {
    static const OBSel sel = obSel("setSelected:");
    obSend<void>(this, sel, on);
}

void UXControl::impl_setSelected(bool on) {
    _selected = on;
    setNeedsLayout();
}

void UXControl::setHighlighted(bool on) {
    static const OBSel sel = obSel("setHighlighted:");
    obSend<void>(this, sel, on);
}

void UXControl::impl_setHighlighted(bool on) {
    _highlighted = on;
    setNeedsLayout();
}

void UXControl::setContentHorizontalAlignment(UXControlContentHorizontalAlignment a) {
    _horizontal = a;
    setNeedsLayout();
}

void UXControl::setContentVerticalAlignment(UXControlContentVerticalAlignment a) {
    _vertical = a;
    setNeedsLayout();
}

// --- Targets and actions -------------------------------------------------------------------------------

void UXControl::addTarget_action_forControlEvents(OBObject* target, OBSel action, uint64_t events) {
    if (!action || !events) return;
    // The same target and action are kept as one entry. Adding a pair for touch down and again for
    // touch up inside leaves one entry with both bits, so one send never calls it twice.
    for (auto& t : _targets)
        if (t.action == action && (t.chain ? !target : t.target.refersTo(target))) {
            t.events |= events;
            return;
        }
    // The chain flag records that the target was null from the start. A weak reference to a
    // destroyed target also reads as null, and the two cases must be told apart when sending.
    _targets.push_back({Weak<OBObject>(target), target == nullptr, action, events});
}

// A null target matches every entry, and a null action matches every action. Only the given event
// bits are cleared, so an entry registered for two events survives losing one.
void UXControl::removeTarget_action_forControlEvents(OBObject* target, OBSel action, uint64_t events) {
    for (auto& t : _targets)
        if ((!target || t.target.refersTo(target)) && (!action || t.action == action)) t.events &= ~events;
    // Drops entries with no events left and, in passing, those whose target has been destroyed.
    // Chain entries have no target to lose and stay.
    std::erase_if(_targets, [](const Target& t) { return t.events == 0 || (!t.chain && t.target.expired()); });
}

std::vector<Ref<OBObject>> UXControl::allTargets() const {
    std::vector<Ref<OBObject>> out;
    // Entries for the responder chain and for destroyed targets lock to null and are left out; an
    // object with two actions is listed once.
    for (const auto& t : _targets)
        if (Ref<OBObject> o = t.target.lock(); o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    return out;
}

uint64_t UXControl::allControlEvents() const {
    uint64_t events = 0;
    for (const auto& t : _targets) events |= t.events;
    return events;
}

std::vector<std::string> UXControl::actionsForTarget_forControlEvent(OBObject* target, uint64_t event) const {
    std::vector<std::string> out;
    // Any shared bit counts as a match, and a null target asks for the responder-chain entries.
    for (const auto& t : _targets)
        if ((t.events & event) && (t.chain ? !target : t.target.refersTo(target))) out.push_back(t.action.name());
    return out;
}

// Goes through the runtime for each action, so a subclass can watch or redirect what the control
// sends.
void UXControl::sendAction_to_forEvent(OBSel action, OBObject* target, UXEvent* event) {
    static const OBSel sel = obSel("sendAction:to:forEvent:");
    obSend<void>(this, sel, action, target, event);
}

void UXControl::impl_sendAction(OBSel action, OBObject* target, UXEvent* event) {
    deliverAction(action, target, this, this, event);
}

// Sends in the order of registration. An entry that matches several of the given events is sent
// once, not once per event.
void UXControl::sendActionsForControlEvents(uint64_t events, UXEvent* event) {
    // An action may release the control, which has to outlive the loop.
    Ref<UXControl> keep(this);
    std::vector<Target> targets = _targets;  // actions may change the list
    for (const auto& t : targets) {
        if (!(t.events & events)) continue;
        Ref<OBObject> target = t.target.lock();
        // Without this test a destroyed target would be passed on as null, and the action would go
        // to the responder chain instead.
        if (!t.chain && !target) continue;
        sendAction_to_forEvent(t.action, target.get(), event);
    }
}

// --- Tracking --------------------------------------------------------------------------------------------

bool UXControl::beginTrackingWithTouch_withEvent(UXTouch* touch, UXEvent* event) {
    static const OBSel sel = obSel("beginTrackingWithTouch:withEvent:");
    return obSend<bool>(this, sel, touch, event);
}

bool UXControl::continueTrackingWithTouch_withEvent(UXTouch* touch, UXEvent* event) {
    static const OBSel sel = obSel("continueTrackingWithTouch:withEvent:");
    return obSend<bool>(this, sel, touch, event);
}

void UXControl::endTrackingWithTouch_withEvent(UXTouch* touch, UXEvent* event) {
    static const OBSel sel = obSel("endTrackingWithTouch:withEvent:");
    obSend<void>(this, sel, touch, event);
}

void UXControl::cancelTrackingWithEvent(UXEvent* event) {
    static const OBSel sel = obSel("cancelTrackingWithEvent:");
    obSend<void>(this, sel, event);
}

bool UXControl::isInside(UXTouch* touch) const {
    // A negative inset grows the rectangle, so a finger may stray a little before it counts as
    // outside. With a margin of 10, a control 100 wide would accept x from -10 to 110.
    GFRect grown = GFRectInset(bounds(), -touchInsideMargin, -touchInsideMargin);
    return GFRectContainsPoint(grown, touch->locationInView(this));
}

// A control destroyed during tracking must still leave the tracking mode it entered.
UXControl::~UXControl() { setTracking(false); }

// The main run loop is in the tracking mode while a control tracks its finger.
void UXControl::setTracking(bool tracking) {
    // Repeated calls with the same value do nothing, which keeps each enter paired with one leave.
    if (tracking == _tracking) return;
    _tracking = tracking;
    if (tracking) UXEnterTrackingRunLoopMode();
    else UXLeaveTrackingRunLoopMode();
}

// Leaves _touchInside alone, since impl_touchesEnded reads it afterwards to choose its event.
void UXControl::stopTracking() {
    setTracking(false);
    _trackedTouch = nullptr;
    setHighlighted(false);
}

void UXControl::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    // A second finger is ignored while the first is tracked.
    if (!_enabled || _tracking || touches.empty()) return;
    UXTouch* touch = touches.front().get();
    // Set before the hook runs, so an override that asks isTouchInside gets true.
    _touchInside = true;
    // A hook that answers false declines the touch: no tracking, no highlight and no event.
    if (!beginTrackingWithTouch_withEvent(touch, event)) return;
    setTracking(true);
    _trackedTouch = Weak<UXTouch>(touch);
    setHighlighted(true);
    uint64_t events = UXControlEventTouchDown;
    // The second tap of a double tap sends touch down and its repeat in one call.
    if (touch->tapCount() > 1) events |= UXControlEventTouchDownRepeat;
    sendActionsForControlEvents(events, event);
}

void UXControl::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    Ref<UXTouch> touch = _trackedTouch.lock();
    // The tracked touch is held weakly and may be gone, and the set may contain only other
    // fingers; both cases are ignored.
    if (!_tracking || !touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) return;
    // The previous position is saved because the choice of drag event below depends on the change.
    bool was = _touchInside;
    _touchInside = isInside(touch.get());
    setHighlighted(_touchInside);
    // The hook can end the tracking early; no drag event is sent then, and no touch-up follows.
    if (!continueTrackingWithTouch_withEvent(touch.get(), event)) {
        stopTracking();
        return;
    }
    // A finger that slides out, moves on outside and returns sends drag exit, drag outside and
    // drag enter, in that order.
    uint64_t e = _touchInside ? (was ? UXControlEventTouchDragInside : UXControlEventTouchDragEnter)
                              : (was ? UXControlEventTouchDragExit : UXControlEventTouchDragOutside);
    sendActionsForControlEvents(e, event);
}

void UXControl::impl_touchesEnded(const UXTouchSet& touches, UXEvent* event) {
    Ref<UXTouch> touch = _trackedTouch.lock();
    if (!_tracking || !touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) return;
    // Measured again at the end, as the finger may lift somewhere other than its last reported
    // move.
    _touchInside = isInside(touch.get());
    endTrackingWithTouch_withEvent(touch.get(), event);
    // Tracking ends after the hook but before the actions, so a handler sees a control that is no
    // longer tracking or highlighted by this touch.
    stopTracking();
    sendActionsForControlEvents(_touchInside ? UXControlEventTouchUpInside : UXControlEventTouchUpOutside, event);
}

// The set of touches is not consulted, so the cancel works even when the weakly held touch is
// already gone.
void UXControl::impl_touchesCancelled(const UXTouchSet&, UXEvent* event) {
    if (!_tracking) return;
    cancelTrackingWithEvent(event);
    stopTracking();
    sendActionsForControlEvents(UXControlEventTouchCancel, event);
}

// Dispatched selectors are bound to the impl_ methods. Binding "setEnabled:" to setEnabled, which
// itself sends that selector, would recurse without end.
void UXControl::obRegister(OBRegistry& r) {
    r.def<UXControl, UXView>("UXControl")
        .ivar("_enabled", &UXControl::_enabled)
        .exposed("isEnabled", &UXControl::isEnabled)
        .exposed("isSelected", &UXControl::isSelected)
        .exposed("isHighlighted", &UXControl::isHighlighted)
        .exposed("enabled", &UXControl::isEnabled)
        .exposed("selected", &UXControl::isSelected)
        .exposed("highlighted", &UXControl::isHighlighted)
        .exposed("state", &UXControl::state)
        .exposed("isTracking", &UXControl::isTracking)
        .exposed("isTouchInside", &UXControl::isTouchInside)
        .exposed("addTarget:action:forControlEvents:", &UXControl::addTarget_action_forControlEvents)
        .exposed("removeTarget:action:forControlEvents:", &UXControl::removeTarget_action_forControlEvents)
        .exposed("allControlEvents", &UXControl::allControlEvents)
        .exposed("sendActionsForControlEvents:", &UXControl::sendActionsForControlEvents)
        .dispatched("setEnabled:", &UXControl::impl_setEnabled)
        .dispatched("setSelected:", &UXControl::impl_setSelected)
        .dispatched("setHighlighted:", &UXControl::impl_setHighlighted)
        .dispatched("sendAction:to:forEvent:", &UXControl::impl_sendAction)
        .dispatched("beginTrackingWithTouch:withEvent:", &UXControl::impl_beginTracking)
        .dispatched("continueTrackingWithTouch:withEvent:", &UXControl::impl_continueTracking)
        .dispatched("endTrackingWithTouch:withEvent:", &UXControl::impl_endTracking)
        .dispatched("cancelTrackingWithEvent:", &UXControl::impl_cancelTracking)
        .dispatched("touchesBegan:withEvent:", &UXControl::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXControl::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &UXControl::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXControl::impl_touchesCancelled);
}
