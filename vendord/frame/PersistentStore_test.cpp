/*
 * Runs the store against real SQLite files in temporary device roots. The fixture builds a bundle
 * with one legacy and one current payments model, and its helper leaves a database as a crash
 * would, with records still in the log. The tests then load that database and look at what is
 * migrated, set aside or left behind, reading results through sessions, the captured log and the
 * files themselves. Two tests use the built daemon bundle instead, for the real models and the
 * shared stores.
 */
#include "vendord/frame/PersistentStore.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBThread.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/frame/PersistentStoreConfiguration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// "vendord.7.1" had payments without an insert date; the current version adds it and an entity
// with two mandatory values.
Ref<OBManagedObjectModel> paymentsModel(bool current) {
    Ref<OBManagedObjectModel> model = OBManagedObjectModel::make();
    Ref<OBEntityDescription> payment = OBEntityDescription::make("MicroPayment");
    payment->addAttribute("productIdentifier", OBStringAttributeType);
    payment->addAttribute("state", OBInteger64AttributeType);
    // This one attribute changes the entity's version hash, which is enough to make a file of the
    // older model incompatible with the current one.
    if (current) payment->addAttribute("insertDate", OBDateAttributeType);
    model->addEntity(payment);
    if (current) {
        Ref<OBEntityDescription> strict = OBEntityDescription::make("Strict");
        // The last argument makes the value mandatory, so an object saved without it fails
        // validation.
        strict->addAttribute("first", OBStringAttributeType, false);
        strict->addAttribute("second", OBStringAttributeType, false);
        model->addEntity(strict);
    }
    model->setVersionIdentifiers({current ? "vendord.9" : "vendord.7.1"});
    return model;
}

void writePlist(const OBValue& value, const std::string& path) {
    // ASSERT_TRUE returns from the function it stands in, which works only in a function returning
    // void; the fixture's constructor could not use it directly.
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(value, path, OBPropertyListXMLFormat_v1_0, nullptr));
}

// A device root, and a main bundle of the test's own holding "vendord.momd" with a legacy version.
struct PersistentStoreFiles : ::testing::Test {
    // Declared first because members are initialized in this order: the bundle folder and the
    // database path below are both worked out from the new root. It is also destroyed last, after
    // the things that use it.
    OBTemporaryDeviceRoot root;
    std::string bundle = root.makeFolder("/test-bundle");
    // The main bundle is shared by the whole process, so the one in place is kept for the
    // destructor to put back.
    Ref<OBBundle> previous = OBBundle::mainBundle();
    Ref<PersistentStoreConfiguration> configuration = PersistentStoreConfiguration::initWithStoreType(0);
    std::string database = OBDeviceRoot::mobileHome() + "/Library/com.orivane.vendord/vendord2.sqlitedb";

    PersistentStoreFiles() {
        std::string models = bundle + "/vendord.momd";
        fs::create_directories(models);
        writePlist(OBValue(paymentsModel(false)->dictionaryRepresentation()), models + "/vendord.7.1.mom");
        writePlist(OBValue(paymentsModel(true)->dictionaryRepresentation()), models + "/vendord.9.mom");
        // Names which of the two versions in the folder is the current one; the other is reached
        // only by its identifier, during migration.
        writePlist(OBValue(OBDictionary{{"currentVersionName", OBValue("vendord.9")}}), models + "/VersionInfo.plist");
        OBBundle::setMainBundle(OBBundle::bundleWithPath(bundle));
        // The tests write database files before any store is loaded, so the folder that loading
        // would make has to exist already.
        fs::create_directories(fs::path(database).parent_path());
    }
    ~PersistentStoreFiles() override { OBBundle::setMainBundle(previous); }

    // A store file of the model with one payment, left as a crash leaves it: the payment in its log.
    void writeStoreWithLog(Ref<OBManagedObjectModel> model, const std::string& product) {
        // The store is written under a scratch name and copied, so the coordinator that wrote it
        // never has the tested file open.
        std::string scratch = root.path() + "/scratch.sqlite";
        Ref<OBPersistentStoreCoordinator> c = OBPersistentStoreCoordinator::makeWithManagedObjectModel(model);
        ASSERT_TRUE(c->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", scratch, {}, nullptr));
        Ref<OBManagedObjectContext> ctx = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
        ctx->setPersistentStoreCoordinator(c.get());
        OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("MicroPayment", ctx.get())
            ->setValue_forKey(OBValue(product), "productIdentifier");
        ASSERT_TRUE(ctx->save(nullptr));
        // Copied while the coordinator is still open, since closing the last connection normally
        // folds the log into the database and deletes it. The "-shm" file is left out because
        // SQLite can rebuild it from the log.
        for (const char* suffix : {"", "-wal"})
            if (fs::exists(scratch + suffix)) fs::copy_file(scratch + suffix, database + suffix, fs::copy_options::overwrite_existing);
    }

    static std::vector<std::string> products(OBManagedObjectContext* ctx) {
        std::vector<std::string> out;
        OBValue found = ctx->executeFetchRequest_error(OBFetchRequest::fetchRequestWithEntityName("MicroPayment").get(), nullptr);
        for (const auto& p : found.array()) out.push_back(p.objectAs<OBManagedObject>()->valueForKey("productIdentifier").stringValue());
        return out;
    }

    // Discards the error; the tests that use it judge by the store, the log and the files.
    Ref<PersistentStore> load() { return PersistentStore::initWithConfiguration_error(configuration.get(), nullptr); }
};

}  // namespace

TEST(PersistentStoreConfiguration, NamesTheTwoStoresAndNoOther) {
    // The last row is a type that does not exist: it must give empty names, no legacy versions and
    // an empty cookie name.
    struct Case { int type; const char* database; const char* model; size_t legacy; const char* cookie; };
    const Case cases[] = {{0, "vendord2.sqlitedb", "vendord.momd", 10, "vendord2.sqlitedb.cookie"},
                          {1, "vendord_private.sqlitedb", "vendord_private.momd", 2, "vendord_private.sqlitedb.cookie"},
                          {2, "", "", 0, ""}};
    for (const auto& c : cases) {
        // Going through copy() checks in the same pass that no field is lost in copying.
        auto configuration = PersistentStoreConfiguration::initWithStoreType(c.type)->copy();
        EXPECT_EQ(configuration->databaseFileName(), c.database);
        EXPECT_EQ(configuration->modelFileName(), c.model);
        EXPECT_EQ(configuration->legacyModelVersionIdentifiers().size(), c.legacy);
        EXPECT_EQ(configuration->integrityCookieFileName(), c.cookie);
    }
    // Index 7 is the eighth entry. The migration tests depend on this version being listed, as
    // their legacy file is made with it.
    EXPECT_EQ(PersistentStoreConfiguration::initWithStoreType(0)->legacyModelVersionIdentifiers()[7], "vendord.7.1");
}

TEST(PersistentStore, TheDaemonsBundleModelsHoldTheirEntitiesAndOnlyTwoTypesAreShared) {
    OBTemporaryDeviceRoot root;
    Ref<OBBundle> previous = OBBundle::mainBundle();
    // The bundle made by the build, so this checks the models the daemon really loads and not the
    // fixture's.
    OBBundle::setMainBundle(OBBundle::bundleWithPath(VYN_BINARY_DIR "/bin/vendord.bundle"));
    struct Case { int type; std::vector<std::string> entities; };
    const Case cases[] = {{0, {"MicroPaymentClient", "MicroPayment", "MicroPaymentDownload"}},
                          {1, {"PushNotificationEnvironment", "PushNotificationClient", "PushNotification", "RingtonePurchase"}}};
    for (const auto& c : cases) {
        Ref<OBError> error;
        auto store = PersistentStore::initWithConfiguration_error(PersistentStoreConfiguration::initWithStoreType(c.type).get(), &error);
        ASSERT_TRUE(store) << (error ? error->description() : "");
        for (const auto& name : c.entities) EXPECT_TRUE(store->managedObjectModel()->entityNamed(name)) << name;
        EXPECT_TRUE(fs::exists(store->databaseFileURL()));
    }
    // One value above the range and one below it, because the type is used as an array index.
    EXPECT_EQ(SharedPersistentStoreForType(2), nullptr);
    EXPECT_EQ(SharedPersistentStoreForType(-1), nullptr);
    OBManagedObjectContext* context = OBThread_beginPrivateManagedContextSession();
    ASSERT_TRUE(context);
    // The second begin is nested in the first, so it must answer the same context; the two ends
    // that follow bring the count back to zero.
    EXPECT_EQ(OBThread_beginPrivateManagedContextSession(), context);
    OBThread_endPrivateManagedContextSession();
    OBThread_endPrivateManagedContextSession();
    OBBundle::setMainBundle(previous);
}

TEST_F(PersistentStoreFiles, NestedSessionsShareOneContextUntilTheLastEnd) {
    auto store = load();
    ASSERT_TRUE(store);
    // A reference to the live dictionary, so the checks below see each change the sessions make.
    OBDictionary& thread = OBThread::currentThread()->threadDictionary();
    OBManagedObjectContext* first = store->beginThreadContextSession();
    ASSERT_TRUE(first);
    EXPECT_EQ(store->beginThreadContextSession(), first);
    store->endThreadContextSession();
    // After two begins and one end the count is 1 and the context must still be there.
    EXPECT_EQ(thread["vendord.store-count.0"].longLongValue(), 1);
    EXPECT_TRUE(thread["vendord.store-context.0"].objectAs<OBManagedObjectContext>());
    store->endThreadContextSession();
    EXPECT_TRUE(thread["vendord.store-context.0"].isNull());
    EXPECT_TRUE(thread["vendord.store-count.0"].isNull());
    store->endThreadContextSession();  // one end too many does nothing
    EXPECT_TRUE(thread["vendord.store-count.0"].isNull());
}

TEST_F(PersistentStoreFiles, AStoreWhoseModelIsMissingIsNoneAndASaveWithoutItsContextFails) {
    // Removing the whole model folder takes the current model away, so neither the first load nor
    // the one after the reset can succeed.
    fs::remove_all(bundle + "/vendord.momd");
    EXPECT_FALSE(load());
    // The daemon's sessions on such a store have no context, and end by saving it.
    EXPECT_FALSE(SaveManagedObjectContext(nullptr));
}

TEST_F(PersistentStoreFiles, AStoreOfALegacyVersionIsMigratedInPlaceWithWhatItsLogHeld) {
    // The payment is in the "-wal" file, so the migration has to read the log along with the
    // database.
    writeStoreWithLog(paymentsModel(false), "com.example.coins");
    OBLogCapture log;
    auto store = load();
    ASSERT_TRUE(store);
    // Shows that the store came through the migration and was not simply opened.
    EXPECT_TRUE(log.contains("Detected incompatible model, attempting migration"));
    OBManagedObjectContext* ctx = store->beginThreadContextSession();
    // An empty list here would mean the store had been reset, or migrated without its log.
    EXPECT_EQ(products(ctx), std::vector<std::string>{"com.example.coins"});
    store->endThreadContextSession();
    // Neither the working files of the migration nor a ".bad" file may remain, the latter being
    // the sign of a reset.
    for (const char* leftover : {".migrated", ".premigration", ".premigration-wal", ".bad"})
        EXPECT_FALSE(fs::exists(database + leftover)) << leftover;
}

TEST_F(PersistentStoreFiles, AStoreOfNoKnownVersionIsSetAsideWithItsJournalsAndStartedEmpty) {
    Ref<OBManagedObjectModel> unknown = paymentsModel(false);
    // One more attribute gives the entity a hash that neither bundled model has, so no legacy
    // model matches and the store must be reset.
    unknown->entityNamed("MicroPayment")->addAttribute("somethingElse", OBStringAttributeType);
    writeStoreWithLog(unknown, "com.example.lost");
    // An earlier set-aside file is already in the way, to show that the new one replaces it.
    std::ofstream(database + ".bad") << "an earlier one";
    std::ofstream(database + "-shm") << "";
    auto store = load();
    ASSERT_TRUE(store);
    EXPECT_TRUE(products(store->beginThreadContextSession()).empty());
    store->endThreadContextSession();
    ASSERT_TRUE(fs::exists(database + ".bad-wal"));  // the log went with its file, not into the new store
    EXPECT_TRUE(fs::exists(database + ".bad-shm"));
    // The earlier file held 14 bytes of text, so more than 100 means the database has taken its
    // place.
    EXPECT_GT(fs::file_size(database + ".bad"), 100u);
}

TEST_F(PersistentStoreFiles, ADamagedStoreIsSetAsideWithItsJournals) {
    // A page of the letter x has no SQLite header, so opening fails with something other than a
    // version mismatch and no migration is tried.
    std::ofstream(database) << std::string(4096, 'x');
    std::ofstream(database + "-journal") << "hot journal";
    auto store = load();
    ASSERT_TRUE(store);
    EXPECT_TRUE(fs::exists(database + ".bad"));
    EXPECT_TRUE(fs::exists(database + ".bad-journal"));
    // A journal left at the old name could be rolled back into the new, empty store.
    EXPECT_FALSE(fs::exists(database + "-journal"));
}

TEST_F(PersistentStoreFiles, AMigrationWhoseMoveFailsKeepsTheOriginal) {
    writeStoreWithLog(paymentsModel(false), "com.example.kept");
    // A folder with something in it can be neither removed by a plain remove nor replaced by
    // renaming a file onto it, so the first move of the swap fails.
    fs::create_directories(database + ".premigration/occupied");  // the original cannot step aside
    OBLogCapture log;
    auto store = load();  // migration fails, so the store is reset and starts empty
    ASSERT_TRUE(store);
    // Ties the failure to the swap: the migrated file had been built by then, and just the move
    // was refused.
    EXPECT_TRUE(log.contains("Could not move migrated store"));
    // The payments are in the file set aside, whole, with their log.
    std::string kept = root.path() + "/kept.sqlite";
    // The set-aside pair is copied under a new name with matching suffixes, so that SQLite reads
    // the log together with its file.
    for (const char* suffix : {"", "-wal"})
        if (fs::exists(database + ".bad" + suffix)) fs::copy_file(database + ".bad" + suffix, kept + suffix);
    // The legacy model opens the copy without migration, which proves that the file was not
    // altered by the failed attempt.
    Ref<OBPersistentStoreCoordinator> c = OBPersistentStoreCoordinator::makeWithManagedObjectModel(paymentsModel(false));
    ASSERT_TRUE(c->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", kept, {}, nullptr));
    Ref<OBManagedObjectContext> ctx = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    ctx->setPersistentStoreCoordinator(c.get());
    EXPECT_EQ(products(ctx.get()), std::vector<std::string>{"com.example.kept"});
}

TEST_F(PersistentStoreFiles, ALeftCookieReloadsWithTheIntegrityCheck) {
    auto store = load();
    ASSERT_TRUE(store);
    std::string cookie = fs::path(database).parent_path().string() + "/vendord2.sqlitedb.cookie";
    bool ran = false;
    // The block looks for the cookie while it runs: it must exist during the initialization and be
    // gone afterwards.
    store->checkIntegrityWithInitializationBlock([&] { ran = fs::exists(cookie); });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(fs::exists(cookie));
    std::ofstream(cookie).close();  // an initialisation that did not finish
    // Capturing starts after the first, undisturbed check, so the message can only come from the
    // second.
    OBLogCapture log;
    store->checkIntegrityWithInitializationBlock([] {});
    EXPECT_TRUE(log.contains("Found integrity cookie, reloading store coordinator"));
    // The old coordinator was dropped for the reload, so a non-null one here is the newly loaded
    // one.
    EXPECT_TRUE(store->storeCoordinator());
    EXPECT_FALSE(fs::exists(cookie));
}

TEST_F(PersistentStoreFiles, AFailedSaveLogsEachValidationError) {
    auto store = load();
    ASSERT_TRUE(store);
    OBManagedObjectContext* ctx = store->beginThreadContextSession();
    // Inserted with neither "first" nor "second" set, which gives one save two validation errors.
    OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("Strict", ctx);
    OBLogCapture log;
    EXPECT_FALSE(SaveManagedObjectContext(ctx));
    EXPECT_TRUE(log.contains("Could not save modal context"));
    size_t details = 0;
    // rfind with position 0 tests for a prefix, and the comparison adds 1 for each line that has
    // it: two missing values, two lines.
    for (const auto& r : log.records()) details += r.message.rfind("-- 1570, ", 0) == 0;
    EXPECT_EQ(details, 2u);
    // A failed save must leave the object pending in the context, so that a caller can correct it
    // and save again.
    EXPECT_TRUE(ctx->hasChanges());
    store->endThreadContextSession();
}

// A test program moves from root to root: each root's shared store is its own file with its own records.
TEST(PersistentStore, TheSharedStoreIsTheCurrentRootsOwn) {
    Ref<OBBundle> previous = OBBundle::mainBundle();
    OBBundle::setMainBundle(OBBundle::bundleWithPath(VYN_BINARY_DIR "/bin/vendord.bundle"));
    // The in-app classes are not part of this program: their records are plain managed objects here.
    OBAssertionCapture plainRecords;
    // Opens and closes its own session, so the count is read through a new context and not from
    // objects an earlier one still holds.
    auto countPayments = [] {
        OBManagedObjectContext* context = OBThread_beginManagedContextSession();
        size_t count = context->executeFetchRequest_error(OBFetchRequest::fetchRequestWithEntityName("MicroPaymentDownload").get(), nullptr).array().size();
        OBThread_endManagedContextSession();
        return count;
    };
    // The first pass fills the shared slot; the second comes with another root, so the slot's
    // store must be retired and a new one loaded. With a single pass the change of root would go
    // untested.
    for (int pass = 0; pass < 2; ++pass) {
        OBTemporaryDeviceRoot root;
        PersistentStore* store = SharedPersistentStoreForType(0);
        ASSERT_TRUE(store);
        EXPECT_TRUE(fs::exists(PersistentStore::baseDirectoryPath() + "/" + store->configuration()->databaseFileName())) << pass;
        // In the second pass a 1 here would be the record saved under the first root.
        EXPECT_EQ(countPayments(), 0u) << "nothing of the earlier root's store";
        OBManagedObjectContext* context = OBThread_beginManagedContextSession();
        OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("MicroPaymentDownload", context);
        EXPECT_TRUE(context->save(nullptr));
        OBThread_endManagedContextSession();
        // The inserting session has ended and its context is gone, so the record counted here was
        // really saved to the store.
        EXPECT_EQ(countPayments(), 1u);
    }
    OBBundle::setMainBundle(previous);
}
