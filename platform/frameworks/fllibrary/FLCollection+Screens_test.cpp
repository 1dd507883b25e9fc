/*
 * Runs the screens' functions against a real library with a store in a temporary directory and a
 * test data source. The fixture loads three books, hides one and waits for the library to become
 * idle; the tests then create collections and wait again before reading them on the main queue.
 * They cover the built-in list and accepted kinds, the saved order, the books found in a
 * collection, and titles from renames and merges.
 */
#include "FLCollection+Screens.h"

#include "FLCollection.h"
#include "FLCollectionController.h"
#include "FLCollectionProvider.h"
#include "FLLibrary.h"
#include "FLLibraryAsset.h"
#include "FLLibraryTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// Every test starts with E1, the PDF P1 and the hidden H1, besides the built-in collections. The
// root is declared before the library, so it is destroyed after it.
class FLCollectionScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        ASSERT_TRUE(library);
        library->cleanupDefaultCollections();
        source = fltest::TSource::make("com.orivane.folians.plist.test", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        // P1 carries content type 3, the value the PDF cases below rely on; the other two keep
        // what the test source gives a record.
        source->add({source->record("E1", "Epub"), source->record("P1", "Pdf", {{"contentType", int16_t(3)}}),
                     source->record("H1", "Hidden")});
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        // The completion alone is not enough: the library must also have stopped processing before
        // H1 can be hidden.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
        library->setAssetIDs_hidden({"H1"}, true);
        settle();
    }
    // Call it after each change and before reading through the main queue. A timeout is a fatal
    // failure, but it returns only from this helper, so the calling test goes on.
    void settle() { ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30)); }
    Ref<FLCollection> collection(const std::string& id) {
        return library->collectionProvider()->collectionOnMainQueueWithCollectionID_error(id, nullptr);
    }
    // Returns the identifiers in the order the provider lists them, which the tests take as the
    // user's order.
    std::vector<std::string> userOrder() {
        std::vector<std::string> ids;
        for (auto& c : library->collectionProvider()->userCollectionsOnMainQueueWithError(nullptr)) ids.push_back(c->collectionID());
        return ids;
    }
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
};

}  // namespace

TEST_F(FLCollectionScreensTest, PrefixCollectionsAreTheBuiltInOnesInOrderAndTakeTheirOwnKinds) {
    std::vector<std::string> ids;
    for (auto& c : FLCollectionProviderPrefixCollections(library->collectionProvider())) ids.push_back(c->collectionID());
    EXPECT_EQ(ids, (std::vector<std::string>{"kFLCollectionDefaultAll", "kFLCollectionDefaultIDBooks", "kFLCollectionDefaultIDPDFs",
                                             "kFLCollectionDefaultIDAudioBooks", "kFLCollectionDefaultIDSamples"}));
    const std::string mine = library->collectionController()->insertNewCollectionWithCollectionID_title("mine", "Mine");
    settle();
    struct Case {
        std::string collectionID;
        std::set<int16_t> types;
        bool accepts;
    };
    // Mixed sets show that one unsuitable type is enough to refuse: {3, 1} fails for PDFs although
    // 3 alone passes. The last two rows differ only in the set being empty, which samples accepts.
    const Case cases[] = {{"mine", {1, 3, 6}, true},
                          {"kFLCollectionDefaultAll", {1}, false},
                          {"kFLCollectionDefaultIDBooks", {1, 2, 4}, true},
                          {"kFLCollectionDefaultIDBooks", {1, 3}, false},
                          {"kFLCollectionDefaultIDBooks", {5}, false},
                          {"kFLCollectionDefaultIDPDFs", {3}, true},
                          {"kFLCollectionDefaultIDPDFs", {3, 1}, false},
                          {"kFLCollectionDefaultIDAudioBooks", {6}, true},
                          {"kFLCollectionDefaultIDAudioBooks", {1}, false},
                          {"kFLCollectionDefaultIDSamples", {1}, false},
                          {"kFLCollectionDefaultIDSamples", {}, true}};
    for (const Case& c : cases) {
        Ref<FLCollection> found = collection(c.collectionID);
        // Stops at a missing collection, since a null one would be refused and could pass for an
        // expected false.
        ASSERT_TRUE(found) << c.collectionID;
        EXPECT_EQ(FLCollectionCanAcceptContentTypes(found.get(), c.types), c.accepts) << c.collectionID << " " << c.types.size();
    }
    // By name, as the list asks.
    EXPECT_TRUE(obSend<bool>(collection(mine).get(), obSel("canAcceptContentTypes:"), std::set<int16_t>{1}));
    // Five means that every built-in collection was found, as missing ones are left out of the
    // list.
    EXPECT_EQ(obSend<std::vector<Ref<FLCollection>>>(library->collectionProvider(), obSel("prefixCollections")).size(), 5u);
}

TEST_F(FLCollectionScreensTest, TheUserOrderIsSavedAfterTheBuiltInCollectionsAndPassesOverOthers) {
    FLCollectionController* controller = library->collectionController();
    for (const char* id : {"a", "b", "c"}) controller->insertNewCollectionWithCollectionID_title(id, id);
    settle();
    ASSERT_EQ(userOrder(), (std::vector<std::string>{"a", "b", "c"}));
    // All books sits between c and a but takes no position: c gets 5, a gets 6 and b gets 7, and
    // all books keeps its 0.
    FLUserSortOrderSaveSortedCollectionsArray_inLibrary({collection("c"), collection("kFLCollectionDefaultAll"), collection("a"), collection("b")},
                                                        library.get());
    settle();
    EXPECT_EQ(userOrder(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(collection("kFLCollectionDefaultAll")->sortKey(), 0);
    EXPECT_EQ(collection("c")->sortKey(), 5);
    // A new collection goes last.
    controller->insertNewCollectionWithCollectionID_title("d", "d");
    settle();
    // The new collection gets one more than the highest key, 7 + 1 = 8, so it follows b.
    EXPECT_EQ(userOrder(), (std::vector<std::string>{"c", "a", "b", "d"}));
}

TEST_F(FLCollectionScreensTest, TheBooksOfACollectionAreItsShownMembers) {
    const std::string mine = library->collectionController()->insertNewCollectionWithCollectionID_title("mine", "Mine");
    const std::string empty = library->collectionController()->insertNewCollectionWithCollectionID_title("empty", "Empty");
    // Of the three members only E1 can be found: H1 is hidden, and "gone" is stored in the list
    // but matches no book in the library.
    library->collectionController()->addAssetIDs_toCollectionID({"E1", "H1", "gone"}, mine);
    settle();
    auto ids = [&](const std::string& collectionID) {
        std::vector<std::string> found;
        for (auto& a : FLLibraryAssetsInCollectionID_context(library.get(), collectionID, library->uiChildContext()))
            found.push_back(a->assetID());
        // The query promises no order, so the identifiers are sorted before they are compared.
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(ids(mine), std::vector<std::string>{"E1"});
    EXPECT_TRUE(ids(empty).empty());
    EXPECT_EQ(ids("kFLCollectionDefaultIDPDFs"), std::vector<std::string>{"P1"});
    EXPECT_EQ(ids("kFLCollectionDefaultAll"), (std::vector<std::string>{"E1", "P1"}));
    // An unknown identifier is treated as a user collection without members and gives an empty
    // result.
    EXPECT_TRUE(ids("no such").empty());
}

TEST_F(FLCollectionScreensTest, RenamesAreBoundedTextAndAnEmptyOrUnchangedOneChangesNothing) {
    const std::string mine = library->collectionController()->insertNewCollectionWithCollectionID_title("mine", "Mine");
    settle();
    EXPECT_FALSE(FLLibraryRenameCollection(library.get(), mine, ""));
    EXPECT_FALSE(FLLibraryRenameCollection(library.get(), mine, "Mine"));
    // Built-in collections can't be renamed; the title is read back further down to show it
    // stayed.
    EXPECT_FALSE(FLLibraryRenameCollection(library.get(), "kFLCollectionDefaultAll", "Everything"));
    EXPECT_FALSE(FLLibraryRenameCollection(library.get(), "no such", "X"));
    // The line break becomes a space and the byte FF, which can't occur in UTF-8, disappears.
    ASSERT_TRUE(FLLibraryRenameCollection(library.get(), mine, "Sea\nstories\xff"));
    settle();
    EXPECT_EQ(collection(mine)->title(), "Sea stories");
    EXPECT_EQ(collection("kFLCollectionDefaultAll")->title(), "All Books");

    // A name from another device is stored the same way.
    library->collectionController()->mergeUserCollectionsAsDictionaries(
        OBValue(OBArray{OBValue(OBDictionary{{"collectionID", "synced"}, {"title", std::string(2000, 'y') + "\tz"}})}));
    settle();
    ASSERT_TRUE(collection("synced"));
    // The incoming title has 2002 bytes, within the 4096 an import accepts, so it is taken and
    // then cut to 1024 characters. The tab and the z lie beyond the cut.
    EXPECT_EQ(collection("synced")->title(), std::string(kFLCollectionTitleMaximumCharacters, 'y'));

    std::string longName;
    for (int i = 0; i < 1500; ++i) longName += "\xc3\xa9";  // é
    // Each é is one character of two bytes, so 1500 of them are cut to 1024, which is 2048 bytes.
    EXPECT_EQ(FLCollectionBoundedTitle(longName).size(), 2 * kFLCollectionTitleMaximumCharacters);
    struct Case {
        std::string in, out;
    };
    // In turn: plain text, a tab, a C1 control (C2 85), a surrogate (ED A0 80), a sequence cut
    // short, a valid four-byte character, and an overlong slash (C0 AF). Controls turn into a
    // space, malformed bytes vanish, and the text after them stays.
    const Case cases[] = {{"Plain", "Plain"},         {"tab\there", "tab here"}, {"\xc2\x85x", " x"},
                          {"\xed\xa0\x80y", "y"},     {"\xe2\x82", ""},          {"\xf0\x9f\x93\x9a ok", "\xf0\x9f\x93\x9a ok"},
                          {"\xc0\xafslash", "slash"}};
    for (const Case& c : cases) EXPECT_EQ(FLCollectionBoundedTitle(c.in), c.out) << c.in;
}
