/*
 * Runs monitors against the shared dispatcher, over real channel pairs, and pumps until the queued
 * work shows its result. One test follows an entitled monitor from greeting to event to
 * disconnect; the other checks that an unentitled one is logged, not listed and sent nothing.
 */
#include "vendord/frame/EventDispatcher.h"

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "vendord/frame/WyreClient.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A monitor: the output it reads. Its rights are given (the end-to-end test has the registry decide).
struct Monitor {
    Ref<VSWyreChannel> reading;
    // Guards the received messages, which the channel's handler adds while the test reads them;
    // mutable so that the const reader can lock it.
    mutable std::mutex lock;
    std::vector<OBValue> received;

    explicit Monitor(bool entitled) {
        Ref<VSWyreEndpoint> output = VSWyreChannel::makeEndpointPair(&reading);
        // The handler is set and the channel resumed before the monitor registers, so the greeting
        // has a reader.
        reading->setMessageHandler([this](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(lock);
            received.push_back(message->dictionary());
        });
        reading->resume();
        OBValue endpoint{Ref<OBObject>(output)};
        // Null message and connection are fine here, because the method uses neither; the block
        // brings what registration needs.
        EventDispatcher::eventDispatcher()->_handleMessage_connection_usingBlock(
            nullptr, nullptr, [entitled, endpoint](EventDispatcher& self) {
                self._connectMonitor_entitled_endpoint(WyreClient::make(), entitled, endpoint);
            });
    }
    std::vector<OBValue> messages() const {
        std::lock_guard guard(lock);
        return received;
    }
};

}  // namespace

TEST(EventDispatcher, AnEntitledMonitorGetsAnEmptyDictionaryThenEveryEvent) {
    Monitor monitor(true);
    // Waiting for the greeting proves the monitor is listed before the event is posted.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return monitor.messages().size() == 1; }));
    EXPECT_EQ(monitor.messages()[0], OBValue(OBDictionary{}));
    EventDispatcher::eventDispatcher()->postEventWithName_userInfo("DownloadFinished", OBDictionary{{"id", OBValue(7LL)}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return monitor.messages().size() == 2; }));
    EXPECT_EQ(monitor.messages()[1],
              OBValue(OBDictionary{{"0", OBValue("DownloadFinished")}, {"1", OBValue(OBDictionary{{"id", OBValue(7LL)}})}}));
    // The monitor goes: it leaves the list.
    size_t count = EventDispatcher::eventDispatcher()->eventMonitorCountForTesting();
    monitor.reading->cancel();
    // The dispatcher is shared between tests, so the count is compared with an earlier one and not
    // with zero.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return EventDispatcher::eventDispatcher()->eventMonitorCountForTesting() == count - 1; }));
}

TEST(EventDispatcher, AnUnentitledMonitorIsTurnedDownAndGetsNothing) {
    OBLogCapture log;
    size_t before = EventDispatcher::eventDispatcher()->eventMonitorCountForTesting();
    Monitor monitor(false);
    // The log line is the sign that the queued refusal has run; before it, an unchanged count
    // would prove nothing.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return log.contains("Cannot register unentitled event monitor"); }));
    EventDispatcher::eventDispatcher()->postEventWithName_userInfo("DownloadFinished", {});
    EXPECT_EQ(EventDispatcher::eventDispatcher()->eventMonitorCountForTesting(), before);
    EXPECT_TRUE(monitor.messages().empty());
}
