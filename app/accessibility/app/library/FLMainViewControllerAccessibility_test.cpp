#include "app/accessibility/app/library/FLLibraryAccessibilityTesting.h"
#include "app/shell/root/FLRootTesting.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

namespace {

class FLMainViewControllerAccessibility : public roottest::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        flaxInstallLibraryCategories();
        addBook("A", writeBook("a.epub", "Book A"));
        makeRoot();
    }
};

}  // namespace

// Coming back to the library through the root controller is one new screen, told after the switch.
TEST_F(FLMainViewControllerAccessibility, ReturningToTheLibraryIsANewScreen) {
    showRoot();
    FLAXNotificationRecorder recorder;
    main->showLibrary();
    ASSERT_EQ(recorder.count(UXAccessibilityScreenChangedNotification), 1u);
    EXPECT_EQ(recorder.heard.back().first, UXAccessibilityScreenChangedNotification);
}
