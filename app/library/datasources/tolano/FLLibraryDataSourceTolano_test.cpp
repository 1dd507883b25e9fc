// The purchase-history sources over a real purchase-history cache (SQLite in the
// test's root) and a real library; the purchase goes to the scripted store daemon,
// and the end to end run to the loopback store's purchase-history service.
#include "FLLibraryDataSourceTolanoPreorders.h"
#include "FLLibraryDataSourceTolanoPurchases.h"
#include "FLLibraryDataSourceTolanoVLAPClientProxy.h"
#include "FLTolanoAsset.h"

#include "app/library/Purchases/FLPurchaseVLAPTestService.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "app/library/Purchases/FLTolanoArtworkImageCache.h"
#include "app/library/Purchases/Storage/FLTolanoServerDatabase.h"
#include "app/library/Purchases/Storage/FLTolanoServerInfo.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"
#include "app/library/Purchases/TolanoVLAPClient.h"
#include "app/library/datasources/FLLibraryDataSourceErrors.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/FLLibraryDataSourcePlistTesting.h"
#include "app/library/services/FLLibraryServicesHost.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
// The account that `SetUp` signs in and that an `Item` belongs to by default. The cache stores it
// as its decimal string, so `add` converts it before it looks for or creates the account's server
// record.
constexpr uint64_t kAccount = 1234567890;

// One row for `add`. Left at its defaults it is a visible purchase of the signed-in account;
// giving it an `expected` date makes it a preorder, and another `account` puts it out of the
// sources' reach.
struct Item {
    std::string storeID, title;
    bool hidden = false;
    std::optional<OBDate> expected = std::nullopt;
    uint64_t account = kAccount;
};

// What the library shows of a book.
struct Shown {
    std::string source;
    int16_t state = 0;
    bool hidden = false;
    bool operator==(const Shown&) const = default;
};
using Library = std::map<std::string, Shown>;

// Declines every update, so the sources read only what a test puts in the cache.
class QuietHost : public FLLibraryServicesHost {
public:
    bool canUpdateTolano() override { return false; }
    void presentAlertController_animated(UXAlertController*, bool) override {}
    void requestAuthenticationPolitely_completion(bool, std::function<void(bool)> completion) override { completion(false); }
};

// Drives the two sources from cache to library. `add` and `removeItem` save into the
// purchase-history cache, the sources read it through `client`, and `openLibrary` puts a real
// library on top, whose contents `shown` reports. The shared cache source, the shared host, the
// store account and the proxy belong to the whole process, so `SetUp` sets them anew and
// `TearDown` signs out, clears the host and unregisters the sources.
class TolanoSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because `add` opens its contexts on the shared source; placing the cache
        // under the test's root gives each test an empty one.
        FLTolanoServerSource::setSharedSource(FLTolanoServerSource::initWithIdentifier_databaseContainerPath("FLTolanoServerSource", root.path() + "/cache"));
        FLLibraryServicesHost::setSharedHost(&host);
        BCUserAccount::setStoreAccountID_storeFrontIdentifier(kAccount, std::nullopt);
        // With a null server there is no service behind this client, so what the sources read is
        // what `add` saved.
        client = TolanoVLAPClient::makeWithServer(nullptr);
        purchases = FLLibraryDataSourceTolanoPurchases::make();
        preorders = FLLibraryDataSourceTolanoPreorders::make();
        // Replaces the shared client, which the sources would otherwise read.
        for (FLLibraryDataSourceTolano* source : {purchases.get(), preorders.get()}) source->setClient(client.get());
        purchases->setRank(kFLLibraryDataSourceTolanoPurchasesRank);
        preorders->setRank(kFLLibraryDataSourceTolanoPreordersRank);
        // Only the preorders source is set to reload after an addition, so the library test covers
        // both ways of taking in a new item.
        preorders->setShouldReloadAfterAssetAdded(true);
    }
    void TearDown() override {
        // A library still at work may be calling the sources, so it is allowed to settle before
        // they are taken away.
        if (library) OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30);
        // The proxy holds strong references and lives as long as the process. Without this step
        // the sources would outlive their test and be told of account changes made in later ones.
        for (FLLibraryDataSourceTolano* source : {purchases.get(), preorders.get()})
            FLLibraryDataSourceTolanoVLAPClientProxy::sharedproxy()->unregisterDataSource(source);
        OBTestPump::drain();
        library = nullptr;
        BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt);
        FLLibraryServicesHost::setSharedHost(nullptr);
    }

    // Each account's one database, made with the account's first item.
    void add(const std::vector<Item>& items) {
        // One context serves the whole batch and is saved once at the end, so observers of the
        // cache see the items of one call arrive together.
        Ref<OBManagedObjectContext> context = FLTolanoServerSource::sharedSource()->newManagedObjectContext();
        std::map<uint64_t, Ref<FLTolanoServerDatabase>> made;
        auto databaseOf = [&](uint64_t account) {
            // `made` covers repeats within one call, where the new database is not yet saved; the
            // fetch below covers accounts stored by an earlier call. In the library test the
            // second `add` finds the database that the first one made for 1234567890.
            if (auto it = made.find(account); it != made.end()) return it->second;
            Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("FLTolanoServerDatabase");
            request->setPredicate(OBPredicate::predicateWithFormat("server.userUID = %@", std::to_string(account)));
            OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
            Ref<FLTolanoServerDatabase> database = found.count() ? found[0].objectAs<FLTolanoServerDatabase>() : nullptr;
            if (!database) {
                Ref<FLTolanoServerInfo> info = FLTolanoServerInfo::initIntoManagedObjectContext(context.get());
                info->setUserUID(std::to_string(account));
                database = FLTolanoServerDatabase::initIntoManagedObjectContext(context.get());
                database->setIdentifier("1");
                // The link to the server record is what the `server.userUID` predicate above
                // follows; without it a later call would not find this database and would make a
                // second one.
                database->setServer(info.get());
            }
            return made[account] = database;
        };
        for (const Item& wanted : items) {
            Ref<FLTolanoServerItem> item = FLTolanoServerItem::initIntoManagedObjectContext(context.get());
            item->setStoreID(wanted.storeID);
            item->setTitle(wanted.title);
            item->setArtist("A. Writer");
            item->setIsHidden(wanted.hidden);
            item->setPurchasedAt(OBDate::withTimeIntervalSince1970(1'600'000'000));
            // The parameters a repeated purchase is made from. For 1001 this gives
            // `productType=C&salableAdamId=1001`, which the resolving test expects to see in the
            // daemon's request.
            item->setValue_forKey(OBValue("productType=C&salableAdamId=" + wanted.storeID), "storeDownloadParameters");
            // Set only when wanted, because the presence of the date alone decides between the
            // preorders and the purchases source.
            if (wanted.expected) item->setValue_forKey(OBValue(*wanted.expected), "expectedDate");
            item->setDatabase(databaseOf(wanted.account).get());
        }
        // A failed assertion here returns from `add` but does not stop the calling test, which
        // goes on with the failure recorded.
        ASSERT_TRUE(context->save(nullptr));
    }
    // Takes the item out of the cache altogether, unlike the hiding that
    // `deleteAssets_exhaustive_completion` does.
    void removeItem(const std::string& storeID) {
        Ref<OBManagedObjectContext> context = client->newManagedObjectContext();
        OBValue found = context->executeFetchRequest_error(client->fetchRequestForStoreID(storeID).get(), nullptr);
        for (const OBValue& each : found.array()) context->deleteObject(each.objectAs<OBManagedObject>().get());
        ASSERT_TRUE(context->save(nullptr));
    }

    // Turns the asynchronous fetch into a plain call by pumping until the completion has run. The
    // answer is sorted so that tests can compare it without relying on the order of the fetch.
    static std::vector<std::string> fetchIDs(FLLibraryDataSourceTolano* source) {
        std::atomic<bool> done{false};
        std::vector<std::string> ids;
        source->fetchAssetIDsWithCompletion([&](const std::vector<std::string>& answer, Ref<OBError>) {
            // The ids are stored before the atomic flag is raised, so the waiting side sees the
            // full vector once it sees `done`.
            ids = answer;
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Opens the library over the two sources and any `extra` ones, then loads it. Items added
    // beforehand are in the library on return; items added later have to be waited for.
    void openLibrary(std::vector<Ref<OBObject>> extra = {}) {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/FLLibrary.sqlite");
        ASSERT_TRUE(library);
        extra.push_back(purchases);
        extra.push_back(preorders);
        library->sortAndInitializeDataSources(extra);
        std::atomic<bool> done{false};
        library->reloadWithCompletion([&] { done = true; });
        // The reload's completion alone is not taken as the end: the library must also have
        // stopped processing before a test looks at it.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }
    // Lets the library settle, then reads it with a null predicate. A book hidden by deletion is
    // therefore still listed, with `hidden` set, while an item hidden in the cache never had a
    // record and is absent.
    Library shown() {
        OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30);
        Library books;
        for (const auto& asset : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            books[asset->assetID()] = {asset->dataSourceIdentifier(), asset->state(), asset->assetIsHidden().boolValue()};
        return books;
    }
    // Gives null for an id the library lacks, which callers either check or pass on deliberately.
    // It does not wait for the library, so the book has to be there already.
    Ref<FLLibraryAsset> asset(const std::string& id) {
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            if (a->assetID() == id) return a;
        return nullptr;
    }

    // Declared first and so destroyed last: the directory with the cache and the library's SQLite
    // file outlasts the client, the sources and the library that use it.
    OBTemporaryDeviceRoot root;
    QuietHost host;
    Ref<TolanoVLAPClient> client;
    Ref<FLLibraryDataSourceTolano> purchases, preorders;
    Ref<FLLibrary> library;
};

const std::string kPurchases(kFLLibraryDataSourceTolanoPurchasesIdentifier);
const std::string kPreorders(kFLLibraryDataSourceTolanoPreordersIdentifier);

}  // namespace

// Checks the mapping from cache item to record on its own, with a private cache and no library or
// signed-in account. The first record comes from a full item, the last from a bare store ID, as
// for an item that is gone.
TEST(FLTolanoAsset, ItemsBecomeCloudPurchasesAndARemovalCarriesOnlyItsStoreID) {
    OBTemporaryDeviceRoot root;
    Ref<FLTolanoServerSource> cache = FLTolanoServerSource::initWithIdentifier_databaseContainerPath("FLTolanoServerSource", root.path());
    Ref<OBManagedObjectContext> context = cache->newManagedObjectContext();
    Ref<FLTolanoServerItem> item = FLTolanoServerItem::initIntoManagedObjectContext(context.get());
    item->setStoreID("123456");
    item->setTitle("Salt Road");
    item->setArtist("Mira Vance");
    item->setValue_forKey(OBValue("Salt Road, The"), "sortedTitle");
    item->setValue_forKey(OBValue("Vance, Mira"), "sortedAuthor");
    item->setValue_forKey(OBValue("Fiction"), "genre");
    item->setValue_forKey(OBValue(int64_t(1)), "isExplicit");
    item->setPurchasedAt(OBDate::withTimeIntervalSince1970(1'600'000'000));

    Ref<FLTolanoAsset> bought = FLTolanoAsset::newAssetFromServerItem_dataSourceIdentifier(item.get(), kPurchases);
    const FLTolanoAssetFields f = bought->fields();
    EXPECT_EQ(f.url->absoluteString(), "folians-purchases://book/123456");
    EXPECT_EQ(f.assetID, "123456");
    EXPECT_EQ(f.storeID, "123456");
    EXPECT_EQ(f.state, FLAssetStateCloud);
    EXPECT_EQ(f.contentType, FLAssetContentTypeEPUB);
    EXPECT_EQ(f.generation, INT64_MAX);
    EXPECT_EQ(std::tie(f.title, f.author, f.sortTitle, f.sortAuthor, f.genre),
              std::make_tuple("Salt Road", "Mira Vance", "Salt Road, The", "Vance, Mira", "Fiction"));
    EXPECT_TRUE(f.isExplicit.boolValue());
    EXPECT_EQ(f.purchaseDate, OBDate::withTimeIntervalSince1970(1'600'000'000));
    // The item has a single date for both fields: the purchase date also serves as the date the
    // source took the book in.
    EXPECT_EQ(f.dataSourceInsertionDate, f.purchaseDate);
    EXPECT_FALSE(f.expectedDate) << "a purchase has no expected date";
    EXPECT_TRUE(f.accountID.empty());
    EXPECT_EQ(f.dataSourceIdentifier, kPurchases);
    EXPECT_NE(bought->description().find("storeID=123456 title=\"Salt Road\">"), std::string::npos) << bought->description();

    // The same item is reused with a date added. Records are made from the item's values at the
    // time of the call, so a new record is needed to see it.
    item->setValue_forKey(OBValue(OBDate::withTimeIntervalSince1970(1'900'000'000)), "expectedDate");
    EXPECT_EQ(FLTolanoAsset::newAssetFromServerItem_dataSourceIdentifier(item.get(), kPreorders)->expectedDate(),
              OBDate::withTimeIntervalSince1970(1'900'000'000));

    // A removal has no item left to read, so the record holds just enough to name the book and its
    // source. State and content type stay unknown, and there is no URL.
    const FLTolanoAssetFields gone = FLTolanoAsset::newAssetWithStoreID_dataSourceIdentifier("123456", kPurchases)->fields();
    EXPECT_EQ(std::tie(gone.assetID, gone.storeID, gone.dataSourceIdentifier), std::make_tuple("123456", "123456", kPurchases));
    EXPECT_EQ(gone.generation, INT64_MAX);
    EXPECT_TRUE(gone.title.empty());
    EXPECT_FALSE(gone.url);
    EXPECT_EQ(gone.state, FLAssetStateUnknown);
    EXPECT_EQ(gone.contentType, FLAssetContentTypeUnknown);
}

// Purchases and preorders split the account's items, hidden ones among the ids; the records of
// hidden items, of other accounts and of repeated ids are null markers.
TEST_F(TolanoSourcesTest, EachSourceTakesItsOwnItemsAndOnlyVisibleOnesHaveRecords) {
    // One item for each way of being sorted: 1001 is a plain purchase, 1002 hidden, 1003 a
    // preorder, 2001 belongs to account 42, and `../x` has a store ID that is no number. The last
    // two must turn up in neither source.
    add({{"1001", "First Book"}, {"1002", "Put Away", true}, {"1003", "Coming Soon", false, OBDate::withTimeIntervalSince1970(1'900'000'000)},
         {"2001", "Someone Else's", false, std::nullopt, 42}, {"../x", "Odd Id"}});
    EXPECT_EQ(fetchIDs(purchases.get()), (std::vector<std::string>{"1001", "1002"}));
    EXPECT_EQ(fetchIDs(preorders.get()), (std::vector<std::string>{"1003"}));

    std::atomic<bool> done{false};
    FLAssetArray records;
    // The request mixes a good id, a hidden one, a repeat and a foreign one. The answer has a slot
    // for each id asked for, in the same order, so 1001 fills slot 0 and its repeat in slot 2 is
    // null.
    purchases->fetchAssetsWithIDs_completion({"1001", "1002", "1001", "2001"}, [&](const FLAssetArray& answer, Ref<OBError> error) {
        EXPECT_FALSE(error);
        records = answer;
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    // Fatal, because the checks below index the slots directly.
    ASSERT_EQ(records.size(), 4u);
    auto first = obCast<FLTolanoAsset>(records[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "First Book");
    EXPECT_FALSE(records[1]) << "hidden";
    EXPECT_FALSE(records[2]) << "a repeated id";
    EXPECT_FALSE(records[3]) << "another account's";

    // The same cache is read again with nobody signed in: the items are still stored, yet the
    // fetch must complete, and with no ids.
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt);
    EXPECT_TRUE(fetchIDs(purchases.get()).empty()) << "signed out, no purchases";
    // The 380 is the purchases rank that `SetUp` assigned, so this also shows that `setRank`
    // reaches the description.
    EXPECT_NE(purchases->description().find(" id=" + kPurchases + " rank=380>"), std::string::npos) << purchases->description();
    // Nothing in this test sets the choice, so this checks its default.
    EXPECT_TRUE(FLLibraryDataSourceTolano::isShowPurchasesEnabled());
}

// A fetch that starts while another waits for its monitor completes the first with nothing; the
// first monitor's late report changes nothing.
TEST_F(TolanoSourcesTest, ASecondFetchReleasesTheFirstAndALateReportIsDropped) {
    add({{"1001", "First Book"}});
    std::atomic<bool> release{false};
    // Keeps the source's queue busy until `release`, so that both fetches are requested before the
    // first can get its report. Without the block the first fetch might finish normally and the
    // overlap would not occur.
    obDispatchAsync(purchases->dispatchQueue(), [&] {
        while (!release) std::this_thread::yield();
    });
    std::vector<std::vector<std::string>> answers;
    std::atomic<int> completions{0};
    auto keep = [&](const std::vector<std::string>& ids, Ref<OBError> error) {
        EXPECT_FALSE(error);
        answers.push_back(ids);
        // Counted after the answer is stored, so the main wait sees both entries in `answers` once
        // it sees 2.
        ++completions;
    };
    purchases->fetchAssetIDsWithCompletion(keep);
    purchases->fetchAssetIDsWithCompletion(keep);
    release = true;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return completions == 2; }));
    // Leaves time for the first monitor's report to arrive late. Had it been acted on, a third
    // completion would show in the count below.
    OBTestPump::runFor(0.3);
    EXPECT_EQ(completions, 2);
    // The order matters too: the superseded fetch is answered first, empty and without an error,
    // and the second one brings the id.
    EXPECT_EQ(answers, (std::vector<std::vector<std::string>>{{}, {"1001"}}));
}

// Saves of the cache reach the library through the current monitor; a preorder's addition reloads
// its source; an account change reloads both.
TEST_F(TolanoSourcesTest, TheLibraryFollowsTheCacheAndAnAccountChange) {
    add({{"1001", "First Book"}});
    openLibrary();
    // The starting point: one purchase, owned by the purchases source and in the cloud state
    // because no copy is on the device.
    EXPECT_EQ(shown(), (Library{{"1001", {kPurchases, FLAssetStateCloud}}}));

    // Three saves in one: a purchase, a preorder and a hidden item. The library should grow from
    // one book to three, since 1006 gets no record.
    add({{"1004", "Second Book"}, {"1005", "Soon", false, OBDate::withTimeIntervalSince1970(1'900'000'000)}, {"1006", "Tucked Away", true}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown().size() == 3; }, 30));
    EXPECT_EQ(shown(), (Library{{"1001", {kPurchases, FLAssetStateCloud}},
                                {"1004", {kPurchases, FLAssetStateCloud}},
                                {"1005", {kPreorders, FLAssetStateCloud}}}));

    // The item leaves the cache, so the book must leave the library rather than remain there
    // hidden.
    removeItem("1001");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !shown().count("1001"); }, 30));

    // The account is switched before the sources are told, because they look up the signed-in
    // account when they read again. Account 7 has no items in this cache, so both sources come up
    // empty.
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(7, std::nullopt);
    // The test takes the client's part and calls the proxy itself, which passes the news to both
    // sources.
    FLLibraryDataSourceTolanoVLAPClientProxy::sharedproxy()->clientDetectedStoreChange(client.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown().empty(); }, 30)) << "the other account has no purchases here";
}

// Deleting hides the purchases the history has; ids that are no positive numbers hide nothing.
TEST_F(TolanoSourcesTest, DeletingHidesOnlyPurchasesTheHistoryHas) {
    add({{"1001", "First Book"}, {"1004", "Second Book"}});
    // The odd store IDs come from a separate source because the purchases source would not offer
    // them. Each asset ID is the store ID with an `x` in front, so `-3` belongs to the book `x-3`.
    Ref<fltest::TSource> other = fltest::TSource::make("other", 10);
    for (const char* id : {"0", "-3", "abc", "000"}) other->add({other->record(std::string("x") + id, "Odd", {{"storeID", id}})});
    openLibrary({other});
    FLLibraryAssetArray odd;
    for (const char* id : {"0", "-3", "abc", "000"}) odd.push_back(asset(std::string("x") + id));
    // Makes sure all four books were found; with nulls in the list the deletion below would
    // succeed without testing anything.
    ASSERT_EQ(std::count(odd.begin(), odd.end(), nullptr), 0);

    // Deletes and waits for the answer. `answered` starts at -1 for no answer yet, then becomes 1
    // for success without an error and 0 for anything else, so a failure ends the wait as well.
    auto remove = [&](const FLLibraryAssetArray& assets) {
        std::atomic<int> answered{-1};
        purchases->deleteAssets_exhaustive_completion(assets, true, [&](bool ok, Ref<OBError> error) { answered = ok && !error; });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return answered != -1; }));
        return answered == 1;
    };
    // Having nothing to hide counts as success, not as an error.
    EXPECT_TRUE(remove(odd));
    EXPECT_TRUE(remove({asset("1001")}));
    // The hiding shows up in the library some time after the deletion has answered, hence the
    // wait. While the book is missing or unhidden the lookup gives false and the wait goes on.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown()["1001"].hidden; }, 30));
    Library after = shown();
    EXPECT_FALSE(after["1004"].hidden);
    for (const char* id : {"x0", "x-3", "xabc", "x000"}) EXPECT_FALSE(after[id].hidden) << id;
    Ref<OBManagedObjectContext> context = client->newManagedObjectContext();
    // Deleting hides and does not erase: both items are still in the cache, so the count stays at
    // 2.
    EXPECT_EQ(context->countForFetchRequest_error(client->allItemsFetchRequest().get(), nullptr), 2u) << "the history keeps both";
}

// The store account the app answers for: a purchase is fetched again only once it is the primary, signed-in
// one; an account the app cannot make so fetches nothing, and the caller hears why.
TEST_F(TolanoSourcesTest, ResolvingAsksTheAppForThePrimaryAccountFirst) {
    // Stands in for the app. `primary` is its answer about the account, `madePrimary` the result
    // of trying to make it so, and the counters record how often each was asked for.
    struct TStoreDelegate : OBObject, FLLibraryAssetStatusControllerStoreDelegate {
        bool primary = false, madePrimary = false;
        int asked = 0, makes = 0;
        bool libraryAssetStatusController_isAccountPrimaryAndSignedIn(FLLibraryAssetStatusController*, OBObject*) override {
            ++asked;
            return primary;
        }
        void libraryAssetStatusController_makeAccountPrimaryAndSignedIn_completion(FLLibraryAssetStatusController*, OBObject*,
                                                                                   AccountCompletion completion) override {
            ++makes;
            // A refusal carries an error of the delegate's own domain, so the test can tell that
            // this very error reached the caller and not one made up on the way.
            completion(madePrimary, madePrimary ? nullptr : OBError::make("TStore", 7));
        }
    };
    // The daemon answers message 101, which carries the purchases, and lets 107 go without a
    // reply.
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({101, 107});
    ASSERT_TRUE(daemon);
    daemon->answer(101, {{"0", true}});
    daemon->ignore(107);
    add({{"1001", "First Book"}});
    openLibrary({});
    Ref<TStoreDelegate> store = make<TStoreDelegate>();
    // The controller is shared by the whole process and `store` is local to this test, so the
    // delegate is taken off again at the end.
    FLLibraryAssetStatusController::sharedController()->setStoreDelegate(store.get());
    struct Case {
        bool primary, madePrimary;
        int makes;
        bool bought;
    };
    // The first case is refused: one attempt to make the account primary, no purchase. In the
    // second the account is primary already, so no attempt is made. In the third the attempt
    // succeeds and the purchase follows.
    for (const Case& c : {Case{false, false, 1, false}, Case{true, false, 0, true}, Case{false, true, 1, true}}) {
        SCOPED_TRACE(std::string(c.primary ? "primary" : "not primary") + (c.madePrimary ? ", made so" : ""));
        store->primary = c.primary;
        store->madePrimary = c.madePrimary;
        store->asked = store->makes = 0;
        // The daemon's count runs on through all three cases, so each one is measured against its
        // own starting value: the second starts at 0 and ends at 1, the third goes from 1 to 2.
        const size_t before = daemon->requestCount(101);
        std::atomic<bool> done{false};
        Ref<OBError> error;
        ASSERT_TRUE(purchases->resolveLibraryAsset_completion(asset("1001").get(), [&](Ref<OBObject>, Ref<OBError> e) {
            error = e;
            done = true;
        }));
        if (c.bought) {
            // The request has to arrive first, because the response below is built from the
            // purchase it contains.
            ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(101) == before + 1; }));
            const OBValue sent = daemon->requests(101).back()["2"];
            // Sends the purchase back as the response, without an error; the resolve does not
            // complete until such a response has come.
            ASSERT_TRUE(daemon->push(0, {{"0", OBArray{OBValue(OBDictionary{{"purchase", sent[0]}})}}}));
        }
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
        // One question per resolve: after a successful attempt the app is not asked a second time.
        EXPECT_EQ(store->asked, 1);
        EXPECT_EQ(store->makes, c.makes);
        // Checked after completion, so a purchase sent despite the refusal would be counted here.
        EXPECT_EQ(daemon->requestCount(101), before + (c.bought ? 1 : 0));
        if (!c.bought) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain(), "TStore") << "the app's reason reaches the caller";
        }
    }
    FLLibraryAssetStatusController::sharedController()->setStoreDelegate(nullptr);
    daemon->stop();
}

// Downloading again: a purchase made in the foreground from the item's buy parameters; the
// response's error reaches the caller and the synced entry goes either way. An id the history
// lacks buys nothing. The cover is the artwork cache's.
TEST_F(TolanoSourcesTest, ResolvingBuysAgainAndCoversComeFromTheArtworkCache) {
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({101, 107});
    ASSERT_TRUE(daemon);
    daemon->answer(101, {{"0", true}});
    daemon->ignore(107);
    add({{"1001", "First Book"}});
    // A second source that holds the same book, 1001, as a synced entry. It is the `plistWriter`
    // from which the purchases source should drop that entry.
    Ref<FLLibraryDataSourcePlist> synced =
        FLLibraryDataSourcePlist::MelodexSyncedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr);
    ASSERT_TRUE(synced);
    fs::create_directories(fs::path(synced->directory()) / "First.epub");
    fltest::writePlain(synced->plist()->path(), OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary(
                                                                                    {{"s", 1001}, {"Unique Identifier", "1001"}, {"Path", "First.epub"}, {"Name", "First Book"}})})}}));
    openLibrary({synced});
    // The source holds the writer weakly; the local `synced` keeps it alive until the end of the
    // test.
    purchases->setPlistWriter(synced.get());

    // Collects one completion. `done` is set last, so `record` and `error` are complete by the
    // time a wait on it ends.
    struct Answer {
        std::atomic<bool> done{false};
        Ref<OBObject> record;
        Ref<OBError> error;
    };
    auto resolve = [&](FLLibraryAsset* book, Answer& a) {
        EXPECT_TRUE(purchases->resolveLibraryAsset_completion(book, [&a](Ref<OBObject> record, Ref<OBError> error) {
            a.record = record;
            a.error = error;
            a.done = true;
        }));
    };
    Answer missing;
    // A null asset gives no store ID to look up. The call still returns true and reports the
    // failure through its completion, and nothing is sent to the daemon.
    resolve(nullptr, missing);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return missing.done.load(); }));
    EXPECT_FALSE(missing.record);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->code(), kFLLibraryDataSourceErrorAssetIDNotInCacheError);
    EXPECT_EQ(daemon->requestCount(101), 0u);

    Answer bought;
    resolve(asset("1001").get(), bought);
    // Waits for the daemon's endpoint as well as the request, so that there is one to push the
    // response to.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(101) == 1 && daemon->endpointCount() == 1; }));
    const OBValue sent = daemon->requests(101)[0]["2"];
    ASSERT_EQ(sent.count(), 1u);
    // The string is the one `add` stored with the item, passed on unchanged.
    EXPECT_EQ(sent[0]["buyParameters"].string(), "productType=C&salableAdamId=1001");
    EXPECT_EQ(sent[0]["isBackgroundPurchase"], OBValue(false));
    // The store answers with a refusal this time, to show that the error travels back along with
    // the record.
    ASSERT_TRUE(daemon->push(0, {{"0", OBArray{OBValue(OBDictionary{{"purchase", sent[0]}, {"error", OBValue(VSError(VSErrorNotEntitled))}})}}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return bought.done.load(); }));
    // Record and error come together: a caller must not take a non-null record as a sign that the
    // purchase went through.
    ASSERT_TRUE(obCast<FLTolanoAsset>(bought.record));
    ASSERT_TRUE(bought.error);
    EXPECT_EQ(bought.error->code(), VSErrorNotEntitled);
    // The synced entry is dropped even though the store reported an error. The file is rewritten
    // after the completion, so it is read repeatedly until its list is empty.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return fltest::readPlain(synced->plist()->path())["Books"].count() == 0u; }));
    daemon->stop();

    FLTolanoArtworkImageCache* artwork = FLTolanoArtworkImageCache::sharedImageCache();
    fs::create_directories(artwork->imageDirectoryPath());
    // The cache looks for a cover under a path derived from the store ID, so a file written there
    // is found for 1001 alone.
    const std::string png = *artwork->imagePathForStoreID("1001");
    {
        // A 1×1 PNG.
        static const unsigned char bytes[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1,
                                              8, 6, 0, 0, 0, 0x1f, 0x15, 0xc4, 0x89, 0, 0, 0, 0x0a, 'I', 'D', 'A', 'T', 0x78, 0x9c, 0x63, 0, 1,
                                              0, 0, 5, 0, 1, 0x0d, 0x0a, 0x2d, 0xb4, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
        // The stream is a temporary and closes at the end of this statement, so the image is
        // complete on disk before a cover is asked for.
        std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    // Asks for a cover by properties alone: the store ID is the only key given, and no library
    // asset is involved.
    auto cover = [&](const char* storeID) {
        std::atomic<bool> done{false};
        Ref<OBObject> image;
        purchases->bookCoverForLibraryAssetProperties_size_completion(OBDictionary{{"storeID", OBValue(storeID)}}, 10, 10,
                                                                      [&](Ref<OBObject> i, Ref<OBObject> book, Ref<OBError> error) {
                                                                          EXPECT_FALSE(book);
                                                                          EXPECT_FALSE(error);
                                                                          image = i;
                                                                          done = true;
                                                                      });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
        return image;
    };
    EXPECT_TRUE(cover("1001"));
    // A missing cover is no failure: the completion still runs, with a null image and, as checked
    // above, no error.
    EXPECT_FALSE(cover("1004"));
    fs::remove(png);
}

// End to end: the library's first fetch asks the client politely; the service's purchases land
// in the cache and from there in the library, the hidden one not shown.
TEST(FLLibraryDataSourceTolanoService, TheFirstFetchBringsTheServicesPurchasesIntoTheLibrary) {
    // The service is declared first so that it outlasts the client and the library that talk to
    // it. Its three items cover a purchase, a hidden purchase and a preorder.
    FLPurchaseVLAPTestService service(
        R"({"items": [{"storeId": 1001, "title": "First Book"}, {"storeId": 1002, "title": "Put Away", "hidden": true},
                      {"storeId": 1003, "title": "Coming Soon", "preorder": true, "expectedDate": 1900000000}]})");
    ASSERT_TRUE(service.isRunning()) << service.firstLine();
    // Unlike the fixture's client, this one has a server, and no quiet host is installed, so the
    // first fetch can start an update.
    Ref<TolanoVLAPClient> client = TolanoVLAPClient::makeWithServer(service.makeServer().get());
    Ref<FLLibraryDataSourceTolano> purchases = FLLibraryDataSourceTolanoPurchases::make();
    Ref<FLLibraryDataSourceTolano> preorders = FLLibraryDataSourceTolanoPreorders::make();
    purchases->setRank(kFLLibraryDataSourceTolanoPurchasesRank);
    preorders->setRank(kFLLibraryDataSourceTolanoPreordersRank);
    for (FLLibraryDataSourceTolano* source : {purchases.get(), preorders.get()}) source->setClient(client.get());
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(service.root() + "/FLLibrary.sqlite");
    ASSERT_TRUE(library);
    library->sortAndInitializeDataSources({purchases, preorders});
    // No completion is needed: the books arrive only after the service has answered, so the test
    // polls for them below.
    library->reloadWithCompletion(nullptr);

    // Joins title and source in one string, so a book delivered by the wrong source fails the
    // comparison just as a wrong title does.
    auto titles = [&] {
        std::map<std::string, std::string> books;
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            books[a->assetID()] = a->title() + "@" + a->dataSourceIdentifier();
        return books;
    };
    const std::map<std::string, std::string> expected{{"1001", "First Book@" + kPurchases}, {"1003", "Coming Soon@" + kPreorders}};
    // An idle library is not enough, as it may be idle before the service's items have reached the
    // cache; the titles have to match too.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing() && titles() == expected; }, 60)) << titles().size();
    ASSERT_FALSE(service.requests("server-info").empty());
    EXPECT_EQ(service.requests("server-info").front()["headers"]["Client-Cloud-VLAP-Request-Reason"].stringValue(), "6");

    // Lets the update and the library finish before the sources are unregistered and the service
    // goes away with the end of the test.
    OBTestPump::runUntil([&] { return !library->isProcessing() && !client->isUpdatePending(); }, 30);
    for (FLLibraryDataSourceTolano* source : {purchases.get(), preorders.get()})
        FLLibraryDataSourceTolanoVLAPClientProxy::sharedproxy()->unregisterDataSource(source);
}
