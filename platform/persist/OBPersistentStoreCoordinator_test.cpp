/*
 * Exercises the coordinator mostly on real files in temporary folders, from opening and
 * notifications to damage, a crash, migration and rows written by others. Many tests end a scope
 * to let go of the first coordinator, change the file through plain file access or a separate
 * SQLite connection, and open it again, so that they check what reached the disk. The small
 * helpers that fill and count make a new context on each call, so a count does not lean on objects
 * another context still holds. The crash test also needs the separate helper program to be built.
 */
#include "platform/persist/OBPersistentStoreCoordinator.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/PersistTestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>

using namespace persisttest;
namespace fs = std::filesystem;

namespace {

// A null format counts all rows of the entity. The error is dropped, so a failed count shows up
// only as a number the test did not expect.
uint64_t countOf(OBPersistentStoreCoordinator* c, const char* entity, const char* format = nullptr) {
    auto request = OBFetchRequest::fetchRequestWithEntityName(entity);
    if (format) request->setPredicate(OBPredicate::predicateWithFormat(format));
    return makeContext(c)->countForFetchRequest_error(request.get(), nullptr);
}

// The storeIDs start at "0" on every call, so filling twice adds rows with repeated storeIDs
// instead of continuing the series. A failed ASSERT in here returns from this helper only; the
// calling test goes on.
void fill(OBPersistentStoreCoordinator* c, int n) {
    auto ctx = makeContext(c);
    for (int i = 0; i < n; ++i)
        insert(ctx.get(), "Item", {{"storeID", OBValue(std::to_string(i))}, {"title", OBValue(std::string(100, 'x'))}});
    ASSERT_TRUE(ctx->save(nullptr));
}

// Asks over a connection of its own, so it sees only what the file itself records. That works for
// WAL mode, which SQLite keeps in the file, but a per-connection setting such as synchronous would
// come back as this connection's default.
std::string pragma(const std::string& path, const char* name) {
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    SQLite::Statement q(db, std::string("PRAGMA ") + name);
    return q.executeStep() ? q.getColumn(0).getString() : std::string();
}

}  // namespace

TEST(OBPersistentStoreCoordinator, AddsASQLiteStoreInWALModeCreatingItsFolders) {
    TempDir dir;
    std::string path = dir.file("a/b/c/FLTolanoServerSource-v12052014.sqlite");
    auto c = openStore(makeModel(), path, {{std::string(OBSQLitePragmasOption), OBValue::dictionary({{"synchronous", OBValue("0")}})}});
    ASSERT_TRUE(c);
    fill(c.get(), 3);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(pragma(path, "journal_mode"), "wal");
    EXPECT_EQ(c->persistentStores().size(), 1u);
    // The store's path comes back resolved, so the expected one is resolved too; a temporary
    // folder reached through a link would otherwise compare unequal.
    EXPECT_EQ(c->URLForPersistentStore(c->persistentStores()[0].get()), fs::weakly_canonical(path).string());
    EXPECT_EQ(c->persistentStoreForURL(path), c->persistentStores()[0]);

    // A second coordinator on the file (another process, in effect) reads what the first saved.
    auto second = openStore(makeModel(), path);
    ASSERT_TRUE(second);
    EXPECT_EQ(countOf(second.get(), "Item"), 3u);
    // The same file twice on one coordinator, an unknown type, and pragmas that would be SQL are refused.
    Ref<OBError> error;
    EXPECT_FALSE(c->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, {}, &error));
    EXPECT_EQ(error->code(), OBPersistentStoreOpenError);
    EXPECT_FALSE(c->addPersistentStoreWithType_configuration_URL_options_error("Binary", "", dir.file("x"), {}, &error));
    EXPECT_EQ(error->code(), OBPersistentStoreInvalidTypeError);
    for (auto bad : {OBValue::dictionary({{"synchronous", OBValue("0; DROP TABLE Item")}}),
                     OBValue::dictionary({{"journal_mode = OFF; --", OBValue("1")}})}) {
        auto third = OBPersistentStoreCoordinator::makeWithManagedObjectModel(makeModel());
        EXPECT_FALSE(third->addPersistentStoreWithType_configuration_URL_options_error(
            OBSQLiteStoreType, "", path, {{std::string(OBSQLitePragmasOption), bad}}, &error));
        EXPECT_EQ(error->code(), OBPersistentStoreOpenError);
    }
    // The three rows are still there, so the DROP TABLE in the refused value was not run.
    EXPECT_EQ(countOf(second.get(), "Item"), 3u);
    // A journal mode the caller sets is the one used.
    std::string other = dir.file("delete-journal.sqlite");
    ASSERT_TRUE(openStore(makeModel(), other, {{std::string(OBSQLitePragmasOption), OBValue::dictionary({{"journal_mode", OBValue("DELETE")}})}}));
    EXPECT_EQ(pragma(other, "journal_mode"), "delete");
}

TEST(OBPersistentStoreCoordinator, PostsStoresDidChangeWhenStoresComeAndGo) {
    TempDir dir;
    auto c = OBPersistentStoreCoordinator::makeWithManagedObjectModel(makeModel());
    std::vector<std::string> heard;
    // The list is compared later without any waiting, so the test relies on the block running
    // before each add, remove or destroy returns.
    auto observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBPersistentStoreCoordinatorStoresDidChangeNotification, nullptr, nullptr, [&](OBNotification* n) {
            // Observers ask the sender for its coordinator.
            OBValue sender = obSendBoxed(n->object(), obSel("persistentStoreCoordinator"));
            EXPECT_EQ(sender.object().get(), c.get());
            for (const auto& [key, stores] : n->userInfo()) heard.push_back(key + ":" + std::to_string(stores.array().size()));
        });
    auto store = c->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", dir.file("s.sqlite"), {}, nullptr);
    auto memory = c->addPersistentStoreWithType_configuration_URL_options_error(OBInMemoryStoreType, "", "", {}, nullptr);
    ASSERT_TRUE(store && memory);
    EXPECT_TRUE(c->removePersistentStore_error(memory.get(), nullptr));
    // The SQLite store is still added at this point, so destroying it must also detach it; that
    // gives the second "removed" entry in the list.
    EXPECT_TRUE(c->destroyPersistentStoreAtURL_withType_options_error(dir.file("s.sqlite"), OBSQLiteStoreType, {}, nullptr));
    // The block holds references to heard and c, and the default center outlives this test, so the
    // observer has to go before they do.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    EXPECT_EQ(heard, (std::vector<std::string>{"OBAddedPersistentStoresKey:1", "OBAddedPersistentStoresKey:1",
                                               "OBRemovedPersistentStoresKey:1", "OBRemovedPersistentStoresKey:1"}));
    EXPECT_TRUE(c->persistentStores().empty());
    EXPECT_FALSE(fs::exists(dir.file("s.sqlite")));
    EXPECT_FALSE(fs::exists(dir.file("s.sqlite-wal")));
    // Destroying a store that is not there is no error.
    EXPECT_TRUE(c->destroyPersistentStoreAtURL_withType_options_error(dir.file("s.sqlite"), OBSQLiteStoreType, {}, nullptr));
}

TEST(OBPersistentStoreCoordinator, DamagedFilesAreReportedAndCanBeDestroyedAndMadeAgain) {
    // Each case changes a closed store file in place. They range from a file that is no database
    // at all to one whose header is intact and whose contents are not, and all must end in the
    // same error code.
    struct Damage {
        const char* name;
        std::function<void(const std::string&)> apply;
    };
    const Damage damages[] = {
        {"not a database", [](const std::string& p) { std::ofstream(p, std::ios::trunc) << "this is no store, just text\n"; }},
        {"cut in half", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"cut inside the header", [](const std::string& p) { fs::resize_file(p, 60); }},
        {"header overwritten",
         [](const std::string& p) {
             // Opening for both in and out keeps the rest of the file; out alone would empty it.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(0);
             // The 32 bytes replace SQLite's 16-byte signature and the header fields behind it,
             // page size included.
             f.write("garbage garbage garbage garbage!", 32);
         }},
        {"schema page scrambled",
         [](const std::string& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             std::string noise(3000, '\xA5');
             // The SQLite header takes the first 100 bytes, and the root of the schema table
             // follows it. The noise covers bytes 100 to 3099, so the file still looks like a
             // database until its schema is read.
             f.seekp(100);
             f.write(noise.data(), std::streamsize(noise.size()));
         }},
    };
    for (const auto& d : damages) {
        TempDir dir;
        std::string path = dir.file("store.sqlite");
        {
            // The coordinator must be gone before the damage is done. While a store is open, rows
            // may still sit in the WAL file, and changing the main file would not touch them.
            auto c = openStore(makeModel(), path);
            ASSERT_TRUE(c);
            fill(c.get(), 200);
        }
        d.apply(path);
        Ref<OBError> error;
        // Made directly and not through openStore, because the same coordinator has to survive the
        // failed add, then destroy the file and add it again.
        auto c = OBPersistentStoreCoordinator::makeWithManagedObjectModel(makeModel());
        EXPECT_FALSE(c->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, {}, &error)) << d.name;
        ASSERT_TRUE(error) << d.name;
        EXPECT_EQ(error->domain(), OBCocoaErrorDomain) << d.name;
        EXPECT_EQ(error->code(), OBFileReadCorruptFileError) << d.name << ": " << describe(error);
        // The caller's remedy: destroy the store at its path and add it again, empty.
        EXPECT_TRUE(c->destroyPersistentStoreAtURL_withType_options_error(path, OBSQLiteStoreType, {}, &error)) << d.name;
        ASSERT_TRUE(c->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, {}, &error))
            << d.name << ": " << describe(error);
        // Zero rows show that the store was made anew and nothing of the 200 old ones was carried
        // over; the fill after it shows that the new file takes writes.
        EXPECT_EQ(countOf(c.get(), "Item"), 0u) << d.name;
        fill(c.get(), 1);
        EXPECT_EQ(countOf(c.get(), "Item"), 1u) << d.name;
    }
}

TEST(OBPersistentStoreCoordinator, DamageFoundLaterIsAnErrorNotACrash) {
    TempDir dir;
    std::string path = dir.file("store.sqlite");
    {
        auto c = openStore(makeModel(), path);
        // The file has to be longer than 40960 bytes, since the noise length below is an unsigned
        // subtraction. The titles alone take 2000 times 100 characters, about 200,000 bytes.
        fill(c.get(), 2000);
    }
    // Scramble the pages after the schema: the file opens, reading the rows fails.
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        std::string noise(size_t(fs::file_size(path)) - 40960, '\x5A');
        f.seekp(40960);
        f.write(noise.data(), std::streamsize(noise.size()));
    }
    Ref<OBError> error;
    auto c = openStore(makeModel(), path, {}, &error);
    ASSERT_TRUE(c) << "the store's own tables come first in the file and are intact: " << describe(error);
    auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
    OBValue result = makeContext(c.get())->executeFetchRequest_error(request.get(), &error);
    // Null is what tells a failed fetch from one that found nothing, which would give an empty
    // array.
    EXPECT_TRUE(result.isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBFileReadCorruptFileError) << describe(error);
    // A full check at opening finds it at once.
    auto checked = openStore(makeModel(), path, {{std::string(OBSQLitePragmasOption), OBValue::dictionary({{"integrity_check", OBValue("")}})}}, &error);
    // integrity_check walks the whole database, so damage in the row pages stops the store from
    // being added, where the plain open above let it pass. The price is an open that takes longer
    // as the file grows.
    EXPECT_FALSE(checked);
    EXPECT_EQ(error->code(), OBFileReadCorruptFileError);
}

TEST(OBPersistentStoreCoordinator, AProcessThatDiesMidSaveLosesNothingSavedBefore) {
    TempDir dir;
    std::string path = dir.file("crash.sqlite");
    std::string helper = std::string(VYN_HELPERS_DIR) + "/persist_crash_helper";
    // The command goes through a shell, hence the quotes around the path. The result is a wait
    // status and not an exit code, so WIFEXITED has to hold before WEXITSTATUS means anything.
    int status = std::system((helper + " '" + path + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // Only the helper's write hook exits with 3. A 0 means the second save ran to its end, 4 or 5
    // that the store could not be opened or first saved, and 127 that the shell did not find the
    // helper.
    ASSERT_EQ(WEXITSTATUS(status), 3) << "the helper did not die inside its second save";
    // This open meets whatever journal the dead process left. SQLite takes from it only
    // transactions that were committed, so the half-written save drops out.
    auto c = openStore(makeModel(), path);
    ASSERT_TRUE(c);
    EXPECT_EQ(countOf(c.get(), "Item", "storeID BEGINSWITH 'first-'"), 100u);
    // A save is one transaction: none of the thousand may appear, not even those whose blocks were
    // written.
    EXPECT_EQ(countOf(c.get(), "Item", "storeID BEGINSWITH 'second-'"), 0u);
    fill(c.get(), 5);
    // The 100 rows of the first save and 5 new ones: the store still takes writes after the crash.
    EXPECT_EQ(countOf(c.get(), "Item"), 105u);
}

TEST(OBPersistentStoreCoordinator, ASaveThatFoundTheStoreBusyLeavesTheNextSaveFree) {
    TempDir dir;
    std::string path = dir.file("busy.sqlite");
    // A timeout of 50 milliseconds keeps the save that must fail from waiting long for the lock.
    auto c = openStore(makeModel(), path, {{std::string(OBSQLitePragmasOption), OBValue::dictionary({{"busy_timeout", OBValue("50")}})}});
    ASSERT_TRUE(c);
    fill(c.get(), 1);
    SQLite::Database other(path, SQLite::OPEN_READWRITE);
    // Holds SQLite's write lock from a second connection until the ROLLBACK, so the store cannot
    // write in between.
    other.exec("BEGIN EXCLUSIVE");
    auto ctx = makeContext(c.get());
    insert(ctx.get(), "Item", {{"storeID", OBValue("while-busy")}, {"title", OBValue("t")}});
    Ref<OBError> error;
    EXPECT_FALSE(ctx->save(&error));
    ASSERT_TRUE(error);
    other.exec("ROLLBACK");
    // The changes the busy store refused are still the context's, and go in with the next save.
    EXPECT_TRUE(ctx->save(nullptr));
    // Goes through another context on the same coordinator, so it would fail if the refused save
    // had left a transaction open on the store's connection.
    fill(c.get(), 1);
    // One row from the first fill, one from the repeated save and one from the last fill. The
    // count below shows that saving twice did not insert the row twice.
    EXPECT_EQ(countOf(c.get(), "Item"), 3u);
    EXPECT_EQ(countOf(c.get(), "Item", "storeID == 'while-busy'"), 1u);
}

TEST(OBPersistentStoreCoordinator, MetadataIsKeptInTheStoreFile) {
    TempDir dir;
    std::string path = dir.file("userdata_v0.sqlite");
    std::string uuid;
    {
        auto c = openStore(makeModel(), path);
        OBPersistentStore* store = c->persistentStores()[0].get();
        OBDictionary metadata = c->metadataForPersistentStore(store);
        // Taken before the metadata is changed, so that it can be compared with the file after
        // "mine" has been offered in its place.
        uuid = metadata[OBStoreUUIDKey].string();
        EXPECT_EQ(uuid, store->identifier());
        EXPECT_EQ(metadata[OBStoreTypeKey], OBValue(std::string(OBSQLiteStoreType)));
        EXPECT_EQ(metadata[OBStoreModelVersionHashesKey].dictionary(), c->managedObjectModel()->entityVersionHashesByName());
        metadata.set("HXUserData-Metadata", OBValue::dictionary({{"lastPage", OBValue(12)}, {"when", OBValue(OBDate())}}));
        metadata.set(std::string(OBStoreUUIDKey), OBValue("mine"));  // the store's own keys stay its own
        // The dictionary read above was a starting point to add to: the whole of it is handed
        // back, the store's own keys included.
        c->setMetadata_forPersistentStore(metadata, store);
        EXPECT_TRUE(makeContext(c.get())->save(nullptr));  // nothing to save but the metadata
    }
    Ref<OBError> error;
    // The coordinator above is out of scope, so this reads what the save wrote to the file.
    OBValue read = OBPersistentStoreCoordinator::metadataForPersistentStoreOfType_URL_options_error(OBSQLiteStoreType, path, {}, &error);
    ASSERT_TRUE(read.isDictionary()) << describe(error);
    EXPECT_EQ(read["HXUserData-Metadata"]["lastPage"], OBValue(12));
    EXPECT_EQ(read[OBStoreUUIDKey], OBValue(uuid));
    auto c = openStore(makeModel(), path);
    // The identifier belongs to the file and not to the coordinator, so it stays the same each
    // time the store is opened.
    EXPECT_EQ(c->persistentStores()[0]->identifier(), uuid);
    EXPECT_TRUE(makeModel()->isConfiguration_compatibleWithStoreMetadata("", read.dictionary()));
    // makeModel(true) adds the attribute "rating" to Item, so the model no longer matches the
    // hashes kept in the store.
    EXPECT_FALSE(makeModel(true)->isConfiguration_compatibleWithStoreMetadata("", read.dictionary()));
    EXPECT_TRUE(OBPersistentStoreCoordinator::metadataForPersistentStoreOfType_URL_options_error(OBSQLiteStoreType, dir.file("none.sqlite"), {}, &error).isNull());
    // A missing file has a code of its own, so a caller can tell it from a damaged one.
    EXPECT_EQ(error->code(), OBFileReadNoSuchFileError);
}

TEST(OBPersistentStoreCoordinator, LightweightMigrationAddsAttributesAndEntitiesWithoutLosingRows) {
    TempDir dir;
    std::string path = dir.file("migrate.sqlite");
    {
        auto c = openStore(makeModel(), path);
        fill(c.get(), 10);
    }
    OBDictionary migrate{{std::string(OBMigratePersistentStoresAutomaticallyOption), OBValue(true)},
                         {std::string(OBInferMappingModelAutomaticallyOption), OBValue(true)}};
    // Returns a new model on each call. Making a coordinator fixes its model, so one shared model
    // could not be given another attribute type further down.
    auto later = [] {
        Ref<OBManagedObjectModel> m = makeModel(true);  // adds the mandatory "rating", default 3
        Ref<OBEntityDescription> note = OBEntityDescription::make("Note");
        note->addAttribute("text", OBStringAttributeType);
        m->addEntity(note);
        return m;
    };
    Ref<OBError> error;
    EXPECT_FALSE(openStore(later(), path, {}, &error)) << "without the options the store stays as it was";
    // This code means that the models differ and no migration was allowed. A migration that was
    // tried and failed gives OBMigrationError instead, as below.
    EXPECT_EQ(error->code(), OBPersistentStoreIncompatibleVersionHashError);
    auto c = openStore(later(), path, migrate, &error);
    ASSERT_TRUE(c) << describe(error);
    EXPECT_EQ(countOf(c.get(), "Item"), 10u);
    // rating is mandatory, so the ten rows stored before it existed cannot be left without a
    // value.
    EXPECT_EQ(countOf(c.get(), "Item", "rating == 3"), 10u) << "the stored rows take the new attribute's default";
    auto ctx = makeContext(c.get());
    insert(ctx.get(), "Note", {{"text", OBValue("new entity")}});
    ASSERT_TRUE(ctx->save(&error)) << describe(error);
    // Both are let go so that the next open depends on the file alone.
    c = nullptr;
    ctx = nullptr;
    EXPECT_TRUE(openStore(later(), path, {}, &error)) << "once migrated, it opens without the options: " << describe(error);

    // A change that cannot be inferred fails and leaves the store alone.
    Ref<OBManagedObjectModel> retyped = later();
    // Only the type of title changes, from string to 64-bit integer. Both migration options are
    // still passed, so the refusal comes from the change itself.
    retyped->entityNamed("Item")->attributeNamed("title")->setAttributeType(OBInteger64AttributeType);
    EXPECT_FALSE(openStore(retyped, path, migrate, &error));
    EXPECT_EQ(error->code(), OBMigrationError);
    // Opens without migration options, which works only if the failed attempt left the recorded
    // version hashes as they were.
    auto again = openStore(later(), path, {}, &error);
    ASSERT_TRUE(again) << describe(error);
    EXPECT_EQ(countOf(again.get(), "Item"), 10u);
}

TEST(OBPersistentStoreCoordinator, AStoreOfAnotherKindIsNotTakenOver) {
    TempDir dir;
    std::string path = dir.file("foreign.sqlite");
    {
        // Makes a valid SQLite database with a table of its own but nothing a store would have
        // written.
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE downloads (id INTEGER PRIMARY KEY, url TEXT)");
        db.exec("INSERT INTO downloads (url) VALUES ('kept')");
    }
    Ref<OBError> error;
    EXPECT_FALSE(openStore(makeModel(), path, {}, &error));
    // The code is not the one for corrupt files. Callers answer that one by destroying the file
    // and making it again, which here would delete another program's data.
    EXPECT_EQ(error->code(), OBPersistentStoreIncompatibleSchemaError);
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT url FROM downloads").getString(), "kept");
}

// A store made for the model whose tables were changed since would fail every fetch and save inside: it is
// refused at open, its rows left as they are.
TEST(OBPersistentStoreCoordinator, AStoreWhoseTablesLackTheModelsIsRefused) {
    // Plain SQL changes the tables but not the version hashes kept in the store, so comparing
    // hashes would find nothing; the tables themselves have to be compared with the model. In the
    // second case the index goes first, because SQLite refuses to drop a column that an index
    // uses.
    const std::pair<const char*, const char*> changes[] = {
        {"a column dropped", "ALTER TABLE Item DROP COLUMN title"},
        {"a key column dropped", "DROP INDEX OB_Item_database_INDEX; ALTER TABLE Item DROP COLUMN database"},
        {"a column of another kind", "ALTER TABLE Item DROP COLUMN price; ALTER TABLE Item ADD COLUMN price TEXT"},
        {"a table dropped", "DROP TABLE Tag"},
        {"a join table dropped", "DROP TABLE OB_JOIN_Item_tags"},
    };
    for (const auto& [name, sql] : changes) {
        TempDir dir;
        const std::string path = dir.file("store.sqlite");
        {
            auto c = openStore(makeModel(), path);
            ASSERT_TRUE(c) << name;
            fill(c.get(), 3);
        }
        {
            // The coordinator is already gone, so this connection changes a file that nobody else
            // has open.
            SQLite::Database db(path, SQLite::OPEN_READWRITE);
            db.exec(sql);
        }
        Ref<OBError> error;
        EXPECT_FALSE(openStore(makeModel(), path, {}, &error)) << name;
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->code(), OBPersistentStoreIncompatibleSchemaError) << name << ": " << describe(error);
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        // Counted with plain SQL, since no coordinator will open this store. Each change leaves
        // the Item table in place, so its three rows can be counted in all five cases.
        EXPECT_EQ(db.execAndGet("SELECT count(*) FROM Item").getInt(), 3) << name;
    }
    // A store as it was made opens again, its rows there.
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    ASSERT_TRUE(openStore(makeModel(), path));
    // The temporary coordinator lives until the end of this statement, long enough for the fill,
    // and is let go before the next open.
    fill(openStore(makeModel(), path).get(), 2);
    auto again = openStore(makeModel(), path);
    ASSERT_TRUE(again);
    EXPECT_EQ(countOf(again.get(), "Item"), 2u);
}

TEST(OBPersistentStoreCoordinator, StoredValuesReadBackAsTheirAttributesHoldThem) {
    TempDir dir;
    std::string path = dir.file("values.sqlite");
    using namespace std::string_literals;
    // Writes rows with plain SQL, past the attribute types of the model, to get numbers into the
    // file that are too large for them.
    auto seed = [&](const char* storeID, const std::string& title, long long count, long long rating) {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        // The key is the highest one so far plus one; in an empty table MAX is NULL, which IFNULL
        // turns into 0, so the first row gets 1.
        SQLite::Statement s(db, "INSERT INTO \"Item\" (\"Z_PK\", \"Z_OPT\", \"storeID\", \"title\", \"count\", \"rating\", "
                                "\"isHidden\") VALUES ((SELECT IFNULL(MAX(\"Z_PK\"), 0) + 1 FROM \"Item\"), 1, ?, ?, ?, ?, 0)");
        s.bind(1, storeID);
        // Bound as a std::string, whose length is passed along, so the NUL and the text after it
        // are stored. A plain C string would end at "one".
        s.bind(2, title);
        s.bind(3, int64_t(count));
        s.bind(4, int64_t(rating));
        s.exec();
    };
    ASSERT_TRUE(openStore(makeModel(true), path));
    // Another writer's rows: values past a narrow attribute's range read as nil, not cut down.
    // Text reads whole, a NUL inside it too.
    seed("a", "one\0two"s, 2147483647LL, 32767);
    // Each number is one past its range. Cut to 32 bits, 2147483648 would turn into -2147483648,
    // and -32769 cut to 16 bits into 32767: plausible values that are wrong, which is why nil is
    // expected.
    seed("b", "\xc3\xbc"s, 2147483648LL, -32769);
    // The count is the lowest 32-bit value and still fits. The rating does not: 40000 cut to 16
    // bits would read as -25536.
    seed("c", ""s, -2147483648LL, 40000);
    auto c = openStore(makeModel(true), path);
    auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
    // Sorting by storeID puts the rows in the order a, b, c, which the row numbers in the cases
    // below rely on.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("storeID", true)});
    OBValue found = makeContext(c.get())->executeFetchRequest_error(request.get(), nullptr);
    ASSERT_EQ(found.array().size(), 3u);
    auto item = [&](size_t i) { return found.array()[i].objectAs<OBManagedObject>(); };
    EXPECT_EQ(item(0)->valueForKey("title").string(), "one\0two"s);
    EXPECT_EQ(item(1)->valueForKey("title").string(), "\xc3\xbc"s);
    // Empty text has to stay a string and not turn into nil.
    EXPECT_TRUE(item(2)->valueForKey("title").isString());
    EXPECT_EQ(item(2)->valueForKey("title").string(), "");
    // Gives the boundary value expected for each row and key. The lowest int is written as
    // -2147483647 - 1 because 2147483648 on its own does not fit an int.
    struct Case {
        size_t row;
        const char* key;
        OBValue value;
        const char* encoding;
    } cases[] = {{0, "count", OBValue(2147483647), "i"}, {0, "rating", OBValue(short(32767)), "s"},
                 {1, "count", OBValue(), ""},          {1, "rating", OBValue(), ""},
                 {2, "count", OBValue(int(-2147483647 - 1)), "i"}, {2, "rating", OBValue(), ""}};
    for (const auto& k : cases) {
        OBValue v = item(k.row)->valueForKey(k.key);
        EXPECT_EQ(v, k.value) << k.row << " " << k.key << " " << v.description();
        // Checked beside the value, so that a count of the right size but boxed as a wider integer
        // type still fails.
        EXPECT_EQ(v.typeEncoding(), k.encoding) << k.row << " " << k.key;
    }
}

// A store in memory made without indexes answers as one with them; a file keeps its indexes whatever it is told.
TEST(OBPersistentStoreCoordinator, AStoreInMemoryWithoutIndexesAnswersAsOneWithThem) {
    const OBDictionary without{{std::string(OBInMemoryStoreWithoutIndexesOption), OBValue(true)}};
    // Fills the store and returns plain strings, so the two stores can be compared after their
    // contexts are gone.
    auto titlesFrom = [](OBPersistentStoreCoordinator* c) {
        auto ctx = makeContext(c);
        // n % 5 spreads 50 rows over five storeIDs. "s3" gets n = 3, 8, 13 and so on up to 48,
        // which makes the ten rows expected below.
        for (int n = 0; n < 50; ++n)
            insert(ctx.get(), "Item", {{"storeID", OBValue("s" + std::to_string(n % 5))}, {"title", OBValue("t" + std::to_string(n))}});
        EXPECT_TRUE(ctx->save(nullptr));
        auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
        request->setPredicate(OBPredicate::predicateWithFormat("storeID == %@", std::string("s3")));
        // Without a sort the order could depend on whether an index was used. Titles sort as text,
        // so "t3" comes after "t28" and before "t33".
        request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("title", true)});
        // A second context, so that the rows come from the store and not from the objects just
        // inserted.
        auto reader = makeContext(c);
        const OBValue found = reader->executeFetchRequest_error(request.get(), nullptr);
        std::vector<std::string> titles;
        for (const OBValue& v : found.array()) titles.push_back(v.objectAs<OBManagedObject>()->valueForKey("title").string());
        return titles;
    };
    auto indexed = OBPersistentStoreCoordinator::makeWithManagedObjectModel(makeModel());
    auto plain = OBPersistentStoreCoordinator::makeWithManagedObjectModel(makeModel());
    ASSERT_TRUE(indexed->addPersistentStoreWithType_configuration_URL_options_error(OBInMemoryStoreType, "", "", {}, nullptr));
    ASSERT_TRUE(plain->addPersistentStoreWithType_configuration_URL_options_error(OBInMemoryStoreType, "", "", without, nullptr));
    const std::vector<std::string> expected = titlesFrom(indexed.get());
    // Guards the comparison below: two stores that both found nothing would also be equal.
    EXPECT_EQ(expected.size(), 10u);
    EXPECT_EQ(titlesFrom(plain.get()), expected);

    TempDir dir;
    auto file = OBPersistentStoreCoordinator::makeWithManagedObjectModel(makeModel());
    ASSERT_TRUE(file->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", dir.file("i.sqlite"), without, nullptr));
    SQLite::Database db(dir.file("i.sqlite"), SQLite::OPEN_READONLY);
    // SQLite lists the indexes it makes by itself for UNIQUE and PRIMARY KEY with a null sql.
    // Leaving those out counts only indexes made by a CREATE INDEX, which shows that the option
    // did not take them from the file.
    EXPECT_GT(db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").getInt(), 0);
}
