/*
 * Opens a container around a test reader, with the reader categories installed, and sends it the
 * two selectors the escape gesture depends on.
 */
#include "app/accessibility/app/reader/FLReaderAccessibilityTesting.h"

#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

class FLAssetPresentingViewControllerAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        // Has to come before a container is used, since both selectors are answered by the
        // categories.
        flaxInstallReaderCategories();
    }
};

}  // namespace

// The escape gesture's close names the open reader, so the container saves the reader's place before it goes.
TEST_F(FLAssetPresentingViewControllerAccessibility, TheEscapeCloseReachesTheReader) {
    FLAXTestReader reader;
    Ref<FLAssetPresentingViewController> container =
        FLAssetPresentingViewController::initWithAssetID_assetViewController_helper_libraryAssetProvider("book", reader.reader.get(),
                                                                                                         nullptr, nullptr);
    // The escape handler gets its reader through this same selector, so this checks the object
    // that goes into the close request.
    EXPECT_EQ(obSend<Ref<OBObject>>(container.get(), obSel("_rvaxAssetViewController")).get(),
              static_cast<OBObject*>(reader.reader.get()));
    // The answer says that the gesture was taken; it does not carry the result of the close.
    EXPECT_TRUE(obSend<bool>(container.get(), obSel("accessibilityPerformEscape")));
}
