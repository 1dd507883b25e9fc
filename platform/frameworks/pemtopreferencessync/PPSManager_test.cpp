#include "PPSManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/peerlink/PeerlinkService.h"
#include "platform/frameworks/pemtopreferencessync/PPSDomainAccessor.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string WristSim = std::string(VYN_BINARY_DIR) + "/bin/wrist-sim";

}  // namespace

TEST(PPSDomainAccessor, TheWristCopyPersistsAndMergesOnSynchronize) {
    OBTemporaryDeviceRoot root;
    auto first = PPSDomainAccessor::makeWithDomain("com.orivane.Chatterly");
    auto second = PPSDomainAccessor::makeWithDomain("com.orivane.Chatterly");
    first->setObject_forKey(OBValue(int64_t(2)), "DVPemtoDictationMode");
    EXPECT_TRUE(PPSDomainAccessor::makeWithDomain("com.orivane.Chatterly")->objectForKey("DVPemtoDictationMode").isNull());
    ASSERT_TRUE(first->synchronize());
    second->setObject_forKey(OBValue("other"), "OtherKey");
    ASSERT_TRUE(second->synchronize());  // keeps what the first wrote

    auto later = PPSDomainAccessor::makeWithDomain("com.orivane.Chatterly");
    EXPECT_EQ(later->objectForKey("DVPemtoDictationMode").longLongValue(), 2);
    EXPECT_EQ(later->objectForKey("OtherKey").string(), "other");
    later->setObject_forKey(OBValue(), "OtherKey");
    ASSERT_TRUE(later->synchronize());
    EXPECT_TRUE(PPSDomainAccessor::makeWithDomain("com.orivane.Chatterly")->objectForKey("OtherKey").isNull());

    for (const char* bad : {"", ".", "..", "../escape", "a/b"}) EXPECT_FALSE(PPSDomainAccessor::makeWithDomain(bad)) << bad;
}

TEST(PPSManager, SyncsAreRecordedAndReachThePairedDevice) {
    OBTemporaryDeviceRoot root;
    PPSManager::clearRecordedSyncs();
    OBDictionary entitlements;
    entitlements.set(std::string(PeerlinkServicesEntitlement), OBValue(OBArray{OBValue(std::string(PPSManagerServiceIdentifier))}));
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    ASSERT_TRUE(registry->registerExecutable(std::filesystem::read_symlink("/proc/self/exe"), "com.orivane.pps-test", "1.0",
                                             entitlements, nullptr));
    OBTestProcess simulator({WristSim, "serve"});
    ASSERT_EQ(simulator.readLine(), "ready");

    OBUserDefaults::makeWithSuiteName("com.orivane.Chatterly")->setInteger(5, "IncomingMessageAlertCount");
    auto wrist = PPSDomainAccessor::makeWithDomain("com.orivane.Chatterly");
    wrist->setObject_forKey(OBValue(int64_t(1)), "DVPemtoDictationMode");
    ASSERT_TRUE(wrist->synchronize());

    auto manager = PPSManager::make();
    EXPECT_TRUE(manager->synchronizeUserDefaultsDomain_keys("com.orivane.Chatterly", {"IncomingMessageAlertCount"}));
    EXPECT_TRUE(manager->synchronizePemtoDomain_keys("com.orivane.Chatterly", {"DVPemtoDictationMode", "Absent"}));

    auto syncs = PPSManager::recordedSyncs();
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].kind, PPSSyncKindUserDefaults);
    EXPECT_EQ(syncs[0].values["IncomingMessageAlertCount"].longLongValue(), 5);
    EXPECT_EQ(syncs[1].kind, PPSSyncKindPemto);
    EXPECT_EQ(syncs[1].keys, (std::vector<std::string>{"Absent", "DVPemtoDictationMode"}));
    EXPECT_EQ(syncs[1].values.size(), 1u);

    std::string log = OBTestProcess::run({WristSim, "log"}).output;
    EXPECT_NE(log.find("{\"domain\":\"com.orivane.Chatterly\",\"keys\":[\"IncomingMessageAlertCount\"],"
                       "\"service\":\"com.orivane.pemtopreferencessync\",\"sync\":\"user-defaults\","
                       "\"values\":{\"IncomingMessageAlertCount\":5}}"),
              std::string::npos) << log;
    EXPECT_NE(log.find("\"keys\":[\"Absent\",\"DVPemtoDictationMode\"]"), std::string::npos) << log;
}

TEST(PPSManager, WithoutThePairedDeviceASyncIsStillRecorded) {
    OBTemporaryDeviceRoot root;
    PPSManager::clearRecordedSyncs();
    EXPECT_FALSE(PPSManager::make()->synchronizePemtoDomain_keys("com.orivane.Chatterly", {"DVPemtoDictationMode"}));
    ASSERT_EQ(PPSManager::recordedSyncs().size(), 1u);
    EXPECT_FALSE(PPSManager::recordedSyncs()[0].delivered);
}
