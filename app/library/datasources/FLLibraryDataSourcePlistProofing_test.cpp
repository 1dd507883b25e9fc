/*
 * Checks that proofing books in the database reach the proofing plist exactly once, even when the
 * migration runs twice. The database is filled with one book that qualifies and three that each
 * fail a different condition, then saved. The migration runs on a background queue while the test
 * pumps the main queue, and the resulting plist is read straight from disk.
 */
#include "FLLibraryDataSourcePlistProofing.h"

#include "FLLibraryDataSourcePlistTesting.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace bookdbtest;

TEST(FLLibraryDataSourcePlistProofing, TheBookDatabasesProofingBooksMoveIntoThePlistOnce) {
    BookDatabase db;
    std::filesystem::create_directories(std::filesystem::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
    struct Row { const char* uniqueID; const char* address; bool proofing; };
    const Row rows[] = {
        {"proof-1", "file:///var/mobile/Media/Books/Proofing/First%20Draft.epub", true},
        {"proof-2", "file:///elsewhere/..", true},        // no plain name: not carried over
        {"", "file:///x/Nameless.epub", true},            // no identifier: not carried over
        {"store-1", "file:///x/Bought.epub", false},      // not a proofing book
    };
    for (const Row& r : rows) {
        Ref<DXBookInfo> book = DXBookInfo::newBlankBook(db.context.get());
        // The suffix keeps the database key distinct by kind, and the row with an empty identifier
        // still gets a key of its own, "key-p".
        book->setDatabaseKey(std::string("key-") + r.uniqueID + (r.proofing ? "p" : "s"));
        book->setBookUniqueId(r.uniqueID);
        book->setBookTitle(std::string("Title ") + r.uniqueID);
        book->setValue_forKey(std::string(r.address), "assetUrl");
        book->setIsProofingAsset(r.proofing);
    }
    // The migration reads through other contexts made from the same database, so the rows have to
    // be saved before it starts.
    ASSERT_TRUE(db.context->save(nullptr));

    Ref<FLLibraryDataSourcePlist> source =
        FLLibraryDataSourcePlist::proofingBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
    auto* proofing = dynamic_cast<FLLibraryDataSourcePlistProofing*>(source.get());
    ASSERT_TRUE(proofing);
    // Off the main thread, as the library runs it: it waits for the write, which completes on the main queue.
    for (int run = 0; run < 2; ++run) {
        Ref<OBManagedObjectContext> context = db.source->newManagedObjectContext();
        bool migrated = false;
        // Capturing by reference relies on the pump below, which keeps this scope alive until the
        // flag is set.
        obDispatchAsync(obDispatchGetGlobalQueue(), [&] {
            proofing->migrateWithMoc(context.get());
            migrated = true;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return migrated; }));
    }
    const OBValue books = fltest::readPlain(VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindProofing)->path())["Books"];
    // The second run finds the same book again, so a count of one also shows that an entry already
    // present isn't added twice.
    ASSERT_EQ(books.count(), 1u) << "one book, once";
    // The path is relative to the plist's folder and percent-decoded: only the last component of
    // the stored address survives.
    EXPECT_EQ(books[0]["Path"].string(), "First Draft.epub");
    EXPECT_EQ(books[0]["Name"].string(), "Title proof-1");
}
