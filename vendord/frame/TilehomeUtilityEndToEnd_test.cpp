// The home-screen utility end to end: the launcher starts vendord, real client
// processes play the store UI service (144) and the home-screen plug-in (2000),
// and the launcher's manual clock runs out an alert nobody asked for.
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

namespace {

class TilehomeEndToEnd : public VendordEndToEndFixture {
protected:
    // 751 has no reply: a second message on the connection is answered once it was handled.
    std::string showSampleAlert(const std::string& client) { return send(client, {"751", "--then", "134"}); }
    // The store UI service asks for its alert, with an endpoint for the proxy under "2".
    std::string askForAlert(const std::string& client, bool endpoint) {
        std::vector<std::string> words{"144", "1=\"ServicePrintkeyAlertViewController\""};
        if (endpoint) words.push_back("--endpoint");
        return send(client, words);
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(TilehomeEndToEnd, TheSampleAlertGoesToTheServiceWithAProxyThatSaysHelloOrEndsAfterTenSeconds) {
    const std::string empty = "reply: {\n}\n";
    EXPECT_TRUE(contains(showSampleAlert(evil), "Code=107")) << "an unentitled client shows nothing";
    EXPECT_TRUE(contains(showSampleAlert(good), "then: {"));
    EXPECT_EQ(askForAlert(evil, false), empty) << "an unentitled service gets an empty reply and leaves the alert";

    std::string taken = askForAlert(good, true);
    EXPECT_TRUE(contains(taken, "title = Printkey;")) << taken;
    EXPECT_TRUE(contains(taken, "title = \"Use Password\";")) << taken;
    EXPECT_TRUE(contains(taken, "2 = <VSWyreEndpoint")) << "the proxy's endpoint: " << taken;
    EXPECT_TRUE(contains(taken, "response: {\n    0 = -1;\n}")) << "the proxy's hello: " << taken;
    EXPECT_EQ(askForAlert(good, false), empty) << "each alert goes once";

    // On the launcher's clock: an alert lasts ten seconds for its service, then it is gone.
    EXPECT_TRUE(contains(showSampleAlert(good), "then: {"));
    ASSERT_EQ(control({"advance", "9"}).status, 0);
    EXPECT_TRUE(contains(showSampleAlert(good), "then: {"));
    ASSERT_EQ(control({"advance", "1"}).status, 0);
    EXPECT_TRUE(contains(askForAlert(good, false), "title = Printkey;")) << "the second, one second old";
    EXPECT_EQ(askForAlert(good, false), empty) << "the first ran out";
}

TEST_F(TilehomeEndToEnd, ThePluginRegisteredBy2000Gets3003From750) {
    OBTestProcess plugin({good, "--timeout", "10", "plugin", "--count", "1"});
    ASSERT_EQ(plugin.readLine(), "registered") << "the daemon greets the plug-in";
    EXPECT_TRUE(contains(send(good, {"750", "--then", "134"}), "then: {"));
    std::string message = plugin.readLine();
    EXPECT_TRUE(contains(message, "3003")) << message;
    EXPECT_EQ(plugin.wait(), 0);

    // An unentitled plug-in is refused: it hears nothing before its (short) time-out.
    OBTestProcess::Result refused = OBTestProcess::run({evil, "--timeout", "1", "plugin"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "");
}
