// The store-service queue end to end: the daemon under the launcher, the store fixture as its store, a
// client process sending the messages and the user played by the home screen's tool. A dialog a client asks
// the daemon to show (136) is answered by the button the user taps; the offers of items (55) are the
// store's answer for the signed-in account.
#include "vendord/frame/VendordEndToEndFixture.h"

#include <fstream>

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TradewellRequestQueueEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        const std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 1001, "title": "The Reflowable Fixture", "file": "book.epub", "metadata": {"priceFormatted": "$4.99"}}],
 "signInRequired": []})";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
        VendordEndToEndFixture::SetUp();
    }
    void TearDown() override {
        launcher.reset();
        store.reset();
    }
    // The first alert on the home screen whose header is the text.
    static std::vector<std::string> alertHeaded(const std::string& header) {
        for (auto& fields : homeScreenAlerts())
            if (fields.size() > 1 && fields[1] == header) return fields;
        return {};
    }
};

}  // namespace

TEST_F(TradewellRequestQueueEndToEnd, ADialogIsAnsweredByTheButtonTheUserTaps) {
    const std::string request =
        R"(1={"dialog":{"title":"Rate the Book","message":"Tell others what you think.","buttons":[{"title":"Not Now","actionType":1},)"
        R"({"title":"Rate","actionType":3,"url":"https://store.example.invalid/rate"}]}})";
    struct Case {
        const char* button;
        const char* index;
    } cases[] = {{"alternate", "selectedButtonIndex = 1;"}, {"default", "selectedButtonIndex = 0;"}};
    for (const auto& c : cases) {
        // 136 is answered on the endpoint only: the tool's wait for a direct reply runs out first.
        OBTestProcess asked({good, "--timeout", "6", "send", "136", request, "--endpoint"});
        std::vector<std::string> alert;
        ASSERT_TRUE(waitFor([&] { return !(alert = alertHeaded("Rate the Book")).empty(); }, 30)) << "the dialog is not on screen";
        EXPECT_EQ(alert[2], "Tell others what you think.");
        ASSERT_EQ(OBTestProcess::run({Bin + "vyn-homescreen", "answer", alert[0], c.button}).status, 0);
        std::string answered;
        for (std::string line = asked.readLine(); !line.empty(); line = asked.readLine()) answered += line + "\n";
        EXPECT_TRUE(contains(answered, "reply: none")) << answered;
        EXPECT_TRUE(contains(answered, "0 = 1011;")) << answered;
        EXPECT_TRUE(contains(answered, c.index)) << c.button << ": " << answered;
        EXPECT_TRUE(alertHeaded("Rate the Book").empty()) << "the dialog left the screen";
    }
    // An unentitled client shows nothing and is told so.
    std::string refused = OBTestProcess::run({evil, "--timeout", "2", "send", "136", request, "--endpoint"}).output;
    EXPECT_TRUE(contains(refused, "Code=107")) << refused;
    EXPECT_TRUE(alertHeaded("Rate the Book").empty());
}

TEST_F(TradewellRequestQueueEndToEnd, OffersAreTheStoresAnswerForTheSignedInAccount) {
    auto signedIn = OBTestProcess::run({good, "--timeout", "20", "sign-in", "--user", "reader@example.com", "--password", "fixture-password"});
    ASSERT_TRUE(contains(signedIn.output, "type 3")) << signedIn.output;
    std::string answered = OBTestProcess::run({good, "--timeout", "4", "send", "55", R"(1={"items":[1001,"9999"]})", "--endpoint"}).output;
    EXPECT_TRUE(contains(answered, "dsPersonId = 1234567890;")) << answered;
    EXPECT_TRUE(contains(answered, "offerType = buy;")) << answered;
    EXPECT_TRUE(contains(answered, "priceFormatted = $4.99;")) << answered;
    EXPECT_TRUE(contains(answered, "9999")) << "an unknown item comes back as failed: " << answered;
    EXPECT_FALSE(contains(answered, "2 = ")) << "no error: " << answered;
}
