// Ask to buy: the URL is always asked over https, so against the loopback
// store's plain HTTP listener the request never arrives in the clear.
#include "vendord/purchases/AskPermissionActionOperation.h"

#include "vendord/purchases/SideStoreTestFixture.h"

namespace {

using AskPermissionActionOperationTest = SideStoreTest;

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

}  // namespace
