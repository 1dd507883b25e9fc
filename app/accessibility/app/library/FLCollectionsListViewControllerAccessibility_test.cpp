/*
 * Opens the collections popover on a real library screen with the screen reader on, then checks
 * what the accessibility categories change there. The shared set-up leaves the presented
 * navigation controller in a field, and the first two tests reach the list and its popover through
 * it. The row test builds bare cells instead and needs the set-up only for the installed
 * categories.
 */
#include "app/accessibility/app/library/FLLibraryAccessibilityTesting.h"
#include "app/library/screen/FLLibraryScreenTesting.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

namespace {

class FLCollectionsListViewControllerAccessibility : public FLLibraryScreenTest {
protected:
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        flaxInstallLibraryCategories();
        // The running state is reached through static calls and outlives the fixture, so it is
        // kept here for TearDown to put back. It is switched on before the popover opens because
        // viewWillAppear clears the pass-through views only while the reader runs.
        wasRunning = UXAccessibilityStatus::isScreenReaderRunning();
        UXAccessibilityStatus::setScreenReaderRunning(true);
        addBooks(device.get(), {{"a", {}}});
        show();
        screen->collectionsButtonPressed(nullptr);
        settle();
        navigation = dynamic_cast<UXNavigationController*>(screen->presentedViewController());
    }
    void TearDown() override {
        UXAccessibilityStatus::setScreenReaderRunning(wasRunning);
        FLLibraryScreenTest::TearDown();
    }
    // Null when nothing suitable was presented, so each test that uses the list asserts on it
    // first.
    FLCollectionsListViewController* collections() {
        return navigation ? dynamic_cast<FLCollectionsListViewController*>(navigation->topViewController()) : nullptr;
    }
    bool wasRunning = false;
    UXNavigationController* navigation = nullptr;
};

using FLCollectionsListCellAccessibility = FLCollectionsListViewControllerAccessibility;

}  // namespace

// The popover keeps the screen reader inside: its view and presentation are modal (the library behind is not
// read) and nothing behind it takes touches.
TEST_F(FLCollectionsListViewControllerAccessibility, ThePopoverKeepsTheReaderInside) {
    ASSERT_TRUE(collections());
    EXPECT_TRUE(obSend<bool>(collections()->view(), obSel("accessibilityViewIsModal")));
    auto* popover = navigation->popoverPresentationController();
    ASSERT_TRUE(popover);
    // Views from the library screen must not turn up in the reading order; an element that is not
    // a view passes without a check.
    for (const Ref<OBObject>& element : UXAccessibility::elementsInReadingOrder(window.get())) {
        auto* view = dynamic_cast<UXView*>(element.get());
        EXPECT_FALSE(view && view->isDescendantOfView(screen->view())) << flaxLabel(element.get());
    }
    // A pass-through view is put in first, so the empty list afterwards shows that the load
    // cleared it.
    popover->setPassthroughViews({Ref<UXView>(screen->view())});
    obSend<void>(collections(), obSel("_accessibilityLoadAccessibilityInformation"));
    EXPECT_TRUE(popover->passthroughViews().empty());
}

// Entering and leaving edit mode moves the focus to the navigation bar's last control, or to the list
// itself when the bar has none.
TEST_F(FLCollectionsListViewControllerAccessibility, EditModeFocusesTheBarsLastControl) {
    ASSERT_TRUE(collections());
    for (bool editing : {true, false}) {
        // A new recorder for each pass keeps the count to one mode change.
        FLAXNotificationRecorder recorder;
        collections()->setEditing_animated(editing, false);
        ASSERT_EQ(recorder.count(UXAccessibilityLayoutChangedNotification), 1u);
        OBObject* focus = nullptr;
        for (const auto& [n, argument] : recorder.heard)
            if (n == UXAccessibilityLayoutChangedNotification) focus = argument.object().get();
        const std::vector<Ref<UXView>> controls = navigation->navigationBar()->_accessibleSubviews();
        EXPECT_EQ(focus, controls.empty() ? collections()->view() : controls.back().get()) << editing;
    }
}

// A row is selected when its accessory is the check mark, whatever else it says.
TEST_F(FLCollectionsListCellAccessibility, TheCheckedRowIsSelected) {
    struct Case {
        const char* accessory;
        bool selected;
    };
    // The comparison is on the whole label: one U+2713 selects, while U+2714, an empty label and
    // two U+2713 in a row do not.
    for (const Case& c : {Case{"\u2713", true}, Case{"\u2714", false}, Case{"", false}, Case{"\u2713\u2713", false}}) {
        Ref<FLCollectionsListCell> cell = FLCollectionsListCell::makeWithReuseIdentifier("row");
        const uint64_t before = flaxTraits(cell.get());
        Ref<UXLabel> mark = UXLabel::make();
        obSend<void>(mark.get(), obSel("setAccessibilityLabel:"), std::string(c.accessory));
        cell->setAccessoryView(Ref<UXView>(mark));
        const uint64_t after = flaxTraits(cell.get());
        EXPECT_EQ((after & UXAccessibilityTraitSelected) != 0, c.selected) << c.accessory;
        // Apart from the selected bit, the traits must be the same as before the accessory was
        // set.
        EXPECT_EQ(after & ~UXAccessibilityTraitSelected, before & ~UXAccessibilityTraitSelected) << c.accessory;
    }
    // With no accessory at all the row stays unselected.
    Ref<FLCollectionsListCell> bare = FLCollectionsListCell::makeWithReuseIdentifier("row");
    EXPECT_EQ(flaxTraits(bare.get()) & UXAccessibilityTraitSelected, 0u);
}
