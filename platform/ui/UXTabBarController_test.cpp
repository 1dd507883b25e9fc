#include "platform/ui/UXTabBarController.h"

#include "platform/ui/UXNavigationController.h"

#include "platform/system/PSDevice.h"
#include "platform/ui/UXTestingControllers.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

namespace {

class TTabDelegate : public OBObject, public UXTabBarControllerDelegate {
public:
    TTabDelegate() = default;
    std::vector<std::string>* log = nullptr;
    std::string refuse;
    bool tabBarController_shouldSelectViewController(UXTabBarController*, UXViewController* vc) override {
        log->push_back("should " + vc->title());
        return vc->title() != refuse;
    }
    void tabBarController_didSelectViewController(UXTabBarController*, UXViewController* vc) override {
        log->push_back("did " + vc->title());
    }
};

class UXTabBarControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        static bool once = [] {
            OBRegistry::shared()
                .def<TTabDelegate, OBObject>("TTabDelegate")
                .adopts("UXTabBarControllerDelegate")
                .exposed("tabBarController:shouldSelectViewController:", &TTabDelegate::tabBarController_shouldSelectViewController)
                .exposed("tabBarController:didSelectViewController:", &TTabDelegate::tabBarController_didSelectViewController);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        a = UXLoggingController::make("a", &log);
        b = UXLoggingController::make("b", &log);
        c = UXLoggingController::make("c", &log);
        tabs = UXTabBarController::make();
        tabs->setViewControllers({a, b, c});
        window->setRootViewController(tabs.get());
        window->layoutIfNeeded();
        delegate = adopt(new TTabDelegate());
        delegate->log = &log;
        tabs->setDelegate(delegate.get());
        log.clear();
    }
    // The centre of the tab at the index, in the window.
    GFPoint tabCentre(int index) {
        GFRect f = tabs->tabBar()->frame();
        return {f.size.width / 3 * (index + 0.5f), f.origin.y + f.size.height / 2};
    }
    std::vector<std::string> log;
    Ref<UXWindow> window;
    Ref<UXLoggingController> a, b, c;
    Ref<UXTabBarController> tabs;
    Ref<TTabDelegate> delegate;
};

TEST_F(UXTabBarControllerTest, EveryControllerIsAChildAndTheFirstShows) {
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(c->parentViewController(), tabs.get());
    EXPECT_EQ(b->tabBarController(), tabs.get());
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isViewLoaded());
    EXPECT_EQ(tabs->tabBar()->items().size(), 3u);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), a->tabBarItem());
    EXPECT_EQ(tabs->tabBar()->frame().origin.y + UXTabBar::height, 480 - tabs->view()->safeAreaInsets().bottom);
}

TEST_F(UXTabBarControllerTest, ATapSelectsUnlessTheDelegateRefuses) {
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    finger->tap(tabCentre(1));
    OBTestPump::drain();
    EXPECT_EQ(tabs->selectedViewController(), b.get());
    EXPECT_EQ(log, (std::vector<std::string>{"should b", "a viewWillDisappear", "b viewWillAppear", "a viewDidDisappear",
                                             "b viewDidAppear", "did b"}));
    log.clear();
    delegate->refuse = "c";
    finger->tap(tabCentre(2));
    OBTestPump::drain();
    EXPECT_EQ(log, (std::vector<std::string>{"should c"}));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), b->tabBarItem());
    log.clear();
    tabs->setSelectedIndex(2);  // in code: the delegate hears nothing
    EXPECT_EQ(log, (std::vector<std::string>{"b viewWillDisappear", "c viewWillAppear", "b viewDidDisappear", "c viewDidAppear"}));
    tabs->setSelectedIndex(9);
    EXPECT_EQ(tabs->selectedIndex(), 2);
}

}  // namespace

TEST_F(UXTabBarControllerTest, TheBarHidesWhilePushedControllersAskIt) {
    Ref<UXLoggingController> list = UXLoggingController::make("list", &log);
    Ref<UXLoggingController> reader = UXLoggingController::make("reader", &log);
    reader->setHidesBottomBarWhenPushed(true);
    Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(list.get());
    tabs->setViewControllers({nav, b});
    window->layoutIfNeeded();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->additionalSafeAreaInsets().bottom, UXTabBar::height);
    nav->pushViewController_animated(reader.get(), false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->additionalSafeAreaInsets().bottom, 0);
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->additionalSafeAreaInsets().bottom, UXTabBar::height);
}
