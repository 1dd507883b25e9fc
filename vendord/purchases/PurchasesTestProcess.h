#pragma once
// For the purchase tests: this test process as the store client, in an
// entitlement registry of its own (fixed before anything reads it, removed
// when the process ends), registered with the entitlements of each case.

#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline const std::string& PurchasesTestRegistryFolder() {
    static std::string parent;
    static const std::string folder = [] {
        char pattern[] = "/tmp/vyn-entitlements-XXXXXX";
        parent = ::mkdtemp(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(parent, ignored);
        });
        std::string registry = parent + "/registry";
        ::mkdir(registry.c_str(), 0700);
        ::setenv("VYN_ENTITLEMENTS_DIR", registry.c_str(), 1);
        return registry;
    }();
    return folder;
}

inline void PurchasesTestEntitleThisProcess(const OBDictionary& entitlements) {
    PurchasesTestRegistryFolder();
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    ASSERT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.buyer", "1.0", entitlements, nullptr));
}

// vendord under the launcher, on the current device root; the daemon reads the device's
// entitlement registry, not this process's own.
inline std::unique_ptr<OBTestServiceLauncher> PurchasesTestLaunchDaemon() {
    const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
    std::string saved = own ? own : "";
    ::unsetenv("VYN_ENTITLEMENTS_DIR");
    auto launcher = std::make_unique<OBTestServiceLauncher>(std::string(VYN_BINARY_DIR) + "/bin/", "com.orivane.vendord", "vendord",
                                                            "com.orivane.vendord", 20);
    if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
    return launcher;
}
