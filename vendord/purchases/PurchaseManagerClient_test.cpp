// A purchase-queue client made from a real connection to this test process,
// registered with the entitlements of each case.
#include "vendord/purchases/PurchaseManagerClient.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/purchases/PurchasesTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const bool kRegistryFixed = !PurchasesTestRegistryFolder().empty();

class PurchaseManagerClientTest : public ::testing::Test {
protected:
    Ref<PurchaseManagerClient> clientWith(const OBDictionary& entitlements) {
        PurchasesTestEntitleThisProcess(entitlements);
        Ref<VSWyreChannel> kept;
        auto endpoint = VSWyreChannel::makeEndpointPair(&kept);
        channels.push_back(kept);
        auto input = VSWyreChannel::makeWithEndpoint(endpoint.get());
        channels.push_back(input);
        return PurchaseManagerClient::initWithInputConnection(input.get());
    }
    void listen(PurchaseManagerClient* client) {
        Ref<VSWyreChannel> reading;
        auto endpoint = VSWyreChannel::makeEndpointPair(&reading);
        reading->setMessageHandler([this](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(lock);
            received.push_back(message->dictionary());
        });
        reading->resume();
        channels.push_back(reading);
        client->setOutputConnectionWithConnection(VSWyreChannel::makeWithEndpoint(endpoint.get()).get());
    }
    size_t receivedCount() {
        std::lock_guard guard(lock);
        return received.size();
    }

    OBTemporaryDeviceRoot root;
    std::vector<Ref<VSWyreChannel>> channels;
    std::mutex lock;
    std::vector<OBValue> received;
};
}  // namespace

TEST_F(PurchaseManagerClientTest, OnlyAClientNeitherEntitledNorSignedByTheMakerUsesTheSandboxBag) {
    // Who the client is: its entitlements, and the device's record of its application (the maker's
    // applications are not profile-validated; a developer's are).
    struct Case {
        const char* name;
        OBDictionary entitlements;
        std::optional<bool> profileValidated;  // none: no application record
        int64_t bagType;
    };
    const OBDictionary purchase{{"com.orivane.vendord.purchase", true}};
    const Case cases[] = {
        {"privately entitled, no record", OBDictionary{{"com.orivane.vendord.private", OBDictionary{}}}, std::nullopt, 0},
        {"privately entitled, a developer's application", OBDictionary{{"com.orivane.vendord.private", OBDictionary{}}}, true, 0},
        {"the maker's application", purchase, false, 0},
        {"a developer's application", purchase, true, 1},
        {"no application record", purchase, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PSApplicationRecord::unregisterRecord("com.example.buyer");
        if (c.profileValidated) {
            root.makeFolder("/Applications/Buyer.app");
            ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.buyer"},
                                                             {"BundlePath", "/Applications/Buyer.app"},
                                                             {"ApplicationType", std::string(PSApplicationTypeUser)},
                                                             {"ProfileValidated", *c.profileValidated}}));
        }
        EXPECT_EQ(clientWith(c.entitlements)->URLBagType(), c.bagType);
    }
}

TEST_F(PurchaseManagerClientTest, OneErrorForThreePurchasesIsOneMessageOfThreeResponses) {
    Ref<PurchaseManagerClient> client = clientWith(OBDictionary{{"com.orivane.vendord.purchase", true}});
    // Without an output connection nothing is sent, and nothing waits for one.
    client->sendError_forPurchases(OBError::make("VSErrorDomain", 100), {VSPurchase::initWithBuyParameters("a")});
    listen(client.get());
    std::vector<Ref<VSPurchase>> purchases{VSPurchase::initWithBuyParameters("a"), VSPurchase::initWithBuyParameters("b"),
                                           VSPurchase::initWithBuyParameters("c")};
    client->sendError_forPurchases(
        OBError::make("VSErrorDomain", 100, OBDictionary{{std::string(VSPurchaseErrorKeyShouldCancelPurchaseBatch), true}}), purchases);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return receivedCount() == 1; }));
    OBArray responses;
    {
        std::lock_guard guard(lock);
        responses = received[0]["0"].array();
    }
    ASSERT_EQ(responses.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        Ref<VSPurchaseResponse> response = VSPurchaseResponse::initWithWyreEncoding(VSWyreCreateCFObjectFromWyreObject(responses[i]));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->purchase()->uniqueIdentifier(), purchases[i]->uniqueIdentifier());
        EXPECT_EQ(response->error()->code(), 100);
        EXPECT_TRUE(response->cancelsPurchaseBatch());
    }
}
