/*
 * Checks that an empty term gives no controller and that a presented one has a white view.
 */
#include "app/textbook/documentview/FLReferenceLibraryViewController.h"

#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

namespace {
class FLReferenceLibraryViewControllerTest : public UXToolkitTest {};
}  // namespace

// Whatever the platform's colour hooks say, the textbook's dictionary shows on white.
TEST_F(FLReferenceLibraryViewControllerTest, TheDictionaryComesOnWhiteAndAnEmptyTermMakesNone) {
    EXPECT_EQ(FLReferenceLibraryViewController::makeWithTerm(""), nullptr);
    // The background is set in viewWillAppear:, so the controller has to be presented in a window
    // before its colour is worth reading.
    Ref<UXWindow> window = makeVisibleWindow(UXScreen::mainScreen()->bounds().size);
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    Ref<FLReferenceLibraryViewController> dictionary = FLReferenceLibraryViewController::makeWithTerm("quire");
    // An assertion that ends the test, because the lines below go through this pointer.
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->term(), "quire");
    root->presentViewController_animated_completion(dictionary.get(), false);
    window->layoutIfNeeded();
    ASSERT_TRUE(dictionary->view()->backgroundColor());
    EXPECT_TRUE(dictionary->view()->backgroundColor()->isEqual(UXColor::whiteColor().get()));
}
