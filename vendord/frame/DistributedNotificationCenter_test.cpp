#include "vendord/frame/DistributedNotificationCenter.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// The port the test listens on: the scripted daemon's service, serving the relay's 1009.
const std::string kPort = "com.orivane.vendord";

void send(DistributedNotificationCenter* center, bool adding, OBValue port, OBValue name) {
    Ref<VSWyreMessage> message = VSWyreMessage::make(OBValue(OBDictionary{{"0", OBValue(adding ? 42LL : 43LL)}}));
    if (!port.isNull()) message->setValue("1", port);
    if (!name.isNull()) message->setValue("2", name);
    center->handleObserverMessage_connection_adding(message.get(), nullptr, adding);
}

OBValue stored() {
    return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->objectForKey(DistributedNotificationObserversKey);
}

}  // namespace

TEST(DistributedNotificationCenter, RegistrationsAreKeptOncePerNameAndOnlyForPlainPortNames) {
    OBTemporaryDeviceRoot root;
    Ref<DistributedNotificationCenter> center = DistributedNotificationCenter::make();
    send(center.get(), true, OBValue("com.example.port"), OBValue("com.example.changed"));
    send(center.get(), true, OBValue("com.example.port"), OBValue("com.example.changed"));
    send(center.get(), true, OBValue("com.example.port"), OBValue("com.example.other"));
    for (const OBValue& bad : {OBValue("../../etc/x"), OBValue("a/b"), OBValue(""), OBValue(7LL), OBValue(std::string(300, 'p'))})
        send(center.get(), true, bad, OBValue("com.example.changed"));
    send(center.get(), true, OBValue("com.example.port2"), OBValue());
    EXPECT_EQ(center->registrationsForTesting(),
              (OBDictionary{{"com.example.port", OBArray{OBValue("com.example.changed"), OBValue("com.example.other")}}}));
    EXPECT_EQ(stored().dictionary(), center->registrationsForTesting());
    send(center.get(), false, OBValue("com.example.port"), OBValue("com.example.changed"));
    send(center.get(), false, OBValue("com.example.port"), OBValue("com.example.other"));
    EXPECT_TRUE(center->registrationsForTesting().empty());
    EXPECT_TRUE(stored().dictionary().empty());
}

TEST(DistributedNotificationCenter, WhatAClientMayRegisterIsBounded) {
    OBTemporaryDeviceRoot root;
    OBLogCapture quiet;
    Ref<DistributedNotificationCenter> center = DistributedNotificationCenter::make();
    for (size_t i = 0; i < DistributedNotificationCenterMaximumNamesPerPort + 5; ++i)
        send(center.get(), true, OBValue("com.example.port"), OBValue("name." + std::to_string(i)));
    for (size_t i = 0; i < DistributedNotificationCenterMaximumPorts + 5; ++i)
        send(center.get(), true, OBValue("port." + std::to_string(i)), OBValue("name"));
    OBDictionary registrations = center->registrationsForTesting();
    EXPECT_EQ(registrations.size(), DistributedNotificationCenterMaximumPorts);
    EXPECT_EQ(registrations["com.example.port"].array().size(), DistributedNotificationCenterMaximumNamesPerPort);
}

TEST(DistributedNotificationCenter, APostReachesARegisteredPortAsMessage1009AlsoAfterARestart) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    int systemWide = 0;
    int token = 0;
    PSNotifyCenter::shared()->registerDispatch("com.example.unobserved", &token, nullptr, [&](int) { ++systemWide; });
    Ref<VSScriptedDaemon> port = VSScriptedDaemon::makeServingMessages({DistributedNotificationMessage});
    port->ignore(DistributedNotificationMessage);
    Ref<DistributedNotificationCenter> center = DistributedNotificationCenter::make();
    send(center.get(), true, OBValue(kPort), OBValue("com.example.changed"));
    center->registrationsForTesting();  // the registration is handled
    center->postNotificationName("com.example.unobserved");
    center->postNotificationName("com.example.changed");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return port->requestCount(DistributedNotificationMessage) == 1; }));
    EXPECT_EQ(port->requests(DistributedNotificationMessage)[0],
              OBValue(OBDictionary{{"0", OBValue(1009LL)}, {"1", OBValue("com.example.changed")}}));
    // A new centre, as after the daemon started again, over what was stored.
    center = DistributedNotificationCenter::make();
    center->postNotificationName("com.example.changed");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return port->requestCount(DistributedNotificationMessage) == 2; }));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return systemWide == 1; }));  // the unobserved name went out system-wide all the same
    PSNotifyCenter::shared()->cancel(token);
    PSNotifyCenter::setUsesInProcessHub(false);
}
