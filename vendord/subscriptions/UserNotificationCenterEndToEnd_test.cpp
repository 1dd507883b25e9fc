// A download's error alert end to end: the daemon under the launcher buys a fixture tone whose file the
// store refuses; the failure's alert shows on the home screen and the daemon's dialog count (134) holds it
// while it is up.
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>

namespace {

class UserNotificationCenterEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        std::string file = root.path() + "/bells.m4r";
        std::ofstream(file) << "the sound of bells";
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
                                       "items": [{"itemId": 2001, "title": "Bells", "kind": "VSDownloadKindRingtone", "file": "bells.m4r"}],
                                       "files": {"bells.m4r": ")"
                                << file << R"("}, "signInRequired": []})";
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        storePort = std::atoi(line.c_str() + line.rfind(':') + 1);
        VendordEndToEndFixture::SetUp();
    }
    static std::string alerts() { return OBTestProcess::run({Bin + "vyn-homescreen", "alerts"}).output; }
    std::string dialogCount() { return send(evil, {"134"}); }

    std::unique_ptr<OBTestProcess> store;
    int storePort = 0;
};

TEST_F(UserNotificationCenterEndToEnd, ADownloadErrorAlertShowsOnTheHomeScreenAndIsCountedUntilAnswered) {
    auto fault = httplib::Client("127.0.0.1", storePort).Post("/_fixture/fault", R"({"path": "/files/bells.m4r", "status": 404, "count": 1000})",
                                                               "application/json");
    ASSERT_TRUE(fault && fault->status == 200) << (fault ? fault->body : "no answer");
    EXPECT_NE(dialogCount().find("0 = 0;"), std::string::npos) << dialogCount();

    OBTestProcess::Result bought = OBTestProcess::run({good, "--timeout", "30", "buy", "--item", "2001", "--kind", "VSDownloadKindRingtone"});
    ASSERT_EQ(bought.status, 0) << bought.output;
    // The error is shown a moment after the failure, on the daemon's clock.
    ASSERT_TRUE(waitFor([] {
        control({"advance", "1"});
        return alerts().find("Bells") != std::string::npos;
    })) << alerts();
    EXPECT_NE(dialogCount().find("0 = 1;"), std::string::npos) << dialogCount();

    std::string shown = alerts();
    ASSERT_EQ(OBTestProcess::run({Bin + "vyn-homescreen", "answer", shown.substr(0, shown.find_first_of("\t ")), "default"}).status, 0);
    ASSERT_TRUE(waitFor([] { return alerts().empty(); })) << alerts();
    EXPECT_TRUE(waitFor([&] { return dialogCount().find("0 = 0;") != std::string::npos; })) << dialogCount();
}

}  // namespace
