// What the rotation settings record does to the visible controller's content as
// the window turns: hidden and clipped while it turns, and the list's place kept.
#include "platform/ui/UXRotationContentSettings.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXView.h"

namespace {

// A page whose list is as long as its width makes it (text reflowing: narrower is longer).
class TListPage : public UXViewController {
public:
    TListPage() = default;
    // Chosen by the test case before the page is asked for its settings.
    bool hides = false, keeps = false;
    Ref<UXScrollView> list;
    void impl_viewDidLoad() {
        list = UXView::makeWithFrame<UXScrollView>(view()->bounds());
        // The list follows the page's size, so a rotation changes its width and with it the
        // content height.
        list->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        view()->addSubview(list.get());
    }
    // Width times height stays constant: a list 400 wide has content 4000 high, and one 800 wide
    // has 2000. Done after layout because it needs the list's final width.
    void impl_viewDidLayoutSubviews() { list->setContentSize({list->bounds().size.width, 1'600'000 / list->bounds().size.width}); }
    // Turns flags on only, so a false flag in the test case leaves the record's own default in
    // place.
    void impl_settings(UXRotationContentSettings* settings) {
        if (hides) settings->setHidesContentDuringRotation(true);
        if (keeps) settings->setKeepsScrollPosition(true);
    }
};

class UXRotationContentSettingsTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The device is shared by the whole process, so the model is set for each test and not
        // taken as the last one left it.
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        static bool once = [] {
            OBRegistry::shared()
                .def<TListPage, UXViewController>("TListPage")
                .dispatched("viewDidLoad", &TListPage::impl_viewDidLoad)
                .dispatched("viewDidLayoutSubviews", &TListPage::impl_viewDidLayoutSubviews)
                .dispatched("_getRotationContentSettings:", &TListPage::impl_settings);
            return true;
        }();
        (void)once;
    }
    void TearDown() override {
        // The main screen outlives the test, and a failed ASSERT can leave it in landscape;
        // turning it back here keeps the next test independent.
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        UXToolkitTest::TearDown();
    }
    // Where the list is, as a share of how far it scrolls.
    static GFFloat shareScrolled(UXScrollView* list) {
        GFEdgeInsets inset = list->adjustedContentInset();
        // The distance between the least and greatest offset. With no insets, content 4000 high in
        // a list 800 high scrolls 3200, so an offset of 1600 is a share of 0.5. The content must
        // be taller than the list.
        GFFloat range = list->contentSize().height + inset.bottom - list->bounds().size.height + inset.top;
        return (list->contentOffset().y + inset.top) / range;
    }
};

}  // namespace

TEST_F(UXRotationContentSettingsTest, TheVisiblePagesAnswerDecidesHowItsContentTurns) {
    struct Case {
        const char* what;
        bool hides, keeps;
    };
    // Neither case touches clipping, so both expect the default, which is to clip during the turn.
    for (const Case& c : {Case{"the defaults", false, false}, Case{"hidden, its place kept", true, true}}) {
        SCOPED_TRACE(c.what);
        Ref<UXWindow> window = UXWindow::make();
        window->makeKeyAndVisible();
        Ref<TListPage> page = UXViewController::makeController<TListPage>();
        page->hides = c.hides;
        page->keeps = c.keeps;
        Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(page.get());
        window->setRootViewController(nav.get());
        // The first layout gives the list its content size, from which the starting offset below
        // is worked out.
        window->layoutIfNeeded();
        // The root is the navigation controller, so the search has to step down to its top page.
        EXPECT_EQ(UXRotationContentSettings::visibleViewControllerFrom(nav.get()), page.get());
        UXScrollView* list = page->list.get();
        // Halfway down the content is well away from both ends, so a changed place is not hidden
        // by a limit.
        list->setContentOffset({0, list->contentSize().height / 2});
        const GFFloat before = shareScrolled(list);
        const GFFloat offsetBefore = list->contentOffset().y;

        // The checks right after this run before the pump does, while the turn is still in
        // progress.
        ASSERT_TRUE(window->rotateToInterfaceOrientation(UXInterfaceOrientationLandscapeLeft));
        EXPECT_EQ(page->view()->isHidden(), c.hides);
        EXPECT_TRUE(page->view()->clipsToBounds()) << "clipped while it turns";
        // Runs slightly longer than the rotation so that the completion, which restores the view
        // and moves the list, has been called.
        OBTestPump::runFor(UXTransitionCoordinator::rotationDuration + 0.1);
        window->layoutIfNeeded();
        EXPECT_FALSE(page->view()->isHidden());
        EXPECT_FALSE(page->view()->clipsToBounds()) << "as it was once turned";
        // Shows that the list really changed shape; without a turn the comparisons below would
        // pass for nothing.
        ASSERT_GT(list->bounds().size.width, list->bounds().size.height) << "laid out at the new size";
        if (c.keeps)
            EXPECT_NEAR(shareScrolled(list), before, 0.01) << "the same place in the longer or shorter list";
        else
            EXPECT_EQ(list->contentOffset().y, offsetBefore) << "left where it was";
        // The screen is shared, so the next case must start from portrait with this turn finished
        // and this window out of sight.
        window->rotateToInterfaceOrientation(UXInterfaceOrientationPortrait);
        OBTestPump::runFor(1);
        window->setHidden(true);
    }
}

TEST_F(UXRotationContentSettingsTest, ContentThatDrawsPastItsEdgesTurnsTheClippingOff) {
    // Clears just the clipping flag; the other two settings keep their defaults.
    struct TFullBleed : UXViewController {
        void impl_settings(UXRotationContentSettings* settings) { settings->setClipsContentToBounds(false); }
    };
    // The class is local to this test, so it is registered here and not in the fixture, again once
    // per process.
    static bool once = [] {
        OBRegistry::shared()
            .def<TFullBleed, UXViewController>("TFullBleed")
            .dispatched("_getRotationContentSettings:", &TFullBleed::impl_settings);
        return true;
    }();
    (void)once;
    Ref<UXWindow> window = UXWindow::make();
    window->makeKeyAndVisible();
    Ref<TFullBleed> page = UXViewController::makeController<TFullBleed>();
    window->setRootViewController(page.get());
    window->layoutIfNeeded();
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UXInterfaceOrientationLandscapeLeft));
    // Checked in mid-turn, when the default settings would have switched clipping on.
    EXPECT_FALSE(page->view()->clipsToBounds());
    OBTestPump::runFor(1);
    window->rotateToInterfaceOrientation(UXInterfaceOrientationPortrait);
    OBTestPump::runFor(1);
    window->setHidden(true);
}
