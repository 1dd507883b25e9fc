#pragma once
// Test support: every category of the program installed once by the textbook controller (as the app does), and
// the screen reader and switch control set per case and put back.
#include "app/accessibility/textbook/HXAccessibilityTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

// The install reports what other parts' categories replace in vain; these tests are not about them.
inline void hxaxLoadWidgetSupportForTesting() {
    OBAssertionCapture others;
    hxaxLoadTextbookSupportForTesting();
}

class HXAXAssistiveScope {
public:
    HXAXAssistiveScope(bool reader, bool switchAccess)
        : _reader(UXAccessibilityStatus::isScreenReaderRunning()), _switch(UXAccessibilityStatus::isSwitchAccessRunning()) {
        hxaxLoadWidgetSupportForTesting();
        UXAccessibilityStatus::setScreenReaderRunning(reader);
        UXAccessibilityStatus::setSwitchAccessRunning(switchAccess);
    }
    ~HXAXAssistiveScope() {
        UXAccessibilityStatus::setScreenReaderRunning(_reader);
        UXAccessibilityStatus::setSwitchAccessRunning(_switch);
    }
    HXAXAssistiveScope(const HXAXAssistiveScope&) = delete;
    HXAXAssistiveScope& operator=(const HXAXAssistiveScope&) = delete;

private:
    bool _reader, _switch;
};
