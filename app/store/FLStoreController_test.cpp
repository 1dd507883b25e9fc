// The store controller over a real library: the bag cache rebuilt at each load
// with readiness and its notices on the main queue, the update-check interval on
// the manual clock, the update set taken from a reply (only the library's books,
// never a downloading one), the dialog manager it installs, its section and
// upsell answers, and the store daemon's metadata beside a book.
#include "FLStoreController.h"

#include "FLDialogManager.h"
#include "FLStoreTesting.h"
#include "FLUpdatesStorePageViewController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/shopface/SPUITradewell.h"
#include "platform/system/PSDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using fltest::StoreBook;
using fltest::StoreLibrary;

namespace {

// The bag the tests load unless they need something special. It sets no update reload frequency,
// so the controller's own 43200 seconds apply, and it carries one address that is not a web
// address so that the cache has something to refuse. Adding or removing a key here changes what
// several tests expect.
const OBDictionary& bagValues() {
    static const OBDictionary values{
        {"viewBook", OBValue("https://store.example/app/viewBook")},
        {"kvs-getall", OBValue("https://store.example/kvs-getall")},
        {"available-book-updates", OBValue("https://store.example/available-book-updates")},
        {"ratingsAndReviews", OBValue("javascript:alert(1)")},
        {"book-library-title", OBValue("Library")},
        {"k2-folians-first-launch-url", OBValue("https://store.example/welcome")},
        {"end-of-book-upsell-enabled", OBValue(true)},
    };
    return values;
}

class StoreControllerTest : public ::testing::Test {
protected:
    // The dialog manager and the clock are shared by the whole process, so both are put back here;
    // a manual clock left running would stop time for the next test. The controller is let go
    // first.
    void TearDown() override {
        controller = nullptr;
        VUDialogManager::setSharedInstance(nullptr);
        OBClock::shared().useRealTime();
    }
    // The two null arguments are the download queue manager and the download controller: these
    // tests need only the library's records.
    Ref<FLStoreController> make(StoreLibrary& books) {
        return FLStoreController::initWithClientIdentifier_library_downloadQueueManager_downloadController(
            std::string(FLStoreControllerClientIdentifier), books.provider.get(), nullptr, nullptr);
    }
    // Posts a bag load as the store framework does, and waits for the controller's notices.
    void loadBag(OBDictionary values) {
        // The observer is added before the bag is posted, so a notice sent straight away still
        // counts.
        std::atomic<int> notices{0};
        auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLStoreEnabledChangedNotification, controller.get(), nullptr, [&](OBNotification*) { ++notices; });
        // No values stands for a load that ended without a bag: the notification then carries a
        // null object.
        Ref<VIURLBag> bag = values.empty() ? nullptr : VIURLBag::makeWithDictionary(std::move(values));
        OBNotificationCenter::defaultCenter()->postNotificationName_object(VIURLBagDidLoadNotification, bag.get());
        // Waits for the enabled notice because it is the later of the two a load posts; the
        // bookmark notice has gone out by then.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return notices > 0; }));
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    }
    // Builds an operation that is never started. It only carries the request's address, by which
    // the controller tells an update reply from another one; the tests hand it over with a reply
    // of their own.
    Ref<VIStoreURLOperation> updatesOperation(const std::string& url) {
        auto properties = VSURLRequestProperties::make();
        properties->setURL(url);
        return VIStoreURLOperation::initWithRequestProperties(properties.get());
    }

    // Declared before the controller, so the device root is destroyed after it.
    OBTemporaryDeviceRoot root;
    Ref<FLStoreController> controller;
};

// Follows one controller through its whole life with bags: before any, after the first, after
// later ones with other frequencies, after a load without a bag, and after the bag's return. The
// order matters, since each stage starts from the state the last one left.
TEST_F(StoreControllerTest, ABagLoadRebuildsTheCacheRunsReadyBlocksAndPostsOnTheMainQueue) {
    StoreLibrary books(root, {});
    controller = make(books);
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->isStoreReady());
    EXPECT_FALSE(controller->openAssetUrlEnabled());
    EXPECT_EQ(controller->availableBookUpdatesReloadFrequency(), 43200u);

    std::vector<int> ran;
    // Queued while the store is not ready; the bag load must run all three, in the order they were
    // added.
    for (int i = 0; i < 3; ++i)
        controller->performBlockWhenReady([&, i] { ran.push_back(i); });
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::string> notices;
    bool onMain = true;
    auto observe = [&](std::string_view name) {
        // The name is captured by copy because the parameter is gone by the time a notice arrives;
        // the vectors and the flag outlive both observers, which are removed below.
        return OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            name, controller.get(), nullptr, [&, name](OBNotification*) {
                notices.emplace_back(name);
                onMain = onMain && std::this_thread::get_id() == main;
            });
    };
    auto a = observe(FLStoreBookmarkUrlsChangedNotification), b = observe(FLStoreEnabledChangedNotification);
    loadBag(bagValues());
    OBNotificationCenter::defaultCenter()->removeObserver(a.get());
    OBNotificationCenter::defaultCenter()->removeObserver(b.get());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    // The order is part of what is checked: bookmark addresses first, then the enabled state.
    EXPECT_EQ(notices, (std::vector<std::string>{std::string(FLStoreBookmarkUrlsChangedNotification),
                                                 std::string(FLStoreEnabledChangedNotification)}));
    EXPECT_TRUE(onMain);

    EXPECT_TRUE(controller->isStoreReady());
    EXPECT_EQ(controller->localizedString("Library"), "Library");
    ASSERT_TRUE(controller->bookmarkGetAllUrl());
    EXPECT_EQ(controller->bookmarkGetAllUrl()->absoluteString(), "https://store.example/kvs-getall");
    // The bag holds an address for getting all bookmarks but none for setting them, so this one
    // stays empty.
    EXPECT_FALSE(controller->bookmarkSetAllUrl());
    EXPECT_FALSE(controller->ratingsAndReviewsURL()) << "only web addresses are cached";
    ASSERT_TRUE(controller->openAudiobookUrl());
    // The bag has no audiobook entry: the address comes from the book one, with viewBook at its
    // end replaced by viewAudiobook.
    EXPECT_EQ(controller->openAudiobookUrl()->absoluteString(), "https://store.example/app/viewAudiobook");
    ASSERT_TRUE(controller->firstLaunchURL()) << "the first load after installation caches it";
    EXPECT_TRUE(controller->endOfBookUpsellEnabled());
    EXPECT_FALSE(controller->endOfPictureBookUpsellEnabled());

    struct Link {
        std::string id;
        const char* url;
    };
    // Only the first identifier gives an address, with the id added as a query. "1" and "0" are
    // refused although they are numbers, as are text with a letter in it and an empty string.
    for (const Link& l : {Link{"12345", "https://store.example/app/viewBook?id=12345"}, Link{"1", nullptr}, Link{"0", nullptr},
                          Link{"x12", nullptr}, Link{"", nullptr}}) {
        Ref<OBURL> url = controller->bookUrlForStoreId(l.id);
        EXPECT_EQ(url ? url->absoluteString() : std::string("(none)"), l.url ? l.url : "(none)") << l.id;
    }

    struct Frequency {
        OBValue bag;
        uint64_t seconds;
    };
    // The bag may lengthen the interval but not bring it under 7200 seconds: 3600 and 7199 are
    // raised to 7200, 7200 and 90000 are kept as given, and a bag without the key falls back to
    // 43200.
    for (const Frequency& f : {Frequency{OBValue(int64_t(3600)), 7200}, Frequency{OBValue(int64_t(7199)), 7200},
                               Frequency{OBValue(int64_t(7200)), 7200}, Frequency{OBValue(int64_t(90000)), 90000},
                               Frequency{OBValue(), 43200}}) {
        OBDictionary values = bagValues();
        // A null case leaves the key out altogether instead of storing a null under it.
        if (!f.bag.isNull()) values.set("available-book-updates-reload-frequency", f.bag);
        loadBag(values);
        EXPECT_EQ(controller->availableBookUpdatesReloadFrequency(), f.seconds);
    }
    EXPECT_FALSE(controller->firstLaunchURL()) << "later loads drop it";

    loadBag({});
    EXPECT_FALSE(controller->isStoreReady()) << "a load without a bag";
    EXPECT_FALSE(controller->openBookUrl());
    bool waited = false;
    // Readiness was lost with the bag, so this block has to wait like the first three. Pumping
    // until idle gives it every chance to run too early before the next bag releases it.
    controller->performBlockWhenReady([&] { waited = true; });
    OBTestPump::runUntilIdle();
    EXPECT_FALSE(waited);
    loadBag(bagValues());
    EXPECT_TRUE(waited);
}

// Time moves only by advance() here, so the limit can be tested to the second.
TEST_F(StoreControllerTest, UpdateChecksWaitForTheReloadFrequencyUntilTheNextBag) {
    StoreLibrary books(root, {});
    controller = make(books);
    loadBag(bagValues());
    OBClock::shared().useManualTime(800000000);
    EXPECT_TRUE(controller->canCheckForBookUpdates()) << "never checked";
    controller->bumpLastBookUpdateCheck();
    const uint64_t last = controller->lastBookUpdateCheck();
    // The manual clock counts from the platform's reference date, while the last check is kept in
    // seconds since 1970; the constant is the distance between the two.
    EXPECT_EQ(last, uint64_t(800000000 + OBTimeIntervalSince1970));
    // One second short of 43200 is refused, and the second that completes it is enough, so the
    // limit itself counts as elapsed.
    OBClock::shared().advance(43199);
    EXPECT_FALSE(controller->canCheckForBookUpdates());
    OBClock::shared().advance(1);
    EXPECT_TRUE(controller->canCheckForBookUpdates());
    controller->bumpLastBookUpdateCheck();
    EXPECT_FALSE(controller->canCheckForBookUpdates());
    // No time has passed since the second check, so only the new bag can explain why checking is
    // allowed again.
    loadBag(bagValues());
    EXPECT_EQ(controller->lastBookUpdateCheck(), 0u) << "a bag load forgets the last check";
    EXPECT_TRUE(controller->canCheckForBookUpdates());
}

// The library holds 101 and 102 at rest and 104 downloading, and the reply names all three among
// entries that must be dropped.
TEST_F(StoreControllerTest, TheUpdateSetHoldsOnlyTheLibrarysBooksThatAreNotDownloading) {
    StoreLibrary books(root, {{"101", 1}, {"102", 4}, {"104", 2, FLAssetStateDownloading}});
    controller = make(books);
    loadBag(bagValues());
    int changes = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLStoreNumberOfUpdatesAvailableChangedNotification, controller.get(), nullptr, [&](OBNotification*) { ++changes; });
    // Item ids come as numbers and as strings, and both 101 and "102" count. 104 is dropped as
    // downloading and 999 as not in the library; the word, the negative number and the entry that
    // is no dictionary are passed over without spoiling the rest.
    const OBValue reply(OBDictionary{{"items", OBValue(OBArray{
                                                   OBValue(OBDictionary{{"item-id", OBValue(int64_t(101))}}),
                                                   OBValue(OBDictionary{{"item-id", OBValue("102")}}),
                                                   OBValue(OBDictionary{{"item-id", OBValue(int64_t(104))}}),
                                                   OBValue(OBDictionary{{"item-id", OBValue(int64_t(999))}}),
                                                   OBValue(OBDictionary{{"item-id", OBValue("not a number")}}),
                                                   OBValue(OBDictionary{{"item-id", OBValue(int64_t(-5))}}),
                                                   OBValue("not a dictionary"),
                                               })}});
    controller->operation_finishedWithOutput(updatesOperation("https://store.example/other").get(), reply);
    // No set at all, as opposed to an empty one: no update reply has been taken yet.
    EXPECT_FALSE(controller->storeIDsWithAvailableUpdates()) << "another request's reply is not taken";

    controller->operation_finishedWithOutput(updatesOperation("https://store.example/available-book-updates").get(), reply);
    EXPECT_EQ(controller->storeIDsWithAvailableUpdates(), (FLStoreIDSet{"101", "102"}));
    EXPECT_NE(controller->lastBookUpdateCheck(), 0u);
    controller->operation_finishedWithOutput(updatesOperation("https://store.example/available-book-updates").get(), reply);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes >= 1; }));
    // Once the first change is seen, the queue is drained, so that a second notice, if one had
    // been posted, would show in the count.
    OBTestPump::runUntilIdle();
    EXPECT_EQ(changes, 1) << "an equal reply posts no change";

    loadBag(bagValues());
    controller->operation_finishedWithOutput(updatesOperation("https://store.example/available-book-updates").get(), OBValue("garbage"));
    // An unreadable reply to the right request still replaces the set, with an empty one.
    EXPECT_EQ(controller->storeIDsWithAvailableUpdates(), FLStoreIDSet{});
    EXPECT_EQ(controller->lastBookUpdateCheck(), 0u) << "a reply that is no dictionary records no check";
    controller->setStoreIDsWithAvailableUpdates(std::nullopt);
    EXPECT_FALSE(controller->storeIDsWithAvailableUpdates());
    // The three changes are the set of 101 and 102, the empty set after the garbage, and the step
    // from the empty set to none.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes == 3; }));
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

// An asset as the readers hand one over: it answers its layout and store flags by name.
class TAsset : public OBObject {
public:
    bool fixedLayout = false, storeBook = true;
    bool isFixedLayout() const { return fixedLayout; }
    bool isStoreBook() const { return storeBook; }
};

TEST_F(StoreControllerTest, DialogsSectionsAndUpsellPagesFollowTheControllersAnswers) {
    // A function static registers the class once in the process, even when the test is repeated.
    static bool once = [] {
        OBRegistry::shared()
            .def<TAsset, OBObject>("FLStoreTestAsset")
            .exposed("isFixedLayout", &TAsset::isFixedLayout)
            .exposed("isStoreBook", &TAsset::isStoreBook);
        return true;
    }();
    (void)once;
    StoreLibrary books(root, {});
    controller = make(books);
    auto* dialogs = dynamic_cast<FLDialogManager*>(VUDialogManager::sharedInstance().get());
    ASSERT_TRUE(dialogs) << "the controller installs the store front's dialog manager";
    EXPECT_EQ(dialogs->clientController().get(), controller.get());
    EXPECT_FALSE(controller->canShowErrorAlerts()) << "no store on screen";

    {
        // The current device is shared by the process, so its model is saved here and put back
        // once the phone and tablet answers are checked.
        PSDeviceModel saved = PSDevice::currentDevice()->model();
        auto top = VUSection::make("topauthors"), other = VUSection::make("featured");
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        EXPECT_FALSE(controller->tabBarController_shouldShowSection(nullptr, top.get()));
        EXPECT_TRUE(controller->tabBarController_shouldShowSection(nullptr, other.get()));
        PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
        EXPECT_TRUE(controller->tabBarController_shouldShowSection(nullptr, top.get()));
        PSDevice::currentDevice()->setModel(saved);
        // The second argument is the section's type. The updates section gets the app's own page
        // controller, the plain one a controller that is no store page, and the top authors
        // section, made without a type, an ordinary store page.
        auto updates = VUSection::make("updates", 3), plain = VUSection::make("plain", 2);
        EXPECT_TRUE(dynamic_cast<FLUpdatesStorePageViewController*>(
            controller->tabBarController_rootViewControllerForSection(nullptr, updates.get()).get()));
        // This local hides the fixture's device root until the end of the block.
        Ref<UXViewController> root = controller->tabBarController_rootViewControllerForSection(nullptr, plain.get());
        EXPECT_TRUE(root && !dynamic_cast<VUStorePageViewController*>(root.get())) << "a section of type 2 gets a plain controller";
        EXPECT_TRUE(dynamic_cast<VUStorePageViewController*>(controller->tabBarController_rootViewControllerForSection(nullptr, top.get()).get()));
    }

    // The upsell answers below depend on the bag's flags, so a bag has to be loaded first.
    loadBag(bagValues());
    struct Case {
        bool fixedLayout, storeBook, forced, upsell;
    };
    // A reflowing store book gets the page because the bag enables it, and a book from elsewhere
    // does not. A fixed-layout book gets none, as the bag has no flag for picture books, until the
    // user default forces it.
    for (const Case& c : {Case{false, true, false, true}, Case{false, false, false, false}, Case{true, true, false, false},
                          Case{true, true, true, true}}) {
        // Written in each round, so no case inherits the setting of the one before.
        OBUserDefaults::standardUserDefaults()->setBool(c.forced, FLForcePictureBookUpsellDefaultsKey);
        Ref<TAsset> asset = adopt(new TAsset());
        asset->fixedLayout = c.fixedLayout;
        asset->storeBook = c.storeBook;
        EXPECT_EQ(controller->hasUpsellPageForAsset(asset.get()), c.upsell) << c.fixedLayout << c.storeBook << c.forced;
    }
    EXPECT_TRUE(controller->matchesClientApplication("dEdora"));
    EXPECT_FALSE(controller->matchesClientApplication("Folians"));
    controller->setStoreID_hiddenFromJavascript("101", true);
    EXPECT_TRUE(controller->isStoreIDHiddenFromJavascript("101"));
    controller->setStoreID_hiddenFromJavascript("101", false);
    EXPECT_FALSE(controller->isStoreIDHiddenFromJavascript("101"));
}

TEST_F(StoreControllerTest, TheStoreDaemonsMetadataBesideABookBecomesTheRecordKeys) {
    const std::string folder = root.makeFolder("/var/mobile/Media/Books/101.epub");
    // Each entry comes back under another name, and the version number 7 comes back as the string
    // "7". The account number lies two dictionaries deep and is lifted to the top of the digest as
    // dsID.
    const OBValue metadata(OBDictionary{
        {"isSample", OBValue(true)},
        {"publication-version", OBValue(int64_t(7))},
        {"human-friendly-publication-version", OBValue("1.7")},
        {"com.orivane.MelodexStore.downloadInfo",
         OBValue(OBDictionary{{"accountInfo", OBValue(OBDictionary{{"DSPersonID", OBValue(int64_t(1234567890))}})}})},
    });
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(metadata, folder + "/MelodexMetadata.plist",
                                                                                  OBPropertyListXMLFormat_v1_0, nullptr));
    // The book's place may be given as a path string or as a file URL object, with the same digest
    // for both.
    for (const OBValue& where : {OBValue(folder), OBValue(Ref<OBObject>(OBURL::fileURLWithPath(folder)))}) {
        std::optional<OBDictionary> digest = FLStoreController::metadataDigestFromAssetPath(where);
        ASSERT_TRUE(digest);
        EXPECT_TRUE((*digest)["sampleContent"].boolValue());
        EXPECT_EQ((*digest)["publicationVersion"].stringValue(), "7");
        EXPECT_EQ((*digest)["publicationVersionHumanReadable"].stringValue(), "1.7");
        EXPECT_EQ((*digest)["dsID"].longLongValue(), 1234567890);
    }
    // A missing folder gives no digest at all, not an empty one.
    EXPECT_FALSE(FLStoreController::metadataDigestFromAssetPath(OBValue(root.path() + "/nowhere")));
    // Growing the file to 2 MiB, 2097152 bytes, leaves the valid list at its start and fills the
    // rest with zero bytes.
    std::filesystem::resize_file(folder + "/MelodexMetadata.plist", (2u << 20));
    EXPECT_FALSE(FLStoreController::metadataDigestFromAssetPath(OBValue(folder))) << "larger than the daemon writes";
}

}  // namespace

// The product page address is read from the process's shared controller, so this test installs its
// own and shows the page refused before a bag and accepted after one.
TEST_F(StoreControllerTest, ShopfaceReadsItsProductPagesThroughTheInstalledController) {
    StoreLibrary books(root, {});
    controller = make(books);
    FLStoreController::installSharedController(controller.get());
    EXPECT_EQ(VUClientApplicationController::sharedController().get(), controller.get());
    SPUITradewell* shopface = SPUITradewell::sharedInstance();
    EXPECT_FALSE(shopface->showProductPageForStoreID_transaction("1001", nullptr)) << "no product page address before a bag";

    OBDictionary values = bagValues();
    values.set("product-page", OBValue("https://store.example/product-page"));
    loadBag(values);
    // Asked by selector with boxed arguments, the controller answers with a URL object, although
    // the bag held a string.
    const OBValue answer = obSendBoxed(controller.get(), obSel("bagValueForKey:"), OBArray{OBValue("product-page")});
    ASSERT_TRUE(answer.objectAs<OBURL>());
    EXPECT_EQ(answer.objectAs<OBURL>()->absoluteString(), "https://store.example/product-page");
    EXPECT_TRUE(shopface->showProductPageForStoreID_transaction("1001", nullptr)) << "the page's address is the controller's";
    // The shared controller outlives a single test, so it is taken out before TearDown lets this
    // one go.
    FLStoreController::installSharedController(nullptr);
}
