/*
 * Lets derived fixtures check what the categories post and what they leave in the shared
 * controller. An observer added in SetUp appends what it hears, with its argument, to one list,
 * and posted() counts that list by number. A test that wants to count from a later point clears
 * the list itself. TearDown resets process-wide state that would otherwise carry over into the
 * next test.
 */
#pragma once
// Test support for the categories over the platform's application, windows,
// edit menu, popovers, keyboard and dictionary: installed once, the
// notifications heard while a test runs, and the controller's held elements and
// the screen reader cleared after it.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <utility>
#include <vector>

class RVUXPlatformAccessibilityTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The static belongs to this one function, so fixtures of different derived classes share
        // a single installation in a process.
        static bool once = [] {
            RVAccessibilityValidationCapture::setPreferences(false, false);
            RVAccessibilityInstallSafeCategories(
                {"RVOBObjectAccessibility_Vyn", "RVUXViewAccessibility", "RVUXApplicationAccessibility",
                 "RVUXWindowAccessibility", "RVUXViewControllerAccessibility", "RVUXNavigationItemAccessibility",
                 "RVUXMenuControllerAccessibility", "RVUXPopoverPresentationControllerAccessibility",
                 "RVUXInputSetHostViewAccessibility", "RVUXAccessibilityElementKBKey",
                 "RVUXReferenceLibraryViewControllerAccessibility"});
            return true;
        }();
        (void)once;
        observer = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            heard.emplace_back(n, argument);
        });
    }
    void TearDown() override {
        // The lambda captures this, so the observer has to go before the fixture does; removing it
        // first also keeps the resets below out of the list.
        UXAccessibility::removeObserver(observer);
        UXAccessibilityStatus::setScreenReaderRunning(false);
        controller()->setFirstElementForUpcomingScreenChange(nullptr);
        controller()->setFirstElementForUpcomingPageTurn(nullptr);
        UXToolkitTest::TearDown();
    }
    static RVAccessibility* controller() { return RVAccessibility::sharedInstance(); }
    int posted(UXAccessibilityNotifications number) const {
        int count = 0;
        for (const auto& [n, argument] : heard) count += n == number;
        return count;
    }

    std::vector<std::pair<UXAccessibilityNotifications, OBValue>> heard;
    int observer = 0;
};
