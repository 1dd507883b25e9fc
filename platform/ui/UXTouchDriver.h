#pragma once
// The system's touch source for a window, for tests and the command line:
// fingers go down, move and lift at points of the window, and each change is
// delivered as the system would (through the application when there is one,
// else to the window). Time runs on the dispatch clock: under manual time the
// driver moves it on between the steps of a gesture, firing what falls due.
// Taps close in time and place count up the touches' tap count.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <vector>

class OBRegistry;
class UXEvent;
class UXTouch;
class UXWindow;

class UXTouchDriver : public OBObject {
public:
    // How long a tap's finger stays down, and the pause between the taps of a multiple tap.
    static constexpr double tapHoldDuration = 0.05;
    static constexpr double tapGap = 0.1;

    static Ref<UXTouchDriver> driverForWindow(UXWindow* window);

    // A tap (or several in a row) at a point of the window.
    void tap(GFPoint point, int count = 1);
    // Fingers down together and up together, as a tap of several fingers.
    void tapWithFingers(const std::vector<GFPoint>& points);
    void longPress(GFPoint point, double duration = 1.0);
    // A drag in even steps over the duration; the finger lifts at the end.
    void pan(GFPoint from, GFPoint to, double duration = 0.3, int steps = 10);

    // Two fingers on a level line through the centre, from one span apart to another, in even
    // steps over the duration; both lift at the end.
    void pinch(GFPoint centre, GFFloat fromSpan, GFFloat toSpan, double duration = 0.3, int steps = 10);
    // A quick stroke of the distance from the point (a vector: (80, 0) is a swipe right).
    void swipe(GFPoint from, GFPoint by, double duration = 0.1, int steps = 5);
    // A shake of the device: the motion begins, lasts the duration, and ends, at the key window's first responder.
    void shake(double duration = 0.3);

    // The single steps, for gestures of one's own. Indices name the fingers down.
    size_t touchDown(GFPoint point);
    void touchMove(size_t finger, GFPoint point);
    void touchUp(size_t finger);
    void touchCancel(size_t finger);
    // Force: the finger pressing with the force (in place); a firm press goes down and presses
    // past the peek threshold, pressing through goes to the maximum, lifting raises it.
    void touchPress(size_t finger, GFFloat force);
    size_t pressFirmly(GFPoint point);
    void pressThrough(size_t finger);
    void lift(size_t finger) { touchUp(finger); }
    // Moves the clock on (manual time) or runs the main loop that long (real time).
    void wait(double seconds);

    static void obRegister(OBRegistry&);

private:
    UXTouchDriver() = default;
    void deliver(const std::vector<size_t>& changed);
    void deliverEvent(UXEvent* event);
    int64_t tapCountFor(GFPoint point, double time);

    Weak<UXWindow> _window;
    std::vector<Ref<UXTouch>> _fingers;  // null once lifted
    double _lastUpTime = -1e9;
    GFPoint _lastUpPoint{};
    int64_t _lastTapCount = 0;
};
