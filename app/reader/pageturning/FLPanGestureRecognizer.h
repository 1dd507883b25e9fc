#pragma once
// The pan of the finger-driven page curl: it remembers where each finger went
// down and begins only once one finger has moved past the threshold of the
// half of the window it is on (so a curl from the spine's side needs a longer
// drag); from then on it follows that finger alone.

#include "platform/ui/UXPanGestureRecognizer.h"

#include <optional>

class FLPanGestureRecognizer : public UXPanGestureRecognizer {
public:
    static constexpr GFFloat defaultMovementThreshold = 20;
    FLPanGestureRecognizer() = default;

    // Where the tracked finger went down, in the view's coordinates (none tracked: the origin).
    GFPoint startLocationInView(const UXView* view) const;
    // The tracked finger's last place, in the view's coordinates.
    GFPoint locationInView(const UXView* view) const;
    // Ends the gesture now as cancelled.
    void cancelRecognizing();
    GFFloat leftSideMovementThreshold() const noexcept { return _leftThreshold; }
    void setLeftSideMovementThreshold(GFFloat points) { _leftThreshold = points; }
    GFFloat rightSideMovementThreshold() const noexcept { return _rightThreshold; }
    void setRightSideMovementThreshold(GFFloat points) { _rightThreshold = points; }
    UXTouch* trackingTouch() const noexcept { return _trackingTouch.get(); }
    GFPoint lastLocation() const noexcept { return _lastLocation; }

    // Where a touch went down, in window coordinates, once this class has seen it.
    static std::optional<GFPoint> startPointOfTouch(const UXTouch* touch);

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    // The moved touch that went farthest past its side's threshold, if any.
    UXTouch* farthestPastThreshold(const UXTouchSet& touches) const;

    Ref<UXTouch> _trackingTouch;
    GFPoint _lastLocation{};
    GFFloat _leftThreshold = defaultMovementThreshold, _rightThreshold = defaultMovementThreshold;
};
