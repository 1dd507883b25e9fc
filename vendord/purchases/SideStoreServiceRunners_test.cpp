// The frame's stand-ins of the side operations, as its request queues make
// them, run the real operations against the loopback store.
#include "vendord/purchases/SideStoreServiceRunners.h"

#include "platform/frameworks/tradewell/VSKinring.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "platform/frameworks/tradewell/VSPurchaseHistoryItem.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/frame/FrameServiceSeams.h"
#include "vendord/purchases/SideStoreTestFixture.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSURLConnectionRequest.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <climits>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

const char kScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "items": [{"itemId": 1001, "title": "One"}], "services": {"owned": ["com.example.owned"]}})";

class SideStoreServiceRunnersTest : public SideStoreTest {
protected:
    Ref<FrameServiceOperation> run(std::string className, std::string_view initializer, OBArray arguments, OBDictionary settings = {}) {
        auto standIn = FrameServiceSeams::shared()->makeOperation(std::move(className), initializer, std::move(arguments));
        for (const auto& [key, value] : settings) standIn->setSetting(key, value);
        standIn->start();
        return standIn;
    }
};

TEST_F(SideStoreServiceRunnersTest, TheStandInsOfTheFamilyHistoryAndLookupRunTheRealOperations) {
    start(kScenario);
    signIn();
    auto family = run("KinringOperation", "init", {}, {{"userAgent", OBValue("Reader/1.0")}});
    EXPECT_FALSE(family->error());
    EXPECT_TRUE(VSKinring::initWithCacheRepresentation(family->result("kinring")));

    OBArray items{OBValue(OBDictionary{{std::string(VSPurchaseHistoryPropertyBundleIdentifier), OBValue("com.example.owned")}})};
    auto history = run("PurchaseHistoryOperation", "initWithPurchaseHistoryItems:authenticationContext:", {OBValue(items), OBValue()});
    EXPECT_FALSE(history->error());
    EXPECT_EQ(history->result("purchasedItems").array().size(), 1u);

    OBValue properties(OBDictionary{{"requestParameters", OBValue(OBDictionary{{"id", OBValue("1001")}, {"caller", OBValue("com.example")}})}});
    auto lookup = run("LookupRequestOperation", "initWithLookupProperties:", {properties}, {{"personalizationStyle", OBValue(int64_t(1))}});
    EXPECT_FALSE(lookup->error());
    auto response = VSLookupResponse::initWithWyreEncoding(lookup->result("lookupResponse"));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->valueForProperty(VSLookupPropertyIsAuthenticated).boolValue());
    EXPECT_EQ(requestsFor("/store/storeplatform-lookup-url").size(), 2u);
    // None of them was answered by the seams as not built.
    EXPECT_TRUE(FrameServiceSeams::shared()->callsNamed("-[KinringOperation main]").empty());
}

TEST_F(SideStoreServiceRunnersTest, AskToBuysStandInRunsTheRealOperationOverHTTPS) {
    start(kScenario);
    auto ask = run("AskPermissionActionOperation", "initWithURL:", {OBValue(store->URLString("/store/ask-to-buy"))});
    EXPECT_TRUE(ask->error());
    EXPECT_TRUE(requestsFor("/store/ask-to-buy").empty());
    EXPECT_TRUE(FrameServiceSeams::shared()->callsNamed("-[AskPermissionActionOperation main]").empty());
}

// The real daemon under the launcher, asked by a client program: its queues run the operations
// against the loopback store.
class SideStoreEndToEnd : public SideStoreTest {
protected:
    void SetUp() override {
        SideStoreTest::SetUp();
        start();
        addAccount(kSideStoreTestDSID, "");
        ASSERT_TRUE(accounts->synchronizeData());
        std::string folder = root.makeFolder("/Applications/Reader.app");
        client = folder + "/client";
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", client);
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        ASSERT_TRUE(registry->registerExecutable(client, "com.example.reader", "1.0",
                                                 OBDictionary{{"com.orivane.vendord.private", OBValue(OBDictionary{{"PrivateDownloadKinds", OBValue(OBArray{OBValue("ebook")})}})},
                                                              {"com.orivane.vendord.lookup", OBValue(true)}}, nullptr));
        // The daemon reads the root's registry, not one a test of this program may have set.
        const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
        std::string saved = own ? own : "";
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        launcher = std::make_unique<OBTestServiceLauncher>(std::string(VYN_BINARY_DIR) + "/bin/", "com.orivane.vendord", "vendord",
                                                           "com.orivane.vendord", 20);
        if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
        ASSERT_TRUE(launcher->isReady());
    }
    // 87 and 143 answer on the endpoint only: the tool's wait for a reply is kept short.
    std::string send(const std::string& number, const std::string& request) {
        return OBTestProcess::run({client, "--timeout", "2", "send", number, "1=" + request, "--endpoint"}).output;
    }

    std::string client;
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

TEST_F(SideStoreEndToEnd, AClientsLookupAndFamilyReachTheStoreThroughTheDaemon) {
    std::string looked = send("87", R"({"lookupProperties": {"requestParameters": {"id": "1001"}}, "personalizationStyle": 0})");
    EXPECT_NE(looked.find("The Reflowable Fixture"), std::string::npos) << looked;
    auto asked = requestsFor("/store/storeplatform-lookup-url");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["parameters"]["caller"].stringValue(), "com.example.reader");

    std::string family = send("143", R"({"fetchMelodexAccountNames": true})");
    EXPECT_NE(family.find("reader@example.com"), std::string::npos) << family;
    auto familyAsked = requestsFor("/store/family-info");
    ASSERT_EQ(familyAsked.size(), 1u);
    EXPECT_EQ(header(familyAsked[0], std::string(VSHTTPHeaderClientIdentifier)), "reader") << "asked for the client that sent 143";
}

}  // namespace

namespace {
// This test program as a store client with the private entitlement, in the device's registry.
void registerThisProgram(const std::string& bundleIdentifier) {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(length, 0);
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    ASSERT_TRUE(registry->registerExecutable(std::string(path, size_t(length)), bundleIdentifier, "1.0",
                                             OBDictionary{{"com.orivane.vendord.private", OBValue(true)}}, nullptr));
}
}  // namespace

TEST_F(SideStoreEndToEnd, AClientsStoreRequestIsMadeByTheDaemonAndAnswered) {
    registerThisProgram("com.example.storefront");
    auto properties = VSURLRequestProperties::initWithURL(store->URLString("/store/family-info?asked=63"));
    auto request = VSURLConnectionRequest::initWithRequestProperties(properties.get());
    std::mutex lock;
    std::optional<std::pair<Ref<VSURLConnectionResponse>, Ref<OBError>>> answer;
    request->startWithConnectionResponseBlock([&](VSURLConnectionResponse* response, OBError* error) {
        std::lock_guard guard(lock);
        answer.emplace(Ref<VSURLConnectionResponse>(response), Ref<OBError>(error));
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        std::lock_guard guard(lock);
        return answer.has_value();
    }, 30));
    ASSERT_TRUE(answer->first) << (answer->second ? answer->second->description() : "no response");
    EXPECT_EQ(answer->first->statusCode(), 200);
    auto asked = requestsFor("/store/family-info");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["query"].stringValue(), "asked=63");

    // A client program that gives no output connection hears the answer as its reply, a refusal too.
    auto sendWithoutEndpoint = [&](const std::string& program, const std::string& query) {
        return OBTestProcess::run({program, "--timeout", "20", "send", "63",
                                   "1={\"URLRequestProperties\":{\"URL\":\"" + store->URLString("/store/family-info?" + query) + "\"}}"})
            .output;
    };
    std::string replied = sendWithoutEndpoint(client, "asked=reply");
    EXPECT_NE(replied.find("statusCode = 200"), std::string::npos) << replied;
    ASSERT_EQ(requestsFor("/store/family-info").size(), 2u);
    std::string refused = sendWithoutEndpoint(std::string(VYN_BINARY_DIR) + "/bin/vendorctl", "asked=stranger");
    EXPECT_NE(refused.find("Code=107"), std::string::npos) << refused;
    EXPECT_EQ(requestsFor("/store/family-info").size(), 2u) << "nothing is asked for a client that may not ask";
}
