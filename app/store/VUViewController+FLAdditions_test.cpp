// What every store controller does in the book app: children hear appearance
// from their controller, overlays close with or without the selected one (and
// their web pages go), and before Quillrun the library button's place on a
// phone and a tablet. Pages come from the loopback store.
#include "VUViewController+FLAdditions.h"

#include "FLStorePageViewController.h"
#include "FLStorePagesTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNavigationItem.h"
#include "platform/frameworks/storeui/VUOverlayBackgroundViewController.h"
#include "platform/frameworks/storeui/VUOverlayViewController.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"

#include <gtest/gtest.h>

using fltest::StorePagesTest;

namespace {
// A page of a store that has a library button.
class TLibraryPage : public FLStorePageViewController {
public:
    static Ref<TLibraryPage> make() { return makeController<TLibraryPage>(); }
    // Each page owns one button, so the tests can recognise it by pointer in whichever slot it
    // lands.
    Ref<UXBarButtonItem> button = UXBarButtonItem::makeWithTitle_style_target_action("Library", UXBarButtonItemStylePlain, nullptr, obSel("showLibrary:"));
    UXBarButtonItem* libraryButton() const { return button.get(); }

protected:
    TLibraryPage() = default;
    friend class UXViewController;
};

void registerTestClasses() {
    // The initialiser of a function's static runs once per process, so calling this from several
    // tests defines the class only once.
    static bool once = [] {
        // The C++ method alone would not be found: the placing code asks for "libraryButton" by
        // name, and this entry makes it reach the page's own button.
        OBRegistry::shared().def<TLibraryPage, FLStorePageViewController>("TLibraryButtonPage").exposed("libraryButton", &TLibraryPage::libraryButton);
        return true;
    }();
    (void)once;
}

// The device model for a test, put back at its end.
class DeviceScope {
public:
    // _saved is initialised from the current model before this body runs, so the destructor
    // restores the model from before the change.
    DeviceScope(bool tablet, const char* release) {
        PSDeviceModel model = tablet ? PSDeviceModel::tablet() : PSDeviceModel::phone();
        model.systemVersion = release;
        PSDevice::currentDevice()->setModel(model);
    }
    ~DeviceScope() { PSDevice::currentDevice()->setModel(_saved); }

private:
    PSDeviceModel _saved = PSDevice::currentDevice()->model();
};

// Null while the controller has no overlays; the tests use that to see the background come and go.
VUOverlayBackgroundViewController* backgroundOf(VUViewController* controller) {
    return obSend<VUOverlayBackgroundViewController*>(controller, OB_SEL("overlayBackgroundViewController"));
}

// Null until the overlay's content is a store page whose active child is a web page, so it can be
// polled while the page is still loading.
FLWebViewController* webPageOf(VUOverlayViewController* overlay) {
    auto* page = dynamic_cast<VUStorePageViewController*>(overlay->contentViewController());
    return page ? dynamic_cast<FLWebViewController*>(page->activeChildViewController()) : nullptr;
}
}  // namespace

// The flag is false, so the toolkit does not pass appearance on by itself. The child's visibility
// must still follow its store page, which shows that the store page tells it.
TEST_F(StorePagesTest, AStoreControllerForwardsItsOwnAppearanceToItsChildren) {
    Ref<FLStorePageViewController> page = FLStorePageViewController::initWithSection(sectionAt("/app/page/menu").get());
    EXPECT_FALSE(obSend<bool>(page.get(), OB_SEL("automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers")));
    Ref<VUNavigationController> navigation = show(page.get());
    // Held by a Ref so the child can still be checked after the store page has gone off screen.
    Ref<UXViewController> shown(page->activeChildViewController());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible()) << "the page that came while its store page was on screen";
    // Covers the store page with a plain controller; the child has to turn invisible with it, and
    // visible again after the pop.
    navigation->pushViewController_animated(UXViewController::make().get(), false);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !page->isVisible(); }, 30));
    EXPECT_FALSE(shown->isVisible()) << "told by its store page";
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return shown->isVisible(); }, 30));
}

// Closes three overlays in two steps: first all but the selected one, then the last. Each step
// checks the overlay, its web view and the background's list.
TEST_F(StorePagesTest, OverlaysCloseWithOrWithoutTheSelectedOneAndTheirWebPagesGo) {
    Ref<FLStorePageViewController> page = FLStorePageViewController::initWithSection(sectionAt("/app/page/menu").get());
    Ref<VUNavigationController> navigation = show(page.get());
    EXPECT_FALSE(backgroundOf(page.get()));
    obSend<void>(page.get(), OB_SEL("closeSecondaryOverlays"));  // none: nothing to do
    // Each choice of this menu item adds another overlay, even while earlier ones are showing, so
    // three choices give three.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(page->chooseNavigationMenuItemAtIndex(2)) << "the menu's overlay place";
    Ref<VUOverlayBackgroundViewController> background(backgroundOf(page.get()));
    ASSERT_TRUE(background);
    // The copy keeps closed overlays alive and reachable after the background has dropped them.
    const std::vector<Ref<VUOverlayViewController>> overlays = background->viewControllers();
    ASSERT_EQ(overlays.size(), 3u);
    // Waits until each web view exists and has finished loading. Otherwise the later checks for a
    // missing web view would also pass for one that was never made.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return std::all_of(overlays.begin(), overlays.end(), [](const Ref<VUOverlayViewController>& o) {
            FLWebViewController* web = webPageOf(o.get());
            return web && web->webView() && !web->webView()->isLoading();
        });
    }, 30));
    // The middle one is selected, so overlays on both sides of it must close and the result cannot
    // come from keeping the first or the last.
    ASSERT_TRUE(background->setSelectedViewController(overlays[1].get()));

    obSend<void>(page.get(), OB_SEL("closeSecondaryOverlays"));
    ASSERT_EQ(background->viewControllers().size(), 1u);
    EXPECT_EQ(background->selectedViewController(), overlays[1].get());
    for (size_t i : {0, 2}) {
        EXPECT_FALSE(overlays[i]->isShowing());
        // The web page controller outlives the closing; only its web view is gone.
        ASSERT_TRUE(webPageOf(overlays[i].get()));
        EXPECT_FALSE(webPageOf(overlays[i].get())->webView()) << "the store controller let go of a closed overlay's web page";
    }
    EXPECT_TRUE(webPageOf(overlays[1].get())->webView());

    obSend<void>(page.get(), OB_SEL("closeOverlays:"), true);
    EXPECT_FALSE(overlays[1]->isShowing());
    EXPECT_FALSE(webPageOf(overlays[1].get())->webView());
    // The background goes away with its last overlay.
    EXPECT_FALSE(backgroundOf(page.get()));

    // Only a controller in a navigation controller closes its overlays.
    Ref<FLStorePageViewController> loose = FLStorePageViewController::initWithSection(nullptr);
    loose->view()->setFrame({{0, 0}, {320, 480}});
    Ref<VUOverlayViewController> kept = VUOverlayViewController::initWithContentViewController(UXViewController::make().get());
    // The overlay is presented without a navigation controller, so closeOverlays returns at its
    // parent check and the overlay stays.
    ASSERT_TRUE(loose->presentOverlayViewController(kept.get()));
    obSend<void>(loose.get(), OB_SEL("closeOverlays:"), true);
    EXPECT_TRUE(kept->isShowing());
}

// Runs one page through a table of device, release and position, and checks which slot of its
// navigation item holds the page's button. At most one of the three slots is expected to hold it,
// and none for Quillrun or a foreign navigation controller.
TEST_F(StorePagesTest, BeforeQuillrunAPageInTheStoresTopNavigationControllerPlacesTheLibraryButton) {
    registerTestClasses();
    EXPECT_FALSE(obSend<UXBarButtonItem*>(FLStorePageViewController::initWithSection(nullptr).get(), OB_SEL("libraryButton")))
        << "the store's own pages have none";
    // One section gives the store a tab, and with it the top navigation controller the cases below
    // work in.
    controller->setSections({productSection("1001")});
    UXTabBarController* tabs = controller->tabBarController();
    UXNavigationController* top = controller->topNavigationController();
    ASSERT_TRUE(top);
    EXPECT_EQ(top, tabs->selectedViewController());

    // The page's position: alone in the store's top navigation controller, above a plain root
    // there, or as root of a navigation controller of its own.
    enum Where { OnlyItem, Pushed, OwnNavigation };
    // The last three fields are the expected slots. For a tablet page above the root, the bar has
    // more than one item, so the button goes to the secondary left slot and the left one stays
    // free.
    const struct {
        const char* what;
        bool tablet;
        const char* release;
        Where where;
        bool left, secondaryLeft, right;
    } cases[] = {
        {"tablet, the bar's only item", true, "8.4", OnlyItem, true, false, false},
        {"tablet, above the root", true, "8.4", Pushed, false, true, false},
        {"phone", false, "8.4", Pushed, false, false, true},
        {"phone, the root", false, "8.4", OnlyItem, false, false, true},
        {"Quillrun", true, "15.2", OnlyItem, false, false, false},
        {"not the store's top navigation controller", false, "8.4", OwnNavigation, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the page is made and undone at the end of each pass, so no case sees the
        // device of the one before.
        DeviceScope device(c.tablet, c.release);
        Ref<TLibraryPage> page = TLibraryPage::make();
        // Declared outside the condition so that the page's own navigation controller lives until
        // the checks are done.
        Ref<UXNavigationController> own;
        if (c.where == OnlyItem) top->setViewControllers({page});
        if (c.where == Pushed) top->setViewControllers({UXViewController::make(), page});
        if (c.where == OwnNavigation) own = UXNavigationController::makeWithRootViewController(page.get());
        // Asking for the item is what places the button, so this must come after the page is in
        // its navigation controller.
        UXNavigationItem* item = page->navigationItem();
        // Both sides are plain truth values, so a button in an unexpected slot fails just as a
        // missing one does.
        EXPECT_EQ(item->leftBarButtonItem() == page->button.get(), c.left);
        EXPECT_EQ(item->rightBarButtonItem() == page->button.get(), c.right);
        // The secondary slot belongs to the store's item class; with another kind of item the cast
        // gives null and the slot counts as empty.
        auto* store = dynamic_cast<VUNavigationItem*>(item);
        EXPECT_EQ(store && store->secondaryLeftBarButtonItem() == page->button.get(), c.secondaryLeft);
        if (std::string(c.release) != "15.2") {
            EXPECT_TRUE(store) << "the store's own item";
        }
        // A second request must give the same object, though it runs the placing code again.
        EXPECT_EQ(page->navigationItem(), item) << "one item";
    }
}
