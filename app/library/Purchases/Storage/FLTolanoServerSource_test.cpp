/*
 * Exercises the purchase cache store against real store files, with a fresh OBTemporaryDeviceRoot
 * in each test that opens a store. The helpers write accounts and items through a source's own
 * contexts and read them back through fetch requests, so results come from the store and not from
 * objects the test still holds. Two process-wide settings steer the outcome: the signed-in
 * account, set by Signed, and the shared client, set by TestClient. Both are cleared when their
 * helper leaves scope, so one test does not leak them into the next.
 */
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"

#include "app/library/Purchases/Storage/FLTolanoServerDatabase.h"
#include "app/library/Purchases/Storage/FLTolanoServerInfo.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "app/library/Purchases/Storage/OBString+UnsignedLongLongValue.h"
#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// What the client answers; it resets its polite timers by saving its defaults.
class TestClient : public TolanoVLAPClientServices {
public:
    // Registers itself as the shared client for as long as it lives. The source is held by a bare
    // pointer, so it has to outlive the client.
    explicit TestClient(FLTolanoServerSource* source) : _source(source) {
        TolanoVLAPClientServices::setSharedClient(this);
    }
    ~TestClient() override { TolanoVLAPClientServices::setSharedClient(nullptr); }
    Ref<OBManagedObjectContext> newManagedObjectContext() override { return _source->newManagedObjectContext(); }
    Ref<OBFetchRequest> itemsFetchRequest() override { return _source->itemsFetchRequest(); }
    bool resetPoliteTimers() override {
        // The call is counted even when the answer is going to be a failed save, which keeps the
        // two facts apart for the test.
        ++resets;
        return resetSaves;
    }
    int resets = 0;
    bool resetSaves = true;

private:
    FLTolanoServerSource* _source;
};

// Scope guard for the signed-in account. Leaving the scope signs out; it does not bring back an
// account that was set before it, so guards must not be nested.
struct Signed {
    explicit Signed(std::optional<uint64_t> account) { BCUserAccount::setStoreAccountID_storeFrontIdentifier(account, {}); }
    ~Signed() { BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, {}); }
};

struct ItemSpec {
    std::string storeID;
    std::string artist;
    bool hidden = false;
};

// One account with one database holding the items.
void addItems(FLTolanoServerSource* source, uint64_t account, const std::vector<ItemSpec>& items) {
    Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
    // An account that is already stored gets its existing info back, so a second call for it adds
    // a further database and more items under the same info, and not a second info.
    Ref<FLTolanoServerInfo> info = source->serverInfoForDSID_fromManagedObjectContext_error(account, context.get(), nullptr);
    if (!info) {
        info = FLTolanoServerInfo::initIntoManagedObjectContext(context.get());
        info->setUserUID(std::to_string(account));
    }
    Ref<FLTolanoServerDatabase> database = FLTolanoServerDatabase::initIntoManagedObjectContext(context.get());
    database->setIdentifier("1");
    database->setServer(info.get());
    for (const auto& spec : items) {
        // Store IDs are not checked for duplicates here; the repair test relies on being able to
        // write the same one many times.
        Ref<FLTolanoServerItem> item = FLTolanoServerItem::initIntoManagedObjectContext(context.get());
        item->setStoreID(spec.storeID);
        item->setArtist(spec.artist);
        item->setIsHidden(spec.hidden);
        item->setDatabase(database.get());
    }
    Ref<OBError> error;
    // A fatal gtest assertion returns only from this helper. The calling test carries on after a
    // failed save, and its own expectations then run on a store without these items.
    ASSERT_TRUE(context->save(&error)) << (error ? error->description() : "");
}

// Runs the request in a new context and keeps the order of the result, so callers can check
// sorting as well as selection.
std::vector<std::string> storeIDsOf(FLTolanoServerSource* source, OBFetchRequest* request) {
    Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
    std::vector<std::string> ids;
    OBValue found = context->executeFetchRequest_error(request, nullptr);
    for (const auto& item : found.array()) ids.push_back(item.objectAs<FLTolanoServerItem>()->storeID());
    return ids;
}

// Counts with no predicate, so items of all accounts and hidden ones are included whoever is
// signed in.
uint64_t itemCount(FLTolanoServerSource* source) {
    Ref<OBFetchRequest> all = OBFetchRequest::fetchRequestWithEntityName("FLTolanoServerItem");
    return source->newManagedObjectContext()->countForFetchRequest_error(all.get(), nullptr);
}

// The same root gives the same path and identifier, so calling this twice yields two sources over
// one store file. Tests use that to reopen a store.
Ref<FLTolanoServerSource> sourceIn(const OBTemporaryDeviceRoot& root) {
    return FLTolanoServerSource::initWithIdentifier_databaseContainerPath("FLTolanoServerSource", root.path() + "/store");
}

}  // namespace

TEST(FLTolanoServerSource, TheStoreFileLiesInTheDocumentsFolderUnderItsVersionWord) {
    OBTemporaryDeviceRoot root;
    Ref<FLTolanoServerSource> source = FLTolanoServerSource::make();
    std::string documents = OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory);
    EXPECT_EQ(source->persistentStoreFileName(), "FLTolanoServerSource-v12052014.sqlite");
    EXPECT_EQ(source->persistentStorePath(), documents + "/FLTolanoServerSource/FLTolanoServerSource-v12052014.sqlite");
    // With no container path given, a different identifier changes the file name but not the
    // folder.
    Ref<FLTolanoServerSource> other = FLTolanoServerSource::initWithIdentifier_databaseContainerPath("Other", std::nullopt);
    EXPECT_EQ(other->persistentStorePath(), documents + "/FLTolanoServerSource/Other-v12052014.sqlite");
    // Called for its effect: asking for the coordinator is what must bring the file into being
    // before the next check.
    source->persistentStoreCoordinator();
    EXPECT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(source->persistentStorePath()));
}

TEST(FLTolanoServerSource, KeepsItemsAcrossReopening) {
    OBTemporaryDeviceRoot root;
    // The temporary source is released at the end of this statement, so what follows can only find
    // the items through the file.
    addItems(sourceIn(root).get(), 42, {{"100", "B"}, {"101", "A"}});

    Ref<FLTolanoServerSource> reopened = sourceIn(root);
    Ref<OBManagedObjectContext> context = reopened->newManagedObjectContext();
    Ref<FLTolanoServerDatabase> database =
        reopened->serverDatabaseForDSID_withIdentifier_fromManagedObjectContext_error(42, "1", context.get(), nullptr);
    ASSERT_TRUE(database);
    EXPECT_EQ(database->server()->userUID(), "42");
    EXPECT_EQ(database->objectsForKey("items").size(), 2u);
    // The lookup without an identifier must find the account's database too, while account 7,
    // which was never written, must give no info.
    EXPECT_TRUE(reopened->serverDatabaseForDSID_fromManagedObjectContext_error(42, context.get(), nullptr));
    EXPECT_FALSE(reopened->serverInfoForDSID_fromManagedObjectContext_error(7, context.get(), nullptr));
    auto ids = FLTolanoServerItem::allStoreIDsInManagedObjectContext(context.get());
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (std::set<std::string>{"100", "101"}));
}

TEST(FLTolanoServerSource, FetchRequestsFollowTheSignedInAccount) {
    OBTemporaryDeviceRoot root;
    Ref<FLTolanoServerSource> source = sourceIn(root);
    // The artists are deliberately out of order relative to the store IDs, so sorting by artist
    // cannot be mistaken for sorting by ID or by insertion.
    addItems(source.get(), 42, {{"1", "Cole"}, {"2", "Adams", true}, {"3", "Baker"}, {"4", "Dahl"}});
    addItems(source.get(), 7, {{"9", "Other"}});

    {
        // Signed out, both requests must match nothing, although the store holds five items, and
        // they carry no sort order.
        Signed nobody(std::nullopt);
        for (auto request : {source->itemsFetchRequest(), source->allItemsFetchRequest()}) {
            EXPECT_TRUE(storeIDsOf(source.get(), request.get()).empty());
            EXPECT_TRUE(request->sortDescriptors().empty());
        }
    }
    Signed account(42);
    // By artist the visible items run Baker, Cole, Dahl, which is 3, 1, 4. Item 2 is hidden and
    // appears only in the second list, where Adams puts it first.
    EXPECT_EQ(storeIDsOf(source.get(), source->itemsFetchRequest().get()), (std::vector<std::string>{"3", "1", "4"}));
    EXPECT_EQ(storeIDsOf(source.get(), source->allItemsFetchRequest().get()),
              (std::vector<std::string>{"2", "3", "1", "4"}));
    // The limit equals the number of IDs asked for, yet one item comes back: 2 is hidden and 9
    // belongs to account 7.
    Ref<OBFetchRequest> three = source->fetchRequestForStoreIDs({"1", "2", "9"});
    EXPECT_EQ(three->fetchLimit(), 3u);
    EXPECT_EQ(storeIDsOf(source.get(), three.get()), (std::vector<std::string>{"1"}));
}

TEST(FLTolanoServerSource, AStoreThatCannotBeOpenedIsStartedAfresh) {
    OBTemporaryDeviceRoot root;
    Ref<FLTolanoServerSource> source = sourceIn(root);
    // The folder has to exist before the test can plant a file at the store's path.
    source->createPersistentDirectoryIfNeeded();
    // 4096 bytes of the letter x are no database, so opening the store must fail. The extra file
    // beside it shows whether the whole folder is replaced or just the store file.
    ASSERT_TRUE(OBData::fromString(std::string(4096, 'x')).writeToFile_atomically(source->persistentStorePath(), true));
    OBFileManager::defaultManager()->createFileAtPath(source->persistentStoreDirectory() + "/stale.txt", OBData());

    // The first context asked for here opens the store, and so sets off the recovery.
    addItems(source.get(), 42, {{"1", "A"}});
    EXPECT_EQ(itemCount(source.get()), 1u);
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(source->persistentStoreDirectory() + "/stale.txt"));
}

TEST(FLTolanoServerSource, StartUpRepairDestroysAStoreOfMostlyDuplicates) {
    struct Case {
        size_t items;
        size_t distinct;
        bool destroyed;
    };
    // The rows sit on both sides of two limits. With 2001 items, 666 distinct IDs are under a
    // third (3 × 666 = 1998) and the store goes, while 667 are exactly a third (3 × 667 = 2001)
    // and it stays. With 2000 items even a single distinct ID leaves it alone.
    const Case cases[] = {{2001, 666, true}, {2001, 667, false}, {2000, 1, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.distinct) + " distinct");
        OBTemporaryDeviceRoot root;
        Ref<FLTolanoServerSource> source = sourceIn(root);
        std::vector<ItemSpec> items;
        // The remainder spreads the IDs evenly: 2001 items over 666 IDs use each of them three
        // times, with three items left over. In the empty case the body does not run, so there is
        // no division by zero.
        for (size_t i = 0; i < c.items; ++i) items.push_back({std::to_string(i % c.distinct), "A"});
        addItems(source.get(), 42, items);

        EXPECT_EQ(source->workaround_18397698(), c.destroyed);
        EXPECT_EQ(itemCount(source.get()), c.destroyed ? 0u : c.items);
        // Writes of the same run still reach a store, and it survives reopening.
        addItems(source.get(), 42, {{"new", "A"}});
        // Counted through a second source on the same path, so the new item must have reached the
        // file now in place and not one that was removed.
        EXPECT_EQ(itemCount(sourceIn(root).get()), c.destroyed ? 1u : c.items + 1);
    }
}

TEST(FLTolanoServerSource, TruncationEmptiesTheStoreAndResetsThePoliteTimers) {
    OBTemporaryDeviceRoot root;
    Ref<FLTolanoServerSource> source = sourceIn(root);
    addItems(source.get(), 42, {{"1", "A"}, {"2", "B"}});
    {
        TestClient client(source.get());
        Ref<OBError> error;
        EXPECT_TRUE(source->truncateDatabaseError(&error));
        EXPECT_FALSE(error);
        EXPECT_EQ(client.resets, 1);
        EXPECT_EQ(itemCount(source.get()), 0u);
        // Writing after the truncation shows that the same source object goes on working with its
        // new store.
        addItems(source.get(), 42, {{"3", "C"}});
        EXPECT_EQ(itemCount(source.get()), 1u);

        // A reset that could not be saved fails the truncation, though the store was replaced.
        client.resetSaves = false;
        EXPECT_FALSE(source->truncateDatabaseError(nullptr));
        EXPECT_EQ(itemCount(source.get()), 0u);
    }
    // Without a client nothing can reset its timers.
    EXPECT_FALSE(source->truncateDatabaseError(nullptr));
}

TEST(FLTolanoServerSource, UnsignedLongLongValueOfText) {
    const std::pair<const char*, uint64_t> cases[] = {
        {"0x10", 16}, {"010", 8}, {"12abc", 12}, {"abc", 0}, {"-1", 18446744073709551615ull},
        {"  42", 42}, {"99999999999999999999", 18446744073709551615ull}, {"0XfF", 255}};
    // The text is printed with a mismatch because the rows share one expectation, and a failing
    // row does not stop the later ones.
    for (const auto& [text, value] : cases) EXPECT_EQ(unsignedLongLongValue(text), value) << text;
}
