/*
 * Runs the manager against real SQLite files under a temporary device root: first open, metadata
 * across a reopen, setting a bad file aside, failing outright, and use by selector name. Two small
 * test classes supply the asset and the context folders, the latter registered under the class
 * name the manager looks up. Each test creates its device root before asking for a path, because
 * the folders lie under the documents directory. Results are mostly read back from the files
 * themselves, so they do not rest on the manager's memory alone.
 */
#include "HXUserDataManager.h"

#include "app/textbook/model/HXBookDescription.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace {

// The book's asset as the description asks it.
class TUserDataAsset : public OBObject {
public:
    // Names the book's folder; an empty one means the book has no context folder.
    std::string identifier;
    std::string assetID() const { return identifier; }
};

// The plug-in's folders, which sit above the model: each book's context folder under the documents folder.
class TContextFolders : public OBObject {
public:
    static std::string folderFor(OBObject* asset) {
        // A null asset or one of another class also ends up with no folder.
        auto* a = dynamic_cast<TUserDataAsset*>(asset);
        if (!a || a->identifier.empty()) return {};
        return OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory) + "/" + a->identifier;
    }
    static void ensure(OBObject* asset) {
        const std::string folder = folderFor(asset);
        if (!folder.empty()) OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    }
};

void registerDoubles() {
    // The static's initialiser runs once per process, so the classes are registered a single time
    // however many books the tests make.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TUserDataAsset, OBObject>("TUserDataAsset").exposed("assetID", &TUserDataAsset::assetID);
        // The manager finds this class by the name "HXApplicationDelegate" and checks for the
        // ensure selector before sending it, so both strings must match exactly.
        r.def<TContextFolders, OBObject>("HXApplicationDelegate")
            .classMethod("contextDirectoryForAsset:", &TContextFolders::folderFor)
            .classMethod("ensureContextDirectoryExists:", &TContextFolders::ensure);
        return true;
    }();
    (void)once;
}

Ref<HXBookDescription> book(const std::string& assetID) {
    // Registration comes first, so the classes are known by the time a description is asked for
    // its folder.
    registerDoubles();
    auto asset = adopt(new TUserDataAsset());
    asset->identifier = assetID;
    return HXBookDescription::makeWithAsset_summary(asset, {});
}

// A file that cannot be opened reads as "", so comparing with non-empty text also proves that the
// file is there.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The temporary stream closes at the end of the statement, so the bytes are written before the
// next line runs.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool exists(const std::string& path) { return OBFileManager::defaultManager()->fileExistsAtPath(path); }

// The manager's own metadata as the file holds it, read without a manager.
OBValue storedMetadata(const std::string& path) {
    Ref<OBError> error;
    // A failed read and a missing entry both come back as null; the error is not looked at.
    OBValue metadata = OBPersistentStoreCoordinator::metadataForPersistentStoreOfType_URL_options_error(
        OBSQLiteStoreType, path, HXUserDataManager::persistentStoreCoordinatorOptions(), &error);
    return metadata.isDictionary() ? metadata.dictionary()[HXUserDataMetadataKey] : OBValue();
}

// A SQLite file of another program: a valid database, but no store of ours.
void writeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE answers (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO answers VALUES (1, 'kept');",
                 nullptr, nullptr, nullptr);
    // Closed here so that the manager later meets a finished file with no other connection on it.
    sqlite3_close(db);
}

// The foreign database's row, read from wherever the file went.
std::string foreignRow(const std::string& path) {
    sqlite3* db = nullptr;
    std::string text;
    // Read-only without the create flag: a missing file fails to open instead of appearing as an
    // empty database, and the result is "".
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT text FROM answers WHERE id = 1", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The text has been copied by now, as SQLite's pointer to it dies with the statement. The
        // statement must go before the connection, because sqlite3_close refuses while one is
        // still open.
        sqlite3_finalize(statement);
    }
    // Needed after a failed open too, since SQLite usually hands back a handle even then; closing
    // null does nothing.
    sqlite3_close(db);
    return text;
}

}  // namespace

TEST(HXUserDataManager, AFirstOpenMakesAnEmptyStoreInANewContextFolder) {
    OBTemporaryDeviceRoot root;
    Ref<HXBookDescription> description = book("BOOK-1");
    const std::string path = description->userDataPath();
    EXPECT_EQ(obLastPathComponent(path), "userdata_v0.sqlite");
    // With no folder beforehand, the file found below proves that the manager had the folder made
    // before adding the store.
    ASSERT_FALSE(exists(description->contextDirectoryPath()));
    Ref<HXUserDataManager> manager = HXUserDataManager::makeWithBookDescription(description.get());
    ASSERT_TRUE(manager->persistentStore());
    EXPECT_EQ(manager->persistentStore()->URL(), path);
    EXPECT_TRUE(exists(path));
    EXPECT_EQ(manager->movedAsidePath(), "");
    Ref<OBManagedObjectContext> context = manager->newManagedObjectContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->concurrencyType(), OBConfinementConcurrencyType);
    EXPECT_EQ(context->persistentStoreCoordinator(), manager->persistentStoreCoordinator());
    EXPECT_TRUE(manager->metadataObjectForKey("never set").isNull());
}

TEST(HXUserDataManager, MetadataTravelsWithTheNextSaveAndIsReadBackAfterReopening) {
    OBTemporaryDeviceRoot root;
    Ref<HXBookDescription> description = book("BOOK-2");
    const std::string path = description->userDataPath();
    {
        // The manager and its context live only in this block, so the values checked after it come
        // from the file and not from memory.
        Ref<HXUserDataManager> manager = HXUserDataManager::makeWithBookDescription(description.get());
        Ref<OBManagedObjectContext> context = manager->newManagedObjectContext();
        manager->setMetadataObject_forKey(int64_t(3), "answered");
        manager->setMetadataObject_forKey(std::string("kept"), "note");
        manager->setMetadataObject_forKey(std::string("gone"), "removed");
        // Setting null erases the key again, which leaves "answered" and "note": the 2 entries
        // counted after the save.
        manager->setMetadataObject_forKey(OBValue(), "removed");
        EXPECT_EQ(manager->metadataObjectForKey("answered").longLongValue(), 3);
        EXPECT_TRUE(manager->metadataObjectForKey("removed").isNull());
        EXPECT_TRUE(storedMetadata(path).isNull()) << "nothing reaches the file before a save";
        manager->save(context.get());
        const OBValue stored = storedMetadata(path);
        ASSERT_TRUE(stored.isDictionary());
        EXPECT_EQ(stored.dictionary().size(), 2u);
        // A save with nothing dirty only saves the context: the file's metadata stays as it was.
        manager->save(context.get());
        EXPECT_EQ(storedMetadata(path), stored);
    }
    Ref<HXUserDataManager> reopened = HXUserDataManager::makeWithBookDescription(description.get());
    // Empty shows that the same store was opened again rather than replaced by a new one.
    EXPECT_EQ(reopened->movedAsidePath(), "");
    EXPECT_EQ(reopened->metadataObjectForKey("answered").longLongValue(), 3);
    EXPECT_EQ(reopened->metadataObjectForKey("note").string(), "kept");
    EXPECT_TRUE(reopened->metadataObjectForKey("removed").isNull());
}

TEST(HXUserDataManager, AStoreThatCannotBeAddedMovesAsideWithItsJournalsAndANewOneIsMade) {
    struct Case {
        const char* name;
        void (*write)(const std::string& path);
        bool journals;  // a valid database's leftover journals are SQLite's own to replay or drop
    };
    // 8192 letters x lack SQLite's file header, so that file is no database at all; the other
    // opens in SQLite but lacks what the store needs. Both must lead to the same recovery.
    const Case cases[] = {
        {"not a database", [](const std::string& p) { writeFile(p, std::string(8192, 'x')); }, true},
        {"a database of something else", [](const std::string& p) { writeForeignDatabase(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case lets both use the same book and the same numbered names
        // without meeting each other's files.
        OBTemporaryDeviceRoot root;
        Ref<HXBookDescription> description = book("BOOK-3");
        const std::string path = description->userDataPath();
        // Made by hand because the bad file has to be in place before the manager runs, and
        // writing a file does not create its folder.
        OBFileManager::defaultManager()->createDirectoryAtPath(description->contextDirectoryPath(), true);
        c.write(path);
        if (c.journals) {
            writeFile(path + "-wal", "wal bytes");
            writeFile(path + "-shm", "shm bytes");
        }
        // An earlier copy already holds the first name.
        const std::string earlier = description->contextDirectoryPath() + "/userdata_v0.unreadable-1.sqlite";
        writeFile(earlier, "earlier copy");
        // Read before the manager exists, so the comparison is with bytes it has not touched.
        const std::string original = readFile(path);

        OBLogCapture log;
        Ref<HXUserDataManager> manager = HXUserDataManager::makeWithBookDescription(description.get());
        ASSERT_TRUE(manager->persistentStore());
        // Number 1 is taken by the earlier copy, so the search settles on 2.
        const std::string aside = description->contextDirectoryPath() + "/userdata_v0.unreadable-2.sqlite";
        EXPECT_EQ(manager->movedAsidePath(), aside);
        // Garbage must survive byte for byte. The valid database is judged by its row instead,
        // since SQLite may change bytes of a database it has opened.
        if (c.journals) EXPECT_TRUE(readFile(aside) == original) << "the unreadable bytes are kept as they were";
        else EXPECT_EQ(foreignRow(aside), "kept");
        if (c.journals) {
            EXPECT_EQ(readFile(aside + "-wal"), "wal bytes");
            EXPECT_EQ(readFile(aside + "-shm"), "shm bytes");
            // The new store may have a "-shm" of its own, so the file may exist as long as it does
            // not hold the old bytes.
            EXPECT_FALSE(exists(path + "-shm") && readFile(path + "-shm") == "shm bytes");
        }
        EXPECT_EQ(readFile(earlier), "earlier copy");
        EXPECT_TRUE(log.contains("Moved it aside to " + aside));
        // The new store is a working one.
        manager->setMetadataObject_forKey(true, "fresh");
        // The temporary context lives until the end of the statement, so the raw pointer stays
        // valid throughout the save.
        manager->save(manager->newManagedObjectContext().get());
        EXPECT_TRUE(storedMetadata(path).isDictionary());
    }
}

TEST(HXUserDataManager, AStoreThatCannotBeMadeAtAllRaisesAndABookWithoutAFolderHasNoStore) {
    OBTemporaryDeviceRoot root;
    Ref<HXBookDescription> description = book("BOOK-4");
    // The context folder's place holds a file: no store can be made there, and nothing is moved.
    OBFileManager::defaultManager()->createDirectoryAtPath(obStringByDeletingLastPathComponent(description->contextDirectoryPath()), true);
    writeFile(description->contextDirectoryPath(), "a file");
    {
        // Captures the report that logError makes just before the exception, so both can be
        // checked.
        OBAssertionCapture reports;
        try {
            HXUserDataManager::makeWithBookDescription(description.get());
            ADD_FAILURE() << "expected the exception";
        } catch (const OBException& e) {
            EXPECT_EQ(e.name(), "[HXUserDataManager init]");
            // rfind from position 0 tests for a prefix; the rest of the reason depends on the
            // error and is left open.
            EXPECT_EQ(e.reason().rfind("Error adding Store to PSC: ", 0), 0u) << e.reason();
        }
        EXPECT_TRUE(reports.contains("HXUserDataManager error: "));
    }
    // No store file can exist beneath a plain file, so the manager tries again without moving
    // anything and leaves this one alone.
    EXPECT_EQ(readFile(description->contextDirectoryPath()), "a file");

    // An empty asset ID gives no folder and so no store path; initialisation returns before it
    // makes a coordinator.
    Ref<HXUserDataManager> homeless = HXUserDataManager::makeWithBookDescription(book("").get());
    EXPECT_FALSE(homeless->persistentStoreCoordinator());
    EXPECT_FALSE(homeless->newManagedObjectContext());
    homeless->setMetadataObject_forKey(int64_t(1), "key");
    EXPECT_TRUE(homeless->metadataObjectForKey("key").isNull());
    // With neither a store nor a context, both halves of save pass without effect.
    homeless->save(nullptr);
}

TEST(HXUserDataManager, TheRootMakesItByNameAndItsContextSaves) {
    OBTemporaryDeviceRoot root;
    Ref<HXBookDescription> description = book("BOOK-5");
    OBClass* cls = obClassOf<HXUserDataManager>();
    EXPECT_EQ(obClassName(cls), "HXUserDataManager");
    // makeInstance only constructs the object, so the initialiser has to be sent separately before
    // anything else is asked of it.
    Ref<OBObject> manager = cls->makeInstance();
    obSendBoxed(manager.get(), obSel("initWithBookDescription:"), {OBValue(static_cast<OBObject*>(description.get()))});
    Ref<OBObject> context = obSend<Ref<OBManagedObjectContext>>(manager.get(), obSel("newManagedObjectContext"));
    ASSERT_TRUE(context);
    obSend<void>(manager.get(), obSel("setMetadataObject:forKey:"), OBValue(int64_t(7)), std::string("seen"));
    // As the book view's close and the plug-in's resign send it.
    obSend<void>(manager.get(), obSel("save:"), context.get());
    // 7 in the file shows that the edit, the context and the save all reached the same manager by
    // name.
    EXPECT_EQ(storedMetadata(description->userDataPath()).dictionary()["seen"].longLongValue(), 7);
}
