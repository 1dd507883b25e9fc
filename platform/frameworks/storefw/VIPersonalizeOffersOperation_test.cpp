#include "platform/frameworks/storefw/VIPersonalizeOffersOperation.h"

#include "platform/core/OBData.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIPersonalizeOffersRequest.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

OBValue parsed(const std::string& body) {
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
}

// The device's accounts: one, signed in with a token.
class OneAccountStore : public VSAccountStore {
public:
    static Ref<OneAccountStore> make() { return adopt(new OneAccountStore()); }
    Ref<VSAccount> activeAccount() const override { return account; }
    Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const override {
        return account && account->uniqueIdentifier() == identifier ? account : nullptr;
    }
    Ref<VSAccount> account;
};

// A loopback store whose bag names its offers route; the route's answer is the test's.
class VIPersonalizeOffersOperationTest : public ::testing::Test {
public:
    void SetUp() override {
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        serveBag(OBDictionary{{std::string(VIURLBagKeyPersonalizeOffers), server.URLString("/offers")},
                              {"trustedDomains", OBArray{"127.0.0.1"}}});
        VSAccountStore::setDefaultStore(store.get());
    }
    void TearDown() override {
        VSAccountStore::setDefaultStore(nullptr);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    void serveBag(const OBDictionary& bag) {
        OBTestHTTPResponse answer = OBTestHTTPResponse::text(plist(OBValue(bag)));
        answer.contentType = "text/xml";
        server.handle("/bag", answer);
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
    }
    void answerOffers(const OBValue& answer) {
        OBTestHTTPResponse response = OBTestHTTPResponse::text(plist(answer));
        response.contentType = "application/x-orivane-plist";
        server.handle("/offers", response);
    }
    static Ref<VIPersonalizeOffersOperation> operationFor(OBArray items, OBValue account) {
        Ref<VIPersonalizeOffersRequest> request = VIPersonalizeOffersRequest::make();
        request->setItems(std::move(items));
        request->setAccountIdentifier(std::move(account));
        auto operation = VIPersonalizeOffersOperation::initWithPersonalizeOffersRequest(request.get());
        operation->setUserAgent("Folians/1.0");
        return operation;
    }

    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<OneAccountStore> store = OneAccountStore::make();
};

}  // namespace

TEST_F(VIPersonalizeOffersOperationTest, AsksTheBagsAddressAsTheAccountAndHandsTheAnswerBack) {
    store->account = VSAccount::make();
    store->account->setUniqueIdentifier(42);
    store->account->setSecureToken("dG9r");
    const OBDictionary offers{{"items", OBArray{OBDictionary{{"id", 1001}, {"offers", OBArray{OBDictionary{{"offerType", "buy"}}}}}}},
                              {"dsPersonId", 42}};
    answerOffers(OBValue(offers));
    auto operation = operationFor(OBArray{1001, "1002"}, OBValue(int64_t(42)));
    operation->start();
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    EXPECT_EQ(operation->response(), OBValue(offers)) << "the store's answer, as it came";

    auto sent = server.requestsForPath("/offers");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header(VSHTTPHeaderXOrivaneDSID).value_or(""), "42");
    EXPECT_EQ(sent[0].header(VSHTTPHeaderXToken).value_or(""), "dG9r") << "signed as the account";
    EXPECT_EQ(sent[0].header("User-Agent").value_or(""), "Folians/1.0");
    OBValue body = parsed(sent[0].body);
    EXPECT_EQ(body["items"], OBValue(OBArray{1001, "1002"}));
    EXPECT_EQ(body["guid"].stringValue(), VIDevice::currentDevice()->guid());
}

TEST_F(VIPersonalizeOffersOperationTest, FailsWithTheReasonAndAsksNothingItNeedNot) {
    struct Case {
        const char* what;
        OBArray items;
        std::function<void(VIPersonalizeOffersOperationTest&)> arrange;
        std::string domain;
        int64_t code;
        size_t requests;
    } cases[] = {
        {"no items", OBArray{}, [](auto&) {}, std::string(VSErrorDomain), VSErrorInvalidArgument, 0},
        {"too many items", OBArray(201, OBValue(1)), [](auto&) {}, std::string(VSErrorDomain), VSErrorInvalidArgument, 0},
        {"a bag without the address", OBArray{1}, [](auto& t) { t.serveBag({}); }, std::string(VIErrorDomain), VIErrorNoURL, 0},
        {"the store's refusal", OBArray{1},
         [](auto& t) { t.answerOffers(OBValue(OBDictionary{{"customerMessage", "Offers are not available."}})); },
         std::string(VIErrorDomain), VIErrorServerFailure, 1},
        {"an answer that is no dictionary", OBArray{1}, [](auto& t) { t.answerOffers(OBValue(OBArray{"offer"})); },
         std::string(VIErrorDomain), VIErrorServerFailure, 1},
    };
    for (auto& c : cases) {
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        SetUp();
        c.arrange(*this);
        const size_t before = server.requestsForPath("/offers").size();
        auto operation = operationFor(c.items, OBValue());
        operation->start();
        EXPECT_FALSE(operation->success()) << c.what;
        ASSERT_TRUE(operation->error()) << c.what;
        EXPECT_EQ(operation->error()->domain(), c.domain) << c.what;
        EXPECT_EQ(operation->error()->code(), c.code) << c.what;
        EXPECT_TRUE(operation->response().isNull()) << c.what;
        EXPECT_EQ(server.requestsForPath("/offers").size() - before, c.requests) << c.what;
    }
}
