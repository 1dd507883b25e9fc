#pragma once
// For pairchatd's tests only: a real wrist-sim in the test's device root, the
// entitlements pairchatd ships granted to an executable, and the messaging
// log's files as a program left them.

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/natterbase/NBMessagingLog.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/system/keychain/VaultryConstants.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace pairchattest {

inline const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";

// The shipped entitlements (both Peerlink services and the paired-sync service) for the executable.
inline void grantPairchatServices(const std::string& executable) {
    OBValue entitlements = OBPropertyListSerialization::propertyListWithContentsOfFile(
        std::string(VYN_SOURCE_DIR) + "/pairchatd/launch/com.orivane.pairchatd.entitlements.plist", 0, nullptr, nullptr);
    ASSERT_TRUE(entitlements.isDictionary());
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    ASSERT_TRUE(registry->registerExecutable(executable, "com.orivane.pairchatd", "1.0", entitlements.dictionary(), nullptr));
}

// The salt's item as the text-input component makes it: a key item of its group, by application label.
inline OBDictionary saltItem(std::string group = "com.orivane.TextInput") {
    auto key = [](std::string_view name) { return std::string(name); };
    return {{key(kVaultryClass), OBValue(kVaultryClassKey)},
            {key(kVaultryAttrApplicationLabel), OBValue(OBData::fromString("deviceSalt"))},
            {key(kVaultryAttrAccessGroup), OBValue(std::move(group))},
            {key(kVaultryAttrAccessible), OBValue(kVaultryAttrAccessibleWhenUnlocked)}};
}
inline void addSalt(const OBData& salt, std::string group = "com.orivane.TextInput") {
    OBDictionary item = saltItem(std::move(group));
    item.set(std::string(kVaultryValueData), OBValue(salt));
    ASSERT_EQ(VaultryAdd(item, nullptr), kVaultryStatusSuccess);
}
inline void removeSalt() { ASSERT_EQ(VaultryDelete(saltItem()), kVaultryStatusSuccess); }

inline void grantThisProcess() { grantPairchatServices(std::filesystem::read_symlink("/proc/self/exe")); }

class WristSim {
public:
    WristSim() : _serve(std::vector<std::string>{Bin + "wrist-sim", "serve"}) { EXPECT_EQ(_serve.readLine(), "ready"); }
    static OBTestProcess::Result control(std::vector<std::string> words) {
        words.insert(words.begin(), Bin + "wrist-sim");
        return OBTestProcess::run(words);
    }
    // One dictionary per arrival and destination, in order.
    static std::vector<OBValue> arrivals() {
        std::vector<OBValue> lines;
        std::istringstream text(control({"log"}).output);
        for (std::string line; std::getline(text, line);)
            lines.push_back(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr));
        return lines;
    }
    static std::string keptFile(const OBValue& arrival) {
        return OBDeviceRoot::hostPath("/var/mobile/Library/WristSim/Files/" + arrival["storedAs"].string());
    }

private:
    OBTestProcess _serve;
};

// The messaging log of a program ("" when it wrote none), and its events.
inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline std::string messagingLog(const std::string& program) {
    return readWhole(OBDeviceRoot::hostPath(std::string(NBMessagingLogFolder) + "/" + program + ".log"));
}
inline std::string messagingEvents() {
    return readWhole(OBDeviceRoot::hostPath(std::string(NBMessagingLogFolder) + "/" + std::string(NBMessagingLogEventsFileName)));
}
inline size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace pairchattest
