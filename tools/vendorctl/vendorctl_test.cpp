// The tool's status and what it says, against the daemon under the launcher: non-zero exactly when the
// request failed, with why on standard error.
#include "vendord/frame/VendordEndToEndFixture.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBDigest.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"

#include <gtest/gtest.h>

namespace {

class Vendorctl : public VendordEndToEndFixture {
protected:
    // The tool's status, and what it printed on both its outputs.
    static OBTestProcess::Result vendorctl(const std::vector<std::string>& words) {
        std::string command = Bin + "vendorctl";
        for (const auto& word : words) command += " '" + word + "'";
        OBTestProcess::Result result = OBTestProcess::run({"/bin/sh", "-c", command + " 2>&1"});
        return result;
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(Vendorctl, SendFailsExactlyWhenTheRequestFailedAndSaysWhy) {
    struct Case {
        const char* what;
        std::vector<std::string> words;
        int status;
        std::vector<const char*> said;
    };
    const Case cases[] = {
        {"a list of the queue", {"--timeout", "10", "send", "14", "2=[1]"}, 0, {"reply: {"}},
        {"a number no handler takes", {"--timeout", "10", "send", "9999"}, 1,
         {"No handler takes this message.", "vendorctl: the daemon takes no such message"}},
        {"a reply and nothing on the endpoint", {"--timeout", "3", "send", "14", "2=[1]", "--endpoint"}, 0, {"reply: {", "response: none"}},
        {"a second message no handler takes", {"--timeout", "10", "send", "14", "--then", "9999"}, 1,
         {"then: {", "vendorctl: the daemon takes no such message"}},
    };
    for (const Case& c : cases) {
        auto result = vendorctl(c.words);
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.output;
        for (const char* text : c.said) EXPECT_TRUE(contains(result.output, text)) << c.what << ": " << result.output;
    }
}

// A port that takes the message and then ends the connection: no reply came, and the tool says so.
TEST_F(Vendorctl, AConnectionThatEndsBeforeItsReplyIsAFailedRequest) {
    OBTestProcess listener({Bin + "vendorctl", "--timeout", "30", "listen", "--count", "1", "com.example.vendorctl.ender"});
    ASSERT_EQ(listener.readLine(), "listening");
    auto result = vendorctl({"--service", "com.example.vendorctl.ender", "--timeout", "30", "send", "5"});
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_TRUE(contains(result.output, "reply: none")) << result.output;
    EXPECT_TRUE(contains(result.output, "vendorctl: no reply:")) << result.output;
    EXPECT_EQ(listener.readLine().rfind("message: ", 0), 0u);
}

// A port that takes the message and keeps the connection without answering: the tool gives up at
// its time-out and says so.
TEST_F(Vendorctl, ARequestWithoutAReplyFailsAtTheTimeOut) {
    OBTestProcess listener({Bin + "vendorctl", "--timeout", "30", "listen", "--count", "2", "com.example.vendorctl.silent"});
    ASSERT_EQ(listener.readLine(), "listening");
    auto result = vendorctl({"--service", "com.example.vendorctl.silent", "--timeout", "0.3", "send", "5"});
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_TRUE(contains(result.output, "reply: none")) << result.output;
    EXPECT_TRUE(contains(result.output, "vendorctl: no reply came in time")) << result.output;
}

// A client that only talks to the daemon starts at once: the archive, zip, URL and crypto libraries,
// and what they load in turn, are opened only by a command that needs them.
TEST_F(Vendorctl, StartsWithoutLoadingTheLibrariesItsMessagesDoNotUse) {
    auto loaded = OBTestProcess::run({"/bin/sh", "-c", "LD_TRACE_LOADED_OBJECTS=1 " + Bin + "vendorctl"});
    ASSERT_EQ(loaded.status, 0) << loaded.output;
    ASSERT_TRUE(contains(loaded.output, "libc.so")) << loaded.output;
    for (const char* library : {"libarchive", "libzip", "libxml2", "libnettle", "liburiparser", "libcrypto", "libssl"})
        EXPECT_FALSE(contains(loaded.output, library)) << library << " in\n" << loaded.output;
}

// A command that hashes opens the crypto library then: the executable's digest it records is the
// one this process makes with the library it links.
TEST_F(Vendorctl, RegisteringAnExecutableRecordsItsDigest) {
    auto result = vendorctl({"register", evil, "com.example.vendorctl.registered"});
    ASSERT_EQ(result.status, 0) << result.output;
    OBData contents = *OBData::dataWithContentsOfFile(evil);
    std::string digest = OBDigest::digest(OBDigest::Algorithm::SHA256, contents.bytes(), contents.length()).hexadecimalString();
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    auto entry = registry->entryForExecutable(evil, digest);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->bundleIdentifier, "com.example.vendorctl.registered");
}
