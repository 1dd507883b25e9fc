#include "platform/system/PSInstallerCapabilities.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
struct ModelScope {
    explicit ModelScope(PSDeviceModel model) : before(PSDevice::currentDevice()->model()) { PSDevice::currentDevice()->setModel(model); }
    ~ModelScope() { PSDevice::currentDevice()->setModel(before); }
    PSDeviceModel before;
};

OBValue names(std::initializer_list<const char*> list) {
    OBArray values;
    for (const char* name : list) values.push_back(name);
    return OBValue(values);
}
}  // namespace

TEST(PSInstallerCapabilities, ChecksRequiredAndRefusedCapabilitiesAgainstTheModel) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* what;
        bool tablet;
        OBValue capabilities;
        bool matches;
        OBValue mismatched;
    };
    const Case cases[] = {
        {"a list the phone has", false, names({"wifi", "telephony"}), true, names({})},
        {"telephony on a tablet", true, names({"wifi", "telephony"}), false, names({"telephony"})},
        {"a capability no model has", false, OBValue(OBDictionary{{"hologram", true}, {"wifi", true}}), false, names({"hologram"})},
        {"refused and absent", true, OBValue(OBDictionary{{"telephony", false}}), true, names({})},
        {"refused and present", false, OBValue(OBDictionary{{"telephony", false}, {"gps", int64_t(1)}}), false, names({"telephony"})},
        {"nothing asked", false, OBValue(OBDictionary{}), true, names({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelScope model(c.tablet ? PSDeviceModel::tablet() : PSDeviceModel::phone());
        OBValue answer = PSInstallerCapabilities::checkCapabilities(c.capabilities);
        ASSERT_TRUE(answer.isDictionary());
        EXPECT_EQ(answer[PSInstallerCapabilitiesMatchKey].isBool(), true);
        EXPECT_EQ(answer[PSInstallerCapabilitiesMatchKey].boolValue(), c.matches);
        EXPECT_EQ(answer[PSInstallerMismatchedCapabilitiesKey], c.mismatched);
    }
}

TEST(PSInstallerCapabilities, AnswersNothingForMalformedRequirementsAndTakesTheDevicesOverrides) {
    OBTemporaryDeviceRoot root;
    const OBValue malformed[] = {OBValue(), OBValue("wifi"), OBValue(int64_t(3)),
                                 OBValue(OBArray{OBValue("wifi"), OBValue(int64_t(2))}),
                                 OBValue(OBDictionary{{"wifi", "yes"}})};
    for (const OBValue& value : malformed) EXPECT_TRUE(PSInstallerCapabilities::checkCapabilities(value).isNull()) << value.description();

    std::filesystem::create_directories(OBDeviceRoot::hostPath("/etc/vyn"));
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"hologram", true}, {"wifi", false}, {"gps", "ignored"}}),
        OBDeviceRoot::hostPath("/etc/vyn/DeviceCapabilities.plist"), OBPropertyListXMLFormat_v1_0, nullptr));
    ModelScope model(PSDeviceModel::phone());
    OBDictionary device = PSInstallerCapabilities::deviceCapabilities();
    EXPECT_TRUE(device["hologram"].boolValue());
    EXPECT_FALSE(device["wifi"].boolValue());
    EXPECT_TRUE(device["gps"].boolValue());
    EXPECT_TRUE(PSInstallerCapabilities::checkCapabilities(OBValue(OBDictionary{{"hologram", true}, {"wifi", false}}))
                    [PSInstallerCapabilitiesMatchKey].boolValue());
}
