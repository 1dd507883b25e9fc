/*
 * Runs the data source against a real library in a temporary folder and checks rows, batches and
 * filters. TTable plays the table view: it fills its rows at a reload, collects the changes of a
 * batch, applies them at the end and compares the result with the source's own list. Library work
 * finishes later, so the tests pump until the library is idle before they look. The cases cover a
 * run of mixed changes, the choice of rows by collection and flags, and the recent order.
 */
#include "FLLibraryTableDataSource.h"

#include "FLCollection.h"
#include "FLCollectionController.h"
#include "FLLibraryAsset.h"
#include "FLLibraryTesting.h"
#include "FLUserSortOrderManager.h"

#include "platform/core/OBIndexPath.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

using fltest::TSource;

namespace {

// A table: applies each batch as a table view does and checks the indexes it is given.
class TTable : public OBObject, public FLLibraryTableDataSourceDelegate {
public:
    std::vector<std::string> rows;  // asset ids
    std::vector<std::string> updated;
    int batches = 0, reloads = 0;
    // Just the row of each path is kept, so the table fits a source with a single section; -1
    // stands for a missing path.
    struct Change {
        std::string id;
        int64_t from, to;
        int32_t type;
    };
    std::vector<Change> pending;

    static Ref<TTable> make() {
        // The static makes the registration happen once however many tables are made. It is needed
        // because the data source asks the runtime which selectors the delegate answers before it
        // calls them.
        static bool once = [] {
            OBRegistry::shared()
                .def<TTable, OBObject>("FLTestTable")
                .adopts("FLLibraryTableDataSourceDelegate")
                .exposed("dataSourceWillChangeContent:", &TTable::dataSourceWillChangeContent)
                .exposed("dataSource:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                         &TTable::dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath)
                .exposed("dataSourceDidChangeContent:", &TTable::dataSourceDidChangeContent)
                .exposed("dataSourceDidReload:", &TTable::dataSourceDidReload);
            return true;
        }();
        (void)once;
        return adopt(new TTable());
    }
    void dataSourceWillChangeContent(FLLibraryTableDataSource*) override { pending.clear(); }
    void dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(FLLibraryTableDataSource*, FLLibraryAsset* asset,
                                                                          OBIndexPath* from, int32_t type, OBIndexPath* to) override {
        pending.push_back({asset->assetID(), from ? int64_t(from->indexAtPosition(1)) : -1, to ? int64_t(to->indexAtPosition(1)) : -1, type});
    }
    void dataSourceDidChangeContent(FLLibraryTableDataSource* source) override {
        ++batches;
        // Deletions and moves leave their old rows (from the bottom up), then
        // insertions and moves take their new rows (from the top down).
        std::vector<std::pair<int64_t, std::string>> out, in;
        // Updates are checked in this pass, while rows still has its old content, because they
        // name old rows. Deletions and moves are just gathered here.
        for (const Change& c : pending) {
            if (c.type == FLLibraryTableChangeDelete || c.type == FLLibraryTableChangeMove) out.emplace_back(c.from, c.id);
            if (c.type == FLLibraryTableChangeInsert || c.type == FLLibraryTableChangeMove) in.emplace_back(c.to, c.id);
            if (c.type == FLLibraryTableChangeUpdate) {
                ASSERT_LT(size_t(c.from), rows.size());
                EXPECT_EQ(rows[size_t(c.from)], c.id);  // an update names its old row
                updated.push_back(c.id);
            }
        }
        // Sorting in reverse removes the highest row first, so the lower numbers stay valid.
        // Taking rows 1 and 3 out of a b c d e must remove d before b; the other way round, row 3
        // would be e.
        std::sort(out.rbegin(), out.rend());
        for (const auto& [row, id] : out) {
            ASSERT_LT(size_t(row), rows.size());
            EXPECT_EQ(rows[size_t(row)], id);
            rows.erase(rows.begin() + row);
        }
        // Going upwards, the rows above an insertion are already final when it is made. A row
        // equal to the current size is allowed and appends.
        std::sort(in.begin(), in.end());
        for (const auto& [row, id] : in) {
            ASSERT_LE(size_t(row), rows.size());
            rows.insert(rows.begin() + row, id);
        }
        std::vector<std::string> expected;
        for (auto& a : source->allObjects()) expected.push_back(a->assetID());
        // The source must already hold its new list when the batch ends, and the applied changes
        // must lead exactly there.
        EXPECT_EQ(rows, expected);
    }
    // A reload replaces the rows outright. Later batches build on them, so a table has to see one
    // reload before its first batch.
    void dataSourceDidReload(FLLibraryTableDataSource* source) override {
        ++reloads;
        rows.clear();
        for (auto& a : source->allObjects()) rows.push_back(a->assetID());
    }
};

}  // namespace

TEST(FLLibraryTableDataSource, BatchesAreWhatATableAppliesToReachTheNewRows) {
    OBTemporaryDeviceRoot root;
    auto source = TSource::make("s", 10);
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/l.sqlite");
    library->sortAndInitializeDataSources({source});
    for (const char* id : {"a", "b", "c", "d", "e"}) source->add({source->record(id, std::string("Title ") + id)});
    bool fetched = false;
    library->reloadWithCompletion([&] { fetched = true; });
    // Both conditions are needed: the completion shows that the reload ran, and the idle check
    // that no processing is left that could still change the rows.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }));

    // The empty collection ID stands for all books, as the five rows below confirm.
    Ref<FLLibraryTableDataSource> table = library->dataSourceForTableWithCollectionID_isList_isSeries("", false, false);
    Ref<TTable> view = TTable::make();
    // The data source does not keep its delegate alive, so the local reference in view has to last
    // for the whole test.
    table->setDelegate(view.get());
    table->reloadData();
    EXPECT_EQ(view->reloads, 1);
    EXPECT_EQ(view->rows, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(table->objectAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 0).get())->assetID(), "b");

    // One batch with every kind: "b" goes, "f" comes, "c" changes, "e" moves to the top.
    library->libraryDataSource_removedAssets(source.get(), {source->record("b", "")});
    library->libraryDataSource_addedAssets(source.get(), {source->record("f", "Title f")});
    library->libraryDataSource_updatedAssets(source.get(), {source->record("c", "Title c, revised")});
    // The asset changes are let through before the order is saved, so the new order is applied to
    // a library that already has "f" and no longer has "b".
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    // If the rows stood as a c d e f, the old positions in the new order are 3, 0, 1, 2, 4: "e" is
    // the one book outside the longest increasing run and moves alone.
    FLUserSortOrderManager::saveSortedAssetIDs_inLibrary({"e", "a", "c", "d", "f"}, library.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    // A lower bound, because the three asset changes may arrive in one batch or in several; the
    // new order adds at least one more.
    EXPECT_GE(view->batches, 2);
    EXPECT_EQ(view->rows, (std::vector<std::string>{"e", "a", "c", "d", "f"}));
    // The revised title changes the signature of "c" while its place among the others stays, so it
    // must come as an update.
    EXPECT_NE(std::find(view->updated.begin(), view->updated.end(), "c"), view->updated.end());
}

TEST(FLLibraryTableDataSource, CollectionsAndFlagsChooseTheRows) {
    OBTemporaryDeviceRoot root;
    auto source = TSource::make("s", 10);
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/l.sqlite");
    library->sortAndInitializeDataSources({source});
    // One book for each rule: "pdf" by content type, "cloud" by state 3, "offer" by state 5 within
    // series S1, and "own" in the same series without a state.
    library->libraryDataSource_addedAssets(
        source.get(), {source->record("pdf", "P", {{"contentType", int16_t(3)}}), source->record("cloud", "C", {{"state", int16_t(3)}}),
                       source->record("offer", "O", {{"state", int16_t(5)}, {"seriesID", "S1"}}),
                       source->record("own", "W", {{"seriesID", "S1"}})});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    library->cleanupDefaultCollections();
    // The new collection is given no ID, so the returned one is needed to fill and read it.
    const std::string mine = library->collectionController()->insertNewCollectionWithCollectionID_title("", "Mine");
    library->collectionController()->addAssetIDs_toCollectionID({"own", "pdf"}, mine);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));

    // Makes a table, sets both flags before the reload that applies them, and returns the asset
    // IDs. They are sorted because this test is about which books appear, not their order.
    auto rows = [&](const std::string& id, bool hideUnowned, bool showAll) {
        auto table = library->dataSourceForTableWithCollectionID_isList_isSeries(id, true, false);
        table->setHideUnownedItems(hideUnowned);
        table->setShowAllPurchases(showAll);
        table->reloadData();
        std::vector<std::string> ids;
        for (auto& a : table->allObjects()) ids.push_back(a->assetID());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(rows(std::string(kFLCollectionDefaultAll), false, true), (V{"cloud", "offer", "own", "pdf"}));
    // Hiding unowned books drops "offer" and leaving out cloud purchases drops "cloud"; the two
    // without such a state remain.
    EXPECT_EQ(rows(std::string(kFLCollectionDefaultAll), true, false), (V{"own", "pdf"}));
    EXPECT_EQ(rows(std::string(kFLCollectionDefaultIDPDFs), false, true), (V{"pdf"}));
    // Series S1 holds "offer" and "own"; the flag removes the first.
    EXPECT_EQ(rows(FLCollection::seriesCollectionIDForSeriesID("S1"), true, true), (V{"own"}));
    EXPECT_EQ(rows(mine, false, true), (V{"own", "pdf"}));
    uint64_t total = 0, purchased = 0;
    library->countOfSeriesLibraryAssetsWithSeriesID_total_purchased_context("S1", &total, &purchased, library->uiChildContext());
    // The series count does not follow the table's flags: "offer" is part of the total of 2, but
    // not of the 1 purchased.
    EXPECT_EQ(total, 2u);
    EXPECT_EQ(purchased, 1u);
}

// "Recent" in the list of all books: the last opened first, the books never opened after them in the shelf's order;
// the shelf itself and a collection's list keep the shelf's order. An open moves its book to the top in a batch.
TEST(FLLibraryTableDataSource, TheRecentListOfAllBooksPutsTheLastOpenedFirst) {
    OBTemporaryDeviceRoot root;
    auto source = TSource::make("s", 10);
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/l.sqlite");
    library->sortAndInitializeDataSources({source});
    for (const char* id : {"a", "b", "c", "d"}) source->add({source->record(id, std::string("Title ") + id)});
    bool fetched = false;
    library->reloadWithCompletion([&] { fetched = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }));
    // The shelf order is set explicitly, so the expected rows do not depend on how the library
    // places new books.
    FLUserSortOrderManager::saveSortedAssetIDs_inLibrary({"a", "b", "c", "d"}, library.get());
    // The older date is set first and "b" gets the later one, so the recent order differs from the
    // shelf order; "a" and "d" stay without a date.
    library->updateLibraryAssetWithID_withLastOpenDate("c", OBDate::withTimeIntervalSinceReferenceDate(100));
    library->updateLibraryAssetWithID_withLastOpenDate("b", OBDate::withTimeIntervalSinceReferenceDate(200));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    library->cleanupDefaultCollections();
    const std::string mine = library->collectionController()->insertNewCollectionWithCollectionID_title("", "Mine");
    library->collectionController()->addAssetIDs_toCollectionID({"a", "b", "c"}, mine);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));

    using V = std::vector<std::string>;
    // The sort type stays 0 throughout, so the collection and the list flag alone decide whether
    // the recent order applies.
    auto table = [&](const std::string& id, bool isList) {
        Ref<FLLibraryTableDataSource> t = library->dataSourceForTableWithCollectionID_isList_isSeries(id, isList, false);
        t->setSortType(0);
        t->reloadData();
        return t;
    };
    auto ids = [](FLLibraryTableDataSource* t) {
        V out;
        for (auto& a : t->allObjects()) out.push_back(a->assetID());
        return out;
    };
    Ref<FLLibraryTableDataSource> recent = table(std::string(kFLCollectionDefaultAll), true);
    // b at 200 comes before c at 100, then the undated a and d in shelf order.
    EXPECT_EQ(ids(recent.get()), (V{"b", "c", "a", "d"}));
    EXPECT_EQ(ids(table(std::string(kFLCollectionDefaultAll), false).get()), (V{"a", "b", "c", "d"}));
    // "b" and "c" have dates here too, but a user collection keeps the order in which its members
    // were added.
    EXPECT_EQ(ids(table(mine, true).get()), (V{"a", "b", "c"}));

    Ref<TTable> view = TTable::make();
    recent->setDelegate(view.get());
    // The first reload ran before the delegate was set, so the table is still empty; this one
    // gives it the rows the next batch refers to.
    recent->reloadData();
    library->updateLibraryAssetWithID_withLastOpenDate("d", OBDate::withTimeIntervalSinceReferenceDate(300));
    // Waits for the row itself as well as for the idle library, since the table changes only when
    // the batch reaches it. From b c a d the old positions read 3, 0, 1, 2, so the batch moves
    // just "d".
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing() && !view->rows.empty() && view->rows[0] == "d"; }));
    EXPECT_EQ(view->rows, (V{"d", "b", "c", "a"}));
}
