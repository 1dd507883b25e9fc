/*
 * Drives the now-playing screen and checks what opens from it: the chapter and sleep lists, the
 * share sheet, the values its open and close transitions read, and its pinch-to-close answers. The
 * usual course is to open a book through the base fixture, put the screen in a window with show(),
 * tap a button by a simulated touch and read what the screen presents. The run loop is pumped for
 * half a second after a tap or a dismissal, so that results are read once the animations are over.
 * The store manager and the device model live outside the fixture, so TearDown resets the first
 * and a scope object bounds the second.
 */
#include "DXAudiobookNowPlayingViewController.h"
#include "DXAudiobookNowPlayingViewControllerTesting.h"

#include "app/mediacore/tables/VXCustomSlider.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXStoreMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/sharing/DXAssetActivityItemProviderPropertySource.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFTesting.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTraitCollection.h"

namespace {

// The store as the asset engine's store manager reaches it: it knows its audiobooks' addresses.
class TStoreClient : public OBObject {
public:
    // The identifier is appended as it comes, so "987654" gives an address ending in
    // /audiobook/987654, which the share test compares in full.
    Ref<OBURL> audiobookUrl(const std::string& storeID) { return OBURL::URLWithString("https://store.example/audiobook/" + storeID); }
};
// Hands out the client above as its application controller. The two view controller factories
// answer null because the tests here ask the store for addresses and not for pages.
class TStore : public OBObject, public DXStoreMgr {
public:
    Ref<TStoreClient> client = adopt(new TStoreClient());
    Ref<OBObject> clientApplicationController() override { return client; }
    Ref<OBObject> newStorePageViewController() override { return nullptr; }
    Ref<OBObject> newNetworkLockoutViewController() override { return nullptr; }
    static Ref<TStore> make() {
        // The static's initializer runs once per process, so the classes are registered a single
        // time however many stores the tests make.
        static const bool once = [] {
            // The C++ method is reachable under the selector name given here. The name is a plain
            // string, so a change to it would show when a test runs and not when it compiles.
            OBRegistry::shared().def<TStoreClient, OBObject>("TNowPlayingStoreClient").exposed("audiobookUrlForStoreId:", &TStoreClient::audiobookUrl);
            OBRegistry::shared().def<TStore, OBObject>("TNowPlayingStore").adopts("DXStoreMgr");
            return true;
        }();
        (void)once;
        return adopt(new TStore());
    }
};

// A helper of another plug-in: its store identifier a number, and no asset type of its own.
class TNumberedHelper : public OBObject, public DXHelper {
public:
    // No cover, and nothing is done for the view controller request, whose completion is not
    // called. Just the metadata lookup below matters to the tests.
    Ref<OBObject> helperCoverImage() override { return nullptr; }
    void helperViewControllerWithOptions_completion(const OBDictionary&, DXViewControllerCompletion) override {}
    OBValue helperMetadataForKey(const std::string& key) override {
        // A number where the sold book of the share test has text that can go into an address.
        // Keys other than this one and the title answer an empty value, the asset type among them.
        if (key == DXHelperStringMetadataStoreIDKey) return OBValue(int64_t(1234));
        return key == DXHelperStringMetadataTitleKey ? OBValue("Numbered") : OBValue();
    }
    void helperDeletePersistentCache() override {}
    void helperUpdateCachedURLTo(OBURL*) override {}
    static Ref<TNumberedHelper> make() {
        static const bool once = [] {
            OBRegistry::shared().def<TNumberedHelper, OBObject>("TNumberedHelper").adopts("DXHelper");
            return true;
        }();
        (void)once;
        return adopt(new TNumberedHelper());
    }
};

// Adds a window, simulated touches and readers of the presented list to the base fixture, which
// owns the screen and the book. The window is made by show() or by the test itself; tap() needs it
// to exist, since the touch driver is looked up by window.
struct DXAudiobookNowPlayingViewControllerSubScreens : NowPlayingViewController {
    Ref<UXWindow> window;

    // The screen is taken out of the window before the base fixture ends, so that the window no
    // longer holds it. The store manager is static state of the asset engine and would otherwise
    // reach into the next test. A test that made no window passes through, because of the null
    // check.
    void TearDown() override {
        if (window) {
            window->setRootViewController(nullptr);
            window->setHidden(true);
        }
        window = nullptr;
        DXAssetEngine::setStoreMgr(nullptr);
        NowPlayingViewController::TearDown();
    }
    // The screen in a window of the size, laid out.
    void show(GFSize size) {
        // A second call replaces the window. The test that loops over devices depends on this: it
        // empties and hides the old window first, then calls show() again under the next device.
        window = UXWindow::make({{0, 0}, size});
        window->makeKeyAndVisible();
        window->setRootViewController(screen.get());
        window->layoutIfNeeded();
        // Called by hand between two layout passes: the screen compares its view's size with that
        // of its last configuration here and configures itself again when they differ. The second
        // pass then lays out what that changed.
        screen->viewWillLayoutSubviews();
        window->layoutIfNeeded();
    }
    // A finger's tap in the middle of the view, and the animations that follow.
    void tap(UXView* view) {
        // The middle is taken in the view's own coordinates and converted with a null target,
        // which means the window's coordinates, as the driver works on the window.
        const GFRect b = view->bounds();
        UXTouchDriver::driverForWindow(window.get())->tap(view->convertPoint_toView({GFRectGetMidX(b), GFRectGetMidY(b)}, nullptr));
        OBTestPump::runFor(0.5);
    }
    // Null when the screen presents no navigation controller, so callers assert on the result
    // before they use it.
    UXViewController* presentedTop() const {
        UXNavigationController* navigation = screen->presentedNavigationController();
        return navigation ? navigation->topViewController() : nullptr;
    }
    // Knows the button by the message it sends and not by its title, so the check holds in any
    // language. A null controller counts as having no button.
    static bool hasDoneButton(UXViewController* top) {
        UXBarButtonItem* done = top ? top->navigationItem()->rightBarButtonItem() : nullptr;
        return done && done->action() == obSel("onDismissPresentingViewController:");
    }
    // The presented list's Done button, pressed.
    void pressDone() {
        // Nothing here is checked for null, so call it only while a list with a Done button is up.
        // The action is sent straight to the button's target, without a touch.
        UXBarButtonItem* done = presentedTop()->navigationItem()->rightBarButtonItem();
        obPerformSelector(done->target(), done->action(), OBValue(Ref<OBObject>(done)));
        OBTestPump::runFor(0.5);
    }
};

// Walks the chapter list through two openings on a phone: first a chapter other than the playing
// one is chosen, then the playing one.
TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, TheChaptersButtonShowsTheListOverThePhoneAndAChapterChosenThereIsGoneTo) {
    ASSERT_TRUE(open());
    show({375, 667});
    tap(screen->tocButton());
    auto* list = dynamic_cast<DXAudiobookTOCViewController*>(presentedTop());
    ASSERT_NE(list, nullptr);
    // The presented list must be the very object the screen keeps, since the second opening below
    // relies on its being reused.
    EXPECT_EQ(list, screen->tocViewController().get());
    UXNavigationController* navigation = screen->presentedNavigationController();
    // The screen asks for a popover wherever it runs; the presentation controller adapts that to
    // full screen on a narrow phone. Both are read here, the style asked for and the style in
    // effect.
    EXPECT_EQ(navigation->modalPresentationStyle(), UXModalPresentationStylePopover);
    EXPECT_EQ(navigation->presentationController()->presentationStyle(), UXModalPresentationStyleOverFullScreen);
    EXPECT_TRUE(hasDoneButton(list));
    EXPECT_EQ(list->title(), dynamic_cast<VXMediaItem*>(screen->manifest()->currentItem().get())->title());
    EXPECT_EQ(list->currentChapterIndex(), 0);
    // A chapter other than the one playing is gone to, and the list goes.
    list->loadViewIfNeeded();
    // Row 2 stands for chapter index 2, the third chapter, which begins at 600 in this book; the
    // two expectations below follow from that.
    list->tableView_didSelectRowAtIndexPath(list->tableView(), OBIndexPath::indexPathForRow_inSection(2, 0).get());
    OBTestPump::runFor(0.5);
    EXPECT_EQ(chapter(), 2);
    EXPECT_NEAR(bookTime(), 600, 0.01);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Opened again: the same list, told the chapter playing now; the chapter playing chosen only closes it.
    seek(650);
    tap(screen->tocButton());
    // The same pointer as before, so the list was kept across its dismissal and just its current
    // chapter was brought up to date.
    ASSERT_EQ(presentedTop(), list);
    EXPECT_EQ(list->currentChapterIndex(), 2);
    list->tableView_didSelectRowAtIndexPath(list->tableView(), OBIndexPath::indexPathForRow_inSection(2, 0).get());
    OBTestPump::runFor(0.5);
    // Going to chapter 2 again would have put the book back at 600. Staying at 650 shows that the
    // place inside the chapter was left alone.
    EXPECT_NEAR(bookTime(), 650, 0.01);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// The sleep list goes by its own Done button, where the chapter list above went by a choice.
// Opening it a second time shows that the screen keeps it too.
TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, TheSleepButtonShowsTheSleepListWhoseDoneButtonTakesItAway) {
    ASSERT_TRUE(open());
    show({375, 667});
    tap(screen->sleepButton());
    auto* list = dynamic_cast<DXAudiobookSleepViewController*>(presentedTop());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, screen->sleepViewController().get());
    ASSERT_TRUE(hasDoneButton(list));
    pressDone();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    tap(screen->sleepButton());
    EXPECT_EQ(presentedTop(), list);  // made once
}

// Checks that a dismissal reaches just as far as the list. Here the screen is a child of a
// presented container, so one step too many would close the book itself.
TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, HostedInTheBooksContainerTheListGoesAndTheContainerStays) {
    ASSERT_TRUE(open());
    // The presenting flow hosts the screen as a child of the book's container, itself presented.
    Ref<UXViewController> root = UXViewController::make();
    window = UXWindow::make({{0, 0}, {375, 667}});
    window->makeKeyAndVisible();
    window->setRootViewController(root.get());
    Ref<UXViewController> container = UXViewController::make();
    // Presented without animation, so the container is up when the next lines add the screen to
    // it.
    root->presentViewController_animated_completion(container.get(), false);
    // The platform's order for a child controller: add the child, put its view in, then tell it
    // that it has moved.
    container->addChildViewController(screen.get());
    screen->view()->setFrame(container->view()->bounds());
    container->view()->addSubview(screen->view());
    screen->didMoveToParentViewController(container.get());
    window->layoutIfNeeded();
    screen->viewWillLayoutSubviews();
    tap(screen->tocButton());
    ASSERT_NE(dynamic_cast<DXAudiobookTOCViewController*>(presentedTop()), nullptr);
    // The list is asked for by the child, yet the container is the controller that presents it.
    // That is why a dismissal has to be aimed with care.
    EXPECT_EQ(container->presentedViewController(), screen->presentedNavigationController());
    pressDone();
    EXPECT_EQ(container->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), container.get());  // the book is still open
    // On this platform a controller that presents nothing passes a dismissal on to whoever
    // presented it. Forwarded like that, this call would close the container, so the screen must
    // ignore it when no list is up.
    screen->onDismissPresentingViewController(nullptr);  // nothing shows: nothing goes
    OBTestPump::runFor(0.5);
    EXPECT_EQ(root->presentedViewController(), container.get());
    // Takes the container down before TearDown pulls the root controller out of the window.
    root->dismissViewControllerAnimated_completion(false);
}

// Each size class pair, on the device and window that have it: the style the lists show in, whether they
// carry a Done button, and where the popover points.
TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, TheListsAdaptToTheSizeClasses) {
    struct Case {
        const char* what;
        PSDeviceModel device;
        GFSize window;
        int64_t style;
        bool done;
    };
    const Case cases[] = {
        {"phone, portrait: compact width", PSDeviceModel::phone(), {375, 667}, UXModalPresentationStyleOverFullScreen, true},
        {"phone, turned: compact both ways", PSDeviceModel::phone(), {667, 375}, UXModalPresentationStyleOverFullScreen, true},
        {"wide phone, turned: compact height", PSDeviceModel::largePhone(), {926, 428}, UXModalPresentationStyleFormSheet, true},
        {"tablet: regular both ways", PSDeviceModel::tablet(), {1024, 768}, UXModalPresentationStylePopover, false},
    };
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        // Set before show(), so the window and its size classes are made under this device. The
        // scope ends with the loop pass.
        PSDeviceModelScope device(c.device);
        show(c.window);
        // The flag says at which edge the popover points: the chapters button at its bottom edge,
        // the sleep button at its top edge.
        for (auto [button, bottom] : {std::pair{screen->tocButton(), true}, std::pair{screen->sleepButton(), false}}) {
            tap(button);
            UXNavigationController* navigation = screen->presentedNavigationController();
            ASSERT_NE(navigation, nullptr) << c.what;
            EXPECT_EQ(navigation->presentationController()->presentationStyle(), c.style) << c.what;
            EXPECT_EQ(hasDoneButton(presentedTop()), c.done) << c.what;
            UXPopoverPresentationController* popover = navigation->popoverPresentationController();
            EXPECT_EQ(popover->sourceView(), button) << c.what;
            const GFSize size = button->bounds().size;
            // A rectangle of one point at the middle of the edge. For a button of 44 by 44 that is
            // (22, 44) for the chapters and (22, 0) for the sleep list.
            EXPECT_EQ(popover->sourceRect(), (GFRect{{size.width / 2, bottom ? size.height : 0}, {1, 1}})) << c.what;
            EXPECT_EQ(popover->permittedArrowDirections(), uint64_t(UXPopoverArrowDirectionUp | UXPopoverArrowDirectionDown));
            EXPECT_TRUE(popover->backgroundColor() && popover->backgroundColor()->isEqual(UXColor::whiteColor().get()));
            // Dismissed through the screen and not by Done, because the tablet's popover carries
            // no such button.
            screen->onDismissPresentingViewController(nullptr);
            OBTestPump::runFor(0.5);
            EXPECT_EQ(screen->presentedViewController(), nullptr) << c.what;
        }
        window->setRootViewController(nullptr);
        window->setHidden(true);
    }
}

// Asks the adaptive question directly, with made-up traits, so that pairs of size classes are
// covered without a device for each. The answer also sets or removes the list's Done button, so
// that is read after each question.
TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, TheAdaptiveAnswerBySizeClasses) {
    using S = UXUserInterfaceSizeClass;
    struct Case {
        S horizontal, vertical;
        int64_t style;
        bool done;
    };
    // The expected button goes on, on, off, on, off, so the same list has it added and taken away
    // more than once within the loop. Unspecified classes count like regular ones.
    const Case cases[] = {
        {UXUserInterfaceSizeClassCompact, UXUserInterfaceSizeClassRegular, UXModalPresentationStyleOverFullScreen, true},
        {UXUserInterfaceSizeClassCompact, UXUserInterfaceSizeClassCompact, UXModalPresentationStyleOverFullScreen, true},
        {UXUserInterfaceSizeClassRegular, UXUserInterfaceSizeClassRegular, UXModalPresentationStylePopover, false},
        {UXUserInterfaceSizeClassRegular, UXUserInterfaceSizeClassCompact, UXModalPresentationStyleFormSheet, true},
        {UXUserInterfaceSizeClassUnspecified, UXUserInterfaceSizeClassUnspecified, UXModalPresentationStylePopover, false},
    };
    ASSERT_TRUE(open());
    PSDeviceModelScope device(PSDeviceModel::tablet());
    show({1024, 768});
    tap(screen->tocButton());
    UXViewController* list = presentedTop();
    ASSERT_NE(list, nullptr);
    for (const Case& c : cases) {
        Ref<UXTraitCollection> traits = UXTraitCollection::traitCollectionWithTraitsFromCollections(
            {UXTraitCollection::traitCollectionWithHorizontalSizeClass(c.horizontal),
             UXTraitCollection::traitCollectionWithVerticalSizeClass(c.vertical)});
        EXPECT_EQ(screen->adaptivePresentationStyleForPresentationController_traitCollection(nullptr, traits.get()), c.style)
            << int(c.horizontal) << " " << int(c.vertical);
        EXPECT_EQ(hasDoneButton(list), c.done) << int(c.horizontal) << " " << int(c.vertical);
    }
    // No traits given: the screen's own (a regular tablet).
    EXPECT_EQ(screen->adaptivePresentationStyleForPresentationController(nullptr), UXModalPresentationStylePopover);
    EXPECT_EQ(screen->adaptivePresentationStyleForPresentationController_traitCollection(nullptr, nullptr), UXModalPresentationStylePopover);
}

TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, TheListsMarkerIsWhiteOnTheNightBookshelfElseBlackAtAThird) {
    ASSERT_TRUE(open());
    show({375, 667});
    Ref<DXAudiobookTOCViewController> list = DXAudiobookTOCViewController::make();
    const double r = screen->configuration()->markerRadius();
    ASSERT_GT(r, 0);
    // 0.33 * 255 is 84.15, rounded to 84. In premultiplied colour, white at that alpha is 84 in
    // all four channels, while black is 0, 0, 0 with alpha 84; that is why the cases differ in the
    // colour part alone.
    const uint8_t third = uint8_t(std::lround(0.33 * 255));
    struct Case {
        std::string_view theme;
        uint8_t premultipliedWhite;
    };
    for (const Case& c : {Case{kVXThemeIdentifierBookshelfNightTheme, third}, Case{kVXThemeIdentifierBookshelfTheme, 0}}) {
        list->setTheme(VXTheme::themeWithIdentifier(c.theme).get());
        Ref<UXImage> image = screen->markerImageForTocViewController(list.get());
        ASSERT_TRUE(image) << c.theme;
        // The image is three marker radii on a side, so a radius of 4 gives 12 by 12. The marker
        // sits in the middle and leaves the corners clear, which the two pixel checks below
        // sample.
        EXPECT_EQ(image->size(), (GFSize{3 * r, 3 * r})) << c.theme;
        const GFImage& pixels = *image->gfImage();
        EXPECT_TRUE(gfPixelNear(pixels, pixels.width() / 2, pixels.height() / 2, {c.premultipliedWhite, c.premultipliedWhite, c.premultipliedWhite, third}))
            << c.theme;
        EXPECT_TRUE(gfPixelNear(pixels, 0, 0, {0, 0, 0, 0})) << c.theme;  // outside the visible radius
    }
}

// Runs the table behind the share sheet property by property, first for a book with a store
// identifier, then for helpers that lack one thing or another.
TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, TheShareTableFillsTheBooksPropertiesFromTheHelper) {
    Ref<TStore> store = TStore::make();
    DXAssetEngine::setStoreMgr(store);
    // The last number is the store identifier; it must come back as the end of the store address
    // below.
    addBook("Sold", {{"Sold - Part 1", 60, {}, "", 0, 987654}}, "Writer");
    Ref<DXAudiobookHelper> sold = DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString("audiobook://medialibrary?albumTitle=Sold"), {});
    ASSERT_TRUE(sold);
    auto value = [](std::string_view property, OBObject* helper) {
        return DXAudiobookNowPlayingViewController::valueOfAnnotationProperty_activityType_helper(std::string(property), "", helper);
    };
    auto metadata = [&](std::string_view key) { return sold->helperMetadataForKey(std::string(key)); };
    struct Row {
        std::string_view property;
        OBValue expected;
    };
    // Language and genre are compared with what the helper itself answers, so these rows hold
    // whether or not the library has a value. The empty rows say which properties the table leaves
    // unanswered.
    const Row rows[] = {
        {kDXAssetActivityItemProviderPropertyStoreId, OBValue(sold->assetID())},  // the asset's identifier, not the store's
        {kDXAssetActivityItemProviderPropertyTitle, OBValue("Sold")},
        {kDXAssetActivityItemProviderPropertyAuthor, OBValue("Writer")},
        {kDXAssetActivityItemProviderPropertyLanguage, metadata(DXHelperStringMetadataLanguageKey)},
        {kDXAssetActivityItemProviderPropertyGenre, metadata(DXHelperStringMetadataGenreKey)},
        {kDXAssetActivityItemProviderPropertyAssetType, OBValue(sold->assetType())},
        {kDXAssetActivityItemProviderPropertyEpubId, OBValue()},
        {kDXAssetActivityItemProviderPropertyPublisherName, OBValue()},
        {"anything else", OBValue()},
    };
    for (const Row& row : rows) EXPECT_EQ(value(row.property, sold.get()), row.expected) << row.property;
    // Compared as objects and not by content: the cover must be the one the helper hands out.
    EXPECT_EQ(value(kDXAssetActivityItemProviderPropertyAssetCover, sold.get()).object(), sold->helperCoverImage());
    Ref<OBURL> url = value(kDXAssetActivityItemProviderPropertyStoreUrl, sold.get()).objectAs<OBURL>();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://store.example/audiobook/987654");
    // The property source asks the same table, by activity type and name.
    DXAssetActivityItemProviderPropertySource source = DXAudiobookNowPlayingViewController::propertySourceFromHelper(sold.get());
    EXPECT_EQ(source("com.vyn.activity.mail", std::string(kDXAssetActivityItemProviderPropertyTitle)), OBValue("Sold"));

    // A store identifier that is no string gives no address; a helper without an asset type gives none.
    Ref<TNumberedHelper> numbered = TNumberedHelper::make();
    EXPECT_TRUE(value(kDXAssetActivityItemProviderPropertyStoreUrl, numbered.get()).isNull());
    EXPECT_TRUE(value(kDXAssetActivityItemProviderPropertyAssetType, numbered.get()).isNull());
    EXPECT_EQ(value(kDXAssetActivityItemProviderPropertyTitle, numbered.get()), OBValue("Numbered"));
    // The book of the fixture has no store identifier (the library's 0); without a store there is no address either.
    ASSERT_TRUE(open());
    EXPECT_TRUE(value(kDXAssetActivityItemProviderPropertyStoreUrl, helper.get()).isNull());
    // The sold book still has its identifier here, so the empty address that follows comes from
    // the missing store alone. A null helper answers empty as well and is not dereferenced.
    DXAssetEngine::setStoreMgr(nullptr);
    EXPECT_TRUE(value(kDXAssetActivityItemProviderPropertyStoreUrl, sold.get()).isNull());
    EXPECT_TRUE(value(kDXAssetActivityItemProviderPropertyTitle, nullptr).isNull());
}

// Shows the sheet twice: from its button, ended by cancelling, and from a sender that is no
// button, ended by choosing an activity. Both endings must leave nothing presented.
TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, TheShareButtonShowsTheSheetAtItselfAndTheSheetGoesWhenDone) {
    ASSERT_TRUE(open());
    show({375, 667});
    ASSERT_TRUE(screen->shareButton());
    tap(screen->shareButton());
    auto* sheet = dynamic_cast<VXActivityViewController*>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isManagedBook());
    EXPECT_EQ(sheet->modalPresentationStyle(), UXModalPresentationStylePopover);
    UXPopoverPresentationController* popover = sheet->popoverPresentationController();
    EXPECT_EQ(popover->sourceView(), screen->shareButton());
    // The whole button is the anchor here, unlike the lists, which point at one spot on an edge.
    // The arrow may only point down.
    EXPECT_EQ(popover->sourceRect(), screen->shareButton()->bounds());
    EXPECT_EQ(popover->permittedArrowDirections(), uint64_t(UXPopoverArrowDirectionDown));
    ASSERT_FALSE(sheet->activityItems().empty());
    sheet->cancel();
    OBTestPump::runFor(0.5);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // From something that is no button: the sheet shows, anchored nowhere.
    screen->share(screen.get());
    OBTestPump::runFor(0.5);
    sheet = dynamic_cast<VXActivityViewController*>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->modalPresentationStyle(), UXModalPresentationStylePopover);
    ASSERT_FALSE(sheet->offeredActivityTypes().empty());
    // The first type offered will do, as the check is that choosing closes the sheet and not what
    // the activity then does.
    EXPECT_TRUE(sheet->chooseActivityType(sheet->offeredActivityTypes().front()));
    OBTestPump::runFor(0.5);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// What the open and close animations read: phones lay the top toolbar over the cover, tablets beside it.
TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, TheOpenTransitionsValues) {
    ASSERT_TRUE(open());
    EXPECT_TRUE(obConformsToProtocol(screen.get(), "FLAudiobookOpenTransitioning"));
    EXPECT_TRUE(obConformsToProtocol(screen.get(), "FLBookOpenTransitioning"));
    struct Case {
        const char* what;
        PSDeviceModel device;
        GFSize window;
        double toolbarAlpha;
        bool scrim;
    };
    const Case cases[] = {
        {"phone", PSDeviceModel::phone(), {375, 667}, 0.6, true},
        {"tablet", PSDeviceModel::tablet(), {768, 1024}, 1, false},
    };
    // Compares by identity: a view counts as held when the array has this very object.
    auto holds = [](const OBArray& views, const UXView* view) {
        return std::any_of(views.begin(), views.end(), [&](const OBValue& v) { return v.objectPointer() == view; });
    };
    for (const Case& c : cases) {
        PSDeviceModelScope device(c.device);
        show(c.window);
        // An alpha below 1 doubles as the case's mark for a toolbar lying over the cover, here and
        // in the three checks of the toolbar views below.
        EXPECT_EQ(screen->configuration()->topToolbarOverlaysCover(), c.toolbarAlpha < 1) << c.what;
        EXPECT_EQ(screen->transitionContentView(), screen->view()) << c.what;
        UXView* cover = screen->coverImagePlayControl();
        EXPECT_EQ(screen->transitionCoverFrame(), cover->superview()->convertRect_toView(cover->frame(), screen->view())) << c.what;
        // Read once directly and once by message name, so that a caller who knows just the name
        // gets the same view.
        EXPECT_EQ(screen->transitionBackgroundImageView(), obSendBoxed(screen.get(), obSel("transitionBackgroundImageView")).objectPointer());
        EXPECT_TRUE(screen->transitionBackgroundImageView()) << c.what;
        const OBArray toolbar = screen->transitionToolbarViews();
        EXPECT_TRUE(holds(toolbar, screen->tocButton()) && holds(toolbar, screen->backButton())) << c.what;
        // Over the cover the buttons' blurs fade with them; beside it there are only the two buttons.
        ASSERT_TRUE(screen->tocBlur() && screen->backBlur());
        EXPECT_EQ(holds(toolbar, screen->tocBlur()), c.toolbarAlpha < 1) << c.what;
        EXPECT_EQ(holds(toolbar, screen->backBlur()), c.toolbarAlpha < 1) << c.what;
        // Over the cover there are two buttons and two blurs, four views; beside it the two
        // buttons alone.
        EXPECT_EQ(toolbar.size(), c.toolbarAlpha < 1 ? 4u : 2u) << c.what;
        EXPECT_DOUBLE_EQ(screen->transitionToolbarAlpha(), c.toolbarAlpha) << c.what;
        const OBArray controls = screen->transitionControlsViews();
        // The first and last entries are cast because the elements of a braced list must share one
        // type for the loop to deduce it.
        for (UXView* faded : {static_cast<UXView*>(screen->progressSlider()), screen->innerShadow(), screen->titlesContainer(),
                              screen->transportContainer(), screen->bottomToolbarContainer(),
                              static_cast<UXView*>(screen->volumeThumbTrackingView())})
            EXPECT_TRUE(faded && holds(controls, faded)) << c.what << " " << (faded ? faded->description() : "none");
        auto* control = dynamic_cast<DXImagePlayControl*>(cover);
        ASSERT_NE(control, nullptr);
        // The scrim belongs to the fading controls only where the toolbar overlays the cover.
        EXPECT_EQ(holds(controls, control->scrimView()), c.scrim) << c.what;
        EXPECT_FALSE(screen->transitionHasCustomArtwork()) << c.what;
        window->setRootViewController(nullptr);
        window->setHidden(true);
    }
    // The cover's image as it shows.
    Ref<UXImage> shown = UXImage::imageWithGFImage(
        GFImage::makeByDrawing({4, 4}, 1, true, [](GFContext& c) { c.setFillColor(GFColor::clear()); }));
    auto* control = dynamic_cast<DXImagePlayControl*>(screen->coverImagePlayControl());
    control->setImage(shown);
    EXPECT_EQ(screen->transitionCurrentCoverImage(), control->mainImageView()->image());
    EXPECT_TRUE(screen->transitionCurrentCoverImage());
    // A cover outside any view is reported and its own frame answered.
    Ref<UXView> parent(control->superview());
    // Taken out on purpose, with the parent held by a Ref so that the cover can be put back at the
    // end. Without a superview there is nothing to convert from, so the frame comes back
    // unconverted.
    control->removeFromSuperview();
    OBAssertionCapture capture;
    EXPECT_EQ(screen->transitionCoverFrame(), control->frame());
    EXPECT_TRUE(capture.contains("invalid nil value for 'coverSuperview'"));
    parent->addSubview(control);
}

// Asks the gesture questions without a window or touches, by setting a recognizer's scale and
// calling the delegate methods.
TEST_F(DXAudiobookNowPlayingViewControllerSubScreens, ThePinchToCloseAnswers) {
    ASSERT_TRUE(open());
    EXPECT_TRUE(obConformsToProtocol(screen.get(), "VXPinchToCloseDelegate"));
    EXPECT_TRUE(obConformsToProtocol(screen.get(), "VXPinchToCloseGestureDelegate"));
    EXPECT_TRUE(screen->supportsPinchToClose());
    EXPECT_EQ(screen->pinchToCloseScaleDampening(), 1);
    EXPECT_EQ(screen->pinchToCloseMinimumScale(), 0);
    Ref<UXPinchGestureRecognizer> pinch = UXPinchGestureRecognizer::make();
    Ref<UXTapGestureRecognizer> tapper = UXTapGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(nullptr, {});
    // Only an inward pinch closes the book.
    for (auto [scale, begins] : {std::pair{0.5, true}, std::pair{1.0, true}, std::pair{1.01, false}, std::pair{3.0, false}}) {
        pinch->setScale(scale);
        EXPECT_EQ(screen->pinchToCloseGestureRecognizerShouldBegin(pinch.get()), begins) << scale;
    }
    // A recognizer that is no pinch has no scale to judge, and it is let through.
    EXPECT_TRUE(screen->pinchToCloseGestureRecognizerShouldBegin(tapper.get()));
    EXPECT_TRUE(screen->pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(pinch.get(), pinch.get()));
    EXPECT_FALSE(screen->pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(pinch.get(), tapper.get()));
    EXPECT_FALSE(screen->pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(pinch.get(), nullptr));
    // A pinch starting while a finger is on the cover ends the cover's quick mode.
    screen->coverTouchStarted(nullptr);
    // Asserted first, since otherwise the last check would pass without the pinch having ended
    // anything.
    ASSERT_TRUE(screen->suppressUpdatingBookmarkTime());
    obSendBoxed(screen.get(), obSel("pinchToCloseWillBegin"));
    EXPECT_FALSE(screen->suppressUpdatingBookmarkTime());
}

}  // namespace
