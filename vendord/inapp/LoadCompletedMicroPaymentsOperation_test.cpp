#include "vendord/inapp/LoadCompletedMicroPaymentsOperation.h"

#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"
#include "vendord/inapp/PaywickClientIdentity.h"
#include "vendord/purchases/SideStoreTestFixture.h"

#include <gtest/gtest.h>

// Completed payments read from the loopback store: the first answer, then the ranges the answers name.
class LoadCompletedMicroPaymentsOperationTest : public SideStoreTest {
protected:
    // `count` payments with transaction identifiers 1 to count, `pageSize` a page.
    void startWithCompleted(int count, int pageSize, int failingRangeStart = 0) {
        std::string payments;
        for (int n = 1; n <= count; ++n)
            payments += std::string(n > 1 ? "," : "") + R"({"offer-name": "p)" + std::to_string(n) + R"(", "quantity": 1, "transaction-id": ")" +
                        std::to_string(n) + R"("})";
        std::string failing = failingRangeStart ? R"(, "failingRangeStart": )" + std::to_string(failingRangeStart) : "";
        start(R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
          "services": {"inApp": {"completed": {"com.example.game": {"pageSize": )" + std::to_string(pageSize) + failing +
              R"(, "payments": [)" + payments + "]}}}}}");
        signIn();
    }
    // Runs a restore; the payments of each batch, in order.
    std::vector<size_t> restore(Ref<LoadCompletedMicroPaymentsOperation>& operation, bool withBlock = true) {
        auto client = VKPaymentQueueClient::make();
        client->setBundleIdentifier("com.example.game");
        client->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
        auto identity = PaywickClientIdentity::make();
        identity->setValuesWithPaymentQueueClient(client.get());
        operation = LoadCompletedMicroPaymentsOperation::make();
        operation->setClientIdentity(identity.get());
        operation->setApplicationUsername("player-1");
        auto batches = std::make_shared<std::vector<size_t>>();
        if (withBlock)
            operation->setPaymentBatchBlock([batches](MicroPaymentQueueResponse* response) {
                batches->push_back(response->payments() ? response->payments()->size() : 0);
            });
        operation->start();
        return *batches;
    }
};

TEST_F(LoadCompletedMicroPaymentsOperationTest, EveryNamedRangeIsReadAndAFailingOneDoesNotStopTheOthers) {
    startWithCompleted(5, 2);
    Ref<LoadCompletedMicroPaymentsOperation> operation;
    EXPECT_EQ(restore(operation), (std::vector<size_t>{2, 2, 1}));
    EXPECT_TRUE(operation->success());
    EXPECT_FALSE(operation->isPartialFailure());
    auto asked = requestsFor("/store/p2-in-app-regrant-purchase-history");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_FALSE(asked[0]["parameters"].dictionary().contains("startId")) << "the first request names no range";
    EXPECT_EQ(asked[1]["parameters"]["startId"].stringValue(), "3");
    EXPECT_EQ(asked[2]["parameters"]["endId"].stringValue(), "5");
    EXPECT_EQ(asked[0]["parameters"]["applicationUsername"].stringValue(), "player-1");

    startWithCompleted(5, 2, 3);
    EXPECT_EQ(restore(operation), (std::vector<size_t>{2, 1})) << "the range after the failing one still loads";
    EXPECT_TRUE(operation->success());
    EXPECT_TRUE(operation->isPartialFailure());
    EXPECT_TRUE(operation->error());

    startWithCompleted(3, 3);
    EXPECT_TRUE(restore(operation, false).empty());
    EXPECT_TRUE(operation->success()) << "without a batch block the batches still load and count";
}

TEST_F(LoadCompletedMicroPaymentsOperationTest, TheStoresRangesCannotMakeARestoreRunOn) {
    startWithCompleted(70, 1);
    Ref<LoadCompletedMicroPaymentsOperation> operation;
    EXPECT_EQ(restore(operation).size(), size_t(LoadCompletedMicroPaymentsMaximumRequests));
    EXPECT_EQ(requestsFor("/store/p2-in-app-regrant-purchase-history").size(), size_t(LoadCompletedMicroPaymentsMaximumRequests));
    EXPECT_TRUE(operation->isPartialFailure()) << "the ranges left unread fail the restore for the application";
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->code(), VSErrorUnknown);
}
