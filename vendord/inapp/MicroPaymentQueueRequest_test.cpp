#include "vendord/inapp/MicroPaymentQueueRequest.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "vendord/inapp/InAppStoreTestFixture.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

Ref<MicroPaymentQueueRequest> requestFor(bool describedItself) {
    auto identity = PaywickClientIdentity::make();
    identity->setBundleIdentifier(std::string(300, 'b'));
    if (describedItself) {
        auto client = VKPaymentQueueClient::make();
        client->setBundleIdentifier(std::string(300, 'b'));
        client->setStoreItemIdentifier(OBValue(int64_t(4001)));
        client->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
        client->setVendorIdentifier("6F1A3C52-0D4B-4E8A-9B7C-2D5E8F1A3C52");
        identity->setValuesWithPaymentQueueClient(client.get());
    }
    auto request = MicroPaymentQueueRequest::make();
    request->setClientIdentity(identity);
    request->setUserIdentifier(OBValue(int64_t(31)));
    return request;
}

}  // namespace

TEST(MicroPaymentQueueRequest, RangesGoOutOnlyWhenTheyNameTransactions) {
    OBTemporaryDeviceRoot root;
    struct Case { OBValue start, end; bool sent; };
    const Case cases[] = {{OBValue(5), OBValue(5), true}, {OBValue(5), OBValue(9), true}, {OBValue(0), OBValue(9), false},
                          {OBValue(9), OBValue(5), false}, {OBValue(), OBValue(), false}};
    for (const auto& c : cases) {
        auto request = requestFor(true);
        request->setRangeStartIdentifier(c.start);
        request->setRangeEndIdentifier(c.end);
        auto parameters = request->queryParameters(nullptr, nullptr);
        ASSERT_TRUE(parameters);
        EXPECT_EQ(parameters->contains("startId"), c.sent) << c.start.stringValue() << "-" << c.end.stringValue();
        EXPECT_EQ(parameters->contains("endId"), c.sent);
        if (c.sent) {
            EXPECT_EQ((*parameters)["startId"].string(), c.start.stringValue());
        }
        EXPECT_EQ((*parameters)["bid"].string().size(), 256u);
        EXPECT_EQ((*parameters)["appDavuId"].string(), "4001");
        EXPECT_EQ((*parameters)["vid"].string(), "6F1A3C52-0D4B-4E8A-9B7C-2D5E8F1A3C52");
    }
}

// The store learns the device's store identifier and serial number, and the request may use mobile data not
// yet set up exactly when the application's identity allows it.
TEST(MicroPaymentQueueRequest, TheDeviceAndTheIdentitysCellularSettingGoWithTheRequest) {
    OBTemporaryDeviceRoot root;
    for (bool allows : {true, false}) {
        auto request = requestFor(true);
        request->clientIdentity()->setAllowsBootstrapCellularData(allows);
        Ref<OBError> error;
        auto operation = request->newStoreURLOperation(nullptr, &error);
        ASSERT_TRUE(operation) << (error ? error->description() : "");
        OBValue parameters = operation->requestProperties()->requestParameters();
        EXPECT_EQ(parameters["guid"].string(), VIDevice::currentDevice()->guid());
        EXPECT_FALSE(parameters["serialNumber"].string().empty());
        EXPECT_EQ(parameters["serialNumber"].string(), VIDevice::currentDevice()->serialNumber());
        EXPECT_EQ(operation->requestProperties()->allowsBootstrapCellularData(), allows);
        EXPECT_EQ(operation->authenticationContext()["allowsBootstrapCellularData"], OBValue(allows));
        EXPECT_EQ(operation->authenticationContext()["tokenType"], OBValue(1));
    }
}

TEST(MicroPaymentQueueRequest, AnUninstalledApplicationMakesNoRequest) {
    OBTemporaryDeviceRoot root;
    auto request = requestFor(false);
    EXPECT_TRUE(request->usesSoftwareMap());
    Ref<OBError> error;
    EXPECT_FALSE(request->newStoreURLOperation(nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), VKErrorDomain);
    EXPECT_EQ(error->code(), 1);
}

// An extension that did not describe itself asks as the application that ships it, when the store serves
// its kind of extension; any other extension is not an installed application.
TEST(MicroPaymentQueueRequest, AServedExtensionAsksAsItsApplication) {
    OBTemporaryDeviceRoot root;
    ASSERT_TRUE(registerApplicationWithExtensions("org.example.Chat", 4100, "org.example.Chat.payload", "org.example.Chat.share"));
    struct Case { const char* asking; bool found; };
    for (const Case& c : {Case{"org.example.Chat.payload", true}, Case{"org.example.Chat.share", false}, Case{"org.example.Chat", true}}) {
        auto identity = PaywickClientIdentity::make();
        identity->setBundleIdentifier(std::string(c.asking));
        auto request = MicroPaymentQueueRequest::make();
        request->setClientIdentity(identity);
        Ref<OBError> error;
        auto parameters = request->queryParameters(nullptr, &error);
        ASSERT_EQ(bool(parameters), c.found) << c.asking;
        if (!c.found) {
            ASSERT_TRUE(error) << c.asking;
            EXPECT_EQ(error->code(), 1);
            continue;
        }
        EXPECT_EQ((*parameters)["bid"].string(), "org.example.Chat") << c.asking;
        EXPECT_EQ((*parameters)["appDavuId"].string(), "4100") << c.asking;
        EXPECT_EQ(request->clientIdentity()->bundleIdentifier(), c.asking) << "the request's own identity is left as it was";
    }
}

TEST(MicroPaymentQueueRequest, CopiesAreIndependentAndDescribeTheRange) {
    auto request = requestFor(true);
    request->setRangeStartIdentifier(OBValue(3));
    auto copy = request->copy();
    copy->setRangeStartIdentifier(OBValue(4));
    copy->clientIdentity()->setSandboxed(true);
    EXPECT_EQ(request->rangeStartIdentifier().longLongValue(), 3);
    EXPECT_EQ(request->URLBagType(), 0);
    EXPECT_EQ(copy->URLBagType(), 1);
    EXPECT_NE(request->description().find(", user: 31, range: [3,(null)])"), std::string::npos) << request->description();
}
