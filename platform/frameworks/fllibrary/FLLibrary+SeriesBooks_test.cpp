// The series look-ups over a real library: series order by sort key, the stack, neighbours and counts, with the
// store's offers, cloud books and hidden books told apart.
#include "FLLibrary+SeriesBooks.h"

#include "FLAsset.h"
#include "FLLibraryAsset.h"
#include "FLLibraryTesting.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

using fltest::TSource;

namespace {

using Ids = std::vector<std::string>;

// Gives each test a fresh library holding one series "s": b1, b3 and b5 local, b2 in the cloud, b4
// a store offer, b6 local but hidden, and a container that shares the series ID.
struct FLLibrarySeriesBooks : ::testing::Test {
    // Declared first and so destroyed last, after the library whose store lies under it.
    OBTemporaryDeviceRoot root;
    Ref<TSource> source = TSource::make("series", 10);
    Ref<FLLibrary> library;

    void SetUp() override {
        // Set explicitly, because the predicates read this default and a leftover true would let
        // b2 into the owned books.
        OBUserDefaults::standardUserDefaults()->setBool(false, "FLShowAllPurchases");
        auto book = [&](const char* id, double key, int16_t state) {
            return source->record(id, std::string("Book ") + id, {{"seriesID", OBValue("s")}, {"seriesSortKey", OBValue(key)}, {"state", OBValue(state)}});
        };
        // Out of order on purpose: series order is the sort key's.
        source->add({book("b3", 3, FLAssetStateLocal), book("b1", 1, FLAssetStateLocal), book("b2", 2, FLAssetStateCloud),
                     book("b4", 4, FLAssetStateSeries), book("b5", 5, FLAssetStateLocal), book("b6", 6, FLAssetStateLocal),
                     source->record("stack", "The Series", {{"seriesID", OBValue("s")}, {"contentType", OBValue(int16_t(FLAssetContentTypeContainer))}})});
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library/FLLibrary.sqlite");
        ASSERT_TRUE(library);
        // The stack function takes no library and asks for the default one, so this library has to
        // be installed as such.
        FLLibrary::setDefaultLibrary(library.get());
        library->sortAndInitializeDataSources({source});
        bool done = false;
        library->reloadWithCompletion([&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
        // Hiding waits until the reload is over, when b6 has been loaded from the source.
        library->setAssetIDs_hidden({"b6"}, true);
        // Waits until the main queue's copy shows the flag, since the look-ups read the UI
        // context. The null check comes first because asset() may find nothing.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing() && asset("b6") && asset("b6")->assetIsHidden().boolValue(); }));
    }
    // Clears the process-wide default library and the preference so that later tests do not
    // inherit them.
    void TearDown() override {
        FLLibrary::setDefaultLibrary(nullptr);
        OBUserDefaults::standardUserDefaults()->removeObjectForKey("FLShowAllPurchases");
    }
    Ref<FLLibraryAsset> asset(const std::string& id) { return library->libraryAssetOnMainQueueWithAssetID(id); }
    static Ids ids(const std::vector<Ref<FLLibraryAsset>>& books) {
        Ids out;
        for (const auto& b : books) out.push_back(b->assetID());
        return out;
    }
};

}  // namespace

TEST_F(FLLibrarySeriesBooks, TheStackIsTheFirstOwnedBooksTopLast) {
    // Purchased without cloud leaves b1, b3 and b5, which the stack returns reversed.
    Ref<OBPredicate> owned = contentPredicateForSeriesID_onlyPurchased_forceCloud(library.get(), "s", true, false);
    EXPECT_EQ(ids(seriesStackBooksMaximumCount_basePredicate_forBook(3, owned, asset("stack").get())), (Ids{"b5", "b3", "b1"}));
    // Forcing cloud adds b2, so the list is b1, b2, b3, b5 and the limit of 3 now drops b5.
    Ref<OBPredicate> withCloud = contentPredicateForSeriesID_onlyPurchased_forceCloud(library.get(), "s", true, true);
    EXPECT_EQ(ids(seriesStackBooksMaximumCount_basePredicate_forBook(3, withCloud, asset("stack").get())), (Ids{"b3", "b2", "b1"}));
    EXPECT_TRUE(seriesStackBooksMaximumCount_basePredicate_forBook(3, owned, nullptr).empty());
}

TEST_F(FLLibrarySeriesBooks, NeighboursAndCountsFollowSeriesOrder) {
    // Expected counts follow from two lists: the owned books b1, b3, b5 and all visible ones b1 to
    // b5. b3 has one neighbour on each side in the first and two in the second; b2 is absent from
    // the owned list and so gets 0 both ways.
    struct Case {
        const char* book;
        bool all;
        uint64_t before, after;
    } const cases[] = {{"b3", false, 1, 1}, {"b3", true, 2, 2}, {"b1", true, 0, 4}, {"b5", false, 2, 0}, {"b2", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        EXPECT_EQ(countOfBooksInSeriesRelativeToBook_includeAllBooksInSeries_relation(library.get(), asset(c.book).get(), c.all, FLSeriesRelationBefore),
                  c.before);
        EXPECT_EQ(countOfBooksInSeriesRelativeToBook_includeAllBooksInSeries_relation(library.get(), asset(c.book).get(), c.all, FLSeriesRelationAfter),
                  c.after);
    }
    Ref<OBPredicate> all = predicateForAllBooksWithSeriesID("s");
    auto near = [&](const char* id, uint64_t n, bool smaller) {
        // All neighbour checks use the predicate that keeps cloud books and offers, so the list is
        // b1 to b5.
        return ids(adjacentSeriesBooksWithMaxCount_withSmallerSeriesSortKeys_basePredicate_forBook(library.get(), n, smaller, all, asset(id).get()));
    };
    EXPECT_EQ(near("b3", 1, true), (Ids{"b2"}));
    // A count beyond the start of the list is cut to the two books there are, still in ascending
    // order.
    EXPECT_EQ(near("b3", 5, true), (Ids{"b1", "b2"}));
    EXPECT_EQ(near("b3", 5, false), (Ids{"b4", "b5"})) << "the hidden book is never shown";
    EXPECT_EQ(near("b3", 0, false), Ids{});
    // b6 is hidden, so it is missing from the list even though the asset itself is found.
    EXPECT_EQ(near("b6", 2, true), Ids{}) << "a book not among them has no neighbours";
}
