/*
 * Registers a subclass that adds no behaviour, so it can be recognised by class.
 */
#include "app/reader/shell/controls/FLSwipeGestureRecognizer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLSwipeGestureRecognizer);

void FLSwipeGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<FLSwipeGestureRecognizer, UXSwipeGestureRecognizer>("FLSwipeGestureRecognizer");
}
