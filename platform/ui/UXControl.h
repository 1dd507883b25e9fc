#pragma once
// The base of the toolkit's controls: enabled, selected and highlighted
// states (each observable by key), targets with actions for control events,
// and the tracking of the finger that came down in it. Actions go through the
// application's sendAction:to:from:forEvent: (a null target is the first
// responder that performs the action). Tracking is dispatched, so controls
// decide what a touch does: a control that answers NO to beginTracking…
// sends nothing for that touch.
//
// A finger counts as inside while it stays within 70 points of the bounds,
// so a drag only leaves a small control once it is well away.

#include "platform/core/OBSel.h"
#include "platform/ui/UXView.h"

#include <vector>

class UXTouch;

enum UXControlState : uint64_t {
    UXControlStateNormal = 0,
    UXControlStateHighlighted = 1 << 0,
    UXControlStateDisabled = 1 << 1,
    UXControlStateSelected = 1 << 2,
};

enum UXControlEvents : uint64_t {
    UXControlEventTouchDown = 1 << 0,
    UXControlEventTouchDownRepeat = 1 << 1,
    UXControlEventTouchDragInside = 1 << 2,
    UXControlEventTouchDragOutside = 1 << 3,
    UXControlEventTouchDragEnter = 1 << 4,
    UXControlEventTouchDragExit = 1 << 5,
    UXControlEventTouchUpInside = 1 << 6,
    UXControlEventTouchUpOutside = 1 << 7,
    UXControlEventTouchCancel = 1 << 8,
    UXControlEventValueChanged = 1 << 12,
    UXControlEventPrimaryActionTriggered = 1 << 13,
    UXControlEventEditingDidBegin = 1 << 16,
    UXControlEventEditingChanged = 1 << 17,
    UXControlEventEditingDidEnd = 1 << 18,
    UXControlEventEditingDidEndOnExit = 1 << 19,
    UXControlEventAllTouchEvents = 0x00000FFF,
    UXControlEventAllEditingEvents = 0x000F0000,
    UXControlEventAllEvents = 0xFFFFFFFF,
};

enum UXControlContentHorizontalAlignment : int64_t {
    UXControlContentHorizontalAlignmentCenter = 0,
    UXControlContentHorizontalAlignmentLeft = 1,
    UXControlContentHorizontalAlignmentRight = 2,
    UXControlContentHorizontalAlignmentFill = 3,
};

enum UXControlContentVerticalAlignment : int64_t {
    UXControlContentVerticalAlignmentCenter = 0,
    UXControlContentVerticalAlignmentTop = 1,
    UXControlContentVerticalAlignmentBottom = 2,
    UXControlContentVerticalAlignmentFill = 3,
};

class UXControl : public UXView {
public:
    static constexpr GFFloat touchInsideMargin = 70;

    static Ref<UXControl> make(GFRect frame = GFRectZero) { return makeWithFrame<UXControl>(frame); }
    UXControl() = default;
    ~UXControl() override;

    // --- States --------------------------------------------------------------------------
    bool isEnabled() const noexcept { return _enabled; }
    // Dispatched, so observers of "enabled" hear it.
    void setEnabled(bool on);
    bool isSelected() const noexcept { return _selected; }
    // Dispatched ("selected").
    void setSelected(bool on);
    bool isHighlighted() const noexcept { return _highlighted; }
    // Dispatched ("highlighted").
    void setHighlighted(bool on);
    uint64_t state() const noexcept;
    UXControlContentHorizontalAlignment contentHorizontalAlignment() const noexcept { return _horizontal; }
    void setContentHorizontalAlignment(UXControlContentHorizontalAlignment a);
    UXControlContentVerticalAlignment contentVerticalAlignment() const noexcept { return _vertical; }
    void setContentVerticalAlignment(UXControlContentVerticalAlignment a);

    // --- Targets and actions ---------------------------------------------------------------
    // The target is not held; a null target is the responder chain. An action takes no
    // argument, the sender, or the sender and the event.
    void addTarget_action_forControlEvents(OBObject* target, OBSel action, uint64_t events);
    // A null action removes every action of the target for the events.
    void removeTarget_action_forControlEvents(OBObject* target, OBSel action, uint64_t events);
    std::vector<Ref<OBObject>> allTargets() const;
    uint64_t allControlEvents() const;
    std::vector<std::string> actionsForTarget_forControlEvent(OBObject* target, uint64_t event) const;
    // Dispatched: hands the action to the application (or, with none, straight to the target
    // or up the responder chain).
    void sendAction_to_forEvent(OBSel action, OBObject* target, UXEvent* event);
    // How controls and bar items send: through the application, or (with none) straight to the
    // target or up the responder chain from the view's window's first responder.
    static void deliverAction(OBSel action, OBObject* target, OBObject* sender, UXView* from, UXEvent* event);
    // Every action registered for any of the events, in the order they were added.
    void sendActionsForControlEvents(uint64_t events, UXEvent* event = nullptr);

    // --- Tracking -------------------------------------------------------------------------
    bool isTracking() const noexcept { return _tracking; }
    bool isTouchInside() const noexcept { return _touchInside; }
    // Dispatched: YES to track the touch (the default).
    bool beginTrackingWithTouch_withEvent(UXTouch* touch, UXEvent* event);
    // Dispatched: YES to go on tracking (the default).
    bool continueTrackingWithTouch_withEvent(UXTouch* touch, UXEvent* event);
    // Dispatched: the finger lifted.
    void endTrackingWithTouch_withEvent(UXTouch* touch, UXEvent* event);
    // Dispatched: the system took the touch away.
    void cancelTrackingWithEvent(UXEvent* event);

    static void obRegister(OBRegistry&);

protected:
    void impl_setEnabled(bool on);
    void impl_setSelected(bool on);
    void impl_setHighlighted(bool on);
    bool impl_beginTracking(UXTouch*, UXEvent*) { return true; }
    bool impl_continueTracking(UXTouch*, UXEvent*) { return true; }
    void impl_endTracking(UXTouch*, UXEvent*) {}
    void impl_cancelTracking(UXEvent*) {}

private:
    struct Target {
        Weak<OBObject> target;
        bool chain;  // a null target: the responder chain
        OBSel action;
        uint64_t events;
    };
    void impl_sendAction(OBSel action, OBObject* target, UXEvent* event);
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    bool isInside(UXTouch* touch) const;
    void stopTracking();
    void setTracking(bool tracking);

    bool _enabled = true;
    bool _selected = false;
    bool _highlighted = false;
    bool _tracking = false;
    bool _touchInside = false;
    Weak<UXTouch> _trackedTouch;
    UXControlContentHorizontalAlignment _horizontal = UXControlContentHorizontalAlignmentCenter;
    UXControlContentVerticalAlignment _vertical = UXControlContentVerticalAlignmentCenter;
    std::vector<Target> _targets;
};
