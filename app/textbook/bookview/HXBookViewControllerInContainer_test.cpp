// The book view controller in process the way the app runs it: the textbook plug-in's helper makes it
// by name and the presenting container, pushed on a navigation stack in a window, opens and closes it.
#include "app/textbook/bookview/HXBookViewController.h"

#include "app/reader/registry/DXHelper.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/textbook/bookview/HXBookViewTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXNavigationController.h"

#include <gtest/gtest.h>

// The container's folder is added after the textbook's, so its registration is run here.
void obRegisterLibrary_app_shell_presenting(OBRegistry&);

using namespace hxbookviewtest;

namespace {

class HXBookViewControllerInContainerTest : public BookViewTest {
protected:
    void SetUp() override {
        BookViewTest::SetUp();
        obRegisterLibrary_app_shell_presenting(OBRegistry::shared());
    }
    // The reader the plug-in's helper hands out for a package, as the app's lookup asks for it.
    Ref<HXBookViewController> readerFor(const std::string& path, Ref<OBObject>& helper) {
        helper = plugin->helperForURL_withOptions(OBURL::fileURLWithPath(path).get(), {});
        if (!DXHelper::of(helper.get())) return nullptr;
        Ref<OBObject> reader;
        bool answered = false;
        DXHelper::of(helper.get())->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> made, Ref<OBError>) {
            reader = made;
            answered = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return answered; }));
        return obCast<HXBookViewController>(reader);
    }
};

TEST_F(HXBookViewControllerInContainerTest, TheContainerOpensTheBookOnItsContentsAndClosesItInTwoStages) {
    Ref<OBObject> helper;
    Ref<HXBookViewController> reader = readerFor(package(), helper);
    ASSERT_TRUE(reader) << "the plug-in makes the book view controller by name";
    Ref<FLAssetPresentingViewController> container =
        FLAssetPresentingViewController::initWithAssetID_assetViewController_helper_libraryAssetProvider("BOOK-IN-CONTAINER", reader.get(),
                                                                                                      helper.get(), nullptr);
    ASSERT_TRUE(container);
    EXPECT_EQ(reader->assetViewControllerDelegate().get(), static_cast<OBObject*>(container.get()));
    Ref<UXNavigationController> stack = UXNavigationController::makeWithRootViewController(UXViewController::make().get());
    window->setRootViewController(stack.get());
    OBAssertionCapture reports;  // no annotation store and no library in a test
    stack->pushViewController_animated(container.get(), false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->documentViewController() != nullptr; }));
    EXPECT_EQ(plugin->currentBook().get(), static_cast<OBObject*>(reader.get()));
    EXPECT_TRUE(reader->isCompleteBook());
    EXPECT_TRUE(reader->bookOpenDestinationIsTOC()) << "a complete book without a saved place";
    Ref<HXDocumentRoot> root(reader->documentViewController()->hxDocumentRoot());

    stack->popViewControllerAnimated(false);
    OBTestPump::runUntil([&] { return root->isClosing(); });
    EXPECT_TRUE(reader->isClosing());
    EXPECT_TRUE(root->isClosing()) << "the root closed under its read access after the close";
    EXPECT_FALSE(plugin->currentBook());
}

}  // namespace
