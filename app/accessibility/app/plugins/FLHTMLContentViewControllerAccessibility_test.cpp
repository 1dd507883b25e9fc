#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "app/reader/epub/FLTappyScrollView.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

class FLHTMLContentViewControllerAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallPluginsCategories();
    }
};

}  // namespace

// The chapter's own call (as a highlight's colour editor opens) is heard: the screen reader reads the menu.
TEST_F(FLHTMLContentViewControllerAccessibility, ShowingTheHighlightingMenuChangesTheLayout) {
    Ref<FLEPubContentViewController> chapter = UXViewController::makeController<FLEPubContentViewController>();
    record();
    chapter->showHighlightingMenuForRect_annotation({{10, 10}, {100, 20}}, nullptr);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().number, UXAccessibilityLayoutChangedNotification);
    EXPECT_TRUE(heard.back().argument.isNull());
}
