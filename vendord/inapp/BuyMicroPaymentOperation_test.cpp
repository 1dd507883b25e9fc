#include "vendord/inapp/BuyMicroPaymentOperation.h"

#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<std::string, std::string> parametersOf(const std::string& query) {
    std::map<std::string, std::string> parameters;
    for (const auto& item : OBURL::URLWithString("http://x/?" + query)->queryItems()) parameters[item.name] = item.value.value_or("");
    return parameters;
}

// An application that described itself (identity attributes): nothing is looked up on the device.
Ref<BuyMicroPaymentOperation> buyOf(const std::string& product) {
    auto client = VKPaymentQueueClient::make();
    client->setBundleIdentifier("com.example.game");
    client->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
    auto identity = PaywickClientIdentity::make();
    identity->setValuesWithPaymentQueueClient(client.get());
    identity->setVendorIdentifier("A-VENDOR");
    auto operation = BuyMicroPaymentOperation::make();
    operation->setClientIdentity(identity.get());
    operation->setProductIdentifier(product);
    return operation;
}

}  // namespace

TEST(BuyMicroPaymentOperation, BuyParametersCarryThePaymentEscaped) {
    struct Case {
        const char* name;
        std::function<void(BuyMicroPaymentOperation&)> set;
        std::map<std::string, std::string> expected;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"the payment's own parameters replace the computed ones",
         [](BuyMicroPaymentOperation& o) { o.setBuyParameters("quantity=3&offerName=other&extra=1"); },
         {{"quantity", "3"}, {"offerName", "other"}, {"extra", "1"}, {"generateBuyParams", "true"}, {"bid", "com.example.game"}},
         {}},
        {"request data whose Base64 holds + and = arrives whole",
         [](BuyMicroPaymentOperation& o) { o.setRequestData(OBData::fromString(std::string("\xfb\xff", 2))); },
         {{"requestData", "+/8="}},
         {}},
        {"an identity of its own sends no account, cohort or beta; the vendor goes last",
         [](BuyMicroPaymentOperation&) {},
         {{"vid", "A-VENDOR"}, {"quantity", "1"}, {"offerName", "gems&admin=1"}},
         {"appDsid", "storeCohort", "beta", "admin"}},
        {"the partner fields and the user name, escaped",
         [](BuyMicroPaymentOperation& o) {
             o.setApplicationUsername("name with &=");
             o.setPartnerIdentifier("p+1");
             o.setPartnerTransactionIdentifier("t/2");
         },
         {{"applicationUsername", "name with &="}, {"partnerId", "p+1"}, {"partnerTransactionId", "t/2"}},
         {}},
    };
    for (const auto& c : cases) {
        auto operation = buyOf("gems&admin=1");
        c.set(*operation);
        std::optional<std::string> query = operation->_fullBuyParameters();
        ASSERT_TRUE(query) << c.name;
        auto parameters = parametersOf(*query);
        for (const auto& [key, value] : c.expected) EXPECT_EQ(parameters[key], value) << c.name << ": " << key << " in " << *query;
        for (const auto& key : c.absent) EXPECT_FALSE(parameters.count(key)) << c.name << ": " << key << " in " << *query;
    }
}

TEST(MicroPaymentAppInfoParameters, NamesOnlyWhatTheIdentityHas) {
    auto identity = PaywickClientIdentity::make();
    EXPECT_TRUE(MicroPaymentAppInfoParameters(identity.get()).empty());
    identity->setBundleIdentifier(std::string(300, 'b'));
    identity->setStoreIdentifier(OBValue(42));
    identity->setStoreVersion(OBValue(7));
    OBDictionary parameters = MicroPaymentAppInfoParameters(identity.get());
    EXPECT_EQ(parameters["bid"].string().size(), 256u) << "cut to 256 bytes";
    EXPECT_EQ(parameters["appDavuId"].string(), "42");
    EXPECT_EQ(parameters["appExtVrsId"].string(), "7");
    EXPECT_FALSE(parameters.contains("bvrs"));
    EXPECT_FALSE(parameters.contains("vid"));
}
