#pragma once
// The pan of the finger-driven page curl: it remembers where the finger went
// down and begins only once the finger has moved past the threshold of the
// side it started on (so a curl from near the spine needs a longer drag).

#include "platform/ui/UXPanGestureRecognizer.h"

class FLPanGestureRecognizer : public UXPanGestureRecognizer {
public:
    FLPanGestureRecognizer() = default;

    // Where the first finger went down, in the view's coordinates.
    GFPoint startLocationInView(const UXView* view) const;
    // Ends the gesture now as cancelled.
    void cancelRecognizing();
    GFFloat leftSideMovementThreshold() const noexcept { return _leftThreshold; }
    void setLeftSideMovementThreshold(GFFloat points) { _leftThreshold = points; }
    GFFloat rightSideMovementThreshold() const noexcept { return _rightThreshold; }
    void setRightSideMovementThreshold(GFFloat points) { _rightThreshold = points; }

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();

    GFPoint _startInWindow{};
    bool _started = false;
    GFFloat _leftThreshold = 0, _rightThreshold = 0;
};
