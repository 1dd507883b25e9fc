// Play activity end to end: the daemon under the launcher on its manual clock, the store fixture's feed,
// and the entitled test client's `play-activity` commands.
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

namespace {

class DaemonPlayActivityControllerEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        wakesOnBackgroundTasks = true;
        // The store first: the daemon reads the bag's address it writes.
        const std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"signInRequired": [], "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
                                      "services": {"playActivity": {"failingAccounts": [42], "postFrequency": 600}}})";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
        VendordEndToEndFixture::SetUp();
        ASSERT_EQ(control({"condition", "network", "wifi"}).output, "OK\n");
        auto signedIn = OBTestProcess::run({good, "--timeout", "20", "sign-in", "--user", "reader@example.com", "--password", "fixture-password"});
        ASSERT_NE(signedIn.output.find("type 3"), std::string::npos) << signedIn.output;
    }
    OBValue state() {
        auto r = httplib::Client("127.0.0.1", storePort).Get("/_fixture/state");
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr)["playActivity"] : OBValue();
    }
    std::string playActivity(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {good, "--timeout", "30", "play-activity"});
        return OBTestProcess::run(arguments).output;
    }
};

}  // namespace

TEST_F(DaemonPlayActivityControllerEndToEnd, AFlushSendsEachAccountsBatchAndTheRefusedOneWaitsForTheTimer) {
    // The first events start the timer, which never fired here: it flushes at once.
    EXPECT_EQ(playActivity({"record", "--account", "42", "300"}), "recorded 1 error none\n");
    ASSERT_TRUE(waitFor([&] { return state()["refused"].count() == 1; }, 60)) << OBValue(state()).description();
    EXPECT_EQ(playActivity({"pending"}), "pending 1 error none\n") << "the refused account keeps its event";

    EXPECT_EQ(playActivity({"record", "--account", "1234567890", "100", "101"}), "recorded 2 error none\n");
    EXPECT_EQ(playActivity({"flush"}), "flushed error none\n");
    ASSERT_EQ(state()["batches"].count(), 1u) << OBValue(state()).description();
    OBValue batch = state()["batches"][0];
    EXPECT_EQ(batch["dsid"].string(), "1234567890");
    ASSERT_EQ(batch["events"].count(), 2u);
    EXPECT_EQ(batch["events"][0]["store-id"].string(), "100");
    EXPECT_EQ(batch["events"][1]["store-id"].string(), "101");
    EXPECT_EQ(playActivity({"pending", "--account", "1234567890"}), "pending 0 error none\n") << "delivered events left the store";
    EXPECT_EQ(playActivity({"pending"}), "pending 1 error none\n");
    size_t refused = state()["refused"].count();
    EXPECT_EQ(refused, 2u) << "the flush asked for sent the refused account's event again";
    // That flush reset the timer: it waits a whole interval (the bag's 600 s) before the next.
    ASSERT_EQ(control({"advance", "450"}).output, "OK\n");
    EXPECT_EQ(state()["refused"].count(), refused);
}

TEST_F(DaemonPlayActivityControllerEndToEnd, PendingEventsAreFlushedOnceTheClockPassesTheBagsIntervalAlsoByADaemonWokenForThem) {
    const std::string reader = "1234567890";
    auto batches = [&] { return state()["batches"].count(); };
    // The first events flush at once (the timer never fired) and set the timer's time.
    EXPECT_EQ(playActivity({"record", "--account", reader, "100"}), "recorded 1 error none\n");
    ASSERT_TRUE(waitFor([&] { return batches() == 1; })) << OBValue(state()).description();

    // The next ones wait for the bag's interval.
    EXPECT_EQ(playActivity({"record", "--account", reader, "101"}), "recorded 1 error none\n");
    ASSERT_EQ(control({"advance", "300"}).output, "OK\n");
    EXPECT_EQ(playActivity({"pending"}), "pending 1 error none\n");
    ASSERT_EQ(control({"advance", "310"}).output, "OK\n");
    ASSERT_TRUE(waitFor([&] { return batches() == 2; })) << OBValue(state()).description();
    EXPECT_EQ(state()["batches"][1]["events"][0]["store-id"].string(), "101");

    // A daemon that went idle with events pending is woken for them once the interval has passed.
    EXPECT_EQ(playActivity({"record", "--account", reader, "102"}), "recorded 1 error none\n");
    letTheDaemonExit();
    ASSERT_EQ(control({"advance", "600"}).output, "OK\n");
    ASSERT_TRUE(waitFor([&] { return batches() == 3; })) << OBValue(state()).description() << control({"status", Label}).output;
    EXPECT_EQ(state()["batches"][2]["events"][0]["store-id"].string(), "102");
    EXPECT_EQ(playActivity({"pending"}), "pending 0 error none\n");
}
