/*
 * Checks the button category through real buttons: the chevron labels chosen by image name, and
 * the background button of a popover, which speaks as the dismiss region and closes it. The image
 * helper gives each button a full image path, so the name has to be cut out of it before it can
 * match. The popover test sets a chevron on the background button as well, to show which of the
 * two rules wins, and then closes the popover by escape.
 */
#include "app/accessibility/textbook/HXAccessibilityTesting.h"

#include "app/mediacore/controllers/VXPopoverController.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

// An image read under the name, as the toolkit keeps it.
Ref<UXImage> imageNamed(const std::string& name) {
    // One opaque black pixel of four bytes, which is also the row length passed below. Only the
    // image's path matters to these tests.
    const uint8_t pixel[4] = {0, 0, 0, 255};
    Ref<UXImage> image = UXImage::imageWithGFImage(GFImage::makeWithPixels(1, 1, GFBitmapFormat::RGBA, pixel, 4));
    // The path carries a folder, a scale mark and an extension, so a label is found only if all
    // three are stripped.
    obSend<void>(image.get(), obSel("setAccessibilityIdentifier:"), "Images/" + name + "@2x.png");
    return image;
}

class HXUXButtonAccessibility : public UXToolkitTest {
protected:
    // The categories must be installed before a test asks a button anything, or the toolkit alone
    // would answer.
    void SetUp() override { hxaxLoadTextbookSupportForTesting(); }
    Ref<UXButton> buttonWithImage(const std::string& name) {
        Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
        button->setImage_forState(imageNamed(name), 0);
        return button;
    }
};

}  // namespace

TEST_F(HXUXButtonAccessibility, OutlineChevronsSayExpandAndCollapse) {
    struct Case {
        const char* image;
        const char* label;
    };
    // The left chevron matches neither known name, so its label comes from the super call, which
    // is empty for a button without a title.
    const Case cases[] = {
        {"fl_chevron_toc_down", "expand"}, {"fl_chevron_toc_up", "collapse"}, {"fl_chevron_toc_left", ""}};
    for (const Case& c : cases) {
        Ref<UXButton> button = buttonWithImage(c.image);
        // Checking the path first separates an image that lost its name from a name that was
        // matched wrongly.
        EXPECT_EQ(obSend<std::string>(button.get(), obSel("_accessibilityImagePath")), std::string("Images/") + c.image + "@2x.png");
        EXPECT_EQ(UXAccessibility::label(button.get()), c.label) << c.image;
    }
}

// The media core's popover gives its background button to itself; that state wins over the image.
TEST_F(HXUXButtonAccessibility, ABackgroundButtonIsTheDismissRegionAndDismisses) {
    Ref<UXWindow> window = makeVisibleWindow({600, 800});
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    Ref<UXViewController> content = UXViewController::make();
    content->setPreferredContentSize({200, 200});
    Ref<VXPopoverController> popover = VXPopoverController::makeWithContentViewController(content.get());
    // The view is loaded by hand, so that the background button exists and is tied to its popover
    // before anything is presented.
    obSend<void>(popover.get(), obSel("loadView"));
    UXButton* background = popover->backgroundButton();
    ASSERT_TRUE(background);
    EXPECT_EQ(obSend<Ref<OBObject>>(background, obSel("hxaxParentBooksPopoverController")).get(), popover.get());
    // On a plain button this image gives "expand", so the next check fails if the image is ever
    // looked at before the popover.
    background->setImage_forState(imageNamed("fl_chevron_toc_down"), 0);
    EXPECT_EQ(UXAccessibility::label(background), "dismiss popup");
    EXPECT_EQ(UXAccessibility::hint(background), "Double tap to dismiss the popup.");
    // The button is not an element of its own although it has a label and a hint; it answers as a
    // touch container instead.
    EXPECT_FALSE(UXAccessibility::isElement(background));
    EXPECT_TRUE(UXAccessibility::viewIsModal(background));
    EXPECT_EQ(UXAccessibility::traits(background), RVAccessibilityTraitTouchContainer);

    // The popover has to be on screen here, so that the escape below has something to close.
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({{10, 10}, {20, 20}}, root->view(), 15, false);
    commit();
    ASSERT_TRUE(popover->isPopoverVisible());
    // YES comes from the dismissal itself, and the super call is not reached.
    EXPECT_TRUE(obSend<bool>(background, obSel("accessibilityPerformEscape")));
    OBClock::shared().advance(1);  // past the closing animation
    commit();
    EXPECT_FALSE(popover->isPopoverVisible());

    // Without its popover the button speaks as before.
    popover = nullptr;
    // This is a new button that was never given a popover. It has the same image as the background
    // button had, so only the missing popover explains the different label.
    Ref<UXButton> plain = buttonWithImage("fl_chevron_toc_down");
    EXPECT_EQ(UXAccessibility::label(plain.get()), "expand");
    EXPECT_FALSE(UXAccessibility::viewIsModal(plain.get()));
}
