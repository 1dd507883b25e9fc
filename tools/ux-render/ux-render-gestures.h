#pragma once
// A top-level "gestures" list of any ux-render tree, replayed through the
// toolkit's touch driver on the manual clock before the window is drawn:
// {"tap": [x, y]}, {"swipe": [x, y, dx, dy]}, {"pan": [x, y, toX, toY]},
// {"pinch": [x, y, fromSpan, toSpan]}, {"wait": seconds}, in window points, and
// {"shake": true}, a shake at the key window's first responder.

class OBValue;
class UXWindow;

// True when there is no list or every gesture was replayed; false, with one line on standard error, for a
// gesture it cannot read (checked before any is replayed).
bool replayGestures(const OBValue& tree, UXWindow* window);
