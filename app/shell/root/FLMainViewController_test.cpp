/*
 * Drives the root tab controller through whole scenarios: which flows it hosts, where open books
 * go when tabs change, and how tab bar, notice, welcome, status bar and orientation behave. The
 * usual path is to set the tabs, show the root in a window, act on the controller, run the event
 * loop and read back the selected tab and the books on each tab's stack. Expectations placed
 * before a pump check what happens within the call itself, those after it what arrives later.
 * Several tests change process-wide state such as the device model, managed settings, user
 * defaults or plug-in providers, and put it back at their end.
 */
#include "app/shell/root/FLMainViewController.h"

#include "app/shell/root/FLRootTesting.h"

#include "app/library/booksviews/UXViewController+FLFlowControllers.h"
#include "app/mediacore/views/VXInfoHUD.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/registry/DXAggregationPlugin.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/ui/UXApplication+WhitePointAdaptivity.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/shopface/SPUITradewell.h"
#include "platform/frameworks/storeui/scriptkit/VKUIProductLockupCollectionViewCell.h"
#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXApplication.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTabBar.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXTransitionCoordinator.h"

#include <filesystem>

namespace {

// Starts every scenario with the same two books, "A" and "B", in the library and a root controller
// already made. The tabs and the window contents are left to each test, since they differ in tab
// set and window size.
class FLMainViewControllerTest : public roottest::RootTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because addBook, writeBook and makeRoot work on what
        // the base class holds.
        RootTest::SetUp();
        addBook("A", writeBook("a.epub", "Book A"));
        addBook("B", writeBook("b.epub", "Book B"));
        makeRoot();
    }
};

}  // namespace

// Neither setTabs nor showRoot is called here, so the flows have to exist and be wired as soon as
// the root is made, before any tab or window content.
TEST_F(FLMainViewControllerTest, TheFlowsAreMadeAndWiredAndHostedSelfFirst) {
    ASSERT_TRUE(main->mainFlowController() && main->bookFlowController() && main->minifiedFlowController() && main->storeFlowController());
    const OBArray flows = main->flowControllers();
    // The count is asserted, not just expected, because the next lines index the array up to 4.
    ASSERT_EQ(flows.size(), 5u);
    // The position matters as well as the membership: the root itself comes first, then the main,
    // book, store and minified flows.
    EXPECT_EQ(flows[0].object().get(), main.get());
    EXPECT_EQ(flows[1].object().get(), main->mainFlowController());
    EXPECT_EQ(flows[2].object().get(), main->bookFlowController());
    EXPECT_EQ(flows[3].object().get(), main->storeFlowController());
    EXPECT_EQ(flows[4].object().get(), main->minifiedFlowController());
    EXPECT_EQ(main->bookFlowController()->delegate().get(), main->mainFlowController());
    EXPECT_EQ(main->bookFlowController()->minifiedPresenter(), main->minifiedFlowController());
    EXPECT_EQ(main->mainFlowController()->delegate().get(), main.get());
    EXPECT_EQ(main->storeFlowController()->delegate().get(), main->mainFlowController());
    EXPECT_EQ(main->navigationControllerDelegate(), main->mainFlowController());
    EXPECT_TRUE(obConformsToProtocol(main.get(), "FLMainFlowControllerDelegate"));
    EXPECT_TRUE(obConformsToProtocol(main.get(), "FLLibraryScreenHost"));
    // No book with this id is in the library, so the true answer below shows that the request
    // found a taker, not that a book opened.
    Ref<SPUIItemDescription> item = SPUIItemDescription::initWithLookupDictionary(OBValue(OBDictionary{{"id", OBValue("404404")}}));
    EXPECT_TRUE(SPUITradewell::sharedInstance()->presentItem_host_source(item.get(), nullptr, nullptr)) << "store pages' items go to the book flow";
    // This has to be read before the first pump, as the flag lasts only for the current turn of
    // the loop; the short run after it lets that turn end and the flag drop.
    EXPECT_TRUE(main->pushLargeCoverForInitialHandleURLBookOpen()) << "set for the launch's own turn";
    OBTestPump::runFor(0.05);
    EXPECT_FALSE(main->pushLargeCoverForInitialHandleURLBookOpen());
    EXPECT_FALSE(main->pushLargeCoverForNextHandleURLBookOpen());
}

// The library screen finds the root tab controller above it and a tap opens the book through the book flow.
TEST_F(FLMainViewControllerTest, ATapOnABookInTheLibraryOpensItOnTheLibraryTab) {
    setTabs({"library", "featured"});
    showRoot();
    FLLibraryScreenHost* host = screen()->screenHost();
    ASSERT_EQ(host, static_cast<FLLibraryScreenHost*>(main.get()));
    // The answer is shared with the completion, so a completion that comes late still writes to
    // live memory even if the test has already given up waiting.
    auto answer = std::make_shared<roottest::Opened>();
    host->libraryScreen_showAssetWithID_completion(screen(), "A", [answer](bool opened) {
        ++answer->calls;
        answer->opened = opened;
    });
    // The opening finishes over several turns of the loop, so the checks below mean something only
    // after this wait.
    settle(answer);
    EXPECT_TRUE(answer->opened);
    EXPECT_EQ(booksOn("library"), std::vector<std::string>{"A"});
    EXPECT_TRUE(main->isBookCurrentlyOpen());
    EXPECT_FALSE(main->mainFlowController()->presenterIsShowingLibrary()) << "a book is over the library";
    EXPECT_EQ(main->mainFlowController()->animator(), nullptr) << "cleared once the push ended";
}

// A tap on a product page's lockup opens its book through the book flow, over the store tab the page is on.
TEST_F(FLMainViewControllerTest, ATapOnAProductPagesLockupOpensItsBook) {
    // The library id is the same "1001" that the page's lockup carries; that match is what lets
    // the tap open a local book.
    addBook("1001", writeBook("bought.epub", "Bought Book"));
    setTabs({"library", "featured"});
    showRoot();
    app->selectTabWithIdentifier("featured");
    Ref<VKUIViewController> page = VKUIViewController::initWithDocument(
        OBDictionary{{"url", OBValue("https://store.invalid/product/1001")}, {"lockup", OBValue(OBDictionary{{"id", OBValue("1001")}, {"title", OBValue("Bought Book")}})}});
    ASSERT_TRUE(page);
    tab("featured")->pushViewController_animated(page.get(), false);
    // The cell exists and has its place only after layout and some running of the loop; the tap
    // point is computed from that place.
    window->layoutIfNeeded();
    OBTestPump::runFor(0.5);
    VKUIProductLockupCollectionViewCell* lockup = page->productLockupCell();
    // The cell must sit in a window, or the conversion to window coordinates below has no meaning.
    ASSERT_TRUE(lockup && lockup->window());
    // A null target view means window coordinates, which is what the touch driver is given. A cell
    // at x 20, y 100 with height 200 is tapped at x 70, y 270.
    const GFRect onScreen = lockup->convertRect_toView(lockup->bounds(), nullptr);
    // Below the bar, on the artwork.
    UXTouchDriver::driverForWindow(window.get())->tap({onScreen.origin.x + 50, onScreen.origin.y + onScreen.size.height - 30});
    // Polls for at most 40 steps of 0.25 s, ten seconds in all, and stops as soon as a book shows.
    // If none comes the loop just ends and the next line reports the failure.
    for (int step = 0; step < 40 && booksOn("featured").empty(); ++step) OBTestPump::runFor(0.25);
    EXPECT_EQ(booksOn("featured"), std::vector<std::string>{"1001"});
    EXPECT_TRUE(main->isBookCurrentlyOpen());
}

// Covers the move of a whole stack: both books leave the store tab, arrive on the library tab with
// A still under B, and the store tab keeps only its root.
TEST_F(FLMainViewControllerTest, OpenBooksMoveToTheLibraryTabInTheirOrder) {
    setTabs({"library", "featured", "purchased"});
    showRoot();
    app->selectTabWithIdentifier("featured");
    ASSERT_EQ(main->_selectedTabBarIdentifier(), "featured");
    // The plain controller in front stands as the tab's root. It is no book, so it stays behind
    // when A and B move and booksOn does not list it.
    tab("featured")->setViewControllers({UXViewController::make(), lookedUpContainer("A"), lookedUpContainer("B")});
    OBTestPump::runFor(0.5);
    bool done = false;
    main->_ensureLibraryTabIsSelectedWithCompletion([&] { done = true; });
    // There is no pump between the call and this check, so the completion has to run before the
    // call returns.
    EXPECT_TRUE(done);
    EXPECT_EQ(main->_selectedTabBarIdentifier(), "library");
    EXPECT_EQ(booksOn("library"), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(booksOn("featured").empty()) << "the store tab went back to its root";
}

// Replacing the tab set: the library comes forward only when the selected tab is not among the new items.
TEST_F(FLMainViewControllerTest, TheTabSetKeepsOpenBooksWhenTheSelectedTabGoes) {
    struct Case {
        std::vector<std::string> next;
        std::string selectedAfter;
    };
    // The selected tab is "featured" in each round. The first set keeps it, so nothing moves; the
    // second lacks it, so the book goes to the library; the empty set counts as lacking it too.
    const Case cases[] = {{{"library", "featured"}, "featured"}, {{"library", "purchased"}, "library"}, {{}, "library"}};
    for (const Case& c : cases) {
        // Each round sets the tabs and shows the root again, because the round before may have
        // changed the selection and moved the book.
        setTabs({"library", "featured", "purchased"});
        showRoot();
        app->selectTabWithIdentifier("featured");
        tab("featured")->setViewControllers({UXViewController::make(), lookedUpContainer("A")});
        OBTestPump::runFor(0.5);
        std::vector<Ref<VKUITabBarItem>> items;
        for (const std::string& id : c.next) items.push_back(VKUITabBarItem::initWithTabIdentifier(id));
        // The items describe the set to come, and the call only readies the present tabs for it:
        // even with an empty list the library tab is still there afterwards, holding the book.
        main->_ensureAssetsRemainOpenWithTabBarItems(items);
        EXPECT_EQ(main->_selectedTabBarIdentifier(), c.selectedAfter) << c.next.size();
        EXPECT_EQ(booksOn(c.selectedAfter), std::vector<std::string>{"A"}) << "the book stays open";
    }
}

// In partial-screen mode the store cannot show: the tab bar goes, the library comes forward and the notice shows
// once in the library; back to the full screen the tab bar returns.
TEST_F(FLMainViewControllerTest, PartialScreenHidesTheTabBarAndShowsTheNoticeOnce) {
    setTabs({"library", "featured"});
    // Half of the screen's width at full height stands for partial-screen mode; the assertion that
    // follows makes sure this size really rules the store out.
    const GFSize full = UXScreen::mainScreen()->bounds().size;
    showRoot({full.width / 2, full.height});
    ASSERT_FALSE(main->_canShowStore());
    // A store tab is selected on purpose, so that the library coming forward is a change the test
    // can see.
    app->selectTabWithIdentifier("featured");
    main->_adjustStoreAndTabBarVisibility(false);
    EXPECT_EQ(main->_selectedTabBarIdentifier(), "library");
    EXPECT_TRUE(main->isBarHidden());
    EXPECT_TRUE(main->showingHUD());
    EXPECT_TRUE(main->hasShownHUDInLibrary());
    EXPECT_FALSE(main->storeRequiresFullScreenHUD()->isHidden());
    // The wait covers the fade in, the hold and the fade out, with half a second to spare, so the
    // notice must be gone by the end of it.
    OBTestPump::runFor(FLMainViewController::kNoticeFadeDuration * 2 + FLMainViewController::kNoticeHoldDuration + 0.5);
    EXPECT_FALSE(main->showingHUD()) << "faded in, held, faded out";
    EXPECT_TRUE(main->storeRequiresFullScreenHUD()->isHidden());

    // The same call in the same conditions: only the mark left by the first showing keeps the
    // notice away now.
    main->_adjustStoreAndTabBarVisibility(false);
    EXPECT_FALSE(main->showingHUD()) << "shown only once in the library";

    // The window grows and lays out before the visibility is decided again, so that the decision
    // is taken on the full size.
    window->setFrame({{0, 0}, full});
    window->layoutIfNeeded();
    main->_adjustStoreAndTabBarVisibility(false);
    EXPECT_FALSE(main->isBarHidden());
}

// Animated, the tab bar slides off the bottom edge and back rather than vanishing; a change of mind during a slide
// wins over it.
TEST_F(FLMainViewControllerTest, TheTabBarSlidesAwayAndBackWhenAnimated) {
    setTabs({"library", "featured"});
    showRoot();
    // Two different answers are compared in this test: the controller's isBarHidden tells where
    // the bar is headed and changes at once, while the view's own isHidden changes only when a
    // slide out has ended.
    UXTabBar* bar = main->tabBar();
    ASSERT_FALSE(bar->isHidden());
    main->_hideTabBarAnimated(true);
    EXPECT_TRUE(main->isBarHidden()) << "the bar is on its way out";
    EXPECT_FALSE(bar->isHidden()) << "and still shows while it slides";
    OBTestPump::runFor(VKUITabBarController::kBarTransitionDuration / 2);
    // The presentation layer gives the value in mid-animation, where the view's own transform
    // would give the end value. The m42 entry is the vertical shift, and positive means downwards.
    EXPECT_GT(bar->layer()->presentationLayer()->transform().m42, 0) << "part way down";
    // With the half already run this makes one and a half durations, so the slide is over. The bar
    // is then hidden and its transform is back to identity, so no shift is left over for the next
    // show.
    OBTestPump::runFor(VKUITabBarController::kBarTransitionDuration);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->transform(), GFAffineTransformIdentity);

    main->_showTabBarAnimated(true);
    EXPECT_FALSE(bar->isHidden()) << "it shows as it slides in";
    EXPECT_FALSE(main->isBarHidden());
    OBTestPump::runFor(VKUITabBarController::kBarTransitionDuration * 2);
    EXPECT_EQ(bar->transform(), GFAffineTransformIdentity);
    // Hide and show follow each other with no pump between, so the end of the hide arrives when
    // the bar is already wanted again. If that end hid the bar regardless, the check below would
    // fail.
    main->_hideTabBarAnimated(true);
    main->_showTabBarAnimated(true);
    OBTestPump::runFor(VKUITabBarController::kBarTransitionDuration * 2);
    EXPECT_FALSE(bar->isHidden()) << "the hide's end does not undo the later show";
    EXPECT_EQ(bar->transform(), GFAffineTransformIdentity);
    main->_hideTabBarAnimated(false);
    EXPECT_TRUE(bar->isHidden()) << "not animated: at once";
}

// The window is the same half-width one as in the notice test, but a book covers the library when
// the visibility is decided. That alone keeps the notice away, and the book stays where it is.
TEST_F(FLMainViewControllerTest, WithABookOpenInPartialScreenNoNoticeShows) {
    setTabs({"library", "featured"});
    const GFSize full = UXScreen::mainScreen()->bounds().size;
    showRoot({full.width / 2, full.height});
    openBook("A");
    main->_adjustStoreAndTabBarVisibility(false);
    EXPECT_FALSE(main->showingHUD());
    EXPECT_EQ(booksOn("library"), std::vector<std::string>{"A"});
}

// Puts the main flow's questions to the root directly, as its delegate, with the library tab
// selected and nothing presented over it.
TEST_F(FLMainViewControllerTest, TheMainFlowsQuestionsAboutTabs) {
    setTabs({"library", "featured"});
    showRoot();
    FLMainFlowController* flow = main->mainFlowController();
    EXPECT_TRUE(main->mainFlowControllerIsShowingLibrary(flow));
    EXPECT_FALSE(main->mainFlowControllerIsShowingStore(flow));
    EXPECT_EQ(main->mainFlowController_tabIdentifierForViewController(flow, tab("featured")), "featured");
    // No tab with this identifier was set, and the answer to an unknown one is null.
    EXPECT_EQ(main->mainFlowController_viewControllerForTabWithIdentifier(flow, "search"), nullptr);
    EXPECT_EQ(main->libraryViewController(), screen());
    Ref<UXViewController> page = UXViewController::make();
    // Gives the library tab a stack of two, so that one controller has something below it to pop
    // to and the other, the root, has not.
    tab("library")->setViewControllers({Ref<UXViewController>(screen()), page});
    EXPECT_EQ(main->mainFlowController_viewControllerToPopToFromViewController(flow, page.get()), screen());
    EXPECT_EQ(main->mainFlowController_viewControllerToPopToFromViewController(flow, screen()), nullptr) << "the root has nothing below";
    EXPECT_FALSE(main->mainFlowController_canDismissModalViewController(flow, nullptr));
    EXPECT_TRUE(main->mainFlowController_canDismissModalViewController(flow, page.get()));
    // A star marks the selected tab. Comparing the whole list checks the order, that each tab is
    // visited once, and that exactly one counts as selected.
    std::vector<std::string> seen;
    main->mainFlowController_enumerateTabs(flow, [&](UXViewController*, bool selected, bool, const std::string& id) {
        seen.push_back(id + (selected ? "*" : ""));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"library*", "featured"}));
}

// While the welcome is up, the waiting screen covers the tabs, the flow sees neither library nor store and the
// library tab is not forced; the welcome can not be dismissed as a modal of the flow.
TEST_F(FLMainViewControllerTest, TheWelcomeScreen) {
    setTabs({"library", "featured"});
    showRoot();
    FLMainFlowController* flow = main->mainFlowController();
    Ref<UXViewController> welcome = UXViewController::make();
    main->presentWelcomeViewController(welcome.get());
    OBTestPump::runFor(1);
    EXPECT_EQ(main->presentedViewController(), welcome.get());
    EXPECT_EQ(main->upgradeViewController(), nullptr) << "dropped once the welcome is up";
    EXPECT_TRUE(main->_isPresentingWelcome());
    EXPECT_FALSE(main->mainFlowControllerIsShowingLibrary(flow));
    EXPECT_FALSE(main->mainFlowControllerIsShowingStore(flow));
    EXPECT_FALSE(main->mainFlowController_canDismissModalViewController(flow, welcome.get()));
    // The store tab is selected under the welcome and must stay selected: the request that would
    // normally bring the library forward does nothing here. It also takes a null completion.
    app->selectTabWithIdentifier("featured");
    main->_ensureLibraryTabIsSelectedWithCompletion(nullptr);
    EXPECT_EQ(main->_selectedTabBarIdentifier(), "featured");
    bool done = false;
    main->dismissWelcomeViewControllerAnimated_completion(false, [&] { done = true; });
    // The completion and the clearing of the presented controller are checked only after this run,
    // so the test does not require them to happen within the call.
    OBTestPump::runFor(1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(main->presentedViewController());
    EXPECT_FALSE(main->welcomeViewController());
}

// The library screen's previews find the flows they ask by name through the root tab controller that hosts them.
TEST_F(FLMainViewControllerTest, ThePreviewsFindTheHostedFlows) {
    setTabs({"library", "featured"});
    showRoot();
    struct Case {
        const char* protocol;
        const char* selector;
        OBObject* expected;
    };
    // Each row is a protocol with one of its selectors, asked from the library screen upwards. The
    // first four must end at the flows the root hosts, the last at the root itself.
    const Case cases[] = {
        {"FLPresenting", "presenterPushViewController:animated:completion:", main->mainFlowController()},
        {"FLBookPresenting", "prepareAssetPresenterForAssetID:placeholderViewController:", main->bookFlowController()},
        {"FLMinifiedPresenting", "minifiedPresenterAssetCurrentPresenterForAssetID:", main->minifiedFlowController()},
        {"FLStorePresenting", "storeShowBookWithStoreID:transaction:", main->storeFlowController()},
        {"FLMainFlowControllerDelegate", "mainFlowControllerCanShowStore:", main.get()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flAncestorFlowControllerConformingToProtocol(screen(), c.protocol, c.selector), c.expected) << c.protocol;
    EXPECT_EQ(app->_presenter(), main->mainFlowController()) << "the store readies the main flow for its overlay";
}

// A size change: the window is black behind the content until it ends, then clear, and the tab bar is decided
// again for the new size.
TEST_F(FLMainViewControllerTest, ASizeChangeBlacksTheWindowUntilItEnds) {
    setTabs({"library", "featured"});
    showRoot();
    const GFSize full = UXScreen::mainScreen()->bounds().size, half{full.width / 2, full.height};
    // The size change is played by hand in the order the controller would see it: told of the new
    // size first, then the window resized, then the transition run to its end.
    Ref<UXTransitionCoordinator> coordinator = UXTransitionCoordinator::makeForSizeChange(window.get(), 0.3);
    main->viewWillTransitionToSize_withTransitionCoordinator(half, coordinator.get());
    ASSERT_TRUE(window->backgroundColor());
    EXPECT_TRUE(window->backgroundColor()->isEqual(UXColor::blackColor().get()));
    // The new size is already recorded although the window still has the old one; whatever is
    // decided during the change can go by the target size.
    EXPECT_EQ(main->lastKnownSize().width, half.width);
    window->setFrame({{0, 0}, half});
    window->layoutIfNeeded();
    coordinator->runAnimationsAndCompleteAfterDuration();
    // Clearing happens at the transition's end, after its 0.3 s, so the colour is polled for. The
    // tab bar check comes after it, when the decision for the half width has been made.
    EXPECT_TRUE(pumpUntil([&] { return window->backgroundColor() && window->backgroundColor()->isEqual(UXColor::clearColor().get()); }));
    EXPECT_TRUE(main->isBarHidden()) << "partial screen: no store, no tab bar";
}

// Turning explicit material off closes an open explicit book and goes back to the library; another book stays.
TEST_F(FLMainViewControllerTest, ExplicitMaterialTurnedOffClosesAnExplicitBook) {
    // Books A and B carry no explicit mark, so X is the one book the restriction can touch.
    addBook("X", writeBook("x.epub", "Book X"), {{"isExplicit", true}});
    setTabs({"library", "featured"});
    showRoot();
    struct Case {
        const char* id;
        bool staysOpen;
    };
    for (const Case& c : {Case{"A", true}, Case{"X", false}}) {
        // The restriction has to be lifted before each opening, since the round before left it on
        // and X is meant to open normally first.
        PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolNoData);
        openBook(c.id);
        ASSERT_EQ(booksOn("library"), std::vector<std::string>{c.id});
        PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolExplicitNo);
        // The handler is called directly in place of a real settings notification; the changed
        // value itself was stored by the line above.
        main->profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo(nullptr, {});
        OBTestPump::runFor(2);
        EXPECT_EQ(booksOn("library").size(), c.staysOpen ? 1u : 0u) << c.id;
        // Book A is still open after its round. Without this pop it would be on the library tab
        // when X opens, and the check that X is there alone would fail.
        main->mainFlowController()->presenterPopToRootAnimated_completion(false, nullptr);
    }
    // The setting is shared by the whole process, so it goes back to having no value for the tests
    // that follow.
    PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolNoData);
}

// The status bar hides on a phone in landscape, never on a tablet; with a book open the phone turns to all but
// upside down and the tablet to all four.
TEST_F(FLMainViewControllerTest, StatusBarAndOrientationsByDevice) {
    // The current device is one shared object, so its model is kept here and put back after the
    // loop.
    const PSDeviceModel saved = PSDevice::currentDevice()->model();
    struct Case {
        PSDeviceModel model;
        UXInterfaceOrientation orientation;
        bool hidden;
        uint64_t withBook;
    };
    // The masks have one bit per orientation, at 1 shifted by the orientation's value. 26 is 2 + 8
    // + 16, portrait and both landscapes; 30 adds the 4 of upside down.
    const Case cases[] = {{PSDeviceModel::phone(), UXInterfaceOrientationPortrait, false, 26},
                          {PSDeviceModel::phone(), UXInterfaceOrientationLandscapeLeft, true, 26},
                          {PSDeviceModel::tablet(), UXInterfaceOrientationLandscapeRight, false, 30}};
    setTabs({"library", "featured"});
    for (const Case& c : cases) {
        // The model is set before the root is shown, so that the controller comes up on the device
        // it is asked about.
        PSDevice::currentDevice()->setModel(c.model);
        showRoot();
        UXScreen::mainScreen()->setInterfaceOrientation(c.orientation);
        EXPECT_EQ(main->prefersStatusBarHidden(), c.hidden) << c.orientation;
        tab("library")->pushViewController_animated(lookedUpContainer("A").get(), false);
        OBTestPump::runFor(0.5);
        EXPECT_EQ(main->supportedInterfaceOrientations(), c.withBook) << c.orientation;
        // The book, the orientation and the window's root are all undone, so the next row starts
        // with no book open, in portrait and with a fresh showing.
        tab("library")->popToRootViewControllerAnimated(false);
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        window->setRootViewController(nullptr);
    }
    PSDevice::currentDevice()->setModel(saved);
}

// Checks that the count reaches the purchased tab alone, as text, and that zero shows as no badge
// rather than as "0".
TEST_F(FLMainViewControllerTest, ThePurchasedTabCarriesTheUpdatesCount) {
    setTabs({"library", "featured", "purchased"});
    showRoot();
    // Zero stands between two other counts, so the badge is seen to go away after 12 and to come
    // back for 1.
    for (auto [count, badge] : {std::pair<size_t, std::string>{12, "12"}, {0, ""}, {1, "1"}}) {
        main->setUpdatesBadgeCount(count);
        EXPECT_EQ(tab("purchased")->tabBarItem()->badgeValue(), badge) << count;
        EXPECT_EQ(tab("library")->tabBarItem()->badgeValue(), "");
    }
    // The loop leaves the badge at "1", so the empty badge afterwards is the work of this refresh
    // and not a value left over.
    main->_updateCurrentUpdatesCount();
    EXPECT_EQ(tab("purchased")->tabBarItem()->badgeValue(), "") << "no store controller: no updates";
}

// Going away suspends the store and marks the next routed book for the large cover; coming back clears the mark a
// turn later.
TEST_F(FLMainViewControllerTest, ResigningAndBecomingActive) {
    setTabs({"library", "featured"});
    showRoot();
    // Lets the launch's own turn pass first, so that what is read below comes from the
    // notifications posted here.
    OBTestPump::runFor(0.05);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationWillResignActiveNotification, nullptr);
    // Read straight after the post: the mark has to be set while the notification is being
    // delivered, not a turn later.
    EXPECT_TRUE(main->pushLargeCoverForNextHandleURLBookOpen());
    OBTestPump::runFor(0.05);
    // Unlike a mark that lives for one turn, this one is still set after the loop has run, ready
    // for the next activation.
    EXPECT_TRUE(main->onActiveShouldResumeApplication());
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidBecomeActiveNotification, nullptr);
    EXPECT_TRUE(main->pushLargeCoverForNextHandleURLBookOpen()) << "still set for a URL that comes with the activation";
    OBTestPump::runFor(0.05);
    EXPECT_FALSE(main->pushLargeCoverForNextHandleURLBookOpen());
}

namespace {

// A controller that supports the orientations it is given, and one that names its preferred one outright.
class TOrientedController : public UXViewController {
public:
    // Every orientation is allowed unless make sets another mask, which matters for the subclass
    // below: it never sets one.
    uint64_t mask = UXInterfaceOrientationMaskAll;
    uint64_t impl_supported() { return mask; }
    static Ref<TOrientedController> make(uint64_t mask) {
        // The class has to be known to the runtime before the first instance is made, and
        // registered only once. The static's initialiser does both, however often make is called.
        static const bool once = [] {
            OBRegistry::shared().def<TOrientedController, UXViewController>("TOrientedController").dispatched("supportedInterfaceOrientations",
                                                                                                            &TOrientedController::impl_supported);
            return true;
        }();
        (void)once;
        Ref<TOrientedController> c = UXViewController::makeController<TOrientedController>();
        c->mask = mask;
        return c;
    }
};
// Supports all orientations through the inherited mask but names landscape left whatever the
// current one is. Asked in portrait, the mask alone would keep portrait, so a landscape left
// answer can only come from its own method.
class TPreferringController : public TOrientedController {
public:
    int64_t preferred(int64_t) { return UXInterfaceOrientationLandscapeLeft; }
    static Ref<TPreferringController> make() {
        static const bool once = [] {
            // Called for its side effect only: it registers the parent class, which must be known
            // before a subclass of it is registered. The controller it returns is dropped.
            TOrientedController::make(0);
            OBRegistry::shared().def<TPreferringController, TOrientedController>("TPreferringController").exposed(
                "_preferredInterfaceOrientationGivenCurrentOrientation:", &TPreferringController::preferred);
            return true;
        }();
        (void)once;
        return UXViewController::makeController<TPreferringController>();
    }
};

}  // namespace

// Uses no fixture, as the function under test is static and needs neither a root controller nor a
// window.
TEST(FLMainViewControllerOrientation, TheTargetsPreferredOrientation) {
    using O = UXInterfaceOrientation;
    struct Case {
        uint64_t mask;
        O current, preferred;
    };
    // A supported current orientation is kept; otherwise another supported one is taken. In
    // portrait with only the two landscapes allowed, the answer is landscape right.
    const Case cases[] = {
        {UXInterfaceOrientationMaskAll, UXInterfaceOrientationLandscapeLeft, UXInterfaceOrientationLandscapeLeft},  // stays
        {UXInterfaceOrientationMaskAllButUpsideDown, UXInterfaceOrientationPortraitUpsideDown, UXInterfaceOrientationPortrait},
        {UXInterfaceOrientationMaskLandscape, UXInterfaceOrientationPortrait, UXInterfaceOrientationLandscapeRight},
        {UXInterfaceOrientationMaskPortraitUpsideDown, UXInterfaceOrientationPortrait, UXInterfaceOrientationPortraitUpsideDown},
        {0, UXInterfaceOrientationPortrait, UXInterfaceOrientationPortrait},  // supports nothing: left where it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(FLMainViewController::preferredOrientationOf(TOrientedController::make(c.mask).get(), c.current), c.preferred) << c.mask;
    EXPECT_EQ(FLMainViewController::preferredOrientationOf(TPreferringController::make().get(), UXInterfaceOrientationPortrait),
              UXInterfaceOrientationLandscapeLeft)
        << "a controller's own answer wins";
    // With no controller to ask, the current orientation comes back unchanged.
    EXPECT_EQ(FLMainViewController::preferredOrientationOf(nullptr, UXInterfaceOrientationLandscapeRight), UXInterfaceOrientationLandscapeRight);
}

// A controller that locks the status bar decides its style and visibility until it lets go; the main flow's
// choice comes back then.
TEST_F(FLMainViewControllerTest, ALockedStatusBarFollowsItsController) {
    setTabs({"library", "featured"});
    showRoot();
    // The flow's choices are noted before the lock, so that the last two checks can tell that
    // exactly these come back and not merely something other than the locker.
    UXViewController* flowsStyle = main->childViewControllerForStatusBarStyle();
    UXViewController* flowsHidden = main->childViewControllerForStatusBarHidden();
    Ref<UXViewController> locker = UXViewController::make();
    main->_lockStatusBarHiddenWithController(locker.get());
    EXPECT_EQ(main->lockedStatusBarViewController(), locker.get());
    EXPECT_EQ(main->childViewControllerForStatusBarStyle(), locker.get());
    EXPECT_EQ(main->childViewControllerForStatusBarHidden(), locker.get());
    main->_unlockStatusBarHidden();
    EXPECT_FALSE(main->lockedStatusBarViewController());
    EXPECT_EQ(main->childViewControllerForStatusBarStyle(), flowsStyle);
    EXPECT_EQ(main->childViewControllerForStatusBarHidden(), flowsHidden);
}

// A PDF opened on the library tab hands its reading white point to the display once it shows.
TEST_F(FLMainViewControllerTest, AnOpenPdfsWhitePointReachesTheDisplay) {
    // The plug-in needs its book database and its place in the registry before the PDF is opened,
    // since that is when a reader for the file is looked for.
    Ref<DXPDFPlugin> pdf = DXPDFPlugin::make();
    pdf->setBookDatabase(db.source);
    DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(pdf.get());
    const std::string folder = OBDeviceRoot::hostPath("/var/mobile/Media/Books");
    std::filesystem::create_directories(folder);
    // The PDF is written before the library entry that points to it is made; a failed write ends
    // the test here, not later as a book that will not open.
    ASSERT_TRUE(GFPDFFixtureWriter::writeFixture("pages-10", folder + "/Tinted.pdf"));
    addBook("P", folder + "/Tinted.pdf");
    setTabs({"library", "featured"});
    showRoot();
    // Takes a reading with only the library showing. After the book opens the test makes no such
    // call itself, so the change from 0 to 1 comes from the opening.
    updateWhitePointAdaptivityStyle();
    EXPECT_EQ(currentWhitePointAdaptivityStyle(), 0) << "the library asks for no style";
    auto answer = openBook("P");
    ASSERT_TRUE(answer->opened);
    EXPECT_EQ(currentWhitePointAdaptivityStyle(), 1);
    // The cache is shared by the process, so the objects read from this PDF are dropped rather
    // than left for later tests.
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

// A book read past 95 % runs the store's end-of-book experience as it closes, once: the library keeps that it
// ran, so the book closed again later runs nothing; one read less far never runs it.
TEST_F(FLMainViewControllerTest, TheEndOfBookExperienceRunsOnceForABookReadPast95Percent) {
    Ref<DXAnnotationProvider> annotations = DXAnnotationProvider::makeWithStorePath(db.root.path() + "/annotations.sqlite", nullptr);
    ASSERT_TRUE(annotations);
    // The annotation store of the plug-ins that read EPUB books here (the app's launch may have registered its own
    // set, whose helpers ask their members).
    Ref<OBObject> epub = DXPluginRegistry::sharedInstance()->pluginForExtension("epub");
    // The plug-in found for EPUB may be a set of others. Both the set and its members are
    // gathered, so that whichever one reads the book uses the test's annotations.
    std::vector<Ref<OBObject>> readers{epub};
    if (auto* set = dynamic_cast<DXAggregationPlugin*>(epub.get()))
        for (const Ref<OBObject>& member : set->plugins()) readers.push_back(member);
    // Pairs each reader with the provider it had, for putting back at the end. The provider is
    // held by a reference and so outlives its replacement; the plain reader pointers stay valid
    // because the readers list keeps their objects.
    std::vector<std::pair<DXPlugin*, Ref<OBObject>>> previous;
    for (const Ref<OBObject>& r : readers)
        if (DXPlugin* reader = DXPlugin::of(r.get())) {
            previous.emplace_back(reader, reader->sharedAnnotationProvider());
            reader->setSharedAnnotationProvider(Ref<OBObject>(annotations));
        }
    // If no reader had taken the provider, the progress written below would land in a store nobody
    // reads, and the results would say nothing.
    ASSERT_FALSE(previous.empty());
    // Stores a reading location for the book in a context of its own and saves it, so that the
    // reader finds that progress when it opens the book.
    auto annotate = [&](const std::string& id, float progress) {
        Ref<OBManagedObjectContext> context = annotations->newManagedObjectContext();
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID(id);
        a->setAnnotationType(DXAnnotationTypeReadingLocation);
        a->updateReadingProgressAndBumpHighWaterMarkToProgress(progress);
        ASSERT_TRUE(annotations->saveManagedObjectContext(context.get()));
    };
    // Reads the mark from the library's own record. It first waits until the library has no work
    // in hand, so that a mark still being written is not missed; an unknown book counts as not
    // marked.
    auto ran = [&](const std::string& id) {
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
        bool marked = false;
        // The call waits for the block, so writing to the local variable by reference is sound and
        // its value is ready on return.
        library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            if (Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(id, context))
                marked = asset->valueForKey(kFLLibraryAssetDidRunForYouEndOfBookExperienceKey).boolValue();
        });
        return marked;
    };
    // Plays one full reading: open, do something while the book is up if asked, dismiss, and wait
    // until the library tab holds no book. The wait is needed because the closing, and what runs
    // with it, takes further turns of the loop.
    auto openAndClose = [&](const std::string& id, const std::function<void()>& whileOpen = nullptr) {
        ASSERT_TRUE(openBook(id)->opened) << id;
        if (whileOpen) whileOpen();
        auto* container = dynamic_cast<FLAssetPresentingViewController*>(tab("library")->topViewController());
        ASSERT_TRUE(container) << id;
        container->vx_dismissAnimated(false);
        ASSERT_TRUE(pumpUntil([&] { return booksOn("library").empty(); })) << id;
    };
    // One book on each side of the limit, 0.97 above 0.95 and 0.9 below it. Both are written
    // before any opening, so each book is opened with its progress in place.
    annotate("A", 0.97f);
    annotate("B", 0.9f);
    setTabs({"library", "featured"});
    showRoot();
    // Without this, an unmarked book B could just mean that the store had no way to show the
    // experience at all.
    ASSERT_TRUE(main->storeFlowController()->canPresentEndOfBookStoreExperience()) << "the store can show it here";

    openAndClose("A");
    EXPECT_TRUE(ran("A"));
    openAndClose("B");
    EXPECT_FALSE(ran("B")) << "read to 90 %";
    // Opened again it knows the experience ran: a mark cleared meanwhile stays clear.
    openAndClose("A", [&] { FLLibraryUpdateLibraryAssetWithID_didRunForYouEndOfBookExperience(library.get(), "A", false); });
    // The mark was set to false while the book was up, after the opening. Had the closing run the
    // experience again, it would be true now.
    EXPECT_FALSE(ran("A"));
    // Forced, it runs whatever the reading, and the book still closes.
    OBUserDefaults::standardUserDefaults()->setBool(true, FLForYouForceEndOfBookKey);
    openAndClose("B");
    EXPECT_TRUE(ran("B"));
    // The defaults are shared, so the forcing key is taken out again; otherwise later closings
    // would run the experience too.
    OBUserDefaults::standardUserDefaults()->removeObjectForKey(FLForYouForceEndOfBookKey);
    for (auto& [reader, provider] : previous) reader->setSharedAnnotationProvider(provider);
}
