// The content taste end to end: the daemon under the launcher, the store fixture's preference service,
// vendorctl's `taste`, the media library as `vyn-media` lists it, and a taste push through the real
// push service.
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/testing/OBTestProtoc.h"
#include "vendord/push/PushEndToEndFixture.h"
#include "vendord/taste/MediaContentTasteTestFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>


namespace {

class MediaContentTasteUpdateControllerEndToEnd : public PushEndToEndFixture {
protected:
    void SetUp() override {
        // The store's items the library imports when a taste names them.
        ASSERT_TRUE(writeTasteStoreCatalogue({{"1001", "Song 1001"}, {"1002", "Song 1002"}, {"1003", "Song 1003"}}));
        startWithScenario(R"("services": {"preferenceService": {"etag": 7, "syncPeriodMinutes": 60,
                                                               "items": [{"veskId": 1002, "preference": 2, "type": 1}]}})");
    }
    std::string taste(std::vector<std::string> words) {
        words.insert(words.begin(), {good, "--timeout", "30", "taste"});
        return OBTestProcess::run(words).output;
    }
    OBValue service() {
        auto r = httplib::Client("127.0.0.1", storePort).Get("/_fixture/state");
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr)["preferenceService"] : OBValue();
    }
    size_t requests() { return service()["requests"].count(); }
    // The tracks' liked states by store identifier, as `vyn-media library list` shows them.
    std::map<int64_t, int64_t> likedStates() {
        std::map<int64_t, int64_t> states;
        OBValue albums = OBJSONSerialization::JSONObjectWithData_options_error(
            OBData::fromString(toolOutput("vyn-media", {"library", "list", "--json"})), 0, nullptr);
        for (const OBValue& album : albums.array())
            for (const OBValue& item : album["items"].array()) states[item["storeItemID"].longLongValue()] = item["likedState"].longLongValue();
        return states;
    }
    // The account signed in and its first exchange (the account change fetches the list) done.
    void signInAndWaitForTheFirstFetch() {
        signIn();
        ASSERT_TRUE(waitFor([&] { return requests() >= 1 && likedStates()[1002] == 3; }, 60)) << OBValue(service()).description();
    }
};

}  // namespace

TEST_F(MediaContentTasteUpdateControllerEndToEnd, ALikeIsPostedAndReachesTheTracksTheCacheAnswersWithinThePeriodAndA304KeepsIt) {
    signInAndWaitForTheFirstFetch();
    EXPECT_EQ(taste({"--like", "1001", "--dislike", "1003"}), "taste revision 8 cached 0 items 3 error none\n1002 dislike\n1001 like\n1003 dislike\n");
    OBValue posted = service()["requests"][requests() - 1];
    EXPECT_EQ(posted["method"].string(), "POST");
    EXPECT_EQ(posted["ifMatch"].string(), "7");
    std::optional<OBData> body = OBData::fromHexadecimalString(posted["body"].string());
    ASSERT_TRUE(body);
    const std::string raw = OBTestProtoc("").decodeRaw(*body);
    EXPECT_NE(raw.find("1 {\n  1: 1\n  2: 1001\n"), std::string::npos) << raw;
    EXPECT_NE(raw.find("2: 1003"), std::string::npos) << raw;
    const std::map<int64_t, int64_t> states = likedStates();
    EXPECT_EQ(states.at(1001), 2);
    EXPECT_EQ(states.at(1002), 3);
    EXPECT_EQ(states.at(1003), 3);
    EXPECT_NE(toolOutput("vyn-media", {"library", "list"}).find("Song 1001\t0.000\tliked"), std::string::npos);

    // Within the bag's hour: the cached list, no request.
    const size_t before = requests();
    EXPECT_EQ(taste({}), "taste revision 8 cached 1 items 3 error none\n1002 dislike\n1001 like\n1003 dislike\n");
    EXPECT_EQ(requests(), before);

    // Invalidated: asked with the ETag, answered 304, the cached list kept.
    EXPECT_EQ(taste({"--invalidate"}), "taste revision 8 cached 0 items 3 error none\n1002 dislike\n1001 like\n1003 dislike\n");
    ASSERT_EQ(requests(), before + 1);
    OBValue asked = service()["requests"][before];
    EXPECT_EQ(asked["method"].string(), "GET");
    EXPECT_EQ(asked["ifNoneMatch"].string(), "8");
    EXPECT_EQ(asked["status"].longLongValue(), 304);
    EXPECT_EQ(taste({}), "taste revision 8 cached 1 items 3 error none\n1002 dislike\n1001 like\n1003 dislike\n");
    EXPECT_EQ(requests(), before + 1);
}

TEST_F(MediaContentTasteUpdateControllerEndToEnd, ATastePushFetchesTheServicesNewList) {
    signInAndWaitForTheFirstFetch();
    send(good, {"25"});  // a bag load: the daemon opens its push connection
    ASSERT_TRUE(waitFor([] { return toolOutput("vyn-pushctl", {"ports"}).find("topics com.orivane.vendord") != std::string::npos; }));
    // Another device likes 1001 at the service.
    auto changed = httplib::Client("127.0.0.1", storePort)
                       .Post("/store/preference-service-sync-url", {{std::string(VSHTTPHeaderXOrivaneDSID), std::to_string(kReader)}},
                             encodedTasteList({{1001, 1}}), "application/x-protobuf");
    ASSERT_TRUE(changed && changed->status == 200);
    const size_t before = requests();

    EXPECT_EQ(toolOutput("vyn-pushctl", {"send", "--env", "production", "--topic", "com.orivane.vendord",
                                         R"({"VSRemoteNotificationKeyActionType": 15, "VSRemoteNotificationKeyAccountIdentifier": 1234567890})"}),
              "delivered\n");
    ASSERT_TRUE(waitFor([&] { return likedStates()[1001] == 2; }, 60)) << OBValue(service()).description();
    OBValue fetched = service()["requests"][before];
    EXPECT_EQ(fetched["method"].string(), "GET");
    EXPECT_EQ(fetched["ifNoneMatch"].string(), "7") << "the cached list's tag, though the period had not passed";
    EXPECT_EQ(fetched["status"].longLongValue(), 200);
    EXPECT_EQ(likedStates()[1002], 3);
}
