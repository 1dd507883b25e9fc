// The tool's status and what it says, against the daemon under the launcher: non-zero exactly when the
// request failed, with why on standard error.
#include "vendord/frame/VendordEndToEndFixture.h"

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

// A client that only talks to the daemon starts at once: the archive and zip libraries, and what
// they load in turn, are opened only by a command that unpacks something.
TEST_F(Vendorctl, StartsWithoutLoadingTheLibrariesItsMessagesDoNotUse) {
    auto loaded = OBTestProcess::run({"/bin/sh", "-c", "LD_TRACE_LOADED_OBJECTS=1 " + Bin + "vendorctl"});
    ASSERT_EQ(loaded.status, 0) << loaded.output;
    ASSERT_TRUE(contains(loaded.output, "libc.so")) << loaded.output;
    for (const char* library : {"libarchive", "libzip", "libxml2", "libnettle"})
        EXPECT_FALSE(contains(loaded.output, library)) << library << " in\n" << loaded.output;
}
