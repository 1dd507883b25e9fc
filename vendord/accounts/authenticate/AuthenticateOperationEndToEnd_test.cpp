// Signing in through the store daemon under the launcher, against the loopback store, with
// vendorctl as the client and the device's alerts answered as the home screen answers them.
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/system/PSUserAlert.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/core/OBJSONSerialization.h"
#include "vendord/accounts/AccountsEndToEndFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace {

class AuthenticateOperationEndToEnd : public AccountsEndToEndFixture {
protected:
    void SetUp() override {
        AccountsEndToEndFixture::SetUp();
        // The store first: the daemon's bag names it from the start.
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url"});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        storePort = std::atoi(line.c_str() + line.rfind(':') + 1);
    }
    static std::string run(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "30"});
        return OBTestProcess::run(arguments).output;
    }
    // vendorctl sign-in in the background; its one line when it ends.
    std::unique_ptr<OBTestProcess> startSignIn(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), {good, "--timeout", "60", "sign-in"});
        return std::make_unique<OBTestProcess>(arguments);
    }
    // The next alert waiting whose header (or other text) is the one given; its identifier.
    static int64_t waitForAlert(const std::string& text, int64_t after = 0, std::string_view key = PSUserAlertHeaderKey) {
        for (int i = 0; i < 3000; ++i) {
            for (const auto& alert : PSUserAlert::pendingAlerts())
                if (alert.identifier > after && alert.dictionary[key].string() == text) return alert.identifier;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    // The question a sign-in that knows no account asks first, answered "Use Existing Account"; its identifier.
    static int64_t useExistingAccount(int64_t after = 0) {
        for (int i = 0; i < 3000; ++i) {
            for (const auto& alert : PSUserAlert::pendingAlerts())
                if (alert.identifier > after && alert.dictionary[PSUserAlertOtherButtonTitleKey].string() == "Create New Account") {
                    EXPECT_TRUE(PSUserAlert::respondToAlert(alert.identifier, PSUserAlertResponseDefault, {}));
                    return alert.identifier;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    size_t signInRequests() { return requestsTo("/store/authenticateAccount"); }
    size_t requestsTo(const std::string& path) {
        size_t count = 0;
        auto answer = httplib::Client("127.0.0.1", storePort).Get("/_fixture/requests");
        const OBValue requests = answer ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(answer->body), 0, nullptr) : OBValue();
        for (const OBValue& request : requests.array())
            if (request["path"].string() == path) ++count;
        return count;
    }
    static std::string homescreen(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), Bin + "vyn-homescreen");
        return OBTestProcess::run(arguments).output;
    }

    std::unique_ptr<OBTestProcess> store;  // ended when the test ends
    int storePort = 0;
};

const std::string kSignedIn = "type 3 account 1234567890 reader@example.com error none\n";
// The fixture's token of the account: Base64 of "token-1234567890".
const std::string kToken = "dG9rZW4tMTIzNDU2Nzg5MA==";

TEST_F(AuthenticateOperationEndToEnd, AnInitialPasswordSignsInOnceAndTheTokenLivesOnlyInTheKeychain) {
    EXPECT_EQ(run(good, {"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}), kSignedIn);
    EXPECT_EQ(signInRequests(), 1u);
    EXPECT_EQ(run(good, {"accounts"}), "account 1234567890 reader@example.com active signed-in\n");
    EXPECT_TRUE(tokenItemExists("reader@example.com"));
    // The platform's account store gets a verified store account of the name, without the password.
    auto verified = [] {
        auto found = PSAccountStore::defaultStore()->accountsWithAccountType(PSAccountTypeMelodexStore);
        return found.size() == 1 && found[0]->username() == "reader@example.com" && found[0]->isAuthenticated();
    };
    for (int i = 0; i < 500 && !verified(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(verified());
    EXPECT_FALSE(daemonFilesHold(kToken));
    EXPECT_FALSE(daemonFilesHold("fixture-password"));

    // Signed in already: the next sign-in asks the store nothing.
    EXPECT_EQ(run(good, {"sign-in", "--user", "reader@example.com"}), kSignedIn);
    EXPECT_EQ(signInRequests(), 1u);

    // An unentitled client is refused and nothing is sent.
    EXPECT_EQ(OBTestProcess::run({evil, "--timeout", "10", "sign-in", "--user", "reader@example.com", "--password", "x"}).status, 1);
    EXPECT_EQ(signInRequests(), 1u);
}

TEST_F(AuthenticateOperationEndToEnd, WithoutAPasswordThePromptAsksAndAWrongPasswordOffersARetry) {
    auto signIn = startSignIn();
    int64_t question = useExistingAccount();
    ASSERT_NE(question, 0) << "no create-account question";
    int64_t prompt = waitForAlert("Sign In", question);
    ASSERT_NE(prompt, 0) << "no sign-in prompt";
    EXPECT_EQ(homescreen({"answer", std::to_string(prompt), "default", "reader@example.com", "wrong-password"}), "");
    int64_t retry = waitForAlert("The account name or password is incorrect.");
    ASSERT_NE(retry, 0) << "no retry dialog";
    ASSERT_TRUE(PSUserAlert::respondToAlert(retry, PSUserAlertResponseAlternate, {}));  // "Retry"
    int64_t again = waitForAlert("Sign In", prompt);
    ASSERT_NE(again, 0) << "no second prompt";
    // The second prompt knows the account typed first: only the password is asked.
    ASSERT_TRUE(PSUserAlert::respondToAlert(again, PSUserAlertResponseDefault, {"fixture-password"}));
    EXPECT_EQ(signIn->readLine(), kSignedIn.substr(0, kSignedIn.size() - 1));
    EXPECT_EQ(signIn->wait(), 0);
    EXPECT_EQ(signInRequests(), 2u);
}

TEST_F(AuthenticateOperationEndToEnd, ACancelledPromptAnswersCancelledAndASecondSignInWaitsForTheFirst) {
    auto first = startSignIn({"--user", "reader@example.com"});
    int64_t prompt = waitForAlert("Sign In");
    ASSERT_NE(prompt, 0);
    // The same account's second sign-in waits: no second prompt while the first is up.
    auto second = startSignIn({"--user", "reader@example.com"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int64_t alerts = 0;
    for (const auto& alert : PSUserAlert::pendingAlerts()) alerts += alert.dictionary[PSUserAlertHeaderKey].string() == "Sign In";
    EXPECT_EQ(alerts, 1);
    ASSERT_TRUE(PSUserAlert::respondToAlert(prompt, PSUserAlertResponseAlternate, {}));  // "Cancel"
    EXPECT_EQ(first->readLine().substr(0, 20), "type 1 account none ");
    int64_t next = waitForAlert("Sign In", prompt);
    ASSERT_NE(next, 0) << "the second sign-in did not prompt after the first ended";
    ASSERT_TRUE(PSUserAlert::respondToAlert(next, PSUserAlertResponseDefault, {"fixture-password"}));
    EXPECT_EQ(second->readLine(), kSignedIn.substr(0, kSignedIn.size() - 1));
    EXPECT_EQ(signInRequests(), 1u);
}

TEST_F(AuthenticateOperationEndToEnd, AServersSignInDialogSignsInThroughThePromptAndLeavesTheButtonToTheClient) {
    const std::string request =
        R"(1={"dialog":{"title":"Sign In Required","message":"Sign in to go on.","buttons":[{"title":"Not Now","actionType":1},)"
        R"({"title":"Sign In","actionType":3}]}})";
    // 135 is answered on the endpoint only: the tool's wait for a direct reply runs out first.
    auto dialog = std::make_unique<OBTestProcess>(std::vector<std::string>{good, "--timeout", "8", "send", "135", request, "--endpoint"});
    int64_t explanation = waitForAlert("Sign In Required");
    ASSERT_NE(explanation, 0);
    ASSERT_TRUE(PSUserAlert::respondToAlert(explanation, PSUserAlertResponseAlternate, {}));  // "Sign In"
    int64_t question = useExistingAccount(explanation);
    ASSERT_NE(question, 0);
    int64_t prompt = waitForAlert("Sign In", question);
    ASSERT_NE(prompt, 0);
    ASSERT_TRUE(PSUserAlert::respondToAlert(prompt, PSUserAlertResponseDefault, {"reader@example.com", "fixture-password"}));
    std::string response;
    for (std::string line = dialog->readLine(); !line.empty(); line = dialog->readLine()) response += line + "\n";
    EXPECT_NE(response.find("authenticatedAccountDSID = 1234567890"), std::string::npos) << response;
    EXPECT_NE(response.find("performedButtonIndex = 1"), std::string::npos) << response;
    EXPECT_NE(response.find("selectedButtonIndex = 1"), std::string::npos) << response;
    EXPECT_EQ(signInRequests(), 1u);
}

TEST_F(AuthenticateOperationEndToEnd, ABuyTheStoreWantsASignInForSignsInThroughThePromptAndThenBuys) {
    // The fixture's buy route wants a signed-in account; the device has none.
    auto buy = std::make_unique<OBTestProcess>(std::vector<std::string>{good, "--timeout", "60", "buy", "--item", "1001"});
    int64_t question = useExistingAccount();
    ASSERT_NE(question, 0);
    int64_t prompt = waitForAlert("Sign In", question);
    ASSERT_NE(prompt, 0) << "no sign-in prompt";
    EXPECT_EQ(homescreen({"answer", std::to_string(prompt), "default", "reader@example.com", "fixture-password"}), "");
    std::string bought = buy->readLine();
    EXPECT_EQ(bought.rfind("purchase ", 0), 0u) << bought;
    EXPECT_NE(bought.find(" error none"), std::string::npos) << bought;
    EXPECT_EQ(buy->wait(), 0);
    EXPECT_EQ(signInRequests(), 1u);
    EXPECT_EQ(requestsTo("/store/buyProduct"), 2u) << "refused, then bought signed in";
    EXPECT_EQ(run(good, {"accounts"}), "account 1234567890 reader@example.com active signed-in\n");
}

OBValue fixtureState(int port) {
    auto answer = httplib::Client("127.0.0.1", port).Get("/_fixture/state");
    return answer ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(answer->body), 0, nullptr) : OBValue();
}

// The store allows the fingerprint ("m-allowed"): a sign-in of the device's account that may use it offers
// it behind the passcode, wrong twice then right, and registers the account and its token on the sensor.
TEST_F(AuthenticateOperationEndToEnd, ASignInTheStoreAllowsOffersTheFingerprintBehindThePasscode) {
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("2580")));
    ASSERT_EQ(OBTestProcess::run({Bin + "vyn-keychain", "biometrics", "enroll"}).status, 0);
    // The device's active account, not signed in yet.
    ASSERT_NE(send(good, {"71", R"(1={"uniqueIdentifier":1234567890,"accountName":"reader@example.com"})", "2=true"}).find("1234567890"),
              std::string::npos);
    EXPECT_NE(send(good, {"126"}).find("0 = 5;"), std::string::npos) << "not offered before the store allows it";
    auto signIn = startSignIn({"--user", "reader@example.com", "--password", "fixture-password", "--fingerprint"});
    int64_t offer = waitForAlert("Use your fingerprint to confirm store purchases?");
    ASSERT_NE(offer, 0) << "no opt-in offered";
    EXPECT_EQ(homescreen({"answer", std::to_string(offer), "alternate"}), "");  // "Use Fingerprint"
    int64_t prompt = offer;
    for (const auto& [header, passcode] : {std::pair{"Enter Your Passcode", "0000"}, std::pair{"Incorrect Passcode. Try Again.", "1111"},
                                           std::pair{"Incorrect Passcode. Try Again.", "2580"}}) {
        prompt = waitForAlert(header, prompt);
        ASSERT_NE(prompt, 0) << "no prompt " << header;
        EXPECT_EQ(homescreen({"answer", std::to_string(prompt), "alternate", passcode}), "");
    }
    EXPECT_EQ(signIn->readLine(), kSignedIn.substr(0, kSignedIn.size() - 1));
    EXPECT_NE(send(good, {"126"}).find("0 = 1;"), std::string::npos) << "on";
    EXPECT_EQ(OBTestProcess::run({Bin + "vyn-keychain", "biometrics", "token"}).output, "16\n") << "the store's token registered";

    // Asked again for the account: the fingerprint alert (played by vendorctl as the home screen), the finger
    // given once the alert is up; a match signs in without a request to the store.
    const std::vector<std::string> again{"--user", "reader@example.com", "--dsid", "1234567890", "--prompt-style", "2", "--fingerprint"};
    auto keychain = [](std::vector<std::string> words) {
        words.insert(words.begin(), Bin + "vyn-keychain");
        return OBTestProcess::run(words).status;
    };
    auto fingerOnTheAlert = [&](const std::vector<std::vector<std::string>>& steps) {
        OBTestProcess alert({good, "--timeout", "30", "bio-alert"});
        EXPECT_EQ(alert.readLine(), "alert Confirm with Your Fingerprint");
        for (const auto& step : steps) EXPECT_EQ(keychain(step), 0);
        EXPECT_EQ(alert.readLine(), "3001");
        EXPECT_EQ(alert.readLine(), "pressed 1");
    };
    auto refusedAfter = [&](const std::string& reason) {
        int64_t password = waitForAlert(reason, 0, PSUserAlertMessageKey);
        ASSERT_NE(password, 0) << reason;
        ASSERT_TRUE(PSUserAlert::respondToAlert(password, PSUserAlertResponseAlternate, {}));  // "Cancel"
    };
    auto matched = startSignIn(again);
    fingerOnTheAlert({{"biometrics", "match"}});
    EXPECT_EQ(matched->readLine(), kSignedIn.substr(0, kSignedIn.size() - 1));
    EXPECT_EQ(signInRequests(), 1u);
    // That sign-in left no password token, so the store wants a sign-in for a buy: the fingerprint confirms
    // it and the buy goes again with the sensor's token, type "M".
    auto buy = std::make_unique<OBTestProcess>(std::vector<std::string>{good, "--timeout", "60", "buy", "--item", "1001"});
    fingerOnTheAlert({{"biometrics", "match"}});
    std::string bought = buy->readLine();
    EXPECT_NE(bought.find(" error none"), std::string::npos) << bought;
    EXPECT_EQ(requestsTo("/store/buyProduct"), 2u) << "refused, then bought";
    OBValue buys = fixtureState(storePort)["buys"];
    ASSERT_EQ(buys.count(), 1u);
    EXPECT_EQ(buys[0]["tokenType"].stringValue(), "M");
    EXPECT_TRUE(buys[0]["bought"].boolValue());
    EXPECT_EQ(signInRequests(), 1u);
    // The sensor answers status 5 and the finger fails: the password is asked, with the reason.
    auto failed = startSignIn(again);
    fingerOnTheAlert({{"biometrics", "status", "5"}, {"biometrics", "nomatch"}});
    refusedAfter("Fingerprint not recognised. Enter your password.");
    EXPECT_EQ(failed->readLine().substr(0, 20), "type 1 account none ");
    ASSERT_EQ(keychain({"biometrics", "status", "none"}), 0);
    // A second finger: no alert, the password with the reason.
    ASSERT_EQ(keychain({"biometrics", "enroll"}), 0);
    auto changed = startSignIn(again);
    refusedAfter("Fingerprints changed. Enter the password for \u201creader@example.com\u201d.");
    EXPECT_EQ(changed->readLine().substr(0, 20), "type 1 account none ");
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "1", "bio-alert"}).output, "alert: none\n");

    // 128 turns it off and takes the token back; the offer stands again.
    EXPECT_NE(send(good, {"128"}).find("0 = 1;"), std::string::npos);
    EXPECT_NE(send(good, {"126"}).find("0 = 2;"), std::string::npos);
    EXPECT_EQ(OBTestProcess::run({Bin + "vyn-keychain", "biometrics", "token"}).status, 1);
}


TEST_F(AuthenticateOperationEndToEnd, PasswordSettingsGoToTheStoreAndSigningOutLogsOutAndForgetsTheToken) {
    ASSERT_EQ(run(good, {"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}), kSignedIn);
    // 158: the store takes the settings for the signed-in account.
    std::string settings = run(good, {"send", "158", "1=1234567890", "2=2", "3=3"});
    EXPECT_NE(settings.find("1 = 1;"), std::string::npos) << settings;
    OBValue state = fixtureState(storePort);
    ASSERT_EQ(state["passwordSettings"].count(), 1u) << settings;
    EXPECT_EQ(state["passwordSettings"][0]["free"].stringValue(), "sometimes");
    EXPECT_EQ(state["passwordSettings"][0]["paid"].stringValue(), "never");

    // An unentitled client changes nothing.
    EXPECT_EQ(OBTestProcess::run({evil, "--timeout", "10", "sign-out"}).status, 1);
    EXPECT_TRUE(tokenItemExists("reader@example.com"));
    EXPECT_EQ(fixtureState(storePort)["logouts"].count(), 0u);

    EXPECT_EQ(run(good, {"sign-out"}), "account 1234567890 reader@example.com inactive signed-out\n");
    EXPECT_FALSE(tokenItemExists("reader@example.com"));
    for (int i = 0; i < 500 && fixtureState(storePort)["logouts"].count() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    OBValue logouts = fixtureState(storePort)["logouts"];
    ASSERT_EQ(logouts.count(), 1u);
    EXPECT_EQ(logouts[0]["dsid"].longLongValue(), 1234567890) << "the logout went with the account's token";
    EXPECT_EQ(run(good, {"accounts"}), "account 1234567890 reader@example.com inactive signed-out\n");
}

}  // namespace
