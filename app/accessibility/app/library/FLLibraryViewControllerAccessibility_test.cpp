#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/library/FLLibraryAccessibilityTesting.h"
#include "app/library/screen/FLLibraryScreenTesting.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

namespace {

class FLLibraryViewControllerAccessibility : public FLLibraryScreenTest {
protected:
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        flaxInstallLibraryCategories();
        addBooks(device.get(), {{"a", {{"author", std::string("Ann")}}}, {"b", {}}});
    }
    OBObject* toggle() { return screen->madeViewTypeToggleBarButtonItem()->customView(); }
};

using FLSeriesLibraryViewControllerAccessibility = FLLibraryViewControllerAccessibility;

}  // namespace

// The toolbar is read before the embedded header; the collections button says its title as its value,
// whatever the title becomes; the edit button says what it does.
TEST_F(FLLibraryViewControllerAccessibility, NamesTheToolbarsButtonsAndOrdersTheBars) {
    show();
    EXPECT_EQ(flaxSortPriority(screen->toolbar()), 1001);
    EXPECT_EQ(flaxSortPriority(screen->embeddedHeaderToolbarForReading()), 999);
    UXButton* collections = screen->collectionsBarButton();
    ASSERT_TRUE(collections);
    EXPECT_FALSE(FLAXLocString("collection.button").empty());
    EXPECT_EQ(flaxLabel(collections), FLAXLocString("collection.button"));
    EXPECT_EQ(flaxValue(collections), collections->titleLabel()->text());
    for (const char* title : {"Fiction", "Poetry and Plays"}) {
        screen->setCollectionsBarButtonTitle_tintForSeries(title, false);
        EXPECT_EQ(flaxValue(collections), title);
    }
    ASSERT_TRUE(screen->madeEditBarButtonItem());
    EXPECT_EQ(flaxHint(screen->madeEditBarButtonItem()->customView()), FLAXLocString("edit.button.hint"));
}

// Each press of the view-type toggle names what the next press shows: the list from the grid (0), the
// grid from the list, and tells the screen reader the layout changed.
TEST_F(FLLibraryViewControllerAccessibility, TheViewTypeToggleNamesTheOtherView) {
    show();
    EXPECT_EQ(flaxLabel(toggle()), FLAXLocString("list.view"));
    struct Step {
        int64_t viewType;
        const char* label;
    };
    for (const Step& step : {Step{1, "grid.view"}, Step{0, "list.view"}}) {
        FLAXNotificationRecorder recorder;
        screen->viewTypeToggleButtonPressed(nullptr);
        settle();
        ASSERT_EQ(screen->viewType(), step.viewType);
        EXPECT_EQ(flaxLabel(toggle()), FLAXLocString(step.label));
        EXPECT_GE(recorder.count(UXAccessibilityLayoutChangedNotification), 1u);
    }
}

// A read of the toggle that labels again on the way returns at once: one label, one layout change.
TEST_F(FLLibraryViewControllerAccessibility, ALabellingReadOfTheToggleDoesNotLabelTwice) {
    show();
    OBClass* reentering = OBRegistry::shared().allocateClass("TFLAXReenteringLibraryScreen", obClassOf<FLLibraryViewController>());
    int reads = 0;
    {
        OBAssertionCapture expected;  // the replacement of an exposed read is only reached by name, as here
        reentering->addMethodWithClosure(obSel("_viewTypeToggleBarButtonItem"), std::function<OBObject*(OBObject*)>([&reads](OBObject* self) {
                                             ++reads;
                                             obSend<void>(self, obSel("_vxaxSetButtonLabel"));
                                             return static_cast<FLLibraryViewController*>(self)->madeViewTypeToggleBarButtonItem();
                                         }));
    }
    const OBClass* before = screen->obClass();
    screen->obSetClass(reentering);
    FLAXNotificationRecorder recorder;
    obSend<void>(screen.get(), obSel("_vxaxSetButtonLabel"));
    screen->obSetClass(const_cast<OBClass*>(before));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(recorder.count(UXAccessibilityLayoutChangedNotification), 1u);
    EXPECT_EQ(flaxLabel(toggle()), FLAXLocString("list.view"));
}

// The escape gesture goes back, as the back button does.
TEST_F(FLLibraryViewControllerAccessibility, EscapeGoesBack) {
    show();
    Ref<THost> host = THost::make();
    screen->setScreenHost(host.get());
    EXPECT_TRUE(obSend<bool>(screen.get(), obSel("accessibilityPerformEscape")));
    ASSERT_EQ(host->heard.size(), 1u);
    EXPECT_EQ(host->heard[0].rfind("leave series", 0), 0u);
}

// On a series' screen the title button is the screen's heading: its own name, not a button.
TEST_F(FLSeriesLibraryViewControllerAccessibility, TheSeriesTitleIsAHeadingNotAButton) {
    addBooks(device.get(), {{"s", {{"contentType", int16_t(5)}, {"seriesID", std::string("S1")}}},
                            {"s1", {{"seriesID", std::string("S1")}}}});
    seriesCollection("S1", "The Saga");
    screen = FLSeriesLibraryViewController::initWithSeriesID_library("S1", library.get());
    window = makeVisibleWindow({375, 667});
    window->setRootViewController(screen.get());
    settle();
    UXButton* title = screen->collectionsBarButton();
    ASSERT_TRUE(title);
    EXPECT_EQ(flaxLabel(title), FLAXLocString("series.button"));
    const uint64_t traits = flaxTraits(title);
    EXPECT_EQ(traits & UXAccessibilityTraitButton, 0u);
    EXPECT_NE(traits & UXAccessibilityTraitHeader, 0u);
    EXPECT_NE(traits & UXAccessibilityTraitStaticText, 0u);
    // The library screen's own labels still apply.
    EXPECT_EQ(flaxSortPriority(screen->toolbar()), 1001);
}
