#pragma once
// What the pop-up and popover controllers' categories share: each live
// controller observes the escape's dismiss-everything notification, and the
// later platform releases' test.
#include "platform/core/OBObject.h"

#include <string_view>

// The centre holds the controller weakly: it leaves by itself when it is freed.
void VXAccessibilityObserveDismissPopup(OBObject* controller);
void VXAccessibilityStopObservingDismissPopup(OBObject* controller);
// Sends the controller its own dismissal (animated) when it answers it, then reads the screen again.
void VXAccessibilityDismissForEscape(OBObject* controller, std::string_view dismissSelector);
// The platform releases that take modal marks and the escape under its public name.
bool VXAccessibilityIsLaterRelease();
