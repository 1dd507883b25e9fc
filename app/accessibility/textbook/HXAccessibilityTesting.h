#pragma once
// Test support: the textbook controller's support loaded once per test program (checks off), so every
// category this program links is installed in the order the installer gives.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"

inline void hxaxLoadTextbookSupportForTesting() {
    static const bool loaded = [] {
        RVAccessibilityValidationCapture quiet(false, false);
        RVAccessibility::sharedInstance()->loadAccessibilitySupport();
        return true;
    }();
    (void)loaded;
}
