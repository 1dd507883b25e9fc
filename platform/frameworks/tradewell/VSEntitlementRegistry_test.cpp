#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Answers message 1 with what the registry says of the connection's peer.
class TWIdentityObserver : public OBObject {
public:
    void identify(VSWyreMessage* message, VSWyreChannel* connection) {
        auto reply = message->createReply();
        reply->setValue("1", VSWyreConnectionCopyClientIdentifier(connection));
        reply->setValue("2", VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement));
        connection->sendMessage(reply.get());
    }
};

std::string askAs(const std::string& executable, const std::string& socket) {
    return OBTestProcess::run({executable, socket, "1"}).output;
}

TEST(VSEntitlementRegistry, OnlyTheRegisteredExecutableItselfGetsItsRights) {
    static bool once = [] {
        OBRegistry::shared().def<TWIdentityObserver, OBObject>("TWIdentityObserver").exposed("identify:connection:", &TWIdentityObserver::identify);
        return true;
    }();
    (void)once;
    OBTemporaryDeviceRoot root;
    // The registry the server consults is the root's: this test makes its own, in the same place.
    std::string folder = root.makeFolder("/etc/vyn/entitlements");
    ::setenv("VYN_ENTITLEMENTS_DIR", folder.c_str(), 1);
    auto registry = VSEntitlementRegistry::shared();
    ASSERT_EQ(registry->folder(), folder);

    std::string good = root.makeFolder("/Applications/Good.app") + "/peer";
    std::string copy = root.makeFolder("/Applications/Copy.app") + "/peer";
    fs::copy_file(std::string(VYN_HELPERS_DIR) + "/tw-wyre-peer", good);
    fs::copy_file(good, copy);
    ASSERT_TRUE(registry->registerExecutable(good, "com.orivane.good", "1.0",
                                             OBDictionary{{std::string(kVSMelodexStorePrivateEntitlement), true}}, nullptr));

    auto server = VSWyreServer::makeWithServiceName("tw-test");
    auto observer = make<TWIdentityObserver>();
    server->addObserver_selector_forMessage(observer.get(), obSel("identify:connection:"), 1);
    ASSERT_TRUE(server->start(nullptr));
    std::string socket = VSWyreChannel::socketPathForService("tw-test");

    EXPECT_NE(askAs(good, socket).find("com.orivane.good"), std::string::npos);
    EXPECT_NE(askAs(good, socket).find("2 = 1;"), std::string::npos);
    // The same bytes elsewhere, and the registered path with other bytes, are nobody.
    EXPECT_NE(askAs(copy, socket).find("2 = 0;"), std::string::npos);
    fs::remove(good);
    fs::copy_file(std::string(VYN_HELPERS_DIR) + "/tw-wyre-peer", good);
    { std::FILE* f = std::fopen(good.c_str(), "ab"); std::fputs("tampered", f); std::fclose(f); }
    EXPECT_NE(askAs(good, socket).find("2 = 0;"), std::string::npos);

    // A registry others may write grants nothing.
    fs::remove(good);
    fs::copy_file(copy, good);
    EXPECT_NE(askAs(good, socket).find("2 = 1;"), std::string::npos);
    ::chmod(folder.c_str(), 0777);
    EXPECT_NE(askAs(good, socket).find("2 = 0;"), std::string::npos);
    server->stop();
    ::unsetenv("VYN_ENTITLEMENTS_DIR");
}

}  // namespace

TEST(VSEntitlementRegistry, RegisteringSaysSoWhenTheRegistryCouldEntitleNobody) {
    OBTemporaryDeviceRoot root;
    std::string executable = root.makeFolder("/Applications/Tool.app") + "/tool";
    fs::copy_file(std::string(VYN_HELPERS_DIR) + "/tw-wyre-peer", executable);
    // Folders made by registering are made as the registry needs them, whatever the user's mask.
    mode_t saved = ::umask(002);
    auto fresh = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn-fresh/entitlements"));
    EXPECT_TRUE(fresh->registerExecutable(executable, "com.example.tool", "1.0", {}, nullptr));
    ::umask(saved);
    struct stat info{};
    ASSERT_EQ(::stat(OBDeviceRoot::hostPath("/etc/vyn-fresh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    // One that others may write entitles nobody: registering there fails, and writes nothing.
    std::string shared = root.makeFolder("/etc/vyn-shared");
    ::chmod(shared.c_str(), 0775);
    auto open = VSEntitlementRegistry::makeWithFolder(shared + "/entitlements");
    Ref<OBError> error;
    EXPECT_FALSE(open->registerExecutable(executable, "com.example.tool", "1.0", {}, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("written by others"), std::string::npos) << error->description();
    EXPECT_FALSE(fs::exists(shared + "/entitlements/com.example.tool.plist"));
}
