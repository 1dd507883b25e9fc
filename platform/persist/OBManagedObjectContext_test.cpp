/*
 * Checks managed object contexts end to end, mostly against SQLite stores opened inside a
 * temporary directory that each such test makes for itself. A typical test seeds rows through one
 * context, changes them through it or a second one on the same coordinator, and then reads through
 * a further new context, so that the answer comes from the store and not from objects already
 * held. Contexts learn of each other's saves only when a test passes the did-save notification, or
 * a batch delete's changes, to a merge call. Notification observers go to the process-wide default
 * center and write into local variables, so the tests remove them before those variables end.
 */
#include "platform/persist/OBManagedObjectContext.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/persist/OBBatchDeleteRequest.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace persisttest;

namespace {

// Items of the identifiers given (their titles the same), saved through one context and read back
// through a new one in the order of their identifiers.
struct SavedItems {
    // The context the items are registered in. Tests change and save through this one, because an
    // edit to an item is pending here and nowhere else.
    Ref<OBManagedObjectContext> context;
    // The fetch that produced the items, kept so a test can run it again, for example to count
    // rows after a save.
    Ref<OBFetchRequest> request;
    OBValue items;
    // Zero-based position in the sorted fetch, not an identifier: with the identifiers "1", "2"
    // and "3", item 0 is the object whose storeID is "1".
    Ref<OBManagedObject> operator()(int i) const { return items.array()[size_t(i)].objectAs<OBManagedObject>(); }
};

// The seeding context is separate from the returned one, so the returned one starts with no
// pending inserts and knows the items just as rows read from the store. Callers pass identifiers
// already in ascending order, which makes index i match the i-th identifier given.
SavedItems savedItems(OBPersistentStoreCoordinator* c, std::initializer_list<const char*> ids) {
    auto seed = makeContext(c);
    for (const char* id : ids) insert(seed.get(), "Item", {{"storeID", OBValue(id)}, {"title", OBValue(id)}});
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value on failure and so
    // cannot be used in a function that returns something.
    EXPECT_TRUE(seed->save(nullptr));
    SavedItems saved{makeContext(c), OBFetchRequest::fetchRequestWithEntityName("Item"), OBValue()};
    saved.request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("storeID", true)});
    saved.items = saved.context->executeFetchRequest_error(saved.request.get(), nullptr);
    return saved;
}

}  // namespace

// Builds a server, one database and three items, saves them, and walks the same graph from a
// second coordinator opened on the same path.
TEST(OBManagedObjectContext, SavedGraphSurvivesReopening) {
    TempDir dir;
    std::string path = dir.file("nested/folder/Graph-v1.sqlite");
    {
        // The inner scope ends the test's hold on this coordinator, its context and its objects
        // before the path is opened again, so the later checks rest on what was written to the
        // file.
        auto c = openStore(makeModel(), path);
        ASSERT_TRUE(c);
        auto ctx = makeContext(c.get());
        auto server = insert(ctx.get(), "Server", {{"userUID", OBValue("42")}});
        auto db = insert(ctx.get(), "Database", {{"identifier", OBValue("7")}});
        // Relationships are set from the to-one side only, here and for the items below. The
        // counts of 3 items and 1 database that follow show that the to-many side is filled in by
        // the context, before any save.
        db->setValue_forKey(OBValue(server), "server");
        for (int i = 0; i < 3; ++i) {
            auto item = insert(ctx.get(), "Item", {{"storeID", OBValue(std::to_string(100 + i))}});
            item->setValue_forKey(OBValue(db), "database");
        }
        EXPECT_EQ(db->objectsForKey("items").size(), 3u);
        EXPECT_EQ(server->objectsForKey("databases").size(), 1u);
        Ref<OBError> error;
        ASSERT_TRUE(ctx->save(&error)) << describe(error);
    }
    auto c = openStore(makeModel(), path);
    ASSERT_TRUE(c);
    auto ctx = makeContext(c.get());
    auto request = OBFetchRequest::fetchRequestWithEntityName("Database");
    Ref<OBError> error;
    OBValue found = ctx->executeFetchRequest_error(request.get(), &error);
    ASSERT_EQ(found.array().size(), 1u) << describe(error);
    auto db = found.array()[0].objectAs<OBManagedObject>();
    EXPECT_EQ(db->valueForKeyAs<std::string>("identifier"), "7");
    auto items = db->objectsForKey("items");
    ASSERT_EQ(items.size(), 3u);
    // Going from the database to an item and back must end at the same object, not at a second
    // copy of the same row.
    for (const auto& item : items) EXPECT_EQ(item->valueForKey("database").objectAs<OBManagedObject>(), db);
    EXPECT_EQ(db->valueForKey("server").objectAs<OBManagedObject>()->valueForKeyAs<std::string>("userUID"), "42");
}

namespace {

// Two contexts on one store, with one item both have read.
struct TwoContexts {
    // Runs after the member initialisers, so the coordinator is already open. Context a gets the
    // helper's default policy and b the one under test, since b is the one that saves second. Both
    // look the item up now, while the row still reads t0 and a0, which leaves b with an outdated
    // picture once a saves.
    explicit TwoContexts(OBMergePolicyType policy) {
        auto seed = makeContext(coordinator.get());
        auto item = insert(seed.get(), "Item", {{"storeID", OBValue("s")}, {"title", OBValue("t0")}, {"artist", OBValue("a0")}});
        // A constructor cannot contain a gtest ASSERT either, so a failed seed is reported here
        // and the body goes on.
        EXPECT_TRUE(seed->save(nullptr));
        a = makeContext(coordinator.get());
        b = makeContext(coordinator.get(), policy);
        itemA = a->existingObjectWithID_error(item->objectID(), nullptr);
        itemB = b->existingObjectWithID_error(item->objectID(), nullptr);
    }
    // Reads the single row as a dictionary through a new context. Asking a or b would risk
    // answering from values they hold, pending changes included.
    OBDictionary stored() {
        auto fresh = makeContext(coordinator.get());
        auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
        request->setResultType(OBDictionaryResultType);
        request->setPropertiesToFetch({"title", "artist", "count"});
        return fresh->executeFetchRequest_error(request.get(), nullptr).array().at(0).dictionary();
    }
    // Member order matters. The directory must exist before the coordinator's initialiser asks it
    // for a path, and destruction in reverse releases the items and contexts first, then the
    // coordinator, and the directory last.
    TempDir dir;
    Ref<OBPersistentStoreCoordinator> coordinator = openStore(makeModel(), dir.file("two.sqlite"));
    Ref<OBManagedObjectContext> a, b;
    Ref<OBManagedObject> itemA, itemB;
};

// One expected outcome: whether B's save succeeds under the policy, and what the row holds
// afterwards.
struct Policy {
    OBMergePolicyType policy;
    const char* name;
    // False for the error policy alone. Rollback counts as a successful save even though nothing
    // of B's is written.
    bool saves;
    const char* title;
    // B never touches artist, so this column separates a merge by property from a whole-object
    // write. Overwrite expects "a0", the value B read before A saved, because B's complete picture
    // of the row replaces A's "A".
    const char* artist;
    // Only B changes count, so 9 means B's change reached the store and 0 means it did not. Store
    // trump still gives 9, because A left that property alone and there was nothing to contest.
    int count;
};

// A changes title and artist and saves; B changes title and count. Who wins each property:
const Policy kPolicies[] = {
    {OBErrorMergePolicyType, "error", false, "A", "A", 0},
    {OBMergeByPropertyStoreTrumpMergePolicyType, "store trump", true, "A", "A", 9},
    {OBMergeByPropertyObjectTrumpMergePolicyType, "object trump", true, "B", "A", 9},
    {OBOverwriteMergePolicyType, "overwrite", true, "B", "a0", 9},
    {OBRollbackMergePolicyType, "rollback", true, "A", "A", 0},
};

}  // namespace

// Makes a conflict by letting both contexts edit the same row version, then compares the row, and
// B's own object, with the table for each policy.
TEST(OBManagedObjectContext, ConflictingSavesSettleByTheMergePolicy) {
    for (const auto& p : kPolicies) {
        // A new store for every policy, so the outcome of one row cannot reach the next.
        TwoContexts t(p.policy);
        t.itemA->setValue_forKey(OBValue("A"), "title");
        t.itemA->setValue_forKey(OBValue("A"), "artist");
        // A has to save first. Its save meets no conflict, while B's picture of the row becomes
        // outdated and its later save must consult the policy.
        ASSERT_TRUE(t.a->save(nullptr));
        t.itemB->setValue_forKey(OBValue("B"), "title");
        t.itemB->setValue_forKey(OBValue(9), "count");
        Ref<OBError> error;
        EXPECT_EQ(t.b->save(&error), p.saves) << p.name;
        if (!p.saves) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), OBManagedObjectMergeError);
            // Conflicts are counted per object and not per property: B has changed both title and
            // count, yet one entry is expected.
            EXPECT_EQ(error->userInfo()[OBPersistentStoreSaveConflictsErrorKey].array().size(), 1u);
            EXPECT_TRUE(t.b->hasChanges()) << "the failed save keeps the changes";
        }
        // Read for the failing policy too, where the row must still show A's save untouched: title
        // "A", artist "A", count 0.
        OBDictionary stored = t.stored();
        EXPECT_EQ(stored["title"], OBValue(p.title)) << p.name;
        EXPECT_EQ(stored["artist"], OBValue(p.artist)) << p.name;
        EXPECT_EQ(stored["count"].intValue(), p.count) << p.name;
        if (p.saves) {
            // B's object now holds what the store holds, with nothing left to save.
            EXPECT_EQ(t.itemB->valueForKey("title"), OBValue(p.title)) << p.name;
            EXPECT_EQ(t.itemB->valueForKey("artist"), OBValue(p.artist)) << p.name;
            EXPECT_FALSE(t.b->hasChanges()) << p.name;
        }
    }
}

// Here B merges A's save before saving itself, so the policy is applied during the merge and B's
// save afterwards has nothing to settle.
TEST(OBManagedObjectContext, MergingASaveBringsTheOtherContextUpToDate) {
    // B has changed title and count before it merges A's save of title and artist.
    struct Case {
        // Given to context B. It decides which side keeps title, the one property both contexts
        // changed.
        OBMergePolicyType policy;
        const char* title;
        // Stays 9 where B's uncontested change outlives the merge, and is 0 under rollback, which
        // drops all of B's pending changes to the object.
        int count;
    };
    const Case cases[] = {
        {OBMergeByPropertyObjectTrumpMergePolicyType, "B", 9},
        {OBMergeByPropertyStoreTrumpMergePolicyType, "A", 9},
        {OBRollbackMergePolicyType, "A", 0},
    };
    for (const auto& c : cases) {
        TwoContexts t(c.policy);
        std::vector<OBValue> heard;
        // Watches artist because B never sets it. A call can therefore come only from the merge,
        // and the exact list of one "A" also rules out a repeated announcement.
        auto token = obObserve(t.itemB.get(), "artist", OBKeyValueObservingOptionNew,
                               [&](OBObject*, const OBDictionary& change) { heard.push_back(change[OBKeyValueChangeNewKey]); });
        // B's edits must be pending before the merge. Otherwise title would have no rival value,
        // and the three policies would give the same result.
        t.itemB->setValue_forKey(OBValue("B"), "title");
        t.itemB->setValue_forKey(OBValue(9), "count");
        t.itemA->setValue_forKey(OBValue("A"), "title");
        t.itemA->setValue_forKey(OBValue("A"), "artist");
        // The notification carries A's changes. B knows nothing of them until it is handed over
        // below.
        Ref<OBNotification> saved = saveAndCatchNotification(t.a.get());
        ASSERT_TRUE(saved);
        t.b->mergeChangesFromContextDidSaveNotification(saved.get());
        EXPECT_EQ(t.itemB->valueForKey("artist"), OBValue("A"));
        EXPECT_EQ(heard, std::vector<OBValue>{OBValue("A")}) << "observers hear the merged value";
        EXPECT_EQ(t.itemB->valueForKey("title"), OBValue(c.title));
        EXPECT_EQ(t.itemB->valueForKey("count").intValue(), c.count);
        // What is left to save is B's own change only, and it saves without a conflict.
        Ref<OBError> error;
        ASSERT_TRUE(t.b->save(&error)) << describe(error);
        // Confirms the outcome in the store as well. Under object trump B's save puts "B" over A's
        // title, while under store trump it adds only count 9 and leaves title "A".
        OBDictionary stored = t.stored();
        EXPECT_EQ(stored["title"], OBValue(c.title));
        EXPECT_EQ(stored["artist"], OBValue("A"));
        EXPECT_EQ(stored["count"].intValue(), c.count);
    }
}

// Mixes real changes with ones that cancel out, then requires each list in the notification to
// hold exactly one object.
TEST(OBManagedObjectContext, DidSaveNotificationListsExactlyTheChangedObjects) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("notes.sqlite"));
    const SavedItems item = savedItems(c.get(), {"1", "2", "3", "4"});
    const auto& ctx = item.context;
    const auto& request = item.request;
    item(0)->setValue_forKey(OBValue("changed"), "title");
    item(1)->setValue_forKey(OBValue("2"), "title");  // the same value: no change
    item(2)->setValue_forKey(OBValue("x"), "title");
    item(2)->setValue_forKey(OBValue("3"), "title");  // changed and changed back
    // The item with storeID "4", which must appear among the deleted objects and in neither of the
    // other lists.
    ctx->deleteObject(item(3).get());
    auto added = insert(ctx.get(), "Item", {{"storeID", OBValue("5")}});
    // Inserted and deleted between two saves, so the store never sees it and "6" must appear in no
    // list at all.
    auto addedAndDeleted = insert(ctx.get(), "Item", {{"storeID", OBValue("6")}});
    ctx->deleteObject(addedAndDeleted.get());

    std::vector<OBDictionary> notes;
    // Limited to notifications sent by this context, so other contexts' saves are not counted. The
    // block stores the user info for checks after the saves.
    auto observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, ctx.get(), nullptr, [&](OBNotification* n) { notes.push_back(n->userInfo()); });
    ASSERT_TRUE(ctx->save(nullptr));
    ASSERT_TRUE(ctx->save(nullptr));  // nothing left: no second notification
    // The block writes into the local vector by reference, and the center outlives this test, so
    // the observer must go before the vector does.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    ASSERT_EQ(notes.size(), 1u);
    // Turns one list of the single notification into storeIDs. It indexes the first note without
    // checking, so it may be called only after the size has been asserted. Deleted objects must
    // still answer for their storeID here, although their row is gone.
    auto ids = [&](std::string_view key) {
        std::vector<std::string> out;
        for (const auto& o : notes[0][key].array()) out.push_back(o.objectAs<OBManagedObject>()->valueForKeyAs<std::string>("storeID"));
        return out;
    };
    EXPECT_EQ(ids(OBInsertedObjectsKey), std::vector<std::string>{"5"});
    EXPECT_EQ(ids(OBUpdatedObjectsKey), std::vector<std::string>{"1"});
    EXPECT_EQ(ids(OBDeletedObjectsKey), std::vector<std::string>{"4"});
    // Saving replaced the temporary identifier the object got on insertion.
    EXPECT_FALSE(added->objectID()->isTemporaryID());
    // Four seeded, minus "4", plus "5" makes 4. The object inserted and deleted again adds
    // nothing.
    EXPECT_EQ(ctx->countForFetchRequest_error(request.get(), nullptr), 4u);
}

// Covers the notice sent by processPendingChanges, which reports pending changes without a save.
// Changes gathered while there is no observer are dropped and not kept for a later one.
TEST(OBManagedObjectContext, ObjectsDidChangeNamesEachChangeOnceAndOnlyWhileSomeoneListens) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("changes.sqlite"));
    const SavedItems item = savedItems(c.get(), {"1", "2", "3"});
    const auto& ctx = item.context;
    // Heard by nobody, these are forgotten: the next notice names none of them.
    item(0)->setValue_forKey(OBValue("unheard"), "title");
    insert(ctx.get(), "Item", {{"storeID", OBValue("unheard")}});
    // Closes the unheard round before the observer is added. Without this call the two changes
    // above would still be waiting and would show up in the first notice.
    ctx->processPendingChanges();

    std::vector<OBDictionary> notes;
    auto observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextObjectsDidChangeNotification, ctx.get(), nullptr,
        [&](OBNotification* n) { notes.push_back(n->userInfo()); });
    // Two edits of one object before the notice go out as a single entry, so storeID "2" is listed
    // once.
    item(1)->setValue_forKey(OBValue("changed"), "title");
    item(1)->setValue_forKey(OBValue("again"), "title");
    item(2)->setValue_forKey(OBValue("changed"), "title");
    ctx->deleteObject(item(2).get());  // changed, then deleted: deleted only
    insert(ctx.get(), "Item", {{"storeID", OBValue("4")}});
    auto gone = insert(ctx.get(), "Item", {{"storeID", OBValue("5")}});
    ctx->deleteObject(gone.get());  // inserted and deleted unheard: nothing happened
    ctx->processPendingChanges();
    ctx->processPendingChanges();  // nothing new: no second notice
    item(0)->setValue_forKey(OBValue("heard"), "title");  // forgotten before, so it may be named again
    ctx->processPendingChanges();
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());

    // Three calls were made with the observer in place, but the middle one had nothing new to
    // report, which leaves two notices.
    ASSERT_EQ(notes.size(), 2u);
    auto ids = [&](size_t note, std::string_view key) {
        std::vector<std::string> out;
        for (const auto& o : notes[note][key].array())
            out.push_back(o.objectAs<OBManagedObject>()->valueForKeyAs<std::string>("storeID"));
        return out;
    };
    EXPECT_EQ(ids(0, OBInsertedObjectsKey), std::vector<std::string>{"4"});
    EXPECT_EQ(ids(0, OBUpdatedObjectsKey), std::vector<std::string>{"2"});
    // The item is listed as deleted and missing from the updated list, although its title was
    // changed first. Its storeID stays readable after the deletion.
    EXPECT_EQ(ids(0, OBDeletedObjectsKey), std::vector<std::string>{"3"});
    EXPECT_EQ(ids(1, OBUpdatedObjectsKey), std::vector<std::string>{"1"});
    // The insertion of "4" belonged to the first notice and must not be told again in the second.
    EXPECT_TRUE(ids(1, OBInsertedObjectsKey).empty());
}

// The reader loads a to-many list, the writer then adds one member and deletes another, and the
// merge has to correct the list the reader already holds.
TEST(OBManagedObjectContext, MergedInsertionsAndDeletionsReachListsAlreadyRead) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("lists.sqlite"));
    auto seed = makeContext(c.get());
    auto db = insert(seed.get(), "Database", {{"identifier", OBValue("d")}});
    auto gone = insert(seed.get(), "Item", {{"storeID", OBValue("gone")}});
    gone->setValue_forKey(OBValue(db), "database");
    ASSERT_TRUE(seed->save(nullptr));

    auto reader = makeContext(c.get());
    auto dbThere = reader->existingObjectWithID_error(db->objectID(), nullptr);
    // Reading the list here is part of the setup. A list first read after the writer's save would
    // come fresh from the store and would prove nothing about merging.
    ASSERT_EQ(dbThere->objectsForKey("items").size(), 1u);
    // Held beyond the merge so the test can see what happens to an object deleted by somebody
    // else.
    auto goneThere = dbThere->objectsForKey("items")[0];

    auto writer = makeContext(c.get());
    // The relationship needs an object of the writer's own context, so the saved identifier is
    // turned into one there instead of using the seed's object.
    auto dbHere = writer->objectWithID(db->objectID());
    auto added = insert(writer.get(), "Item", {{"storeID", OBValue("added")}});
    added->setValue_forKey(OBValue(dbHere), "database");
    writer->deleteObject(writer->objectWithID(gone->objectID()).get());
    Ref<OBNotification> saved = saveAndCatchNotification(writer.get());
    ASSERT_TRUE(saved);

    reader->mergeChangesFromContextDidSaveNotification(saved.get());
    auto items = dbThere->objectsForKey("items");
    // One member went and one came, so the size is 1 both before and after. The storeID on the
    // next line is what tells the two states apart.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->valueForKeyAs<std::string>("storeID"), "added");
    EXPECT_TRUE(goneThere->isDeleted());
    EXPECT_EQ(goneThere->managedObjectContext(), nullptr);
    // Changes taken over from another context are already in the store, so they do not count as
    // the reader's own pending work.
    EXPECT_FALSE(reader->hasChanges());
}

// Follows a save made on the private queue to the context on the main queue, then checks which
// calls a context without a queue accepts.
TEST(OBManagedObjectContext, PrivateAndMainQueueContextsRunTheirBlocksWhereTheyLive) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("queues.sqlite"));
    auto main = OBManagedObjectContext::makeWithConcurrencyType(OBMainQueueConcurrencyType);
    main->setPersistentStoreCoordinator(c.get());
    main->setMergePolicy(OBMergeByPropertyObjectTrumpMergePolicyType);
    auto background = OBManagedObjectContext::makeWithConcurrencyType(OBPrivateQueueConcurrencyType);
    background->setPersistentStoreCoordinator(c.get());

    // The main context reads the item first, then hears the background save and merges it on the main queue.
    Ref<OBManagedObjectID> id;
    // Waits for the block, so id is set before the main context uses it. An ASSERT inside the
    // block leaves only the block, which is why the lookup of the item is asserted again outside.
    background->performBlockAndWait([&] {
        auto item = insert(background.get(), "Item", {{"storeID", OBValue("q")}, {"title", OBValue("old")}});
        ASSERT_TRUE(background->save(nullptr));
        id = item->objectID();
        background->performBlockAndWait([] {});  // a wait from the context's own queue runs at once
    });
    auto mainItem = main->existingObjectWithID_error(id.get(), nullptr);
    ASSERT_TRUE(mainItem);
    // The background save triggers this block, and it does not touch the main context directly. It
    // queues the merge with performBlock, so the merge happens where that context lives.
    auto observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, background.get(), nullptr, [main](OBNotification* n) {
            // The merge runs after this block has returned, so the queued block needs its own
            // reference to keep the notification alive.
            Ref<OBNotification> note(n);
            main->performBlock([main, note] { main->mergeChangesFromContextDidSaveNotification(note.get()); });
        });
    bool onMain = false;
    // Returns without waiting. The block refers to locals by reference, so the test must stay in
    // this scope until the new title has been seen below.
    background->performBlock([&] {
        background->objectWithID(id.get())->setValue_forKey(OBValue("new"), "title");
        background->save(nullptr);
    });
    // The test occupies the main thread, so blocks queued for it run only while the pump turns.
    // The condition becomes true once the queued merge has changed the title.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return mainItem->valueForKey("title") == OBValue("new"); }));
    // If the block ran on another thread, onMain would stay false and the next wait would fail.
    main->performBlock([&] { onMain = OBThread::isMainThread(); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return onMain; }));
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());

    // Confined contexts have no queue to post to, so performBlock throws, while
    // performBlockAndWait simply runs the block, here exactly once.
    auto confined = makeContext(c.get());
    EXPECT_THROW(confined->performBlock([] {}), OBException);
    int ran = 0;
    confined->performBlockAndWait([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

// Runs several request shapes over six rows whose artists, counts and databases are chosen so that
// each sort order gives a different sequence.
TEST(OBManagedObjectContext, FetchRequestsSortWindowAndShapeTheirResults) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("fetch.sqlite"));
    auto ctx = makeContext(c.get());
    auto dbA = insert(ctx.get(), "Database", {{"identifier", OBValue("A")}});
    auto dbB = insert(ctx.get(), "Database", {{"identifier", OBValue("B")}});
    struct Row {
        const char* storeID;
        const char* artist;
        int count;
        // A plain pointer, valid because dbA and dbB are held by references that outlive the
        // table.
        OBManagedObject* db;
    };
    // The last two rows share storeID "5" and differ in count, which gives the distinct fetch a
    // duplicate to fold. Count is unique in every row, so the tests use it to name rows.
    const Row rows[] = {{"1", "b", 1, dbB.get()}, {"2", "a", 2, dbA.get()}, {"3", "b", 3, dbA.get()},
                        {"4", "a", 4, dbB.get()}, {"5", "c", 5, dbA.get()}, {"5", "c", 6, dbA.get()}};
    for (const auto& r : rows) {
        auto o = insert(ctx.get(), "Item", {{"storeID", OBValue(r.storeID)}, {"artist", OBValue(r.artist)}, {"count", OBValue(r.count)}});
        o->setValue_forKey(OBValue(r.db), "database");
    }
    ASSERT_TRUE(ctx->save(nullptr));
    // Everything below is fetched through a context that has inserted nothing, so no result can
    // come from the objects created above.
    auto fresh = makeContext(c.get());
    auto counts = [](const OBValue& objects) {
        std::vector<int> out;
        for (const auto& o : objects.array()) out.push_back(o.objectAs<OBManagedObject>()->valueForKeyAs<int>("count"));
        return out;
    };
    auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("artist", true),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("count", false)});
    // Artist ascending, then count descending within an artist: "a" gives 4, 2, "b" gives 3, 1 and
    // "c" gives 6, 5.
    EXPECT_EQ(counts(fresh->executeFetchRequest_error(request.get(), nullptr)), (std::vector<int>{4, 2, 3, 1, 6, 5}));
    // Sorts by a property of the related database. Descending puts B's rows first, so the full
    // order is 1, 4, 2, 3, 5, 6. Skipping one and taking three leaves 4, 2, 3.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("database.identifier", false),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("count", true)});
    request->setFetchOffset(1);
    request->setFetchLimit(3);
    EXPECT_EQ(counts(fresh->executeFetchRequest_error(request.get(), nullptr)), (std::vector<int>{4, 2, 3}));
    // The count respects the offset and limit: 3, not the 6 rows that match.
    EXPECT_EQ(fresh->countForFetchRequest_error(request.get(), nullptr), 3u);

    // Identifiers only, and a count as a result.
    request->setResultType(OBManagedObjectIDResultType);
    // The same request goes on with its sort order and window, so the first identifier belongs to
    // the row with count 4.
    OBValue ids = fresh->executeFetchRequest_error(request.get(), nullptr);
    ASSERT_EQ(ids.array().size(), 3u);
    EXPECT_EQ(fresh->existingObjectWithID_error(ids.array()[0].objectAs<OBManagedObjectID>().get(), nullptr)->valueForKeyAs<int>("count"), 4);
    // With this result type the fetch still returns an array, holding the count as its one
    // element.
    request->setResultType(OBCountResultType);
    EXPECT_EQ(fresh->executeFetchRequest_error(request.get(), nullptr).array()[0].intValue(), 3);

    // Dictionaries of chosen properties: distinct values grouped, as a start-up repair counts them.
    auto distinct = OBFetchRequest::fetchRequestWithEntityName("Item");
    distinct->setResultType(OBDictionaryResultType);
    distinct->setPropertiesToFetch({"storeID"});
    distinct->setPropertiesToGroupBy({"storeID"});
    distinct->setReturnsDistinctResults(true);
    // Six rows but five different storeIDs, since "5" occurs twice. The count on the next line
    // must agree with the fetch.
    EXPECT_EQ(fresh->executeFetchRequest_error(distinct.get(), nullptr).array().size(), 5u);
    EXPECT_EQ(fresh->countForFetchRequest_error(distinct.get(), nullptr), 5u);
    auto shaped = OBFetchRequest::fetchRequestWithEntityName("Item");
    shaped->setResultType(OBDictionaryResultType);
    shaped->setPredicate(OBPredicate::predicateWithFormat("count = 2"));
    // Mixes plain attributes, a relationship, a path through that relationship and the row's own
    // identifier. Title was never set on any row, so it is the nil case.
    shaped->setPropertiesToFetch({"artist", "database", "database.identifier", std::string(OBFetchRequestObjectIDProperty), "title"});
    OBDictionary d = fresh->executeFetchRequest_error(shaped.get(), nullptr).array().at(0).dictionary();
    EXPECT_EQ(d["artist"], OBValue("a"));
    EXPECT_EQ(d["database.identifier"], OBValue("A"));
    // In a dictionary result a relationship arrives as the identifier of the related object, not
    // as the object itself.
    EXPECT_TRUE(d["database"].objectAs<OBManagedObjectID>()->isEqual(dbA->objectID()));
    EXPECT_EQ(fresh->objectWithID(d["objectID"].objectAs<OBManagedObjectID>().get())->valueForKeyAs<int>("count"), 2);
    EXPECT_FALSE(d.contains("title")) << "nil values are left out";
}

// Changes the fetched rows without saving, so the store and the context disagree about which items
// have a count of 3 or more.
TEST(OBManagedObjectContext, FetchesCountUnsavedChangesUnlessAskedNotTo) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("pending.sqlite"));
    auto ctx = makeContext(c.get());
    for (int i = 1; i <= 4; ++i) insert(ctx.get(), "Item", {{"storeID", OBValue(std::to_string(i))}, {"count", OBValue(i)}});
    ASSERT_TRUE(ctx->save(nullptr));
    auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
    request->setPredicate(OBPredicate::predicateWithFormat("count >= 3"));
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("count", true)});
    // Fetched before any edit, these are the items with counts 3 and 4. Each is then taken out of
    // the result in a different way.
    OBValue before = ctx->executeFetchRequest_error(request.get(), nullptr);
    ASSERT_EQ(before.array().size(), 2u);
    before.array()[0].objectAs<OBManagedObject>()->setValue_forKey(OBValue(0), "count");  // 3 leaves the range
    ctx->deleteObject(before.array()[1].objectAs<OBManagedObject>().get());                // 4 goes
    insert(ctx.get(), "Item", {{"storeID", OBValue("9")}, {"count", OBValue(9)}});         // 9 joins
    insert(ctx.get(), "Item", {{"storeID", OBValue("1b")}, {"count", OBValue(1)}});        // not in the range
    auto storeIDs = [](const OBValue& objects) {
        std::vector<std::string> out;
        for (const auto& o : objects.array()) out.push_back(o.objectAs<OBManagedObject>()->valueForKeyAs<std::string>("storeID"));
        return out;
    };
    // The store still offers 3 and 4. The context removes the edited one and the deleted one, and
    // adds its unsaved insert with count 9, which leaves just "9".
    EXPECT_EQ(storeIDs(ctx->executeFetchRequest_error(request.get(), nullptr)), std::vector<std::string>{"9"});
    EXPECT_EQ(ctx->countForFetchRequest_error(request.get(), nullptr), 1u);
    request->setIncludesPendingChanges(false);
    // Without pending changes the store alone picks the rows. Items "3" and "4" come back even
    // though one now holds count 0 and the other is marked deleted.
    EXPECT_EQ(storeIDs(ctx->executeFetchRequest_error(request.get(), nullptr)), (std::vector<std::string>{"3", "4"}));
}

// The first half deletes a server and follows the effect down to items and tags. The second half
// gives the same relationship a deny rule and expects the save to fail.
TEST(OBManagedObjectContext, DeleteRulesCascadeNullifyAndDeny) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("rules.sqlite"));
    auto ctx = makeContext(c.get());
    auto server = insert(ctx.get(), "Server");
    auto db = insert(ctx.get(), "Database");
    db->setValue_forKey(OBValue(server), "server");
    // Has no server, so the cascade must not reach it or the one item placed in it below.
    auto kept = insert(ctx.get(), "Database");
    auto tag = insert(ctx.get(), "Tag", {{"name", OBValue("t")}});
    for (int i = 0; i < 3; ++i) {
        auto item = insert(ctx.get(), "Item", {{"storeID", OBValue(std::to_string(i))}});
        // Items 0 and 1 go to the server's database and item 2 to the other, while all three share
        // the tag. The cascade should therefore take two items and leave one.
        item->setValue_forKey(OBValue(i < 2 ? db : kept), "database");
        item->addObject_toRelationship(tag.get(), "tags");
    }
    ASSERT_TRUE(ctx->save(nullptr));
    // Counts through a new context on each call, so the numbers describe the store and not the
    // pending state of ctx.
    auto count = [&](const char* entity) {
        auto r = OBFetchRequest::fetchRequestWithEntityName(entity);
        return makeContext(c.get())->countForFetchRequest_error(r.get(), nullptr);
    };
    ctx->deleteObject(server.get());  // cascades to its database and that database's items
    EXPECT_TRUE(db->isDeleted());
    // Checked before the save: the tag's list falls from 3 to 1 in memory as soon as the deletion
    // has cascaded.
    EXPECT_EQ(tag->objectsForKey("items").size(), 1u) << "the deleted items left the tag at once";
    ASSERT_TRUE(ctx->save(nullptr));
    EXPECT_EQ(count("Server"), 0u);
    EXPECT_EQ(count("Database"), 1u);
    EXPECT_EQ(count("Item"), 1u);
    auto reader = makeContext(c.get());
    // A new reader builds the list from the store, which shows that the links between the tag and
    // the deleted items were removed there as well.
    auto tagThere = reader->existingObjectWithID_error(tag->objectID(), nullptr);
    EXPECT_EQ(tagThere->objectsForKey("items").size(), 1u) << "the pairs of the deleted items are gone";

    // Deny: an account whose databases still exist cannot go.
    Ref<OBManagedObjectModel> model = makeModel();
    // Changed before the store is opened with this model, so the rule is in place from the first
    // save on.
    model->entityNamed("Server")->relationshipNamed("databases")->setDeleteRule(OBDenyDeleteRule);
    auto c2 = openStore(model, dir.file("deny.sqlite"));
    auto ctx2 = makeContext(c2.get());
    auto s2 = insert(ctx2.get(), "Server");
    insert(ctx2.get(), "Database")->setValue_forKey(OBValue(s2), "server");
    ASSERT_TRUE(ctx2->save(nullptr));
    // The deletion itself is accepted. The deny rule is applied at the save, which fails and
    // leaves the deletion pending until the rollback.
    ctx2->deleteObject(s2.get());
    Ref<OBError> error;
    EXPECT_FALSE(ctx2->save(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBValidationRelationshipDeniedDeleteError);
    ctx2->rollback();
    EXPECT_FALSE(s2->isDeleted());
    EXPECT_FALSE(ctx2->hasChanges());
}

// Makes two properties mandatory, then repairs one at a time and watches the error change shape
// from a collection to a single problem to none.
TEST(OBManagedObjectContext, InvalidObjectsAreNotSavedAndEveryProblemIsNamed) {
    TempDir dir;
    Ref<OBManagedObjectModel> model = makeModel();
    model->entityNamed("Item")->attributeNamed("storeID")->setOptional(false);
    model->entityNamed("Item")->relationshipNamed("database")->setOptional(false);
    auto c = openStore(model, dir.file("valid.sqlite"));
    auto ctx = makeContext(c.get());
    // Has neither a storeID nor a database, so validation has two problems to report for the same
    // object.
    auto item = insert(ctx.get(), "Item", {{"title", OBValue("no id")}});
    Ref<OBError> error;
    ASSERT_FALSE(ctx->save(&error));
    ASSERT_TRUE(error);
    // Two or more problems are wrapped in one error with this code, and the separate errors sit in
    // its user info.
    EXPECT_EQ(error->code(), OBValidationMultipleErrorsError);
    const OBArray& detailed = error->userInfo()[OBDetailedErrorsKey].array();
    ASSERT_EQ(detailed.size(), 2u);
    std::vector<std::string> keys;
    for (const auto& e : detailed) {
        auto one = e.objectAs<OBError>();
        EXPECT_EQ(one->code(), OBValidationMissingMandatoryPropertyError);
        EXPECT_EQ(one->userInfo()[OBValidationObjectErrorKey].objectAs<OBManagedObject>(), item);
        keys.push_back(one->userInfo()[OBValidationKeyErrorKey].string());
    }
    // The order is fixed too: the missing attribute comes before the missing relationship.
    EXPECT_EQ(keys, (std::vector<std::string>{"storeID", "database"}));
    item->setValue_forKey(OBValue("1"), "storeID");
    ASSERT_FALSE(ctx->save(&error));
    EXPECT_EQ(error->code(), OBValidationMissingMandatoryPropertyError);  // one problem left: the error itself
    // The new database is itself a pending insert. It goes to the store in the same save as the
    // item that needs it.
    item->setValue_forKey(OBValue(insert(ctx.get(), "Database")), "database");
    EXPECT_TRUE(ctx->save(&error)) << describe(error);
}

// Deletes by request and not object by object, then checks the store, the context that ran the
// request and a context that merges the result.
TEST(OBManagedObjectContext, BatchDeleteRemovesRowsInTheStoreWithTheirDependents) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("batch.sqlite"));
    auto ctx = makeContext(c.get());
    auto tag = insert(ctx.get(), "Tag", {{"name", OBValue("t")}});
    std::vector<Ref<OBManagedObject>> dbs;
    for (const char* name : {"A", "B"}) {
        auto db = insert(ctx.get(), "Database", {{"identifier", OBValue(name)}});
        for (int i = 0; i < 3; ++i) {
            auto item = insert(ctx.get(), "Item", {{"storeID", OBValue(std::string(name) + std::to_string(i))}});
            item->setValue_forKey(OBValue(db), "database");
            // One tag on all six items gives each context a list in which the loss of A's three
            // items can be seen.
            item->addObject_toRelationship(tag.get(), "tags");
        }
        dbs.push_back(db);
    }
    ASSERT_TRUE(ctx->save(nullptr));
    auto other = makeContext(c.get());
    auto tagElsewhere = other->existingObjectWithID_error(tag->objectID(), nullptr);
    // Loads the list in the second context beforehand, so the later drop from 6 to 3 must come
    // from the merge.
    ASSERT_EQ(tagElsewhere->objectsForKey("items").size(), 6u);

    auto fetch = OBFetchRequest::fetchRequestWithEntityName("Database");
    fetch->setPredicate(OBPredicate::predicateWithFormat("identifier == %@", "A"));
    auto request = OBBatchDeleteRequest::makeWithFetchRequest(fetch);
    request->setResultType(OBBatchDeleteResultTypeCount);
    Ref<OBError> error;
    // No save follows: the request acts on the store directly, and the count through a new context
    // below already sees its effect.
    auto result = ctx->executeRequest_error(request.get(), &error);
    ASSERT_TRUE(result) << describe(error);
    EXPECT_EQ(result->result().intValue(), 4) << "the database and, by cascade, its three items";
    EXPECT_TRUE(dbs[0]->isDeleted());
    // Deleted objects are detached from the context that ran the request, without that context
    // having deleted them one by one.
    EXPECT_EQ(dbs[0]->managedObjectContext(), nullptr);
    EXPECT_EQ(tag->objectsForKey("items").size(), 3u) << "this context forgot the deleted items";
    auto itemsLeft = OBFetchRequest::fetchRequestWithEntityName("Item");
    EXPECT_EQ(makeContext(c.get())->countForFetchRequest_error(itemsLeft.get(), nullptr), 3u);
    // Another context learns of it from the result's identifiers.
    OBManagedObjectContext::mergeChangesFromRemoteContextSave_intoContexts(result->changes(), {other});
    EXPECT_EQ(tagElsewhere->objectsForKey("items").size(), 3u);

    // Items whose database goes are nullified when the rule says so.
    Ref<OBManagedObjectModel> model = makeModel();
    // Replaces the cascade with nullify, so deleting the database should leave its item in place
    // with an empty reference.
    model->entityNamed("Database")->relationshipNamed("items")->setDeleteRule(OBNullifyDeleteRule);
    auto c2 = openStore(model, dir.file("batch-nullify.sqlite"));
    auto ctx2 = makeContext(c2.get());
    auto db2 = insert(ctx2.get(), "Database", {{"identifier", OBValue("A")}});
    auto orphan = insert(ctx2.get(), "Item", {{"storeID", OBValue("o")}});
    orphan->setValue_forKey(OBValue(db2), "database");
    ASSERT_TRUE(ctx2->save(nullptr));
    auto all = OBBatchDeleteRequest::makeWithFetchRequest(OBFetchRequest::fetchRequestWithEntityName("Database"));
    all->setResultType(OBBatchDeleteResultTypeObjectIDs);
    auto r2 = ctx2->executeRequest_error(all.get(), nullptr);
    // Only the deleted database is listed. The item whose reference was cleared was updated, not
    // deleted.
    ASSERT_EQ(r2->result().array().size(), 1u);
    EXPECT_TRUE(orphan->valueForKey("database").isNull()) << "the context took the store's cleared reference";
    EXPECT_FALSE(orphan->isDeleted());
    // The cleared reference came from the store, so it must not be left as a change waiting to be
    // saved.
    EXPECT_FALSE(ctx2->hasChanges());
}

// Follows one identifier from temporary to permanent, through its URI and into other contexts, and
// finally past the deletion of its row.
TEST(OBManagedObjectContext, IdentifiersCrossContextsAndComeBackFromTheirURIs) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("ids.sqlite"));
    auto ctx = makeContext(c.get());
    auto item = insert(ctx.get(), "Item", {{"storeID", OBValue("7")}});
    EXPECT_TRUE(item->objectID()->isTemporaryID());
    EXPECT_EQ(ctx->objectRegisteredForID(item->objectID()), item);
    std::vector<Ref<OBManagedObject>> list{item};
    // Gives the object its permanent identifier ahead of the save, so code can hand it on before
    // the row exists.
    ASSERT_TRUE(ctx->obtainPermanentIDsForObjects_error(list, nullptr));
    EXPECT_FALSE(item->objectID()->isTemporaryID());
    // Held separately so the identifier the object has after the save can be compared with the one
    // obtained before it.
    Ref<OBManagedObjectID> early(item->objectID());
    ASSERT_TRUE(ctx->save(nullptr));
    EXPECT_TRUE(item->objectID()->isEqual(early.get())) << "the key obtained early is the one saved";

    std::string uri = item->objectID()->URIRepresentation();
    Ref<OBManagedObjectID> back = c->managedObjectIDForURIRepresentation(uri);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(item->objectID()));
    // Equal identifiers need equal hashes, or a hashed lookup by an identifier made from a URI
    // would miss the object.
    EXPECT_EQ(back->hash(), item->objectID()->hash());
    // An unknown store gives null. The next line uses the right store with an entity the model
    // does not have, and gives null too.
    EXPECT_FALSE(c->managedObjectIDForURIRepresentation("x-obgraph://nowhere/Item/p1"));
    EXPECT_FALSE(c->managedObjectIDForURIRepresentation("x-obgraph://" + back->storeIdentifier() + "/Nothing/p1"));

    auto other = makeContext(c.get());
    // The object is handed out without its values. Reading storeID below fills it from the store,
    // after which it is no longer a fault.
    auto fault = other->objectWithID(back.get());
    EXPECT_TRUE(fault->isFault());
    EXPECT_EQ(fault->valueForKeyAs<std::string>("storeID"), "7");
    EXPECT_FALSE(fault->isFault());
    EXPECT_EQ(other->objectWithID(back.get()), fault) << "one object per identifier in a context";

    ctx->deleteObject(item.get());
    ASSERT_TRUE(ctx->save(nullptr));
    Ref<OBError> error;
    // A new context is needed because the earlier ones have already held this object, and here the
    // lookup must go to the store.
    auto third = makeContext(c.get());
    EXPECT_FALSE(third->existingObjectWithID_error(back.get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBManagedObjectReferentialIntegrityError);
    // objectWithID does not check that the row exists, so it still returns an object. The missing
    // row comes to light as an exception when a value is read.
    EXPECT_THROW(third->objectWithID(back.get())->valueForKey("storeID"), OBException);
}

// Discards unsaved work in three ways, from undoing edits to emptying the whole context.
TEST(OBManagedObjectContext, RollbackRefreshAndResetDropWhatWasNotSaved) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("undo.sqlite"));
    auto ctx = makeContext(c.get());
    auto db = insert(ctx.get(), "Database", {{"identifier", OBValue("d")}});
    auto item = insert(ctx.get(), "Item", {{"title", OBValue("saved")}});
    item->setValue_forKey(OBValue(db), "database");
    ASSERT_TRUE(ctx->save(nullptr));

    item->setValue_forKey(OBValue("unsaved"), "title");
    auto extra = insert(ctx.get(), "Item");
    extra->setValue_forKey(OBValue(db), "database");
    // Has to undo both an edit and an insert: the title returns to "saved", and the extra item
    // leaves the database's list as well as the context.
    ctx->rollback();
    EXPECT_FALSE(ctx->hasChanges());
    EXPECT_EQ(item->valueForKey("title"), OBValue("saved"));
    EXPECT_EQ(db->objectsForKey("items").size(), 1u);
    EXPECT_EQ(extra->managedObjectContext(), nullptr);

    item->setValue_forKey(OBValue("unsaved"), "title");
    ctx->refreshObject_mergeChanges(item.get(), true);
    EXPECT_EQ(item->valueForKey("title"), OBValue("unsaved")) << "merging keeps the change";
    // Without merging, the unsaved title is dropped and the object becomes a fault, so the next
    // read fetches "saved" from the store.
    ctx->refreshObject_mergeChanges(item.get(), false);
    EXPECT_TRUE(item->isFault());
    EXPECT_EQ(item->valueForKey("title"), OBValue("saved"));

    // Lets go of every object, so item loses its context. The context itself stays usable, as the
    // count below shows: 1, since the extra item was never saved.
    ctx->reset();
    EXPECT_TRUE(ctx->registeredObjects().empty());
    EXPECT_EQ(item->managedObjectContext(), nullptr);
    auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
    EXPECT_EQ(ctx->countForFetchRequest_error(request.get(), nullptr), 1u);
}

// The two contexts share nothing but the file, so the notification names objects by identifiers
// that came from a different coordinator.
TEST(OBManagedObjectContext, MergesASaveMadeThroughAnotherCoordinatorOnTheSameFile) {
    TempDir dir;
    std::string path = dir.file("shared.sqlite");
    auto first = openStore(makeModel(), path);
    auto second = openStore(makeModel(), path);
    auto writer = makeContext(first.get());
    auto item = insert(writer.get(), "Item", {{"title", OBValue("one")}});
    ASSERT_TRUE(writer->save(nullptr));
    auto reader = makeContext(second.get());
    // An identifier made through the first coordinator must lead to the same row through the
    // second.
    auto there = reader->objectWithID(item->objectID());
    // Makes the reader hold the old title. Otherwise "two" could come from a first read, with no
    // merge needed.
    EXPECT_EQ(there->valueForKey("title"), OBValue("one"));
    item->setValue_forKey(OBValue("two"), "title");
    Ref<OBNotification> saved = saveAndCatchNotification(writer.get());
    ASSERT_TRUE(saved);
    reader->mergeChangesFromContextDidSaveNotification(saved.get());
    EXPECT_EQ(there->valueForKey("title"), OBValue("two"));
}

// Two threads make a new context's first calls at the same time, and both blocks must report the
// same queue.
TEST(OBManagedObjectContext, APrivateContextHasOneQueueHoweverManyThreadsAskAtOnce) {
    // A new context per round, because only its first use can be raced. The rounds are many since
    // the threads overlap badly only now and then.
    for (int round = 0; round < 200; ++round) {
        auto context = OBManagedObjectContext::makeWithConcurrencyType(OBPrivateQueueConcurrencyType);
        // One slot for each thread, so the two blocks never write to the same place. Both are read
        // only after the joins.
        OBDispatchQueue* seen[2] = {nullptr, nullptr};
        std::thread first([&] { context->performBlockAndWait([&] { seen[0] = OBDispatchQueue::current(); }); });
        std::thread second([&] { context->performBlockAndWait([&] { seen[1] = OBDispatchQueue::current(); }); });
        first.join();
        second.join();
        ASSERT_EQ(seen[0], seen[1]) << "round " << round;
    }
}

// Stores one value of each kind in the extras attribute and compares it after the store has been
// opened anew.
TEST(OBManagedObjectContext, TransformableValuesOfEveryKindReadBackAsTheyWereSaved) {
    TempDir dir;
    std::string path = dir.file("Transformable.sqlite");
    // The longest first: each row's bytes are encoded where the row before had its longer ones.
    const std::vector<OBValue> values{OBValue(OBArray{OBValue(std::string(300, 'x')), OBValue(int64_t(7))}),
                                      OBValue(true), OBValue(int64_t(42)), OBValue(2.5), OBValue(std::string("plain text")),
                                      OBValue(OBData::fromString("bytes")), OBValue(OBDictionary{{"k", OBArray{int64_t(1)}}})};
    {
        auto c = openStore(makeModel(), path);
        ASSERT_TRUE(c);
        auto ctx = makeContext(c.get());
        // The storeID records the index in the list of values. The fetch below sets no sort order,
        // so this is how a row finds the value it should hold.
        for (size_t i = 0; i < values.size(); ++i) insert(ctx.get(), "Item", {{"storeID", OBValue(std::to_string(i))}, {"extras", values[i]}});
        Ref<OBError> error;
        ASSERT_TRUE(ctx->save(&error)) << describe(error);
    }
    // The first coordinator's scope has ended, so the values have to be decoded from the file.
    auto c = openStore(makeModel(), path);
    auto ctx = makeContext(c.get());
    auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
    Ref<OBError> error;
    OBValue found = ctx->executeFetchRequest_error(request.get(), &error);
    ASSERT_EQ(found.array().size(), values.size()) << describe(error);
    for (const auto& object : found.array()) {
        auto item = object.objectAs<OBManagedObject>();
        size_t i = std::stoul(item->valueForKeyAs<std::string>("storeID"));
        EXPECT_EQ(item->valueForKey("extras"), values[i]) << i;
    }
}

// Shrinks a context from 300 registered objects to 50 and checks that the survivors are still
// found by identifier and returned as the same objects.
TEST(OBManagedObjectContext, RegisteredObjectsStayFoundWhileMostOfThemGo) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("Many.sqlite"));
    ASSERT_TRUE(c);
    auto seed = makeContext(c.get());
    // Starting at 1000 keeps all storeIDs at four digits, so their order as text matches the order
    // in which they were numbered.
    for (int i = 0; i < 300; ++i) insert(seed.get(), "Item", {{"storeID", OBValue(std::to_string(1000 + i))}});
    ASSERT_TRUE(seed->save(nullptr));
    auto ctx = makeContext(c.get());
    auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("storeID", true)});
    OBArray all = ctx->executeFetchRequest_error(request.get(), nullptr).array();
    ASSERT_EQ(all.size(), 300u);
    // Deleting five of six, one save at a time, lets go of most of the table more than once.
    for (int round = 0; round < 5; ++round) {
        // Index i goes in round i % 5 unless i % 6 is 5. Each round removes 50 objects, so 250,
        // 200, 150, 100 and finally 50 remain.
        for (size_t i = 0; i < all.size(); ++i)
            if (i % 6 != 5 && i % 5 == size_t(round)) ctx->deleteObject(all[i].objectAs<OBManagedObject>().get());
        ASSERT_TRUE(ctx->save(nullptr));
    }
    std::vector<Ref<OBManagedObject>> kept;
    // Picks the indexes the loop above spared: 5, 11, 17 and so on up to 299, which makes 50.
    for (size_t i = 5; i < all.size(); i += 6) kept.push_back(all[i].objectAs<OBManagedObject>());
    // Objects whose deletion has been saved must no longer be registered, even though the test
    // still has its array of them.
    EXPECT_EQ(ctx->registeredObjects().size(), kept.size());
    // An insert after the shrinking checks that the register still takes new entries. Its storeID
    // "2000" sorts behind the survivors.
    auto added = insert(ctx.get(), "Item", {{"storeID", OBValue("2000")}});
    ASSERT_TRUE(ctx->save(nullptr));
    for (const auto& o : kept) EXPECT_EQ(ctx->objectRegisteredForID(o->objectID()), o);
    EXPECT_EQ(ctx->objectRegisteredForID(added->objectID()), added);
    OBArray again = ctx->executeFetchRequest_error(request.get(), nullptr).array();
    ASSERT_EQ(again.size(), kept.size() + 1);
    // The fetch must return the very objects registered before, in the same order. The added item
    // comes after them and lies outside this loop.
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(again[i].objectAs<OBManagedObject>(), kept[i]);
}

// A fetch reads only the keys of the rows whose objects the context already holds: each held object keeps its own
// values, while a fault and an object new to the context take the store's, all in the order the store gives.
TEST(OBManagedObjectContext, AFetchAgainKeepsHeldObjectsAndFillsFaultsAndNewOnesFromTheStore) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("again.sqlite"));
    auto writer = makeContext(c.get());
    std::vector<Ref<OBManagedObject>> written;
    for (const char* title : {"a", "b", "c"}) written.push_back(insert(writer.get(), "Item", {{"title", OBValue(title)}}));
    ASSERT_TRUE(writer->save(nullptr));

    auto reader = makeContext(c.get());
    auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("title", true)});
    OBArray first = reader->executeFetchRequest_error(request.get(), nullptr).array();
    ASSERT_EQ(first.size(), 3u);
    // The items titled "a" and "b". The first keeps its values and gets an unsaved edit, and the
    // second is turned back into a fault.
    auto held = first[0].objectAs<OBManagedObject>(), faulted = first[1].objectAs<OBManagedObject>();
    held->setValue_forKey(OBValue("a unsaved"), "artist");
    // Drops the values of "b" but keeps the object registered, so the next fetch has to fill it
    // again.
    reader->refreshObject_mergeChanges(faulted.get(), false);

    // The store moves on behind the reader's back (no merge), and gains a book.
    written[0]->setValue_forKey(OBValue("a2"), "title");
    // The item "c" is left alone, so the second fetch also meets a held object whose row has not
    // changed.
    written[1]->setValue_forKey(OBValue("b2"), "title");
    insert(writer.get(), "Item", {{"title", OBValue("d")}});
    ASSERT_TRUE(writer->save(nullptr));

    // Leaves the choice and order of rows to the store, where the titles are now a2, b2, c and d.
    // The unsaved artist on the held object plays no part in it.
    request->setIncludesPendingChanges(false);
    OBArray again = reader->executeFetchRequest_error(request.get(), nullptr).array();
    std::vector<std::string> titles;
    for (const OBValue& v : again) titles.push_back(v.objectAs<OBManagedObject>()->valueForKey("title").string());
    EXPECT_EQ(titles, (std::vector<std::string>{"a", "b2", "c", "d"})) << "held a keeps its title; the fault reads b2";
    EXPECT_EQ(again[0].objectAs<OBManagedObject>(), held);
    EXPECT_EQ(held->valueForKey("artist"), OBValue("a unsaved"));
    // The fault is filled in place, so references taken before the second fetch see the new title
    // too.
    EXPECT_EQ(again[1].objectAs<OBManagedObject>(), faulted);
    EXPECT_FALSE(faulted->isFault());
}
