// Ask to buy: the URL is always asked over https, so against the loopback
// store's plain HTTP listener the request never arrives in the clear, and on
// its HTTPS listener it is answered once the device trusts the store's
// certificate.
#include "vendord/purchases/AskPermissionActionOperation.h"

#include "platform/net/OBURLError.h"
#include "vendord/purchases/SideStoreTestFixture.h"

namespace {

using AskPermissionActionOperationTest = SideStoreTest;

class AskPermissionOverHTTPSTest : public SideStoreTest {
protected:
    // The store with its HTTPS listener; with `trusted`, its certificate among the device's.
    void startSecure(bool trusted) {
        std::vector<std::string> words{"--set-bag-url", "--tls"};
        if (trusted) words.push_back("--trust-in-root");
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        store = std::make_unique<SideStoreTestProcess>(words);
        ASSERT_TRUE(store->isRunning()) << store->firstLine();
        ASSERT_GT(store->securePort(), 0);
    }
    // Asks through an http address of the HTTPS listener: only the upgrade to https reaches it.
    Ref<AskPermissionActionOperation> ask() {
        std::string address = "http://127.0.0.1:" + std::to_string(store->securePort()) + "/store/ask-to-buy?itemId=1001";
        auto operation = AskPermissionActionOperation::initWithURL(OBURL::URLWithString(address).get());
        EXPECT_EQ(operation->URL()->absoluteString(), store->secureURLString("/store/ask-to-buy?itemId=1001"));
        operation->start();
        return operation;
    }
};

TEST_F(AskPermissionActionOperationTest, TheSchemeBecomesHTTPSAndTheRestStays) {
    struct Case {
        const char* given;
        const char* asked;
    } cases[] = {
        {"http://store.example.com/ask?item=1", "https://store.example.com/ask?item=1"},
        {"https://store.example.com/ask?item=1", "https://store.example.com/ask?item=1"},
        {"HTTP://store.example.com:8080/a/b", "https://store.example.com:8080/a/b"},
    };
    for (const auto& c : cases) {
        auto operation = AskPermissionActionOperation::initWithURL(OBURL::URLWithString(c.given).get());
        ASSERT_TRUE(operation->URL());
        EXPECT_EQ(operation->URL()->absoluteString(), c.asked);
    }
}

TEST_F(AskPermissionActionOperationTest, AnHTTPURLIsAskedOverHTTPSOnlyAndTellsNoQueueWhenItFails) {
    start();
    auto operation = AskPermissionActionOperation::initWithURL(OBURL::URLWithString(store->URLString("/store/ask-to-buy?itemId=1001")).get());
    operation->start();
    EXPECT_FALSE(operation->success());
    EXPECT_TRUE(operation->error());
    EXPECT_TRUE(operation->requestIdentifier().empty());
    EXPECT_TRUE(requestsFor("/store/ask-to-buy").empty());
    EXPECT_EQ(callsNamed("-[FamilyPurchaseRequestQueue didStartNewPurchaseRequestWithInfo:]"), 0u);
}

TEST_F(AskPermissionActionOperationTest, AURLThatIsNotOfTheWebIsRefusedWithoutARequest) {
    for (const char* given : {"file:///etc/passwd", "javascript:alert(1)"}) {
        auto operation = AskPermissionActionOperation::initWithURL(OBURL::URLWithString(given).get());
        operation->start();
        EXPECT_FALSE(operation->success());
        EXPECT_TRUE(operation->error()) << given;
    }
}

TEST_F(AskPermissionOverHTTPSTest, OverHTTPSToATrustedStoreTheRequestIsAnsweredAndTheQueueTold) {
    startSecure(true);
    auto operation = ask();
    EXPECT_TRUE(operation->success());
    EXPECT_FALSE(operation->error());
    EXPECT_EQ(operation->requestIdentifier(), "ask-1001");
    auto sent = requestsFor("/store/ask-to-buy");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"].stringValue(), "POST");
    EXPECT_EQ(callsNamed("-[FamilyPurchaseRequestQueue didStartNewPurchaseRequestWithInfo:]"), 1u);
}

TEST_F(AskPermissionOverHTTPSTest, TheAskIsMadeForTheClientItsAuditTokenNames) {
    startSecure(true);
    std::string address = "http://127.0.0.1:" + std::to_string(store->securePort()) + "/store/ask-to-buy?itemId=1001";
    auto operation = AskPermissionActionOperation::initWithURL(OBURL::URLWithString(address).get());
    operation->setClientAuditTokenData(registeredClientAuditToken("com.example.Asker"));
    operation->start();
    ASSERT_TRUE(operation->success());
    auto sent = requestsFor("/store/ask-to-buy");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(header(sent[0], std::string(VSHTTPHeaderClientIdentifier)), "Asker");
}

TEST_F(AskPermissionOverHTTPSTest, WithoutTheStoresCertificateTrustedTheRequestIsRefused) {
    startSecure(false);
    auto operation = ask();
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->domain(), OBURLErrorDomain);
    EXPECT_EQ(operation->error()->code(), OBURLErrorServerCertificateUntrusted);
    EXPECT_TRUE(operation->requestIdentifier().empty());
    EXPECT_TRUE(requestsFor("/store/ask-to-buy").empty());
    EXPECT_EQ(callsNamed("-[FamilyPurchaseRequestQueue didStartNewPurchaseRequestWithInfo:]"), 0u);
}

}  // namespace
