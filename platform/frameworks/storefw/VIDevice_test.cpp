#include "platform/frameworks/storefw/VIDevice.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBURL.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSFreeSpace.h"
#include "platform/system/PSInstallerCapabilities.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <tuple>

TEST(VIDevice, TheGuidIsStablePerDeviceRoot) {
    std::string first;
    {
        OBTemporaryDeviceRoot root;
        first = VIDevice::currentDevice()->guid();
        EXPECT_EQ(first.size(), 40u);
        EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
        EXPECT_EQ(VIDevice::currentDevice()->guid(), first) << "kept in the root";
    }
    OBTemporaryDeviceRoot other;
    EXPECT_NE(VIDevice::currentDevice()->guid(), first) << "another device";
}

TEST(VIDevice, TheSerialNumberIsTheDevicesOwn) {
    OBTemporaryDeviceRoot root;
    std::string serial = VIDevice::currentDevice()->serialNumber();
    EXPECT_FALSE(serial.empty());
    EXPECT_EQ(serial, PSDevice::currentDevice()->propertyForKey("SerialNumber").stringValue());
}

TEST(VIDevice, AKeptValueThatIsNoGuidIsMadeAnew) {
    OBTemporaryDeviceRoot root;
    std::string path = OBDeviceRoot::hostPath("/var/mobile/Library/com.orivane.melodexstore/DeviceGUID");
    root.makeFolder("/var/mobile/Library/com.orivane.melodexstore");
    ASSERT_TRUE(OBData::fromString("X-Guid: injected\r\nCookie: a").writeToFile_atomically(path, true));
    std::string guid = VIDevice::currentDevice()->guid();
    EXPECT_EQ(guid.size(), 40u);
    EXPECT_EQ(guid.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

namespace {

using FreeSpaceAnswer = std::tuple<bool, uint64_t, Ref<OBError>>;

FreeSpaceAnswer requestFreeSpace(uint64_t bytes, const std::string& path) {
    std::mutex lock;
    std::condition_variable answered;
    std::optional<FreeSpaceAnswer> answer;
    VIDevice::currentDevice()->requestFreeSpace_atPath_withOptions_completionBlock(
        bytes, OBURL::fileURLWithPath(path).get(), {{std::string(VIFreeSpaceOptionEffortLevel), 1}},
        [&](bool success, uint64_t available, const Ref<OBError>& error) {
            std::lock_guard guard(lock);
            answer.emplace(success, available, error);
            answered.notify_all();
        });
    std::unique_lock guard(lock);
    if (!answered.wait_for(guard, std::chrono::seconds(10), [&] { return answer.has_value(); })) ADD_FAILURE() << "no answer";
    return answer.value_or(FreeSpaceAnswer{false, 0, nullptr});
}

}  // namespace

TEST(VIDevice, FreeSpaceIsAnsweredForTheFileSystemOfThePath) {
    OBTemporaryDeviceRoot root;
    std::string folder = root.makeFolder("/var/mobile/Media/Downloads");
    uint64_t free = VIDevice::availableBytesAtPath(folder);
    ASSERT_GT(free, 0u);
    struct Case {
        const char* what;
        std::string path;
        uint64_t bytes;
        bool fits;
    };
    const Case cases[] = {
        {"a byte", folder, 1, true},
        {"a file not there yet, on its folder's file system", folder + "/7/book.epub", 1, true},
        {"more than the file system holds", folder, free + (uint64_t(1) << 50), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [success, available, error] = requestFreeSpace(c.bytes, c.path);
        EXPECT_EQ(success, c.fits);
        EXPECT_GT(available, 0u);
        EXPECT_EQ(bool(error), !c.fits);
        if (error) {
            EXPECT_EQ(error->code(), VIErrorNotEnoughSpace);
        }
    }
}

TEST(VIDevice, ThePinnedFreeSpaceIsAnsweredToTheByte) {
    PSNotifyCenter::setUsesInProcessHub(true);
    OBTemporaryDeviceRoot root;
    std::string folder = root.makeFolder("/var/mobile/Media/Downloads");
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(1000));
    auto [fits, available, none] = requestFreeSpace(1000, folder);
    EXPECT_TRUE(fits);
    EXPECT_EQ(available, 1000u);
    auto [over, left, error] = requestFreeSpace(1001, folder);
    EXPECT_FALSE(over);
    EXPECT_EQ(left, 1000u);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), VIErrorNotEnoughSpace);
}

TEST(VIDevice, CapabilitiesAreTheDevicesAndTheMismatchesAreNamed) {
    OBTemporaryDeviceRoot root;
    OBDictionary device = PSInstallerCapabilities::deviceCapabilities();
    ASSERT_FALSE(device.empty());
    std::string present;
    for (const auto& [name, has] : device)
        if (has.boolValue()) present = name;
    ASSERT_FALSE(present.empty());
    struct Case {
        OBValue required;
        bool matches;
        OBArray mismatches;
    };
    const Case cases[] = {
        {OBValue(OBDictionary{{present, true}}), true, {}},
        {OBValue(OBDictionary{{present, false}}), false, {OBValue(present)}},
        {OBValue(OBArray{OBValue(present), OBValue("no-such-capability")}), false, {OBValue("no-such-capability")}},
        {OBValue("no list"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required.description());
        OBArray mismatches{OBValue("stale")};
        EXPECT_EQ(VIDevice::currentDevice()->checkCapabilities_withMismatches(c.required, &mismatches), c.matches);
        EXPECT_EQ(mismatches, c.mismatches);
    }
}
