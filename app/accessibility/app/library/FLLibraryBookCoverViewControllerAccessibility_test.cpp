/*
 * Loads a cover screen in a visible window and checks that its back button carries the localized
 * text for its key.
 */
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/library/FLLibraryAccessibilityTesting.h"
#include "app/mediacore/views/VXTouchInsetsButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {
using FLLibraryBookCoverViewControllerAccessibility = UXToolkitTest;
}  // namespace

// The cover screen's back button says what it does, from the screen's first load.
TEST_F(FLLibraryBookCoverViewControllerAccessibility, TheBackButtonIsNamed) {
    // Installed before the screen exists, so the overrides are in place when its view loads.
    flaxInstallLibraryCategories();
    Ref<FLLibraryBookCoverViewController> cover = FLLibraryBookCoverViewController::initWithCoverImage(nullptr);
    // Asked for before the window takes the screen, so the button is already wanted when loading
    // labels it.
    cover->setShowBackButton(true);
    Ref<UXWindow> window = makeVisibleWindow({375, 667});
    window->setRootViewController(cover.get());
    window->layoutIfNeeded();
    ASSERT_TRUE(cover->backButton());
    // Without this check, an empty text for the key would let an unlabelled button pass the
    // comparison below.
    EXPECT_FALSE(FLAXLocString("back.button").empty());
    EXPECT_EQ(flaxLabel(cover->backButton()), FLAXLocString("back.button"));
}
