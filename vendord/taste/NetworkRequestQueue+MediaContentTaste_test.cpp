// Message 170 over the daemon's real messaging, to the shared taste controller and the preference service.
#include "vendord/taste/NetworkRequestQueue+MediaContentTaste.h"

#include "platform/frameworks/tradewell/VSVMediaContentTasteUpdateRequest.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteUpdateResponse.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/frame/NetworkRequestQueue.h"
#include "vendord/frame/RequestQueueTestFixture.h"
#include "vendord/taste/MediaContentTasteTestFixture.h"

namespace {

// Runs a real message server in the test, with the preference service standing in for the network
// side. The service is made before the server starts and is released after the base fixture has
// been torn down, so it outlives whatever that teardown still touches.
struct NetworkRequestQueueMediaContentTasteTest : RequestQueueTest {
    void SetUp() override {
        openRegistry();
        FrameServiceSeams::setShared(seams);
        PSNotifyCenter::setUsesInProcessHub(true);
        service = std::make_unique<PreferenceService>(5);
        server = VSWyreServer::makeWithServiceName(std::string(Service));
        // Both queues register their handlers before the server starts, so no message can arrive
        // without a handler.
        TradewellRequestQueue::sharedInstance()->observeWyreServer(server.get());
        NetworkRequestQueue::observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
    }
    void TearDown() override {
        PSNotifyCenter::setUsesInProcessHub(false);
        RequestQueueTest::TearDown();
        service.reset();
    }
    // Sends the request as message 170 and waits, up to a limit of 30, for either a reply or a
    // message on the client's own endpoint. Both count because a refusal is looked for among the
    // received messages, not in the reply.
    std::shared_ptr<RequestQueueExchange> taste(VSWyreChannel* client, VSVMediaContentTasteUpdateRequest* request, bool endpoint) {
        auto exchange = send(client, 170, {{"1", OBValue(request->wyreDictionary())}}, endpoint);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return exchange->replied() || !exchange->received().empty(); }, 30));
        return exchange;
    }
    std::unique_ptr<PreferenceService> service;
};

}  // namespace

TEST_F(NetworkRequestQueueMediaContentTasteTest, ALikeGoesToTheServiceAndTheListComesBackAsTheReply) {
    auto client = connectWith(entitled());
    Ref<VSVMediaContentTasteUpdateRequest> like = VSVMediaContentTasteUpdateRequest::make();
    like->setContentTasteItemUpdates({{{1003, "", 1, 1}, 100}});
    auto liked = taste(client.get(), like.get(), false);
    ASSERT_TRUE(liked->replied());
    EXPECT_TRUE(value(*liked->reply, "2").isNull()) << value(*liked->reply, "2").description();
    Ref<VSVMediaContentTasteUpdateResponse> response = VSVMediaContentTasteUpdateResponse::initWithWyreDictionary(value(*liked->reply, "1"));
    ASSERT_TRUE(response);
    // One item was sent and two come back, which shows that the reply carries the service's list
    // and not an echo of the request.
    EXPECT_EQ(response->items.size(), 2u) << "the service's list as it answered";
    EXPECT_EQ(response->revisionID, 41u);
    ASSERT_EQ(service->requests(), 1u);
    EXPECT_EQ(service->server.requestsForPath("/taste")[0].method, "POST");
    EXPECT_EQ(service->server.requestsForPath("/taste")[0].header(std::string(VSHTTPHeaderXOrivaneDSID)), "5");

    // An empty request within the interval: the cache, no network.
    auto again = taste(client.get(), VSVMediaContentTasteUpdateRequest::make().get(), false);
    ASSERT_TRUE(again->replied());
    EXPECT_TRUE(value(value(*again->reply, "1"), "isCachedResponse").boolValue());
    // The count is still 1 from the like, so the second answer was made without a request to the
    // service.
    EXPECT_EQ(service->requests(), 1u);

    // A client without the private entitlement is refused and nothing is sent.
    auto stranger = connectWith(OBDictionary{});
    // The endpoint is passed along this time, because the refusal is read from what that endpoint
    // receives.
    auto refused = taste(stranger.get(), like.get(), true);
    ASSERT_FALSE(refused->received().empty());
    EXPECT_EQ(errorCode(refused->received()[0], "2"), VSErrorNotEntitled);
    EXPECT_EQ(service->requests(), 1u);
}
