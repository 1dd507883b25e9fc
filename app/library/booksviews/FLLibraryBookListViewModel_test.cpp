/*
 * Runs the list model against a real series manager whose store lookup is replaced by a canned
 * answer. The lookup answers at once, inside the model's factory, while the result waits on the
 * main queue until the test pumps it; this lets the tests check the state before and after
 * delivery. Prices are read through newly made items, so the item's own rules are covered too.
 */
#include "app/library/booksviews/FLLibraryBookListViewModel.h"

#include "app/library/booksviews/FLLibraryBookListItemViewModel.h"
#include "platform/core/OBError.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

class FLLibraryBookListViewModelTest : public ::testing::Test {
protected:
    // Only the series variant gets a seriesID, which the model needs besides the series flag
    // before it asks for prices.
    Ref<FLCollection> collection(bool series) {
        Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(library->uiChildContext());
        c->setValue_forKey(OBValue(series ? "FLSeriesCollection-S" : "mine"), "collectionID");
        c->setValue_forKey(OBValue(series), "isSeriesCollection");
        if (series) c->setValue_forKey(OBValue("S"), "seriesID");
        return c;
    }
    // The seriesID is what sets a series book apart here; the store identifier may be empty.
    Ref<FLLibraryAsset> book(const std::string& storeID, bool seriesItem) {
        Ref<FLLibraryAsset> b = OBManagedObject::insertNewObjectInContext<FLLibraryAsset>(library->uiChildContext());
        b->setValue_forKey(OBValue(storeID), "storeID");
        if (seriesItem) b->setValue_forKey(OBValue("S"), "seriesID");
        return b;
    }
    // Makes a new item on each call, so it sees the model's current prices. The item is used
    // without a null check, so the model's type must be 0 or 1.
    std::optional<std::string> price(FLLibraryBookListViewModel* model, FLLibraryAsset* b) {
        return model->bookListItemForBook(b)->priceString();
    }

    // Declared first because the paths below are built from it, and so destroyed last, after the
    // library and the manager that use its directory.
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
    Ref<FLSeriesManager> series = FLSeriesManager::makeWithPath(root.path() + "/Series.plist");
    std::vector<std::string> asked;
};

}  // namespace

TEST_F(FLLibraryBookListViewModelTest, ASeriesGetsItsPricesFromTheLookupAndReloadsOnTheMainQueue) {
    // The answer holds a text price, a numeric price and an entry for the series itself that has
    // no price.
    series->setLookup([&](const std::vector<std::string>& ids, auto done) {
        asked.insert(asked.end(), ids.begin(), ids.end());
        done(OBArray({OBValue::dictionary({{"davuId", "10"}, {"seriesId", "S"}, {"price", "$4.99"}}),
                      OBValue::dictionary({{"davuId", "11"}, {"seriesId", "S"}, {"price", 3}}),
                      OBValue::dictionary({{"davuId", "S"}, {"isContainer", true}})}),
             nullptr);
    });
    int reloads = 0;
    Ref<FLLibraryBookListViewModel> model = FLLibraryBookListViewModel::initWithCollection_type(collection(true).get(), 0, series.get());
    // Set after the lookup has already answered, yet in time, because the main queue has not run
    // since.
    model->setReloadBlock([&] { ++reloads; });
    EXPECT_EQ(asked, std::vector<std::string>{"S"});
    EXPECT_EQ(reloads, 0) << "the answer reaches the model on the main queue";
    // Stops the test if the reload never comes, since the price checks below depend on it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reloads == 1; }));
    ASSERT_TRUE(model->priceDictionary().has_value());

    struct Case {
        std::string storeID;
        bool seriesItem;
        std::optional<std::string> expected;
    };
    // Book 12 is absent from the answer, so its two rows differ only in being a series item: one
    // gets the buy label, the other nothing.
    const Case cases[] = {
        {"10", true, "$4.99"},
        {"11", true, std::nullopt},  // a price that is no string: no text, not the buy label
        {"12", true, "Buy"},         // a series item the store did not price: the buy label
        {"12", false, std::nullopt},
        {"", true, std::nullopt},    // no store identifier
    };
    for (const Case& c : cases) EXPECT_EQ(price(model.get(), book(c.storeID, c.seriesItem).get()), c.expected) << c.storeID;
    // Type 0 must give the grid class, which the price checks alone would not show.
    EXPECT_NE(dynamic_cast<FLLibraryBookListItemViewModelGrid*>(model->bookListItemForBook(book("10", true).get()).get()), nullptr);
}

TEST_F(FLLibraryBookListViewModelTest, NoSeriesNoFailureAndNoViewTypeGiveNoPrices) {
    series->setLookup([&](const std::vector<std::string>& ids, auto done) {
        asked.insert(asked.end(), ids.begin(), ids.end());
        // Answers with no entries and an error, the path on which the model stores nothing.
        done({}, OBError::make("FLSeriesManagerErrorDomain", 1, "no store"));
    });
    Ref<FLLibraryBookListViewModel> plain = FLLibraryBookListViewModel::initWithCollection_type(collection(false).get(), 1, series.get());
    EXPECT_TRUE(asked.empty()) << "not a series: nothing asked";
    // With no dictionary at all, a series book still gets the buy label, although its price was
    // never looked up.
    EXPECT_EQ(price(plain.get(), book("10", true).get()), "Buy");
    EXPECT_EQ(price(plain.get(), book("10", false).get()), std::nullopt);
    EXPECT_NE(dynamic_cast<FLLibraryBookListItemViewModelList*>(plain->bookListItemForBook(book("1", false).get()).get()), nullptr);

    int reloads = 0;
    Ref<FLLibraryBookListViewModel> failed = FLLibraryBookListViewModel::initWithCollection_type(collection(true).get(), 0, series.get());
    failed->setReloadBlock([&] { ++reloads; });
    // Runs whatever is queued, so the zero reloads below mean that nothing was sent and not that
    // it is still waiting.
    OBTestPump::drain();
    // The one request is this model's; the plain collection above added none.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(failed->priceDictionary().has_value()) << "a failed lookup leaves the prices unknown";
    EXPECT_EQ(reloads, 0);

    // A type other than 0 or 1 gives no item, so this asks the model directly and avoids the price
    // helper.
    Ref<FLLibraryBookListViewModel> other = FLLibraryBookListViewModel::initWithCollection_type(collection(false).get(), 7, series.get());
    EXPECT_EQ(other->bookListItemForBook(book("1", false).get()), nullptr);
}
