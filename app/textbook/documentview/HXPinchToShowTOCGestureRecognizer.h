#pragma once
// The pinch on the pages that pulls them away to the table of contents. A pinch
// of its own class, so other recognizers and the book view can tell this pinch
// from the canvas's zoom.

#include "platform/ui/UXPinchGestureRecognizer.h"

class OBRegistry;

class HXPinchToShowTOCGestureRecognizer : public UXPinchGestureRecognizer {
public:
    static Ref<HXPinchToShowTOCGestureRecognizer> makeWithTarget_action(OBObject* target, OBSel action) {
        return UXGestureRecognizer::makeWithTarget_action<HXPinchToShowTOCGestureRecognizer>(target, action);
    }
    HXPinchToShowTOCGestureRecognizer() = default;

    static void obRegister(OBRegistry&);
};
