// vendord end to end: the launcher starts it on a client's connection, real
// client processes talk to it, and the launcher's manual clock decides when it
// has been idle long enough.
#include "vendord/frame/Daemon.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";
const std::string Label = "com.orivane.vendord";

class VendordEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The entitled client, and a copy of it elsewhere carrying its Info.plist.
        good = installClient("/Applications/Good.app");
        evil = installClient("/Applications/Evil.app");
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        OBDictionary entitlements{{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"ebook"}}}}};
        ASSERT_TRUE(registry->registerExecutable(good, "com.orivane.goodclient", "2.0", entitlements, nullptr));
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, Label, "vendord", "com.orivane.vendord", 20);
        ASSERT_TRUE(launcher->isReady());
    }

    std::string installClient(const std::string& bundle) {
        std::string folder = root.makeFolder(bundle);
        fs::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", folder + "/client");
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(OBDictionary{{"OBBundleIdentifier", "com.orivane.goodclient"}}), folder + "/Info.plist",
            OBPropertyListBinaryFormat_v1_0, nullptr);
        return folder + "/client";
    }

    static OBTestProcess::Result control(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), Bin + "vyn-launcherctl");
        return OBTestProcess::run(arguments);
    }
    static std::vector<std::string> status() {
        std::string line = control({"status", Label}).output;
        std::vector<std::string> words;
        for (size_t start = 0, blank; start < line.size(); start = blank + 1) {
            blank = line.find_first_of(" \n", start);
            if (blank == std::string::npos) blank = line.size();
            if (blank > start) words.push_back(line.substr(start, blank - start));
        }
        return words;  // OK running pid transactions launches lastExit
    }
    static std::string send(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "10", "send"});
        return OBTestProcess::run(arguments).output;
    }

    OBTemporaryDeviceRoot root;
    std::string good, evil;
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

TEST_F(VendordEndToEnd, StartsOnDemandAndAnswersOnlyTheEntitledClient) {
    EXPECT_EQ(status(), (std::vector<std::string>{"OK", "0", "0", "0", "0", "0"}));

    // 137 answers "0" for an entitled client and refuses the others with a reply carrying 107.
    EXPECT_NE(send(good, {"137", "1=0"}).find("0 = 0;"), std::string::npos);
    EXPECT_EQ(status()[1], "1");
    EXPECT_EQ(status()[4], "1");
    std::string copied = send(evil, {"137", "1=0"});
    EXPECT_NE(copied.find("Code=107"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("0 = 0;"), std::string::npos);
    EXPECT_NE(send(Bin + "vendorctl", {"137", "1=0"}).find("Code=107"), std::string::npos);
    // 134 needs no right.
    EXPECT_NE(send(evil, {"134"}).find("0 = 0;"), std::string::npos);
    EXPECT_EQ(status()[4], "1") << "one daemon served them all";
}

TEST_F(VendordEndToEnd, RefusesTheBagToAnUnentitledClientWithoutFetchingIt) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))
        ->setObject(OBValue("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/bag"), "URLBagURL");

    // Log only: no answer comes, and the message the same client sends next is answered.
    std::string output = send(evil, {"25", "1={\"bagType\":0}", "--then", "134"});
    EXPECT_NE(output.find("reply: none"), std::string::npos) << output;
    EXPECT_NE(output.find("then: {"), std::string::npos) << output;
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "the bag was fetched for a refused client";
    ::close(listener);
}

TEST_F(VendordEndToEnd, LoadsTheBagFromTheServerForAnEntitledClient) {
    OBTestHTTPServer server;
    OBDictionary bag{{"storeFront", "143441-1,29"}, {"search-url", "https://search.example.invalid/search"}};
    auto xml = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(bag),
                                                                                      OBPropertyListXMLFormat_v1_0, 0, nullptr);
    ASSERT_TRUE(xml);
    server.handle("/bag", OBTestHTTPResponse::text(xml->toString()).header("Content-Type", "text/xml"));
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");

    std::string output = send(good, {"25", "1={\"bagType\":0}"});
    EXPECT_NE(output.find("search.example.invalid"), std::string::npos) << output;
    EXPECT_EQ(server.requestsForPath("/bag").size(), 1u);
}

TEST_F(VendordEndToEnd, MalformedFramesAreAnsweredOrClosedWhileOthersAreServed) {
    std::string socket = VSWyreChannel::socketPathForService("com.orivane.vendord");
    auto closedAfter = [&](const std::string& bytes, bool halfClose) {
        int fd = PSUnixSocket::connectTo(socket);
        PSUnixSocket::writeAll(fd, bytes);
        if (halfClose) ::shutdown(fd, SHUT_WR);
        char sink[64];
        ssize_t n = ::read(fd, sink, sizeof sink);  // the daemon closes: end of file
        ::close(fd);
        return n == 0;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool halfClose;
    };
    const Case cases[] = {
        {"oversized length", std::string("\xff\xff\xff\xff", 4), false},
        {"truncated frame", std::string("\x64\x00\x00\x00", 4) + std::string(10, '\x01'), true},
        {"value that does not decode", std::string("\x14\x00\x00\x00", 4) + std::string(19, '\0') + "\x63", false},
    };
    for (const auto& c : cases) EXPECT_TRUE(closedAfter(c.bytes, c.halfClose)) << c.what;

    // A frame that decodes but names no message, and a number nobody handles: error replies.
    auto channel = VSWyreChannel::connectToService("com.orivane.vendord", nullptr);
    ASSERT_TRUE(channel);
    channel->resume();
    auto ask = [&](OBValue dictionary) {
        auto reply = channel->sendMessageWithReplySync(VSWyreMessage::make(std::move(dictionary)).get(), nullptr);
        return reply ? VSWyreDictionaryCopyObjectWithClass(reply.get(), "2", "OBError").objectAs<OBError>() : nullptr;
    };
    auto noNumber = ask(OBValue::dictionary({{"1", "x"}}));
    ASSERT_TRUE(noNumber);
    EXPECT_EQ(noNumber->code(), 1001);
    auto unknown = ask(OBValue::dictionary({{"0", int64_t(4242)}}));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->code(), 1000);
    auto wrongType = ask(OBValue::dictionary({{"0", "137"}}));
    ASSERT_TRUE(wrongType);
    EXPECT_EQ(wrongType->code(), 1001);

    // A wrong type under an argument is read as missing: 137 answers without "0".
    std::string missing = send(good, {"137", "1=\"zero\""});
    EXPECT_EQ(missing.find("0 ="), std::string::npos) << missing;
    EXPECT_NE(send(good, {"137", "1=0"}).find("0 = 0;"), std::string::npos);
    EXPECT_EQ(status()[4], "1") << "the daemon kept running through it all";
}

TEST_F(VendordEndToEnd, NoticesTheClientGoingAndExitsWhenIdle) {
    auto channel = VSWyreChannel::connectToService("com.orivane.vendord", nullptr);
    ASSERT_TRUE(channel);
    channel->resume();
    ASSERT_TRUE(channel->sendMessageWithReplySync(VSWyreMessage::make(OBValue::dictionary({{"0", int64_t(134)}})).get(), nullptr));
    // The launch assertion and the connected client.
    EXPECT_EQ(status()[3], "2");
    control({"advance", "11"});
    EXPECT_EQ(status()[3], "1") << "the launch assertion ends after ten seconds";
    control({"advance", "30"});
    EXPECT_EQ(status()[1], "1") << "a connected client keeps it up";

    channel->cancel();
    bool noticed = false;
    for (int i = 0; i < 2000 && !noticed; ++i) noticed = status()[3] == "0";
    ASSERT_TRUE(noticed) << "the daemon did not notice the client going";
    EXPECT_EQ(status()[1], "1");
    control({"advance", "19"});
    EXPECT_EQ(status()[1], "1") << "not idle long enough yet";
    control({"advance", "2"});
    EXPECT_EQ(control({"wait-exit", Label}).output, "OK 143\n");
    EXPECT_EQ(status()[1], "0");

    // The next client starts it again.
    EXPECT_NE(send(good, {"134"}).find("0 = 0;"), std::string::npos);
    EXPECT_EQ(status()[4], "2");
}

}  // namespace
