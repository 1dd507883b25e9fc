// An application's in-app products asked of the real daemon under the launcher with vendorctl,
// against the store fixture: the batches the store sees and what the tool prints.
#include "platform/core/OBJSONSerialization.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/purchases/PurchasesTestProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Two-digit padding makes text order agree with number order: id07 sorts before id10, where id7
// would sort after it. The batch checks below depend on this.
std::string identifier(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "id%02d", n);
    return text;
}

// The game sells id01 to id50; the tool, as an application of its own, sells "tool-gem".
std::string scenario() {
    std::string products;
    // The comma goes before each product except the first, which keeps the JSON list valid without
    // a trailing comma.
    for (int n = 1; n <= 50; ++n)
        products += std::string(n > 1 ? "," : "") + R"({"offerName": ")" + identifier(n) + R"(", "title": "Item )" + std::to_string(n) +
                    R"(", "price": 0.99, "locale": "en_GB"})";
    return R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
      "services": {"inApp": {"applications": {"com.example.game": {"products": [)" + products + R"(]},
        "com.example.inapp-tool": {"products": [{"offerName": "tool-gem", "title": "Tool gem", "price": 2, "locale": "en_GB"}]}}}}})";
}

// Records the tool's executable with the given entitlements by running its own register command.
// Calling it again with other entitlements changes what the same binary may do, which the test
// uses to turn the entitled tool into an unentitled one.
OBTestProcess::Result registerVendorctl(const std::string& entitlements) {
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
    std::string saved = own ? own : "";
    ::unsetenv("VYN_ENTITLEMENTS_DIR");
    // The child inherits this process's environment, so the variable is removed before the run and
    // put back afterwards for the processes started later. An unset or empty value is not
    // restored.
    auto registered = OBTestProcess::run({bin + "vendorctl", "register", bin + "vendorctl", "com.example.inapp-tool", entitlements});
    if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
    return registered;
}

size_t countLines(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    size_t count = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test; its true or false result adds 1 or 0.
    for (std::string line; std::getline(in, line);) count += line.rfind(prefix, 0) == 0;
    return count;
}

}  // namespace

TEST(MicroPaymentQueueUnderTheLauncher, ProductsGoOutInSortedBatchesAndOnlyAnEntitledToolNamesTheApplication) {
    OBTemporaryDeviceRoot root;
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    std::string path = root.path() + "/scenario.json";
    // The temporary stream is closed at the end of this statement, so the scenario is fully
    // written before the store process opens it.
    std::ofstream(path) << scenario();
    OBTestProcess store({bin + "store-fixture", "--set-bag-url", "--scenario", path});
    std::string line = store.readLine();
    // The fixture announces its address on its first output line. Reading that line waits until
    // the port is known, and the port is the number after the last colon.
    ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
    const int port = std::atoi(line.c_str() + line.rfind(':') + 1);
    auto productRequests = [port] {
        auto r = httplib::Client("127.0.0.1", port).Get("/_fixture/state");
        OBValue state = r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
        std::vector<std::pair<std::string, std::string>> asked;
        // Each entry pairs the bundle the store was asked for with its comma-joined product names,
        // in the order the fixture lists them. The list grows over the whole test, so later checks
        // count from the earlier requests.
        for (const auto& request : state["inApp"]["productRequests"].array())
            asked.emplace_back(request["bid"].stringValue(), request["offerNames"].stringValue());
        return asked;
    };
    // The tool is an installed application of its own, as an unentitled client is.
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.inapp-tool"}, {"ApplicationType", "User"}}));
    // This entitlement is what lets the tool ask on behalf of the game in the first run.
    ASSERT_EQ(registerVendorctl(R"({"com.orivane.paywick.client-override": true})").status, 0);
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());

    std::vector<std::string> words{bin + "vendorctl", "--timeout", "20", "in-app", "products", "--bundle", "com.example.game"};
    // Identifiers are given in descending order, id60 down to id01, so ascending batches can only
    // come from sorting on the way to the store.
    for (int n = 60; n >= 1; --n) words.push_back(identifier(n));
    auto asked = OBTestProcess::run(words);
    ASSERT_EQ(asked.status, 0) << asked.output;
    // Of the 60 identifiers asked for, the scenario sells id01 to id50, which leaves id51 to id60
    // as the 10 invalid ones.
    EXPECT_EQ(countLines(asked.output, "product id"), 50u) << asked.output;
    EXPECT_EQ(countLines(asked.output, "invalid id"), 10u);
    EXPECT_NE(asked.output.find("product id07 0.99 en_GB Item 7\n"), std::string::npos) << asked.output;
    EXPECT_NE(asked.output.find("error none"), std::string::npos);
    auto batches = productRequests();
    // The 60 sorted identifiers go out as 25, 25 and 10, so the batches begin at id01, id26 and
    // id51.
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].first, "com.example.game");
    EXPECT_EQ(batches[0].second.substr(0, 10), "id01,id02,");
    EXPECT_EQ(batches[1].second.substr(0, 5), "id26,");
    EXPECT_EQ(batches[2].second.substr(0, 5), "id51,");

    // Unentitled, the tool's "2" naming the game is ignored: it asks as itself.
    ASSERT_EQ(registerVendorctl("{}").status, 0);
    auto own = OBTestProcess::run({bin + "vendorctl", "--timeout", "20", "in-app", "products", "--bundle", "com.example.game", "tool-gem"});
    ASSERT_EQ(own.status, 0) << own.output;
    EXPECT_NE(own.output.find("product tool-gem 2 en_GB Tool gem\n"), std::string::npos) << own.output;
    batches = productRequests();
    // The three earlier batches are still listed, so the tool's own request is the fourth, at
    // index 3.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[3].first, "com.example.inapp-tool");

    // A request cancelled (10003) while the store is slow to answer gets no reply; the next one does.
    auto slow = httplib::Client("127.0.0.1", port).Post("/_fixture/fault", R"({"path": "/store/p2-product-offers", "delay": 1})",
                                                         "application/json");
    // The delay keeps the first request unanswered long enough for the cancel to reach it; without
    // it the reply could arrive first.
    ASSERT_TRUE(slow && slow->status == 200);
    auto cancelled = OBTestProcess::run({bin + "vendorctl", "--timeout", "20", "in-app", "products", "--cancel", "--bundle",
                                         "com.example.game", "tool-gem"});
    ASSERT_EQ(cancelled.status, 0) << cancelled.output;
    // One run of the tool prints both results: the cancelled request without a reply, then the
    // products of the request that follows it.
    EXPECT_NE(cancelled.output.find("cancelled request: no reply\n"), std::string::npos) << cancelled.output;
    EXPECT_NE(cancelled.output.find("product tool-gem 2 en_GB Tool gem\n"), std::string::npos) << cancelled.output;
}
