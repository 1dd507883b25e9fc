#include "platform/system/drivers/HWKeyStoreService.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWConnection.h"
#include "platform/system/drivers/HWIterator.h"
#include "platform/system/drivers/HWNotificationPort.h"
#include "platform/system/drivers/HWService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

class HWKeyStore : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }

    static Ref<HWConnection> connect() {
        Ref<HWService> service = HWService::serviceForPath(kHWKeyStorePath);
        Ref<HWConnection> connection;
        if (!service || service->open(0, &connection) != kHWReturnSuccess) return nullptr;
        return connection->callMethod(0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr) == kHWReturnSuccess
                   ? connection
                   : nullptr;
    }

    // Selector 38 as the passcode prompt sends it: handle 0, value 0, the passcode, 1,024 bytes of room.
    static HWReturn token(HWConnection* connection, std::string_view passcode, OBData* out, size_t room = 1024) {
        uint64_t scalars[2] = {0, 0};
        std::vector<uint8_t> buffer(room);
        size_t size = room;
        HWReturn rc = connection->callMethod(38, scalars, 2, passcode.data(), passcode.size(), nullptr, nullptr,
                                             buffer.data(), &size);
        if (rc == kHWReturnSuccess) *out = OBData(buffer.data(), size);
        return rc;
    }

    OBTemporaryDeviceRoot root;
};

TEST_F(HWKeyStore, PasscodeTokensAreEqualForEqualPasscodesOnlyOnOneDevice) {
    EXPECT_FALSE(HWKeyStoreService::isPasscodeSet());
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("123456")));
    EXPECT_TRUE(HWKeyStoreService::isPasscodeSet());
    Ref<HWConnection> connection = connect();
    ASSERT_TRUE(connection);
    OBData first, second, other;
    ASSERT_EQ(token(connection.get(), "123456", &first), kHWReturnSuccess);
    ASSERT_EQ(token(connection.get(), "123456", &second), kHWReturnSuccess);
    EXPECT_EQ(first, second);
    EXPECT_LE(first.length(), 1024u);
    EXPECT_EQ(first.length(), HWKeyStoreService::kTokenLength);
    EXPECT_EQ(token(connection.get(), "654321", &other), kHWKeyStoreErrorBadPasscode);
    EXPECT_EQ(token(connection.get(), "123456", &other, 16), kHWKeyStoreErrorOutputTooSmall);
    // A new passcode keeps the device's salt: the old one no longer opens.
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("")));
    EXPECT_EQ(token(connection.get(), "123456", &other), kHWKeyStoreErrorBadPasscode);
    EXPECT_EQ(token(connection.get(), "", &other), kHWReturnSuccess);

    OBTemporaryDeviceRoot otherDevice;
    Ref<HWConnection> elsewhere = connect();
    EXPECT_EQ(token(elsewhere.get(), "123456", &other), kHWKeyStoreErrorNoPasscode);
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("123456")));
    ASSERT_EQ(token(elsewhere.get(), "123456", &other), kHWReturnSuccess);
    EXPECT_NE(other, first);
}

TEST_F(HWKeyStore, CallsOutsideTheServiceShapeAreRefused) {
    Ref<HWService> byClass = HWService::firstServiceMatching(kHWKeyStoreClassName);
    ASSERT_TRUE(byClass);
    EXPECT_EQ(byClass->path(), kHWKeyStorePath);
    Ref<HWConnection> connection;
    EXPECT_EQ(byClass->open(1, &connection), kHWReturnBadArgument);
    connection = connect();
    uint64_t scalars[2] = {0, 0};
    size_t size = 64;
    uint8_t out[64];
    EXPECT_EQ(connection->callMethod(5, scalars, 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr), kHWReturnUnsupported);
    EXPECT_EQ(connection->callMethod(38, scalars, 2, nullptr, 0, nullptr, nullptr, nullptr, &size), kHWReturnBadArgument);
    EXPECT_EQ(connection->callMethod(38, scalars, 2, nullptr, 0, nullptr, nullptr, out, nullptr), kHWReturnBadArgument);
    connection->close();
    EXPECT_EQ(connection->callMethod(0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr), kHWReturnError);
}

// A key store that starts late is found by the first-match notification on the port's run-loop source.
TEST_F(HWKeyStore, AServiceShownLateArrivesThroughTheFirstMatchNotification) {
    ASSERT_TRUE(HWService::setHidden(kHWKeyStoreClassName, true));
    EXPECT_FALSE(HWService::serviceForPath(kHWKeyStorePath));
    EXPECT_FALSE(HWService::firstServiceMatching(kHWKeyStoreClassName));

    Ref<HWNotificationPort> port = HWNotificationPort::make();
    Ref<HWConnection> connection;
    auto handler = [&](HWIterator* iterator) {
        while (Ref<HWService> service = iterator->next()) service->open(0, &connection);
    };
    Ref<HWIterator> existing;
    ASSERT_EQ(port->addMatchingNotification("HWServiceMatched", kHWKeyStoreClassName, handler, &existing),
              kHWReturnBadArgument);
    ASSERT_EQ(port->addMatchingNotification(kHWServiceFirstMatchNotification, kHWKeyStoreClassName, handler, &existing),
              kHWReturnSuccess);
    handler(existing.get());
    ASSERT_FALSE(connection);

    OBRunLoop* runLoop = OBRunLoop::currentRunLoop();
    runLoop->addSource_forMode(port->runLoopSource(), "WaitForKeyStore");
    obDispatchAsync(obDispatchGetGlobalQueue(), [] { HWService::setHidden(kHWKeyStoreClassName, false); });
    EXPECT_EQ(runLoop->runInMode("WaitForKeyStore", 30, true), OBRunLoopRunHandledSource);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->callMethod(0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr), kHWReturnSuccess);
    runLoop->removeSource_forMode(port->runLoopSource(), "WaitForKeyStore");
    port->destroy();
}

}  // namespace
