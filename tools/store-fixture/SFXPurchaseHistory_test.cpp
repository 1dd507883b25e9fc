/*
 * Drives the purchase service directly through answer(), with no server or socket, and reads the
 * tagged bytes back with the same writer class that encodes them. Services are built from JSON
 * text, as a scenario would give it. One test walks a session from refusal through login to the
 * item listing; the other checks the bag values, the error answer and the parsing of faults aimed
 * at this service.
 */
#include "tools/store-fixture/SFXPurchaseHistory.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/net/testing/OBTestHTTPRecorder.h"
#include "tools/store-fixture/SFXFaultTable.h"
#include "tools/store-fixture/SFXScenario.h"
#include "tools/store-fixture/SFXTaggedWriter.h"

#include <gtest/gtest.h>

namespace {

using W = SFXTaggedWriter;

// A body starting with "s" is taken for a "session-id=" form and labelled as one. The tagged
// bodies here start with "adsr", so they get no content type.
OBTestHTTPRequest request(std::string route, std::string body = {}, std::string query = {}) {
    OBTestHTTPRequest r;
    r.method = "POST";
    r.path = "/vlap/" + route;
    r.query = std::move(query);
    r.body = std::move(body);
    if (!r.body.empty() && r.body[0] == 's') r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return r;
}

// Passes no store items, so a document without "items" makes a service with no purchases.
Ref<SFXPurchaseHistory> history(const std::string& json) {
    OBValue document = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(json), 0, nullptr);
    return SFXPurchaseHistory::make(document.dictionary(), {});
}

// The value of one entry inside the answer's top-level container.
uint64_t number(const std::string& answer, std::string_view container, std::string_view code) {
    return W::number(W::find(W::find(answer, container), code));
}

}  // namespace

TEST(SFXPurchaseHistory, AnswersTheServiceRoutesForASession) {
    // Purchase 1 is plain, 2 hidden and 3 a preorder, so each query below admits a different
    // number.
    Ref<SFXPurchaseHistory> service = history(R"({"revision": 9, "databaseId": 4, "deleted": [77],
        "items": [{"storeId": 1, "title": "One"}, {"storeId": 2, "hidden": true}, {"storeId": 3, "preorder": true}]})");
    EXPECT_EQ(service->answer(request("server-info"), false).status, 401) << "every route wants a signed-in account";

    const std::string login = service->answer(request("login"), true).body;
    const uint64_t session = number(login, "mlog", "mlid");
    EXPECT_EQ(number(login, "mlog", "mstt"), 200u);
    // The service does not read the revision number, so a placeholder text does no harm.
    const std::string form = "session-id=" + std::to_string(session) + "&revision-number=(null)";
    EXPECT_EQ(number(service->answer(request("update", form), true).body, "mupd", "musr"), 9u);
    // Session numbers start at 24301, so 1 has not been issued. The refusal shows in the "merr"
    // body.
    EXPECT_EQ(number(service->answer(request("update", "session-id=1"), true).body, "merr", "mstt"), 400u) << "an unknown session";

    // Carries the session but no token pairs, which is enough for the listing.
    const std::string items = W::container("adsr", {W::u32("mstc", 0), W::u32("mlid", uint32_t(session)), W::u8("mikd", 2)});
    struct Case {
        const char* query;
        size_t listed;
    };
    // No parameter lists purchase 1, the hidden parameter adds 2, and both together add 3. The
    // deleted id 77 must come with each answer.
    for (const Case& c : {Case{"", 1}, Case{"includeHiddenItems=1", 2}, Case{"includePreorders=1&includeHiddenItems=1", 3}}) {
        const std::string answer = service->answer(request("databases/4/items", items, c.query), true).body;
        std::string_view listing = W::find(W::find(answer, "adbs"), "mlcl");
        EXPECT_EQ(W::count(listing, "mlit"), c.listed) << c.query;
        EXPECT_EQ(W::number(W::find(W::find(W::find(answer, "adbs"), "mudl"), "mild")), 77u);
    }
    // The configured database is 4, so this request fails at routing and is not recorded. The
    // count below therefore stays at the loop's three.
    EXPECT_EQ(service->answer(request("databases/5/items", items), true).status, 404);
    EXPECT_EQ(service->state()["itemsRequests"].count(), 3u);
}

TEST(SFXPurchaseHistory, BagValuesAndFaultsOfTheService) {
    // A polling interval of 0 must be kept as given and not replaced by the default of 300.
    Ref<SFXPurchaseHistory> service = history(R"({"pollingSeconds": 0, "bag": {"Folians-base-url": "http://elsewhere/"}})");
    OBDictionary bag = service->bagValue("http://127.0.0.1:5");
    EXPECT_EQ(bag["base-url"].stringValue(), "http://127.0.0.1:5/vlap/");
    EXPECT_EQ(bag["Folians-base-url"].stringValue(), "http://elsewhere/");
    EXPECT_EQ(bag["update-polling-frequency-seconds"].doubleValue(), 0);
    EXPECT_EQ(bag["database-id"].longLongValue(), 1);

    // The error answer is static and needs neither a service nor a session.
    const std::string reconnect = SFXPurchaseHistory::statusAnswer(952, 30).body;
    EXPECT_EQ(number(reconnect, "merr", "mstt"), 952u);
    EXPECT_EQ(number(reconnect, "merr", "aeRC"), 30u);

    struct Case {
        const char* json;
        bool valid;
    };
    // Only the first case is valid. The others combine the tagged status with an HTTP status, use
    // a negative status, or give an interval above 4294967295, the largest 32-bit value.
    const Case cases[] = {
        {R"({"path": "/vlap/update", "vlapStatus": 952, "reconnectInterval": 30})", true},
        {R"({"path": "/vlap/update", "vlapStatus": 952, "status": 500})", false},
        {R"({"path": "/vlap/update", "vlapStatus": -1})", false},
        {R"({"path": "/vlap/update", "vlapStatus": 952, "reconnectInterval": 5000000000})", false},
    };
    for (const Case& c : cases) {
        std::string why;
        auto fault = SFXFaultTable::faultWithJSON(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(c.json), 0, nullptr), &why);
        EXPECT_EQ(fault.has_value(), c.valid) << c.json << ": " << why;
        if (fault) {
            EXPECT_TRUE(fault->standsInForStore());
        }
    }
}
