/*
 * Checks the clipping of a cell's accessibility frame against its container, using real views in a
 * visible window. The frames are compared as the accessibility layer gives them, so the expected
 * origin is derived from the collection's own frame.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/UXCollectionViewCell.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

class RVUXCollectionViewCellAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        // The static makes the installation run once per process, while the assertion below is
        // repeated for every test.
        static const bool installed = [] {
            RVAccessibilityInstallSafeCategories({"RVUXCollectionViewCellAccessibility"});
            return true;
        }();
        ASSERT_TRUE(installed && RVAccessibilityIsSafeCategoryInstalled("RVUXCollectionViewCellAccessibility"));
    }
};

}  // namespace

// A cell partly outside its collection reports only its visible part; a cell without a container its whole frame.
TEST_F(RVUXCollectionViewCellAccessibility, ACellReportsOnlyThePartInsideItsCollection) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXView> collection = UXView::make({{0, 0}, {200, 100}});
    window->addSubview(collection.get());
    Ref<UXCollectionViewCell> cell = UXCollectionViewCell::make({{150, 20}, {100, 50}});
    collection->addSubview(cell.get());
    // The cell spans x 150 to 250 in a collection 200 wide, so 50 remain; y 20 to 70 fits within
    // 100, so the height stays 50.
    const GFRect frame = UXAccessibility::frame(cell.get());
    EXPECT_DOUBLE_EQ(frame.size.width, 50);
    EXPECT_DOUBLE_EQ(frame.size.height, 50);
    EXPECT_DOUBLE_EQ(frame.origin.x, UXAccessibility::frame(collection.get()).origin.x + 150);
    Ref<UXCollectionViewCell> loose = UXCollectionViewCell::make({{150, 20}, {100, 50}});
    EXPECT_DOUBLE_EQ(UXAccessibility::frame(loose.get()).size.width, 100);
}
