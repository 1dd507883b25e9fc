// What store pages learn from the root tab controller about the library's books, over a real library and
// through the store kit's item-state centre it registers with.
#include "app/shell/root/FLMainViewController.h"

#include "app/shell/root/FLRootTesting.h"

#include "app/store/FLStoreController.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/storeui/scriptkit/VKUIItemStateCenter.h"
#include "platform/frameworks/storeui/scriptkit/VKUILibraryItem.h"
#include "platform/frameworks/storeui/scriptkit/VKUILibraryItemState.h"
#include "platform/ui/UXApplication.h"

namespace {

// The application delegate's part here: the store controller, which knows the books with updates.
class TStoreAppDelegate : public OBObject, public UXApplicationDelegate {
public:
    // Set by the fixture after the delegate is made, so it is null until then.
    Ref<FLStoreController> store;
    Ref<OBObject> storeController() { return store; }
    static Ref<TStoreAppDelegate> make() {
        // The static makes the registration run once in the process, although the fixture makes a
        // new delegate for each test.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TStoreAppDelegate, OBObject>("TItemStatesAppDelegate")
                .adopts("UXApplicationDelegate")
                .exposed("storeController", &TStoreAppDelegate::storeController);
            return true;
        }();
        (void)once;
        return adopt(new TStoreAppDelegate());
    }
};

// Each test gets five books that differ in place, kind or update, and a root controller made over
// them. Store identifiers 1001 to 1005 name the books; 9999 is left free as the unknown one.
class FLMainViewControllerLibraryInterfaceTest : public roottest::RootTest {
protected:
    Ref<UXApplication> application = UXApplication::make();
    Ref<TStoreAppDelegate> appDelegate = TStoreAppDelegate::make();
    Ref<FLLibraryAssetProvider> provider;

    void SetUp() override {
        // The base set-up comes first, because the provider and the books below need its library.
        RootTest::SetUp();
        // The process has one shared application. The member is launched if there is none yet;
        // otherwise the earlier one is used again, which is why the delegate is set on the shared
        // application and not on the member.
        if (!UXApplication::sharedApplication()) application->launchWithOptions({});
        UXApplication::sharedApplication()->setDelegate(appDelegate.get());
        provider = FLLibraryAssetProvider::initWithLibrary(library.get());
        appDelegate->store = FLStoreController::initWithClientIdentifier_library_downloadQueueManager_downloadController(
            std::string(FLStoreControllerClientIdentifier), provider.get(), nullptr, nullptr);
        // Just 1002 has an update, so it is the one local book that should answer 3 where the
        // others answer 2.
        appDelegate->store->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"1002"});
        addBook("local", writeBook("l.epub"), {{"storeID", OBValue("1001")}});
        addBook("updated", writeBook("u.epub"), {{"storeID", OBValue("1002")}});
        addBook("sample", writeBook("s.epub"), {{"storeID", OBValue("1003")}, {"sample", OBValue(true)}});
        // State 3 puts the book in the cloud and content type 6 makes it an audiobook, which
        // together should read "1/full/1". Books added without a state count as on the device.
        addBook("audio", writeBook("a.epub"), {{"storeID", OBValue("1004")}, {"state", OBValue(int16_t(3))}, {"contentType", OBValue(int16_t(6))}});
        // State 2 is a book still downloading, which should have no state at all even though its
        // file exists.
        addBook("loading", writeBook("d.epub"), {{"storeID", OBValue("1005")}, {"state", OBValue(int16_t(2))}});
        makeRoot();
    }
    void TearDown() override {
        // The delegate is taken off before the base tears down, so the shared application, which
        // outlives the test, does not go on using this fixture's delegate.
        UXApplication::sharedApplication()->setDelegate(nullptr);
        RootTest::TearDown();
    }
    static Ref<VKUILibraryItem> item(const std::string& storeID) { return VKUILibraryItem::initWithStoreIdentifier(storeID); }
    // "availability/preview/AV types", or "none".
    static std::string describe(VKUILibraryItemState* state) {
        // Folds the three values into one string so that a failed comparison shows them together:
        // availability 3, no sample, AV type 2 reads "3/full/2".
        if (!state) return "none";
        return std::to_string(state->availability()) + (state->isPreview() ? "/preview/" : "/full/") + std::to_string(state->AVTypes());
    }
};

}  // namespace

TEST_F(FLMainViewControllerLibraryInterfaceTest, EachBookHasTheStateOfItsPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"1001", "2/full/2"},     // on the device
        {"1002", "3/full/2"},     // on the device, with an update
        {"1003", "2/preview/2"},  // a sample
        {"1004", "1/full/1"},     // an audiobook in the cloud
        {"1005", "none"},         // downloading
        {"9999", "none"},         // not in the library
    };
    VKUIItemStateCenter* center = VKUIItemStateCenter::defaultCenter();
    for (const auto& [storeID, expected] : cases) {
        SCOPED_TRACE(storeID);
        EXPECT_EQ(describe(main->stateForLibraryItem(item(storeID).get()).get()), expected);
        // The same answer must come through the centre, which shows that the controller is
        // registered there and that its selector is reachable.
        EXPECT_EQ(describe(center->stateForLibraryItem(item(storeID).get()).get()), expected) << "through the store kit's centre";
    }
    const OBValue kinds = main->exposedPlatformItemKinds();
    ASSERT_TRUE(kinds.isArray());
    EXPECT_EQ(kinds.array().size(), 5u);
}

TEST_F(FLMainViewControllerLibraryInterfaceTest, AnEnumerationCallsForEveryItemUntilStopped) {
    // The order mixes places and puts the unknown book second, so a result sorted by identifier or
    // one that skips unknown books would fail.
    const OBArray items{OBValue(Ref<OBObject>(item("1002"))), OBValue(Ref<OBObject>(item("9999"))), OBValue(Ref<OBObject>(item("1004"))),
                        OBValue(Ref<OBObject>(item("1001")))};
    std::vector<std::string> seen;
    main->enumerateStatesForLibraryItems_usingBlock(items, [&](VKUILibraryItem*, VKUILibraryItemState* state, bool*) { seen.push_back(describe(state)); });
    EXPECT_EQ(seen, (std::vector<std::string>{"3/full/2", "none", "1/full/1", "2/full/2"}));
    seen.clear();
    // Setting the flag in the first call must keep the other three items from being reported.
    main->enumerateStatesForLibraryItems_usingBlock(items, [&](VKUILibraryItem*, VKUILibraryItemState* state, bool* stop) {
        seen.push_back(describe(state));
        *stop = true;
    });
    EXPECT_EQ(seen.size(), 1u) << "the stop flag ends it after one call";
    int calls = 0;
    // An empty list must return before any call.
    main->enumerateStatesForLibraryItems_usingBlock({}, [&](VKUILibraryItem*, VKUILibraryItemState*, bool*) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// A downloading or unknown book takes no action; a book on the device opens over the store.
TEST_F(FLMainViewControllerLibraryInterfaceTest, ABookOnTheDeviceOpensAndADownloadingOneDoesNothing) {
    EXPECT_FALSE(main->performActionForLibraryItem(item("1005").get()));
    EXPECT_FALSE(main->performActionForLibraryItem(item("9999").get()));
    // Tabs are set and the root is shown before the opening, because the test looks for the book
    // on the library tab.
    setTabs({"library", "featured"});
    showRoot();
    EXPECT_TRUE(main->performActionForLibraryItem(item("1001").get()));
    // The action returns true before the book is open, since it is queued on the main queue; the
    // test therefore runs the loop until the book shows or the time is up.
    EXPECT_TRUE(pumpUntil([&] { return booksOn("library") == std::vector<std::string>{"local"}; }, 30));
}

TEST_F(FLMainViewControllerLibraryInterfaceTest, TheControllerIsTheCentresLibraryUntilItGoes) {
    VKUIItemStateCenter* center = VKUIItemStateCenter::defaultCenter();
    // Making the root must have registered it exactly once; a count of two would mean a controller
    // left over from another test.
    EXPECT_EQ(center->mediaLibraryCount(), 1u);
    int reloads = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VKUIItemStateCenterDidReloadNotification, main.get(), nullptr, [&](OBNotification*) { ++reloads; });
    // The book is added after the root was made, so it can be seen below just if the centre asks
    // the library again.
    addBook("later", writeBook("later.epub"), {{"storeID", OBValue("1006")}});
    // At least one reload is asked for and not an exact number, so several notices for one change
    // also pass.
    EXPECT_GT(reloads, 0) << "a change of the library's books has the pages ask again";
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_EQ(describe(center->stateForLibraryItem(item("1006").get()).get()), "2/full/2");
    // Ending the controller must take it out of the centre, which is shared by all the tests.
    main->invalidate();
    EXPECT_EQ(center->mediaLibraryCount(), 0u);
}
