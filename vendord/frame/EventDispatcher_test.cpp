#include "vendord/frame/EventDispatcher.h"

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

namespace {

// A monitor in this process: its input connection to the "daemon" and the output it reads.
struct Monitor {
    std::vector<Ref<VSWyreChannel>> channels;
    Ref<VSWyreChannel> input;
    mutable std::mutex lock;
    std::vector<OBValue> received;

    explicit Monitor(const OBDictionary& entitlements) {
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        EXPECT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.monitor", "1.0", entitlements, nullptr));
        Ref<VSWyreChannel> kept, reading;
        input = VSWyreChannel::makeWithEndpoint(VSWyreChannel::makeEndpointPair(&kept).get());
        Ref<VSWyreEndpoint> output = VSWyreChannel::makeEndpointPair(&reading);
        reading->setMessageHandler([this](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(lock);
            received.push_back(message->dictionary());
        });
        reading->resume();
        channels = {kept, reading, input};
        Ref<VSWyreMessage> message =
            VSWyreMessage::make(OBValue(OBDictionary{{"0", OBValue(50LL)}, {"1", OBValue(Ref<OBObject>(output))}}));
        EventDispatcher::connectEventMonitorWithMessage_connection(message.get(), input.get());
    }
    std::vector<OBValue> messages() const {
        std::lock_guard guard(lock);
        return received;
    }
};

}  // namespace

TEST(EventDispatcher, AnEntitledMonitorGetsAnEmptyDictionaryThenEveryEvent) {
    OBTemporaryDeviceRoot root;  // and with it a registry of the test's own
    Monitor monitor(OBDictionary{{"com.orivane.vendord.private", OBValue(true)}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return monitor.messages().size() == 1; }));
    EXPECT_EQ(monitor.messages()[0], OBValue(OBDictionary{}));
    EventDispatcher::eventDispatcher()->postEventWithName_userInfo("DownloadFinished", OBDictionary{{"id", OBValue(7LL)}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return monitor.messages().size() == 2; }));
    EXPECT_EQ(monitor.messages()[1],
              OBValue(OBDictionary{{"0", OBValue("DownloadFinished")}, {"1", OBValue(OBDictionary{{"id", OBValue(7LL)}})}}));
    // The monitor goes: it leaves the list.
    size_t count = EventDispatcher::eventDispatcher()->eventMonitorCountForTesting();
    monitor.channels[1]->cancel();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return EventDispatcher::eventDispatcher()->eventMonitorCountForTesting() == count - 1; }));
}

TEST(EventDispatcher, AnUnentitledMonitorIsTurnedDownAndGetsNothing) {
    OBTemporaryDeviceRoot root;
    OBLogCapture log;
    size_t before = EventDispatcher::eventDispatcher()->eventMonitorCountForTesting();
    Monitor monitor(OBDictionary{});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return log.contains("Cannot register unentitled event monitor"); }));
    EventDispatcher::eventDispatcher()->postEventWithName_userInfo("DownloadFinished", {});
    EXPECT_EQ(EventDispatcher::eventDispatcher()->eventMonitorCountForTesting(), before);
    EXPECT_TRUE(monitor.messages().empty());
}
