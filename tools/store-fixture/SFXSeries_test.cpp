// Book series in the loopback store's lookup: a book's place in its series and
// its offer, the series with its books in sequence order, values as given.
#include "tools/store-fixture/SFXStore.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/store-fixture/SFXStoreProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

TEST(SFXSeries, BooksNameTheirSeriesAndOfferAndASeriesListsItsBooksInOrder) {
    OBTemporaryDeviceRoot root;
    const std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"items": [
        {"itemId": 12, "title": "Two", "artist": "A", "series": {"seriesId": "90", "sequenceNumber": 2, "price": "$2", "buyParams": "b=12"}},
        {"itemId": 11, "title": "One", "artist": "A", "series": {"seriesId": "90", "sequenceNumber": 1, "sequenceDisplayName": 5}},
        {"itemId": 13, "title": "Alone"}],
      "services": {"series": {"90": {"title": "Saga", "artist": "A", "genre": "Fantasy"}}}})";
    SFXStoreProcess store({"--scenario", scenario});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    httplib::Client client("127.0.0.1", store.port());
    auto answer = client.Get("/store/storeplatform-lookup-url?id=12,11,13,90,91");
    ASSERT_TRUE(answer);
    const OBValue results = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(answer->body), 0, nullptr)["results"];
    EXPECT_EQ(results["12"]["seriesInfo"]["seriesId"].string(), "90");
    EXPECT_EQ(results["12"]["offers"][0]["priceFormatted"].string(), "$2");
    EXPECT_EQ(results["12"]["offers"][0]["buyParams"].string(), "b=12");
    EXPECT_EQ(results["11"]["seriesInfo"]["sequenceDisplayName"].longLongValue(), 5) << "as the scenario gave it";
    EXPECT_TRUE(results["11"]["offers"].isNull()) << "no offer given";
    EXPECT_TRUE(results["13"]["seriesInfo"].isNull());
    EXPECT_EQ(results["90"]["kind"].string(), "bookSeries");
    EXPECT_EQ(results["90"]["name"].string(), "Saga");
    EXPECT_EQ(results["90"]["genreNames"][0].string(), "Fantasy");
    EXPECT_EQ(results["90"]["seriesBooks"], OBValue(OBArray{OBValue("11"), OBValue("12")}));
    EXPECT_TRUE(results["91"].isNull());
}
