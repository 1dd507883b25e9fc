#pragma once
// Test support for the media-core controls' categories: every one installed
// once per process over its real class, and the accessibility fixture with a
// helper that lets delayed posts run.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityCategories.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <algorithm>
#include <string>
#include <vector>

inline void vxaxInstallMediaCoreCategories() {
    static const bool installed = [] {
        for (std::string_view name : VXMediaCoreAccessibilityCategoryNames) VXAccessibilityInstallSafeCategory(name);
        return true;
    }();
    (void)installed;
}

class VXMediaCoreAccessibilityTest : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        vxaxInstallMediaCoreCategories();
    }
    static void wait(double seconds) {
        OBClock::shared().advance(seconds);
        OBTestPump::drain();
    }
    // The numbers posted, in order.
    std::vector<UXAccessibilityNotifications> numbers() const {
        std::vector<UXAccessibilityNotifications> out;
        for (const Heard& h : heard) out.push_back(h.number);
        return out;
    }
    long count(UXAccessibilityNotifications number) const {
        return std::count_if(heard.begin(), heard.end(), [number](const Heard& h) { return h.number == number; });
    }
    std::vector<std::string> announcements() const {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            if (h.number == UXAccessibilityAnnouncementNotification) out.push_back(h.argument.stringValue());
        return out;
    }
};
