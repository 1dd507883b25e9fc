#include "vendord/frame/WyreClient.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// The client's end of a callback channel: it records what the daemon sends and answers only when told.
struct DelayingPeer {
    Ref<VSWyreChannel> channel;
    Ref<VSWyreChannel> daemonSide;
    std::mutex lock;
    std::vector<Ref<VSWyreMessage>> received;

    DelayingPeer() {
        auto endpoint = VSWyreChannel::makeEndpointPair(&channel);
        channel->setMessageHandler([this](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(lock);
            received.push_back(message);
        });
        channel->resume();
        daemonSide = VSWyreChannel::makeWithEndpoint(endpoint.get());
    }
    std::vector<int64_t> numbers() {
        std::lock_guard guard(lock);
        std::vector<int64_t> out;
        for (const auto& m : received) out.push_back(m->number());
        return out;
    }
    void answer(size_t index) {
        Ref<VSWyreMessage> message;
        {
            std::lock_guard guard(lock);
            message = received.at(index);
        }
        channel->sendMessage(message->createReply().get());
    }
};

bool contains(const std::vector<int64_t>& numbers, int64_t number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

TEST(WyreClient, CoalescesAMessageUntilTheClientAnswersIt) {
    DelayingPeer peer;
    auto client = WyreClient::make();
    client->setOutputConnectionWithConnection(peer.daemonSide.get());

    client->sendCoalescedMessageWithIdentifier(1003);
    client->sendCoalescedMessageWithIdentifier(1003);
    client->sendCoalescedMessageWithIdentifier(1006);
    // 1006 went out after both 1003s: once it is there, a second 1003 would be too.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return peer.numbers().size() == 2; }));
    EXPECT_EQ(peer.numbers(), (std::vector<int64_t>{1003, 1006}));
    EXPECT_TRUE(peer.received[0]->wantsReply());

    peer.answer(0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !contains(client->inflightMessageNumbers(), 1003); }));
    EXPECT_TRUE(contains(client->inflightMessageNumbers(), 1006)) << "an unanswered number stays in flight";
    client->sendCoalescedMessageWithIdentifier(1003);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return peer.numbers().size() == 3; }));
    EXPECT_EQ(peer.numbers().back(), 1003);
}

TEST(WyreClient, ADisconnectClearsWhatIsInFlightAndIsPosted) {
    DelayingPeer peer;
    auto client = WyreClient::make();
    client->setOutputConnectionWithConnection(peer.daemonSide.get());
    bool posted = false;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, client.get(), nullptr, [&](OBNotification*) { posted = true; });
    client->sendCoalescedMessageWithIdentifier(1003);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return peer.numbers().size() == 1; }));

    peer.channel->cancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return posted; }));
    EXPECT_TRUE(client->inflightMessageNumbers().empty());
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST(WyreClient, AnUnregisteredToolIsNamedByItsFileAndHasNoRights) {
    OBTemporaryDeviceRoot root;
    Ref<VSWyreChannel> kept;
    auto endpoint = VSWyreChannel::makeEndpointPair(&kept);
    auto connection = VSWyreChannel::makeWithEndpoint(endpoint.get());
    auto client = WyreClient::initWithInputConnection(connection.get());
    EXPECT_EQ(client->clientIdentifier(), "vendord_frame_tests");
    EXPECT_EQ(client->clientVersion(), "1.0");
    EXPECT_EQ(client->clientType(), 2);
    EXPECT_FALSE(client->hasEntitlements());
    EXPECT_FALSE(client->isOrivaneSigned());
    EXPECT_TRUE(client->canReceiveMessages());
    EXPECT_EQ(client->auditTokenData().length(), 32u);
}

}  // namespace
