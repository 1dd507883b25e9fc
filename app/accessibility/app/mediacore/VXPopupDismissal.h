#pragma once
// What the pop-up and popover controllers' categories share: each live
// controller observes the escape's dismiss-everything notification, and the
// later platform releases' test.
#include "platform/core/OBObject.h"

// The centre holds the controller weakly: it leaves by itself when it is freed.
void VXAccessibilityObserveDismissPopup(OBObject* controller);
void VXAccessibilityStopObservingDismissPopup(OBObject* controller);
// The platform releases that take modal marks and the escape under its public name.
bool VXAccessibilityIsLaterRelease();
