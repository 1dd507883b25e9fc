#include "app/textbook/glossary/entry/HXGlossaryPreviewViewController.h"

#include "app/textbook/glossary/entry/HXGlossaryEntryTesting.h"
#include "app/textbook/glossary/entry/HXGlossaryEntryViewController.h"

#include <gtest/gtest.h>

namespace {

// The glossary screen's part: the style provider its definitions are laid out with.
class TGlossaryScreen : public OBObject {
public:
    OBObject* glossaryEntryLayoutStyleProvider() { return provider.get(); }
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::popover();
};

void registerScreen() {
    // The static's initializer runs once per process, so the class is registered a single time
    // although SetUp calls this before each test.
    static const bool once = [] {
        // The provider must be exposed under this exact selector, because the preview finds it by
        // asking the delegate whether it responds to that name.
        OBRegistry::shared()
            .def<TGlossaryScreen, OBObject>("THXGlossaryScreen")
            .exposed("glossaryEntryLayoutStyleProvider", &TGlossaryScreen::glossaryEntryLayoutStyleProvider);
        return true;
    }();
    (void)once;
}

class HXGlossaryPreviewViewControllerTest : public HXGlossaryEntryCanvasTest {
protected:
    void SetUp() override {
        registerScreen();
        showWindow();
        screen->provider->viewFrame = window->bounds();
        screen->provider->contentSize = window->bounds().size;
        preview = HXGlossaryPreviewViewController::makeWithDocumentRoot_glossaryController(book.root.get(), controller.get());
        preview->setDelegate(screen.get());
    }
    void TearDown() override {
        // The fixture's reference goes before the base class takes down what the preview was built
        // on.
        preview = nullptr;
        HXGlossaryEntryCanvasTest::TearDown();
    }
    // A peek at the entry: the preview appears and its entry view loads.
    void peek(HXModelGlossaryEntry* entry) {
        preview->updateWithEntry(entry);
        window->setRootViewController(preview.get());
        window->layoutIfNeeded();
        preview->viewWillAppear(false);
        // Loading may finish later, so the pump runs until the requested entry is in place and no
        // longer loading. A failed ASSERT here leaves only this helper; the calling test carries
        // on.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return preview->evc()->entry() == entry && !preview->evc()->loading(); }));
    }
    void endPeek() {
        preview->viewWillDisappear(false);
        window->setRootViewController(nullptr);
    }

    Ref<TGlossaryScreen> screen = adopt(new TGlossaryScreen());
    Ref<HXGlossaryPreviewViewController> preview;
};

}  // namespace

TEST_F(HXGlossaryPreviewViewControllerTest, EachPeekLoadsItsEntryAndUnloadsItAfter) {
    EXPECT_FALSE(preview->isPreviewVisible());
    peek(osmosis.get());
    EXPECT_TRUE(preview->isPreviewVisible());
    // This raw pointer stays good after endPeek because the preview holds on to its entry
    // controller between peeks.
    HXGlossaryEntryViewController* evc = preview->evc();
    ASSERT_TRUE(evc);
    EXPECT_EQ(evc->view()->frame(), preview->view()->bounds());
    EXPECT_EQ(evc->glossaryController(), controller.get());
    EXPECT_FALSE(evc->bookNavigator());
    EXPECT_TRUE(evc->info());
    endPeek();
    EXPECT_FALSE(evc->entry());
    // Reused for the next peek.
    peek(cellWall.get());
    // The same pointer as in the first peek shows that the view and its controller were not built
    // again.
    EXPECT_EQ(preview->evc(), evc);
    EXPECT_EQ(evc->entry(), cellWall.get());
    endPeek();
}

TEST_F(HXGlossaryPreviewViewControllerTest, APreviewLetGoMidPeekUnloadsItsEntry) {
    peek(osmosis.get());
    // Holds the entry controller past _teardown, which drops the preview's own reference, so its
    // final state can still be checked.
    Ref<HXGlossaryEntryViewController> evc(preview->evc());
    window->setRootViewController(nullptr);
    preview->_teardown();
    EXPECT_FALSE(preview->evc());
    EXPECT_FALSE(evc->entry()) << "nothing left loaded for the entry view to report";
    EXPECT_FALSE(evc->view()->superview());
}
