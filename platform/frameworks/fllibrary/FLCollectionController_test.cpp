/*
 * Runs the collection controller and provider against real stores in a temporary directory.
 * Changes go in through the controller, each test waits for the library to stop processing, and
 * results are then read back through the provider's main-queue methods. The cases cover the
 * built-in collections staying single, a backup carried from one library into a second, malformed
 * input from outside, and books leaving several user collections in one call. No test shares a
 * store with another, as each makes its own root.
 */
#include "FLCollectionController.h"

#include "FLCollection.h"
#include "FLCollectionProvider.h"
#include "FLLibrary.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The cleanup call gives a fresh store its built-in collections, which the tests then look up. It
// may still be processing on return, so callers pump before reading those collections.
Ref<FLLibrary> openLibrary(const std::string& path) {
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(path);
    library->cleanupDefaultCollections();
    return library;
}

// The backup form without its times, sorted by identifier, to compare.
OBArray comparable(OBArray dictionaries) {
    // The array came in by value, so erasing keys here leaves the caller's backup as it was.
    for (OBValue& d : dictionaries) d.mutableDictionary().erase("lastModification");
    // The provider orders by sort key first; ordering by identifier alone makes the comparison
    // independent of stored sort keys.
    std::sort(dictionaries.begin(), dictionaries.end(),
              [](const OBValue& a, const OBValue& b) { return a["collectionID"].string() < b["collectionID"].string(); });
    return dictionaries;
}

}  // namespace

TEST(FLCollectionController, DefaultsAreMadeOnceAndUserCollectionsRoundTripTheirBackupForm) {
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library = openLibrary(root.path() + "/a.sqlite");
    library->cleanupDefaultCollections();  // twice: still one of each
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    ASSERT_TRUE(library->collectionProvider()->allBooksCollection());
    EXPECT_EQ(library->collectionProvider()->allBooksCollection()->title(), "All Books");
    // Counts the matches in the store, because allBooksCollection() answers the first match and
    // would hide a duplicate.
    EXPECT_EQ(FLCollectionProvider::collectionsMatching(library->uiChildContext(), "collectionID == %@",
                                                        {OBValue(kFLCollectionDefaultAll)}).size(), 1u);

    FLCollectionController* controller = library->collectionController();
    const std::string poems = controller->insertNewCollectionWithCollectionID_title("poems", "Poems");
    // With an empty identifier the controller makes one up, so the returned string is the only
    // handle on this collection.
    const std::string gone = controller->insertNewCollectionWithCollectionID_title("", "Old");
    // The repeated "1" must be kept once: the list becomes 1, 2, 3, and moving "3" away below
    // leaves the 1, 2 expected later.
    controller->addAssetIDs_toCollectionID({"1", "2", "1", "3"}, poems);
    controller->moveAssetIDs_fromCollectionID_toCollectionID_completion({"3"}, poems, gone, nullptr);
    // Deleting only marks the collection, so it drops out of the user list (one left) but still
    // counts in the backup (two).
    controller->deleteCollectionWithCollectionID(gone);
    EXPECT_TRUE(library->collectionsDirty());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    auto users = library->collectionProvider()->userCollectionsOnMainQueueWithError(nullptr);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]->assetIDs(), (std::vector<std::string>{"1", "2"}));

    OBArray backup = library->collectionProvider()->collectionsForBackupAndSyncAsDictionariesWithError(nullptr);
    ASSERT_EQ(backup.size(), 2u);  // the deleted one travels too, marked
    // Through a property list, as the backup file keeps it.
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(backup),
                                                                                      OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    ASSERT_TRUE(data);
    OBValue read = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);

    Ref<FLLibrary> other = openLibrary(root.path() + "/b.sqlite");
    // The second library has neither collection, so both are taken, the one marked deleted
    // included.
    EXPECT_EQ(other->collectionController()->mergeUserCollectionsAsDictionaries(read), 2u);
    EXPECT_EQ(comparable(other->collectionProvider()->collectionsForBackupAndSyncAsDictionariesWithError(nullptr)),
              comparable(backup));
}

TEST(FLCollectionController, CollectionsFromOutsideOfTheWrongKindAreSkipped) {
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library = openLibrary(root.path() + "/a.sqlite");
    // Six entries, of which two can be taken. The first is no dictionary, the second has a number
    // for its identifier, the third has none, and the fourth claims a built-in identifier. "ok"
    // and "list" have usable identifiers, and wrong values in their other fields don't disqualify
    // them.
    OBValue hostile = OBValue::array({
        "not a dictionary",
        OBValue::dictionary({{"collectionID", 42}}),
        OBValue::dictionary({{"title", "no identifier"}}),
        OBValue::dictionary({{"collectionID", std::string(kFLCollectionDefaultAll)}, {"title", "Taken over"}}),
        OBValue::dictionary({{"collectionID", "ok"}, {"title", OBValue::array({})}, {"sortKey", "high"},
                             {"deletedFlag", OBValue::dictionary({})}, {"lastModification", "yesterday"},
                             {"assetIDs", OBValue::array({"a", 7, OBValue(), "a", "b"})}}),
        OBValue::dictionary({{"collectionID", "list"}, {"assetIDs", "not a list"}}),
    });
    EXPECT_EQ(library->collectionController()->mergeUserCollectionsAsDictionaries(hostile), 2u);
    // A value that is no array at all counts as nothing taken.
    EXPECT_EQ(library->collectionController()->mergeUserCollectionsAsDictionaries(OBValue("nothing")), 0u);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    Ref<FLCollection> ok = library->collectionProvider()->collectionOnMainQueueWithCollectionID_error("ok", nullptr);
    ASSERT_TRUE(ok);
    // Each bad field falls back on its own: the array title reads as empty, the dictionary flag as
    // not deleted, and the list a, 7, null, a, b keeps its strings once each, giving a, b.
    EXPECT_EQ(ok->title(), "");
    EXPECT_EQ(ok->assetIDs(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(ok->deletedFlag().boolValue());
    // The entry that named the built-in collection must not have renamed it.
    EXPECT_EQ(library->collectionProvider()->allBooksCollection()->title(), "All Books");
}

TEST(FLCollectionController, MovingToTheDefaultCollectionsTakesBooksOutOfEveryUserCollectionAtOnce) {
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library = openLibrary(root.path() + "/a.sqlite");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    FLCollectionController* controller = library->collectionController();
    const std::string poems = controller->insertNewCollectionWithCollectionID_title("poems", "Poems");
    const std::string plays = controller->insertNewCollectionWithCollectionID_title("plays", "Plays");
    controller->addAssetIDs_toCollectionID({"1", "2", "3"}, poems);
    controller->addAssetIDs_toCollectionID({"2", "4"}, plays);
    int heard = 0;
    controller->moveAssetsToDefaultCollections_completion({"2", "3"}, [&](bool ok, Ref<OBError> error) {
        EXPECT_TRUE(ok);
        EXPECT_FALSE(error);
        ++heard;
    });
    // Checked before any pumping, so the completion must have run exactly once by the time the
    // call returns.
    EXPECT_EQ(heard, 1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    std::map<std::string, std::vector<std::string>> byID;
    for (const auto& c : library->collectionProvider()->userCollectionsOnMainQueueWithError(nullptr)) byID[c->collectionID()] = c->assetIDs();
    // From 1, 2, 3 the books 2 and 3 leave, and from 2, 4 only 2 does; "3" was never in the second
    // collection, which is no error.
    EXPECT_EQ(byID[poems], (std::vector<std::string>{"1"}));
    EXPECT_EQ(byID[plays], (std::vector<std::string>{"4"}));
}
