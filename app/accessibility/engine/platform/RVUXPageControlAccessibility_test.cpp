/*
 * Checks how a page control announces a page change, with and without the layout-change setting.
 * The fixture installs the category once, starts recording in SetUp, and counts the heard
 * notifications by number. The test empties that list before it turns to the next control, so a
 * count covers one control's changes and not the setup before them.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/UXPageControl+RVAccessibility.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXPageControl.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

class RVUXPageControlAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        static const bool installed = [] {
            RVAccessibilityInstallSafeCategories({"RVUXPageControlAccessibility"});
            return true;
        }();
        ASSERT_TRUE(installed && RVAccessibilityIsSafeCategoryInstalled("RVUXPageControlAccessibility"));
        record();
    }
    size_t count(UXAccessibilityNotifications number) const {
        return size_t(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.number == number; }));
    }
};

}  // namespace

// A page control whose page change redraws the screen says so as one layout change; another says its value changed.
TEST_F(RVUXPageControlAccessibility, APageThatRedrawsTheScreenIsALayoutChange) {
    Ref<UXPageControl> plain = UXPageControl::make(), redraws = UXPageControl::make();
    for (UXPageControl* c : {plain.get(), redraws.get()}) c->setNumberOfPages(3);
    rvaxSetPageChangeCausesLayoutChange(redraws.get(), true);
    heard.clear();
    plain->setCurrentPage(1);
    EXPECT_EQ(count(UXAccessibilityValueChangedNotification), 1u);
    heard.clear();
    // Two page changes in a row, to 1 and then to 2, fall within the quarter-second delay, so
    // after the half-second pump the list holds one layout change instead of two.
    redraws->setCurrentPage(1);
    redraws->setCurrentPage(2);
    EXPECT_EQ(count(UXAccessibilityValueChangedNotification), 0u);
    OBTestPump::runFor(0.5);  // the change is said a quarter of a second later, once
    EXPECT_EQ(count(UXAccessibilityLayoutChangedNotification), 1u) << "coalesced";
}
