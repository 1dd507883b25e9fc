#pragma once
// One finger on the screen through its phases. The system (the touch driver,
// a viewer) makes touches and moves them; the window's event delivery keeps
// its own books on each: the recognizers it goes to, and what the view has
// been told or is held back from.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXEvent.h"

#include <vector>

class OBRegistry;
class UXEvent;
class UXGestureRecognizer;
class UXView;
class UXWindow;

enum UXTouchPhase : int64_t {
    UXTouchPhaseBegan = 0,
    UXTouchPhaseMoved = 1,
    UXTouchPhaseStationary = 2,
    UXTouchPhaseEnded = 3,
    UXTouchPhaseCancelled = 4,
};

class UXTouch : public OBObject {
public:
    static Ref<UXTouch> make(UXWindow* window, GFPoint locationInWindow, double timestamp);

    UXTouchPhase phase() const noexcept { return _phase; }
    double timestamp() const noexcept { return _timestamp; }
    int64_t tapCount() const noexcept { return _tapCount; }
    // The view hit when the touch began, kept for its life.
    UXView* view() const noexcept { return _view.get(); }
    UXWindow* window() const;
    // In the view's space; null gives the window's.
    GFPoint locationInView(const UXView* view) const;
    GFPoint previousLocationInView(const UXView* view) const;
    const std::vector<Ref<UXGestureRecognizer>>& gestureRecognizers() const noexcept { return _recognizers; }
    bool isEnded() const noexcept { return _phase == UXTouchPhaseEnded || _phase == UXTouchPhaseCancelled; }
    // How hard the finger presses: 1 is an ordinary touch, up to the maximum possible.
    static constexpr GFFloat maximumPossibleForceValue = 20.0 / 3;
    GFFloat force() const noexcept { return _force; }
    GFFloat maximumPossibleForce() const noexcept { return maximumPossibleForceValue; }
    void setForce(GFFloat force) { _force = force; }

    // The system's side: moves the touch on.
    void setPhase(UXTouchPhase phase) { _phase = phase; }
    void setTimestamp(double t) { _timestamp = t; }
    void setTapCount(int64_t count) { _tapCount = count; }
    void setLocationInWindow(GFPoint point);
    GFPoint locationInWindow() const noexcept { return _location; }

    // The event delivery's books.
    void setView(UXView* view);
    std::vector<Ref<UXGestureRecognizer>>& mutableGestureRecognizers() { return _recognizers; }
    struct Held {
        UXTouchPhase phase;
        Ref<UXEvent> event;
    };
    std::vector<Held>& heldPhases() { return _held; }
    bool viewBegan = false;      // the view was told it began
    bool viewFinished = false;   // the view was told it ended or was cancelled
    bool cancelledForView = false;

    static void obRegister(OBRegistry&);

private:
    UXTouch() = default;
    UXTouchPhase _phase = UXTouchPhaseBegan;
    double _timestamp = 0;
    int64_t _tapCount = 1;
    GFFloat _force = 1;
    Ref<UXView> _view;
    Weak<UXWindow> _window;
    GFPoint _location{};
    GFPoint _previous{};
    std::vector<Ref<UXGestureRecognizer>> _recognizers;
    std::vector<Held> _held;
};
