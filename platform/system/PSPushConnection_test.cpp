// The push service's client when there is no service to start.
#include "platform/system/PSPushConnection.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

// Without a service program to run, or once its root has gone, a connection fails at once: it never
// holds the caller's worker waiting for a service that cannot come.
TEST(PSPushConnection, WithNoServiceToStartItFailsAtOnce) {
    struct Case {
        const char* what;
        bool removeRoot;
    };
    const Case cases[] = {{"the service program is missing", false}, {"the root has gone", true}};
    for (const Case& c : cases) {
        OBTemporaryDeviceRoot root;
        ::setenv("VYN_PUSHD", c.removeRoot ? "/bin/true" : (root.path() + "/no-such-vyn-pushd").c_str(), 1);
        if (c.removeRoot) std::filesystem::remove_all(root.path());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(PSPushConnection::initWithEnvironmentName_namedDelegatePort("production", "com.example.port")) << c.what;
        EXPECT_TRUE(PSPushConnection::askService("PORTS").empty()) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
        ::unsetenv("VYN_PUSHD");
    }
}
