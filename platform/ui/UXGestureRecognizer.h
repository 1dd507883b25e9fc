#pragma once
// A recognizer of a gesture in the touches that reach a view: the state
// machine (possible, began, changed, ended or recognised, cancelled, failed),
// targets with actions, a delegate that arbitrates, recognizers that must fail
// first, and the view's touches held back or cancelled. Subclasses watch the
// touches through the dispatched touches… methods and set the state; the
// window's gesture environment does the rest.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXResponder.h"
#include "platform/ui/UXTouch.h"  // the tracked touches are held by value

#include <functional>
#include <optional>
#include <vector>

class OBRegistry;
class OBTimer;
class UXEvent;
class UXView;

enum UXGestureRecognizerState : int64_t {
    UXGestureRecognizerStatePossible = 0,
    UXGestureRecognizerStateBegan = 1,
    UXGestureRecognizerStateChanged = 2,
    UXGestureRecognizerStateEnded = 3,
    UXGestureRecognizerStateCancelled = 4,
    UXGestureRecognizerStateFailed = 5,
    UXGestureRecognizerStateRecognized = UXGestureRecognizerStateEnded,
};

class UXGestureRecognizer : public OBObject {
public:
    static Ref<UXGestureRecognizer> make() { return makeWithTarget_action<UXGestureRecognizer>(nullptr, {}); }
    // A recognizer of a subclass with its first target.
    template <class T>
    static Ref<T> makeWithTarget_action(OBObject* target, OBSel action) {
        Ref<T> r = adopt(new T());
        if (target && action) r->addTarget_action(target, action);
        return r;
    }
    ~UXGestureRecognizer() override;

    // The target is not held; the action takes no argument or the recognizer.
    void addTarget_action(OBObject* target, OBSel action);
    // A null target or action matches any.
    void removeTarget_action(OBObject* target, OBSel action);

    UXGestureRecognizerState state() const noexcept { return _state; }
    // For subclasses (and tests): asks the environment for the transition, which it may defer
    // (a recognizer that must fail first) or turn into a failure (arbitration).
    void setState(UXGestureRecognizerState state);
    UXView* view() const;
    bool isEnabled() const noexcept { return _enabled; }
    // Turning a recognizer off mid-gesture cancels (or fails) it.
    void setEnabled(bool on);
    bool cancelsTouchesInView() const noexcept { return _cancelsTouchesInView; }
    void setCancelsTouchesInView(bool on) { _cancelsTouchesInView = on; }
    bool delaysTouchesBegan() const noexcept { return _delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool on) { _delaysTouchesBegan = on; }
    bool delaysTouchesEnded() const noexcept { return _delaysTouchesEnded; }
    void setDelaysTouchesEnded(bool on) { _delaysTouchesEnded = on; }

    UXGestureRecognizerDelegate* delegate() const;
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const OBWeakDelegate<UXGestureRecognizerDelegate>& weakDelegate() const noexcept { return _delegate; }

    // This recognizer only recognizes once the other has failed.
    void requireGestureRecognizerToFail(UXGestureRecognizer* other);
    const std::vector<Weak<UXGestureRecognizer>>& failureRequirements() const noexcept { return _mustFail; }

    // Touches down now, and where they are (the centroid of every touch it has, when none is down).
    size_t numberOfTouches() const;
    GFPoint locationInView(const UXView* view) const;
    GFPoint locationOfTouch_inView(size_t index, const UXView* view) const;
    // Stops receiving the touch.
    void ignoreTouch_forEvent(UXTouch* touch, UXEvent* event);

    // Dispatched override points for subclasses; empty by default.
    void touchesBegan_withEvent(const UXTouchSet& touches, UXEvent* event);
    void touchesMoved_withEvent(const UXTouchSet& touches, UXEvent* event);
    void touchesEnded_withEvent(const UXTouchSet& touches, UXEvent* event);
    void touchesCancelled_withEvent(const UXTouchSet& touches, UXEvent* event);
    // Dispatched: back to the possible state's own values; the environment calls it.
    void reset();
    // Dispatched arbitration defaults: YES, YES, NO, NO.
    bool canPreventGestureRecognizer(UXGestureRecognizer* other);
    bool canBePreventedByGestureRecognizer(UXGestureRecognizer* other);
    bool shouldRequireFailureOfGestureRecognizer(UXGestureRecognizer* other);
    bool shouldBeRequiredToFailByGestureRecognizer(UXGestureRecognizer* other);

    // --- The environment's books -------------------------------------------------------
    void setView(UXView* view);
    // The touches it was given, ended ones included, until it resets.
    UXTouchSet& trackedTouches() { return _touches; }
    const UXTouchSet& trackedTouches() const { return _touches; }
    // A transition to began or recognised waiting for other recognizers to fail.
    std::optional<UXGestureRecognizerState>& pendingState() { return _pending; }
    void setStateDirectly(UXGestureRecognizerState state) { _state = state; }
    void sendActions();

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    UXGestureRecognizer() = default;
    void impl_touches(const UXTouchSet&, UXEvent*) {}
    void impl_reset() {}
    bool impl_canPrevent(UXGestureRecognizer*) { return true; }
    bool impl_canBePrevented(UXGestureRecognizer*) { return true; }
    bool impl_shouldRequireFailure(UXGestureRecognizer*) { return false; }
    bool impl_shouldBeRequiredToFail(UXGestureRecognizer*) { return false; }
    // The recognizer's own state name, for descriptions.
    static const char* stateName(UXGestureRecognizerState state);
    // A one-shot timer on the main run loop that calls back while the recognizer lives.
    Ref<OBTimer> scheduleTimer(double seconds, std::function<void(UXGestureRecognizer*)> fire);
    static void cancelTimer(Ref<OBTimer>& timer);
    // Distance between two points.
    static GFFloat distance(GFPoint a, GFPoint b);

private:
    friend class UXGestureEnvironment;
    struct Target {
        Weak<OBObject> target;
        OBSel action;
    };
    UXGestureRecognizerState _state = UXGestureRecognizerStatePossible;
    Weak<UXView> _view;
    bool _enabled = true;
    bool _cancelsTouchesInView = true;
    bool _delaysTouchesBegan = false;
    bool _delaysTouchesEnded = true;
    OBWeakDelegate<UXGestureRecognizerDelegate> _delegate;
    std::vector<Target> _targets;
    std::vector<Weak<UXGestureRecognizer>> _mustFail;
    UXTouchSet _touches;
    std::optional<UXGestureRecognizerState> _pending;
};
