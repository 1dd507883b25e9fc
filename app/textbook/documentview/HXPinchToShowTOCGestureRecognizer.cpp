/*
 * Registers the pinch class with the object runtime by name, as a subclass of
 * UXPinchGestureRecognizer.
 */
#include "HXPinchToShowTOCGestureRecognizer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXPinchToShowTOCGestureRecognizer);

void HXPinchToShowTOCGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<HXPinchToShowTOCGestureRecognizer, UXPinchGestureRecognizer>("HXPinchToShowTOCGestureRecognizer");
}
