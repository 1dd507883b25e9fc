#include "platform/frameworks/tradewell/VKWyreConnection.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VKWeakReference.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The other process's end of an endpoint: it answers every request with {"0": "answered"}.
Ref<VSWyreChannel> connectBack(VSWyreEndpoint* endpoint) {
    Ref<VSWyreChannel> channel = VSWyreChannel::makeWithEndpoint(endpoint);
    channel->setMessageHandler([](VSWyreChannel* self, const Ref<VSWyreMessage>& message) {
        if (Ref<VSWyreMessage> reply = message->createReply()) {
            reply->setValue("0", OBValue("answered"));
            self->sendMessage(reply.get());
        }
    });
    channel->resume();
    return channel;
}

struct Heard {
    std::mutex lock;
    std::vector<std::string> messages;
    void add(std::string text) {
        std::lock_guard guard(lock);
        messages.push_back(std::move(text));
    }
    size_t count() {
        std::lock_guard guard(lock);
        return messages.size();
    }
};

}  // namespace

TEST(VKWyreConnection, PeersHearTheBlocksTheyWereAcceptedWith) {
    Ref<VKWyreConnection> listener = VKWyreConnection::make();
    Heard heard;
    std::atomic<int> disconnects{0};
    listener->setMessageBlock([&](const Ref<VSWyreMessage>& message, VSWyreChannel* peer) {
        EXPECT_TRUE(peer);
        heard.add("first " + message->valueForKey("1").stringValue());
    });
    listener->setDisconnectBlock([&] { ++disconnects; });
    Ref<VSWyreChannel> early = connectBack(listener->createWyreEndpoint().get());
    listener->setMessageBlock([&](const Ref<VSWyreMessage>& message, VSWyreChannel*) { heard.add("second " + message->valueForKey("1").stringValue()); });
    Ref<VSWyreChannel> late = connectBack(listener->createWyreEndpoint().get());

    auto say = [](VSWyreChannel* channel, const char* text) {
        auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(20000));
        message->setValue("1", OBValue(text));
        channel->sendMessage(message.get());
    };
    say(early.get(), "a");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.count() == 1; }));
    say(late.get(), "b");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.count() == 2; }));
    EXPECT_EQ(heard.messages, (std::vector<std::string>{"first a", "second b"}));

    early->cancel();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return disconnects.load() == 1; })) << "a peer's end runs the disconnect block";
    late->cancel();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return disconnects.load() == 2; }));
}

TEST(VKWyreConnection, ASynchronousSendWaitsForItsReply) {
    Ref<VSWyreChannel> kept;
    Ref<VSWyreEndpoint> endpoint = VSWyreChannel::makeEndpointPair(&kept);
    Ref<VSWyreChannel> other = connectBack(endpoint.get());
    Ref<VKWyreConnection> connection = VKWyreConnection::initWithWyreConnection(kept.get());
    EXPECT_FALSE(connection->createWyreEndpoint()) << "only a listener makes endpoints";
    std::string answer;
    connection->sendSynchronousMessage_withReply(VSWyreMessage::make(VSWyreCreateMessageDictionary(10006)).get(),
                                                 [&](const Ref<VSWyreMessage>& reply) { answer = reply ? reply->valueForKey("0").stringValue() : "none"; });
    EXPECT_EQ(answer, "answered");
    other->cancel();
    // The other end closes on its own queue: once this end has seen it go, the connection has ended.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !kept->isValid(); }));
    connection->sendSynchronousMessage_withReply(VSWyreMessage::make(VSWyreCreateMessageDictionary(10006)).get(),
                                                 [&](const Ref<VSWyreMessage>& reply) { answer = reply ? "reply" : "none"; });
    EXPECT_EQ(answer, "none") << "a connection that ended answers the block with none, never leaves it waiting";
}

TEST(VKWeakReference, ComparesByTheObjectsAddressEvenOnceItIsGone) {
    Ref<OBObject> object = make<OBObject>();
    Ref<VKWeakReference> one = VKWeakReference::weakReferenceWithObject(object.get());
    Ref<VKWeakReference> two = VKWeakReference::weakReferenceWithObject(object.get());
    Ref<VKWeakReference> other = VKWeakReference::weakReferenceWithObject(make<OBObject>().get());
    EXPECT_EQ(one->object().get(), object.get());
    EXPECT_TRUE(one->isEqual(two.get()));
    EXPECT_EQ(one->hash(), two->hash());
    EXPECT_FALSE(one->isEqual(other.get()));
    EXPECT_FALSE(other->object()) << "the box does not keep its object";
    object = nullptr;
    EXPECT_FALSE(one->object());
    EXPECT_TRUE(one->isEqual(two.get()));
}
