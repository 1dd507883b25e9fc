#pragma once
// The canvas controller's "HXCanvasUtilities": switching a sub-canvas's
// gesture recognizers on and off by gesture kind. The recognizers are those on
// the canvas view of the controller's canvas view controller, in the view's
// order; a canvas drawn through a clipping-layer host has none, so these do
// nothing there. A recognizer has a kind when the canvas's gesture dispatcher
// dispatches it. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class RVDGesture;
class RVDInteractiveCanvasController;
class RVDVynCanvasViewController;
class UXGestureRecognizer;

// "disableAllGestures": every recognizer, whatever its kind.
void hxDisableAllGestures(RVDInteractiveCanvasController* icc);
// "disableNormalGestures": the reading gestures (every kind the dispatcher serves and a text canvas's link
// recognizer); the others (scrolling, pinching, ones added by others) keep their state.
void hxDisableNormalGestures(RVDInteractiveCanvasController* icc);
// "enableGestureKinds:", "disableGestureKinds:": the recognizers of the kinds given.
void hxEnableGestureKinds(RVDInteractiveCanvasController* icc, const std::vector<std::string>& kinds);
void hxDisableGestureKinds(RVDInteractiveCanvasController* icc, const std::vector<std::string>& kinds);
// "gestureWithKind:": the last recognizer of the kind in the view's order, or none.
UXGestureRecognizer* hxGestureWithKind(RVDInteractiveCanvasController* icc, std::string_view kind);
// "gestureRecognizerWithKind:": the same (every recognizer here is the toolkit's).
UXGestureRecognizer* hxGestureRecognizerWithKind(RVDInteractiveCanvasController* icc, std::string_view kind);
// A sub-canvas's own immediate press: the engine's press recognizer with the canvas's gesture dispatcher, no
// wait, one touch and no taps, on the view the canvas view controller gives for it and dispatched like the
// dispatcher's own. None without a dispatcher or that view.
Ref<UXGestureRecognizer> hxInstallImmediatePressGesture(RVDInteractiveCanvasController* icc, RVDVynCanvasViewController* cvc);
// Where a gesture dispatched on one canvas lies on another shown over it (a stage's overlay), in that canvas's
// unscaled points: its recognizer's location in the other canvas's view; without a view or recognizer, the
// gesture's own location read on the other canvas.
GFPoint hxGestureUnscaledLocationInICC(RVDGesture* gesture, RVDInteractiveCanvasController* icc);
