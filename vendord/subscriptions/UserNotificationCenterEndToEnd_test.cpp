// A download's error alert end to end: the daemon under the launcher buys a fixture tone whose file the
// store refuses; the failure's alert shows on the home screen and the daemon's dialog count (134) holds it
// while it is up. Retry tries once more; Done ends it and the daemon may exit.
#include "vendord/subscriptions/ToneStoreEndToEndFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace {

class UserNotificationCenterEndToEnd : public ToneStoreEndToEndFixture {
protected:
    static std::string alerts() { return OBTestProcess::run({Bin + "vyn-homescreen", "alerts"}).output; }
    std::string dialogCount() { return send(evil, {"134"}); }
};

TEST_F(UserNotificationCenterEndToEnd, ADownloadErrorAlertShowsOnTheHomeScreenAndIsCountedUntilAnswered) {
    auto fault = httplib::Client("127.0.0.1", storePort).Post("/_fixture/fault", R"({"path": "/files/bells.m4r", "status": 404, "count": 1000})",
                                                               "application/json");
    ASSERT_TRUE(fault && fault->status == 200) << (fault ? fault->body : "no answer");
    EXPECT_NE(dialogCount().find("0 = 0;"), std::string::npos) << dialogCount();

    OBTestProcess::Result bought = OBTestProcess::run({good, "--timeout", "30", "buy", "--item", "2001", "--kind", "VSDownloadKindRingtone"});
    ASSERT_EQ(bought.status, 0) << bought.output;
    // Each attempt's failure is logged once and shown a moment after, on the daemon's clock; the alert's
    // default button is [Retry], which downloads again (and fails again here), its other [Done].
    for (std::string answer : {"default", "alternate"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(waitFor([] {
            control({"advance", "1"});
            return alerts().find("Bells") != std::string::npos;
        })) << alerts();
        EXPECT_NE(alerts().find("[Retry]\t[Done]"), std::string::npos) << alerts();
        EXPECT_NE(dialogCount().find("0 = 1;"), std::string::npos) << dialogCount();
        EXPECT_EQ(daemonLogCount("Download Failed for download"), answer == "default" ? 1u : 2u);

        std::string shown = alerts();
        ASSERT_EQ(OBTestProcess::run({Bin + "vyn-homescreen", "answer", shown.substr(0, shown.find_first_of("\t ")), answer}).status, 0);
        ASSERT_TRUE(waitFor([] { return alerts().empty(); })) << alerts();
        EXPECT_TRUE(waitFor([&] { return dialogCount().find("0 = 0;") != std::string::npos; })) << dialogCount();
    }
    EXPECT_EQ(daemonLogCount("Retry downloads from error alert"), 1u);
    // Done: nothing is left to do, so the daemon lets its last transaction go and idles out.
    letTheDaemonExit();
    EXPECT_EQ(daemonLogCount("Download Failed for download"), 2u) << "no third attempt";
}

}  // namespace
