// Cancelling (64) and letting go (65) of queued requests, through the real
// server over real sockets, and what an answered operation still holds.
#include "vendord/frame/RequestQueue.h"

#include "vendord/frame/RequestQueueTestFixture.h"
#include "vendord/frame/WyreClient.h"

namespace {

const OBDictionary kRedeem{{"1", OBDictionary{{"codes", OBArray{"CODE"}}}}};

class RequestQueueControl : public RequestQueueTest {
protected:
    void SetUp() override {
        RequestQueueTest::SetUp();
        seams->outcomes = {{"RedeemCodesOperation", {{"redeemResponse", "redeemed"}}},
                           {"PurchaseHistoryOperation", {{"purchasedItems", OBArray{"purchased"}}}}};
    }
    // Waits until `count` operations of the class are at work (held there).
    void untilWorking(const std::string& className, size_t count) {
        ASSERT_TRUE(OBTestPump::runUntil([&] { return seams->callsNamed("-[" + className + " main]").size() == count; }));
    }
    void untilFinished(FrameServiceOperation* operation) {
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    }
    struct Interrupted {
        Ref<VSWyreChannel> channel;
        std::shared_ptr<RequestQueueExchange> exchange;
    };
    // A request of a new client whose operation is held at work while 64 or 65 arrives.
    Interrupted interrupt(int64_t number, const OBDictionary& request, bool endpoint, const std::string& className,
                          int64_t control) {
        seams->hold(className);
        size_t working = seams->callsNamed("-[" + className + " main]").size();
        Interrupted interrupted{connectWith(entitled()), nullptr};
        interrupted.exchange = send(interrupted.channel.get(), number, request, endpoint);
        untilWorking(className, working + 1);
        sendAndSettle(interrupted.channel.get(), control);
        return interrupted;
    }
};

const OBDictionary kHistory{{"1", OBDictionary{}}, {"2", OBArray{}}};

TEST_F(RequestQueueControl, ACancelledOperationIsNeverAnsweredAndOnlyTheFirstOfAConnectionIsCancelled) {
    seams->hold("RedeemCodesOperation");
    auto channel = connectWith(entitled());
    auto first = send(channel.get(), 93, kRedeem);
    untilWorking("RedeemCodesOperation", 1);
    auto second = send(channel.get(), 93, kRedeem);
    untilWorking("RedeemCodesOperation", 2);

    sendAndSettle(channel.get(), 64);
    // The cancelled one lets go of its client at once: its output connection closes unanswered.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return first->isClosed(); }));
    seams->release("RedeemCodesOperation");
    auto operations = seams->operations();
    ASSERT_EQ(operations.size(), 2u);
    untilFinished(operations[0].get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return second->isClosed(); }));

    EXPECT_TRUE(operations[0]->isCancelled());
    EXPECT_TRUE(first->received().empty()) << "a cancelled operation was answered";
    EXPECT_FALSE(operations[1]->isCancelled());
    ASSERT_EQ(second->received().size(), 1u);
    EXPECT_EQ(value(second->received()[0], "1"), OBValue("redeemed"));
    EXPECT_EQ(value(second->received()[0], "0"), OBValue(1011));
}

TEST_F(RequestQueueControl, ACancelledRequestGetsNoReplyEither) {
    auto [channel, history] = interrupt(68, kHistory, false, "PurchaseHistoryOperation", 64);
    seams->release("PurchaseHistoryOperation");
    untilFinished(seams->operations()[0].get());
    // A reply sent at completion would be on the connection before the next round trip's.
    OBTestPump::drain();
    settle(channel.get());
    EXPECT_FALSE(history->replied());
}

TEST_F(RequestQueueControl, AfterADisconnectTheReplyStillComesAndTheResponseDoesNot) {
    auto history = interrupt(68, kHistory, false, "PurchaseHistoryOperation", 65).exchange;
    seams->release("PurchaseHistoryOperation");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return history->replied(); }));
    EXPECT_EQ(value(*history->reply, "0"), OBValue(1011));
    EXPECT_EQ(value(*history->reply, "1"), OBValue(OBArray{"purchased"}));

    auto redeem = interrupt(93, kRedeem, true, "RedeemCodesOperation", 65).exchange;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return redeem->isClosed(); })) << "the client was let go";
    seams->release("RedeemCodesOperation");
    auto operation = seams->operations().back();
    untilFinished(operation.get());
    EXPECT_FALSE(operation->isCancelled()) << "the operation runs to its end";
    EXPECT_TRUE(redeem->received().empty());
}

TEST_F(RequestQueueControl, ACancelOrDisconnectWithNothingQueuedDoesNothing) {
    auto channel = connectWith(entitled());
    sendAndSettle(channel.get(), 64);
    sendAndSettle(channel.get(), 65);
    auto redeem = send(channel.get(), 93, kRedeem);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return redeem->isClosed(); }));
    EXPECT_EQ(redeem->received().size(), 1u) << "later requests are answered as before";
}

// The queue base alone, on connection pairs of this process: the answer goes out, and the
// operation then holds neither its completion block, nor its client, nor the request.
TEST(RequestQueue, AnAnsweredOperationLetsGoOfWhatItHeld) {
    OBTemporaryDeviceRoot root;
    auto queue = RequestQueue::make();
    Ref<VSWyreChannel> client, listener;
    auto input = VSWyreChannel::makeEndpointPair(&client);
    auto output = VSWyreChannel::makeEndpointPair(&listener);
    auto daemonSide = VSWyreChannel::makeWithEndpoint(input.get());
    auto callback = VSWyreChannel::makeWithEndpoint(output.get());

    std::mutex lock;
    OBArray answers;
    bool replyForm = true;
    Ref<OBOperation> operation;
    Weak<VSWyreMessage> request;
    auto keep = [&](const Ref<VSWyreMessage>& message) {
        std::lock_guard guard(lock);
        answers.push_back(message->dictionary());
    };
    listener->setMessageHandler([&](VSWyreChannel*, const Ref<VSWyreMessage>& message) { keep(message); });
    daemonSide->setMessageHandler([&](VSWyreChannel* connection, const Ref<VSWyreMessage>& message) {
        std::lock_guard guard(lock);
        request = Weak<VSWyreMessage>(message.get());
        auto fill = [](VSWyreMessage* answer) { answer->setValue("1", "done"); };
        if (replyForm) {
            queue->addOperation_forMessage_connection_replyBlock(operation.get(), message.get(), connection, fill);
        } else {
            auto attached = WyreClient::initWithInputConnection(connection);
            attached->setOutputConnectionWithConnection(callback.get());
            queue->addOperation_forClient_withMessageBlock(operation.get(), attached.get(), fill);
        }
    });
    for (auto* channel : {listener.get(), daemonSide.get(), client.get()}) channel->resume();

    for (bool form : {true, false}) {
        {
            std::lock_guard guard(lock);
            replyForm = form;
            operation = OBOperation::make();
        }
        client->sendMessageWithReply(VSWyreMessage::make(VSWyreCreateMessageDictionary(68)).get(), nullptr,
                                     [&](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
                                         if (reply) keep(reply);
                                     });
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            std::lock_guard guard(lock);
            return answers.size() == (form ? 1u : 2u) && !RequestQueue::clientForOperation(operation.get()) &&
                   !request.lock();
        })) << (form ? "reply" : "response");
        std::lock_guard guard(lock);
        EXPECT_EQ(answers.back()["1"], OBValue("done"));
        EXPECT_TRUE(answers.back()["0"].isNull()) << "the base adds no number of its own";
        EXPECT_FALSE(operation->completionBlock());
    }
}

}  // namespace
