#pragma once
// For the push end-to-end tests: the store fixture with one account (its token "tok-push") and the test's
// own scenario keys, then the daemon under the launcher with the real push service; the account signed in
// at the store and handed to the daemon, and a bag loaded so the daemon opens its push connection.

#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>

class PushEndToEndFixture : public VendordEndToEndFixture {
protected:
    static constexpr int64_t kReader = 1234567890;

    // Starts the store with the scenario's other keys (JSON members after the account's), then the daemon.
    void startWithScenario(const std::string& moreKeys) {
        ::setenv("VYN_PUSHD", (Bin + "vyn-pushd").c_str(), 1);
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "pw", "token": "tok-push"}],
                                       "signInRequired": [], "items": [])"
                                << (moreKeys.empty() ? "" : ", " + moreKeys) << "}";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
        VendordEndToEndFixture::SetUp();
    }
    // The account signed in before (the store knows its token) and held by the daemon; then a bag load:
    // the bag offers automatic downloads, so the daemon is its own push client.
    void signInAndLoadTheBag() {
        signIn();
        send(good, {"25"});
    }
    // The account signed in at the store and handed to the daemon, no bag loaded yet.
    void signIn() {
        const std::string account = R"(1={"uniqueIdentifier":1234567890,"accountName":"reader@example.com","secureToken":"tok-push","authenticated":true})";
        auto signedIn = httplib::Client("127.0.0.1", storePort)
                            .Post("/store/authenticateAccount", "orivaneId=reader%40example.com&password=pw", "application/x-www-form-urlencoded");
        ASSERT_TRUE(signedIn && signedIn->status == 200);
        ASSERT_NE(send(good, {"71", account, "2=true"}).find("1234567890"), std::string::npos);
    }
    static OBTestProcess::Result tool(const std::string& name, std::vector<std::string> words) {
        words.insert(words.begin(), Bin + name);
        return OBTestProcess::run(words);
    }
    static std::string toolOutput(const std::string& name, std::vector<std::string> words) { return tool(name, std::move(words)).output; }
};
