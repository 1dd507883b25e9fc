#include "vendord/playactivity/DaemonPlayActivityController.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/frame/Daemon.h"
#include "vendord/playactivity/PlayActivityTestFixture.h"

namespace {

using DaemonPlayActivityControllerTest = PlayActivityTest;
const std::string Chimro(VSVPlayActivityControllerEndpointIdentifierChimro);

// The reply of one message, decoded.
OBValue replyTo(PlayActivityTest* test, VSWyreChannel* channel, int64_t number, OBDictionary arguments) {
    auto exchange = test->sendForTest(channel, number, std::move(arguments));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return exchange->replied(); }, 60)) << "no reply to " << number;
    return VSWyreCreateCFObjectFromWyreObject(exchange->reply.value_or(OBValue()));
}

}  // namespace

TEST_F(DaemonPlayActivityControllerTest, UnentitledClientsAreRefusedAndMissingArgumentsChangeNothing) {
    record({event(1, 11)});
    auto stranger = connectWith(std::nullopt);
    struct Refusal {
        int64_t number;
        const char* errorKey;
    } refusals[] = {{147, "2"}, {148, "0"}, {149, "0"}, {150, "0"}, {151, "0"}, {185, "0"}};
    for (const auto& r : refusals) {
        OBValue reply = replyTo(this, stranger.get(), r.number, {{"1", Chimro}, {"2", uint64_t(5)}, {"3", Chimro}});
        auto error = reply[r.errorKey].objectAs<OBError>();
        ASSERT_TRUE(error) << r.number;
        EXPECT_EQ(error->code(), VSErrorNotEntitled) << r.number;
    }

    auto client = connectWith(OBDictionary{{"com.orivane.vendord.metrics", true}});
    struct Empty {
        int64_t number;
        OBDictionary arguments;
    } empties[] = {{148, {{"2", uint64_t(0)}}}, {150, {{"1", uint64_t(0)}}}, {149, {{"1", OBArray{}}}}, {147, {{"1", int64_t(3)}}},
                   {151, {{"1", uint64_t(9)}}}, {185, {{"1", "com.example.other"}}}};
    for (auto& e : empties) EXPECT_EQ(replyTo(this, client.get(), e.number, e.arguments), OBValue(OBDictionary{})) << e.number;
    EXPECT_EQ(controller->eventCount(), 1);
    EXPECT_EQ(controller->pendingEventCount(Chimro), 1);
    EXPECT_TRUE(server_.requestsForPath("/feed").empty()) << "another endpoint's flush sends nothing";
}

TEST_F(DaemonPlayActivityControllerTest, ClientsRecordAcquireCompleteAndSetRevisionsThroughMessages) {
    auto client = connectWith(entitled());
    EXPECT_EQ(replyTo(this, client.get(), 149, {{"1", OBArray{event(1, 11), event(2, 22), event(2, 23)}}}), OBValue(OBDictionary{}));
    OBValue acquired = replyTo(this, client.get(), 147, {{"1", Chimro}, {"2", uint64_t(2)}, {"3", true}});
    ASSERT_EQ(acquired["0"].count(), 2u) << "only the account's events";
    uint64_t token = acquired["1"].unsignedLongLongValue();
    ASSERT_NE(token, 0u);
    // An array of zeros completes the whole session.
    EXPECT_EQ(replyTo(this, client.get(), 148, {{"1", OBArray{int64_t(0), int64_t(0)}}, {"2", token}, {"3", int64_t(0)}}), OBValue(OBDictionary{}));
    OBValue rest = replyTo(this, client.get(), 147, {{"1", Chimro}});
    ASSERT_EQ(rest["0"].count(), 1u);
    EXPECT_EQ(rest["0"][0]["storeID"].longLongValue(), 11);
    EXPECT_TRUE(replyTo(this, client.get(), 148, {{"2", uint64_t(987654321)}, {"3", int64_t(1)}})["0"].objectAs<OBError>())
        << "an unknown session's error passes through";

    EXPECT_EQ(replyTo(this, client.get(), 148, {{"2", rest["1"]}, {"3", int64_t(1)}}), OBValue(OBDictionary{}));
    int64_t first = rest["0"][0]["persistentID"].longLongValue();
    EXPECT_EQ(replyTo(this, client.get(), 151, {{"3", "com.example.endpoint"}, {"1", uint64_t(first)}, {"2", "v2"}}), OBValue(OBDictionary{}));
    auto info = controller->revisionInformationForEndpointIdentifier("com.example.endpoint");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->first, uint64_t(first));
    EXPECT_EQ(info->second, std::optional<std::string>("v2"));
    EXPECT_EQ(replyTo(this, client.get(), 150, {{"1", uint64_t(first)}}), OBValue(OBDictionary{}));
    EXPECT_EQ(controller->eventCount(), 2);

    OBArray tooMany(VSVPlayActivityMaximumEventsPerRecord + 1, OBValue(event(1, 1)));
    auto error = replyTo(this, client.get(), 149, {{"1", tooMany}})["0"].objectAs<OBError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), VSErrorInvalidArgument);
}

TEST_F(DaemonPlayActivityControllerTest, BackToBackFlushesRunInTurnWithTheTimerOffAndTheDaemonKeptAlive) {
    auto gate = server_.makeGate();
    server_.handle("/feed", [gate](const OBTestHTTPRequest&) {
        gate->wait();
        return OBTestHTTPResponse::text("", 200);
    });
    record({event(1, 11)});
    auto client = connectWith(entitled());
    auto first = sendForTest(client.get(), 185, {{"1", Chimro}});
    auto second = sendForTest(client.get(), 185, {{"1", Chimro}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->flushingTransactionCount() >= 2; }, 60));
    EXPECT_FALSE(controller->isChimroFlushTimerEnabled());
    EXPECT_EQ(Daemon::daemon()->keepAliveAssertionCountForTesting(DaemonPlayActivityFlushAssertion), 2);
    gate->open();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return first->replied() && second->replied(); }, 60));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->flushingTransactionCount() == 0; }));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return Daemon::daemon()->keepAliveAssertionCountForTesting(DaemonPlayActivityFlushAssertion) == 0; }));
    EXPECT_EQ(server_.requestsForPath("/feed").size(), 1u) << "the second flush found nothing pending";
    EXPECT_EQ(controller->eventCount(), 0);
    EXPECT_FALSE(controller->isChimroFlushTimerEnabled());
}

TEST_F(DaemonPlayActivityControllerTest, PendingEventsTurnTheTimerOnOnceStarted) {
    auto gate = server_.makeGate();
    server_.handle("/feed", [gate](const OBTestHTTPRequest&) {
        gate->wait();
        return OBTestHTTPResponse::text("", 500);
    });
    record({event(1, 11)});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->pendingEventCount(Chimro) == 1; }));
    EXPECT_FALSE(controller->isChimroFlushTimerEnabled()) << "not managed before start";
    // Once started the timer turns on; never fired before, it fires at once, and the flush it runs turns it off.
    controller->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->flushingTransactionCount() == 1; }, 60));
    EXPECT_FALSE(controller->isChimroFlushTimerEnabled());
    gate->open();
    // The feed refused the event: it stays, and the timer runs again for it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->flushingTransactionCount() == 0 && controller->isChimroFlushTimerEnabled(); }, 60));
    EXPECT_EQ(controller->pendingEventCount(Chimro), 1);
    ASSERT_EQ(server_.requestsForPath("/feed").size(), 1u);
}
