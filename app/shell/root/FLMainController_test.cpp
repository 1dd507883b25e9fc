#include "app/shell/root/FLMainController.h"

#include "app/shell/root/FLRootTesting.h"

#include "app/shell/root/FLLibraryNavigationController.h"
#include "app/shell/root/FLRootNavigationController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/system/PSDevice.h"
#include "platform/frameworks/shopface/SPUIMetricsServices.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/shopface/SPUITradewell.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUNavigationController.h"
#include "platform/frameworks/storeui/VUSearchFieldConfiguration.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/ui/UXTransitionCoordinator.h"

#include <filesystem>
#include <fstream>

namespace {

class FLMainControllerTest : public roottest::RootTest {
protected:
    Ref<FLMainController> controller;
    // A tablet: regular in its full width, compact in a narrow window.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    void SetUp() override {
        PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
        RootTest::SetUp();
        addBook("A", writeBook("a.epub", "Book A"));
    }
    void makeController() {
        controller = FLMainController::make();
        ASSERT_TRUE(controller && controller->mainViewController());
        app = Ref<FLVKUIApplicationController>(controller->vkApplicationController());
        main = Ref<FLMainViewController>(controller->mainViewController());
    }
    void TearDown() override {
        controller = nullptr;
        RootTest::TearDown();
        PSDevice::currentDevice()->setModel(saved);
    }
    std::vector<std::string> tabIDs() {
        std::vector<std::string> ids;
        for (const Ref<VKUITabBarItem>& item : app->tabBarItems()) ids.push_back(item->tabIdentifier());
        return ids;
    }
    // The infos the store shows in a size: the defaults that support it.
    static std::vector<std::string> defaultsSupporting(bool compact) {
        std::vector<std::string> ids;
        for (const Ref<FLVKTabBarInfo>& info : FLVKTabBarInfo::defaultItems())
            if (compact ? info->supportsCompact() : info->supportsRegular()) ids.push_back(info->identifier());
        return ids;
    }
    static constexpr GFSize kRegular{768, 1024};
    static constexpr GFSize kCompact{320, 1024};
};

}  // namespace

// The tabs come from the query's tab infos: the library tab holds the library screen in its own navigation
// controller, search and featured a root navigation controller, the rest a store navigation controller, each
// store tab starting at a store page of its address.
TEST_F(FLMainControllerTest, TheTabsArePopulatedFromTheTabInfos) {
    makeController();
    showRoot(kRegular);
    ASSERT_EQ(tabIDs(), defaultsSupporting(false));
    for (const std::string& id : tabIDs()) {
        UXNavigationController* nav = tab(id);
        ASSERT_TRUE(nav) << id;
        ASSERT_FALSE(nav->viewControllers().empty()) << id;
        if (id == "library") {
            EXPECT_TRUE(dynamic_cast<FLLibraryNavigationController*>(nav));
            EXPECT_TRUE(dynamic_cast<FLLibraryViewController*>(nav->viewControllers().front().get()));
            EXPECT_EQ(nav, controller->libraryTabRootViewController());
        } else {
            EXPECT_EQ(dynamic_cast<FLRootNavigationController*>(nav) != nullptr, id == "search" || id == "featured") << id;
            EXPECT_EQ(dynamic_cast<VUNavigationController*>(nav) != nullptr, id != "search" && id != "featured") << id;
            EXPECT_TRUE(dynamic_cast<VUStorePageViewController*>(nav->viewControllers().front().get())) << id;
        }
        VKUITabBarItem* item = main->tabItemForViewController(nav);
        ASSERT_TRUE(item) << "the tab's bar item is the item's: " << id;
        EXPECT_FALSE(item->underlyingTabBarItem()->title().empty()) << id;
    }
    EXPECT_EQ(main->libraryViewController(), controller->libraryTabRootViewController()->viewControllers().front().get());
    EXPECT_EQ(main->mainFlowController()->bookCollectible(), main->libraryViewController());
}

TEST_F(FLMainControllerTest, TwoPopulationsKeepTheLibraryScreen) {
    makeController();
    showRoot(kRegular);
    UXNavigationController* library = controller->libraryTabRootViewController();
    UXViewController* screen = library->viewControllers().front().get();
    const std::vector<Ref<VKUITabBarItem>> before = app->tabBarItems();
    controller->populateTabBarItems();
    controller->populateTabBarItems();
    EXPECT_EQ(controller->libraryTabRootViewController(), library);
    EXPECT_EQ(tab("library"), library);
    EXPECT_EQ(library->viewControllers().front().get(), screen);
    EXPECT_NE(app->tabBarItems().front(), before.front()) << "new items each time";
}

// A push and two pops: the count comes back to 0, the first pop populates once and the second changes nothing.
TEST_F(FLMainControllerTest, TheDisableCountHoldsPopulationBack) {
    makeController();
    showRoot(kRegular);
    controller->pushDisablePopulateTabBarItems();
    EXPECT_EQ(controller->disablePopulateTabBarItemsCount(), 1u);
    const std::vector<Ref<VKUITabBarItem>> held = app->tabBarItems();
    controller->populateTabBarItems();
    EXPECT_EQ(app->tabBarItems(), held) << "no population while disabled";
    controller->popDisablePopulateTabBarItems();
    EXPECT_EQ(controller->disablePopulateTabBarItemsCount(), 0u);
    const std::vector<Ref<VKUITabBarItem>> after = app->tabBarItems();
    EXPECT_NE(after, held) << "the pop to 0 populated";
    controller->popDisablePopulateTabBarItems();
    EXPECT_EQ(controller->disablePopulateTabBarItemsCount(), 0u);
    EXPECT_EQ(app->tabBarItems(), after) << "a pop at 0 is ignored";
}

// A regular-only tab goes when the root tab controller turns compact and comes back when it turns regular; when
// it was selected, the library tab comes forward with the open books.
TEST_F(FLMainControllerTest, SizeClassChangesKeepOpenBooksOpen) {
    makeController();
    showRoot(kRegular);
    const std::vector<std::string> regular = defaultsSupporting(false), compact = defaultsSupporting(true);
    std::string regularOnly;
    for (const std::string& id : regular)
        if (std::find(compact.begin(), compact.end(), id) == compact.end()) regularOnly = id;
    ASSERT_FALSE(regularOnly.empty());
    app->selectTabWithIdentifier(regularOnly);
    tab(regularOnly)->pushViewController_animated(lookedUpContainer("A").get(), false);
    OBTestPump::runFor(0.5);

    window->setFrame({{0, 0}, kCompact});
    window->layoutIfNeeded();
    OBTestPump::runFor(0.5);
    EXPECT_EQ(tabIDs(), compact);
    EXPECT_EQ(main->_selectedTabBarIdentifier(), "library");
    EXPECT_EQ(booksOn("library"), std::vector<std::string>{"A"});

    window->setFrame({{0, 0}, kRegular});
    window->layoutIfNeeded();
    OBTestPump::runFor(0.5);
    EXPECT_EQ(tabIDs(), regular);
    EXPECT_EQ(booksOn("library"), std::vector<std::string>{"A"});
}

TEST_F(FLMainControllerTest, TheNavigationControllerOfEachTab) {
    makeController();
    showRoot(kCompact);
    struct Case {
        const char* id;
        bool root;  // a root navigation controller
        bool none;
    };
    for (const Case& c : {Case{"search", true, false}, Case{"featured", true, false}, Case{"purchased", false, true}, Case{"topcharts", false, true}}) {
        Ref<OBObject> nav = controller->application_navigationControllerWithTabBarItem(app.get(), VKUITabBarItem::initWithTabIdentifier(c.id).get());
        EXPECT_EQ(dynamic_cast<FLRootNavigationController*>(nav.get()) != nullptr, c.root) << c.id;
        EXPECT_EQ(nav == nullptr, c.none) << "no navigation controller for other tabs in compact width: " << c.id;
    }
    Ref<OBObject> plain = controller->application_navigationControllerWithTabBarItem(app.get(), nullptr);
    ASSERT_TRUE(dynamic_cast<VUNavigationController*>(plain.get()));

    // Its first push comes in without a transition, later ones as asked.
    Ref<FLRootNavigationController> nav = FLRootNavigationController::make();
    Ref<UXWindow> other = makeVisibleWindow(kCompact);
    other->setRootViewController(nav.get());
    other->layoutIfNeeded();
    nav->pushViewController_animated(UXViewController::make().get(), true);
    EXPECT_FALSE(nav->isTransitioning());
    nav->pushViewController_animated(UXViewController::make().get(), true);
    EXPECT_TRUE(nav->isTransitioning());
    OBTestPump::runFor(1);
    other->setRootViewController(nullptr);
}

// A store tab in full width has the store's search field in its root page's bar, with its placeholder; a search
// there opens the store's search page for the term.
TEST_F(FLMainControllerTest, AStoreTabsSearchFieldSearchesTheStore) {
    makeController();
    showRoot(kRegular);
    auto* nav = dynamic_cast<VUNavigationController*>(tab("purchased"));
    ASSERT_TRUE(nav);
    ASSERT_TRUE(nav->section()->searchFieldConfiguration());
    EXPECT_EQ(nav->section()->searchFieldConfiguration()->placeholder(), "Search Store");
    VKUITabBarItem* item = main->tabItemForViewController(nav);
    ASSERT_TRUE(item);
    EXPECT_EQ(nav->section()->image(), item->underlyingTabBarItem()->image().get());
    app->selectTabWithIdentifier("purchased");
    window->layoutIfNeeded();
    UXSearchBar* bar = nav->searchBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(nav->viewControllers().front()->navigationItem()->titleView(), bar);
    EXPECT_EQ(bar->placeholder(), "Search Store");

    const size_t before = nav->viewControllers().size();
    bar->searchField()->returnKeyPressed();
    EXPECT_EQ(nav->viewControllers().size(), before) << "an empty term searches nothing";
    bar->setText("dragons");
    bar->searchField()->returnKeyPressed();
    ASSERT_EQ(nav->viewControllers().size(), before + 1);
    auto* results = dynamic_cast<VUStorePageViewController*>(nav->viewControllers().back().get());
    ASSERT_TRUE(results && results->URLRequestProperties());
    Ref<VUClientApplicationController> client = VUClientApplicationController::sharedController();
    EXPECT_EQ(results->URLRequestProperties()->URLBagKey(),
              client ? client->URLBagKeyForIdentifier(std::string(VUURLBagKeySearch)) : std::string(VUURLBagKeySearch));
    EXPECT_EQ(results->URLRequestProperties()->requestParameters(), OBValue(OBDictionary{{"term", OBValue("dragons")}}));
    OBTestPump::runFor(1);
}

// The library tab never loses the library screen: an empty stack set on it, by the store's documents too, pops
// to it instead.
TEST_F(FLMainControllerTest, TheLibraryTabKeepsItsScreen) {
    makeController();
    showRoot(kRegular);
    FLLibraryNavigationController* library = dynamic_cast<FLLibraryNavigationController*>(controller->libraryTabRootViewController());
    ASSERT_TRUE(library && library->appNavigationController());
    UXViewController* screen = library->viewControllers().front().get();
    library->pushViewController_animated(UXViewController::make().get(), false);
    library->setViewControllers_animated({}, false);
    EXPECT_EQ(library->viewControllers(), std::vector<Ref<UXViewController>>{Ref<UXViewController>(screen)});
    ASSERT_TRUE(library->appNavigationController()->pushDocument_options({{"pageKey", OBValue("vyn-page-featured")}}, {}));
    EXPECT_EQ(library->viewControllers().size(), 2u) << "the store page went on the library tab";
    library->appNavigationController()->popAllDocuments();
    EXPECT_EQ(library->viewControllers(), std::vector<Ref<UXViewController>>{Ref<UXViewController>(screen)});
}

TEST_F(FLMainControllerTest, WithoutAnOpenBookTheStoreHasNoTheme) {
    makeController();
    EXPECT_EQ(controller->currentThemeNameForSender(nullptr), "");
    EXPECT_TRUE(controller->currentTextColorForSender(nullptr)->isEqual(UXColor::blackColor().get()));
    EXPECT_TRUE(controller->currentBackgroundColorForSender(nullptr)->isEqual(UXColor::whiteColor().get()));
    EXPECT_TRUE(controller->shouldShowExplicitRestrictionAlertOnLaunch());
}

TEST(FLMainControllerImageNames, OnlyPlainNamesAreTaken) {
    struct Case {
        std::string name;
        bool plain;
    };
    const Case cases[] = {{"TabBar-Featured", true}, {"icon.png", true}, {"", false}, {".", false}, {"..", false},
                          {"../secret", false}, {"a/b", false}, {"/etc/passwd", false}, {"a\\b", false},
                          {std::string("a\0b", 3), false}, {std::string(255, 'x'), true}, {std::string(256, 'x'), false}};
    for (const Case& c : cases) EXPECT_EQ(FLMainController::isPlainImageName(c.name), c.plain) << c.name;
}

// Tab infos read back from the cache file: an image name that is a path out of the bundle shows no image; a
// plain one shows the bundle's image.
TEST_F(FLMainControllerTest, ACachedImageNameThatIsAPathShowsNoImage) {
    const std::string folder = root.path() + "/images";
    std::filesystem::create_directories(folder + "/app.bundle");
    UXGraphicsBeginImageContextWithOptions({30, 30}, true, 1);
    const OBData png = UXImagePNGRepresentation(UXGraphicsGetImageFromCurrentImageContext().get());
    UXGraphicsEndImageContext();
    for (const std::string& file : {folder + "/app.bundle/TabBar-MyBooks.png", folder + "/outsidebook.png"}) {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.bytes()), std::streamsize(png.length()));
    }
    Ref<OBBundle> previous(OBBundle::mainBundle());
    OBBundle::setMainBundle(OBBundle::bundleWithPath(folder + "/app.bundle"));
    UXImage::flushNamedImageCache();

    // The featured tab's image name becomes a path of the same length out of the bundle.
    OBArray archived;
    for (const Ref<FLVKTabBarInfo>& info : FLVKTabBarInfo::defaultItems()) archived.emplace_back(Ref<OBObject>(info));
    const OBData data = OBKeyedArchiver::archivedDataWithRootObject(OBValue(std::move(archived)));
    std::string bytes(reinterpret_cast<const char*>(data.bytes()), data.length());
    const std::string good = "TabBar-Featured", bad = "../outsidebook.";
    ASSERT_EQ(good.size(), bad.size());
    for (size_t at = bytes.find(good); at != std::string::npos; at = bytes.find(good, at)) bytes.replace(at, good.size(), bad);
    std::filesystem::create_directories(std::filesystem::path(FLVKTabBarQuery::itemsCacheURL()).parent_path());
    std::ofstream(FLVKTabBarQuery::itemsCacheURL(), std::ios::binary) << bytes;

    makeController();
    ASSERT_EQ(controller->tabBarQuery()->cachedTabBarInfoWithIdentifier("featured")->imageName(), "../outsidebook.");
    showRoot(kRegular);
    EXPECT_TRUE(tab("library")->tabBarItem()->image()) << "a plain name finds the bundle's image";
    EXPECT_FALSE(tab("featured")->tabBarItem()->image()) << "a path out of the bundle finds none";

    OBBundle::setMainBundle(previous);
    UXImage::flushNamedImageCache();
}

// A tap on a book in the library tab opens it there; changing tabs and building the tabs again keep it open.
TEST_F(FLMainControllerTest, ABookOpenedFromTheLibraryStaysOpenAcrossTabChanges) {
    makeController();
    showRoot(kRegular);
    auto answer = std::make_shared<roottest::Opened>();
    screen()->screenHost()->libraryScreen_showAssetWithID_completion(screen(), "A", [answer](bool opened) {
        ++answer->calls;
        answer->opened = opened;
    });
    settle(answer);
    ASSERT_TRUE(answer->opened);
    EXPECT_EQ(booksOn("library"), std::vector<std::string>{"A"});
    app->selectTabWithIdentifier("featured");
    EXPECT_EQ(booksOn("library"), std::vector<std::string>{"A"}) << "still on the library tab behind the store";
    app->selectTabWithIdentifier("library");
    controller->populateTabBarItems();
    OBTestPump::runFor(0.5);
    EXPECT_EQ(booksOn("library"), std::vector<std::string>{"A"});
    EXPECT_EQ(main->_selectedTabBarIdentifier(), "library");
}

// On a phone the tabs cannot show upside down: choosing one while the interface stands upside down turns it
// upright, over the window's rotation.
TEST_F(FLMainControllerTest, ChoosingATabTurnsTheInterfaceToWhatTheTabSupports) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    makeController();
    showRoot({320, 568});
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortraitUpsideDown);
    UXViewController* featured = app->selectTabWithIdentifier("featured");
    ASSERT_TRUE(featured);
    // What the tab bar tells its delegate after a tap on the tab.
    app->tabBarController_didSelectViewController(main.get(), featured);
    EXPECT_EQ(UXScreen::mainScreen()->interfaceOrientation(), UXInterfaceOrientationPortrait);
    OBTestPump::runFor(UXTransitionCoordinator::rotationDuration + 0.1);
    EXPECT_FALSE(main->transitionCoordinator());
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
}

// The app's store services answer through this controller and its metrics post through the application
// controller: a sample's buy click is reported from the moment the controller exists.
TEST_F(FLMainControllerTest, TheStoreServicesAndMetricsAreSetUpWithTheController) {
    SPUIMetricsServices::setupSharedInstanceWithApplicationController(nullptr);
    EXPECT_FALSE(SPUIMetricsServices::sharedInstance()->reportSampleUpsellClickEventWithIdentfier_buyParameters("3004", "productType=C"));
    makeController();
    EXPECT_EQ(SPUITradewell::sharedInstance()->delegate(), controller.get());
    EXPECT_TRUE(obConformsToProtocol(controller.get(), "SPUITradewellDelegate"));
    EXPECT_TRUE(SPUIMetricsServices::sharedInstance()->reportSampleUpsellClickEventWithIdentfier_buyParameters("3004", "productType=C"));
    OBTestPump::drain();
}
