#pragma once
// Test support: the textbook controller's support loaded once for this program. The canvas categories linked
// for the element tree report two exposed targets of their own on install; the reports are kept for the test
// that checks none names this library's targets.
#include "app/accessibility/textbook/HXAccessibilityTesting.h"
#include "platform/core/OBAssertion.h"

#include <vector>

inline const std::vector<OBAssertionReport>& hxaxNotesLoadSupportForTesting() {
    static const std::vector<OBAssertionReport> reports = [] {
        OBAssertionCapture capture;
        hxaxLoadTextbookSupportForTesting();
        return capture.reports();
    }();
    return reports;
}
