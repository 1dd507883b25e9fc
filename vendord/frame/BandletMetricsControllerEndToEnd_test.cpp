// Wrist-device metrics end to end: the daemon under the launcher (its manual clock, and woken for its
// background jobs) keeps an event a client hands it and reports it to the store fixture when the job's
// window opens twelve hours on, on Wi-Fi.
#include "platform/core/OBJSONSerialization.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class BandletMetricsControllerEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "pw"}],
                                       "signInRequired": [], "items": []})";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
        wakesOnBackgroundTasks = true;
        VendordEndToEndFixture::SetUp();
    }
    OBArray reported() {
        auto fetched = OBTestProcess::run({"/usr/bin/curl", "-s", storeURL() + "/_fixture/state"});
        return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(fetched.output), 0, nullptr)["bandletMetrics"].array();
    }
};

TEST_F(BandletMetricsControllerEndToEnd, AnEventIsReportedWhenTheJobsWindowOpensTwelveHoursOn) {
    ASSERT_EQ(control({"condition", "network", "wifi"}).status, 0);
    std::string kept = send(good, {"115", R"(1={"name":"workout","dsid":1234567890})"});
    EXPECT_EQ(kept.find("107"), std::string::npos) << kept;
    EXPECT_NE(send(evil, {"115", R"(1={"name":"refused"})"}).find("107"), std::string::npos) << "not entitled";
    ASSERT_EQ(control({"advance", "3600"}).output, "OK\n");
    EXPECT_TRUE(reported().empty()) << "not before the job's time";

    ASSERT_EQ(control({"advance", "43200"}).output, "OK\n");
    ASSERT_TRUE(waitFor([&] { return !reported().empty(); }, 60)) << control({"jobs", "com.orivane.vyn.vendord.background-task"}).output;
    OBArray events = reported();
    ASSERT_EQ(events.size(), 1u) << OBValue(events).description();
    EXPECT_EQ(events[0]["name"].stringValue(), "workout");
}

}  // namespace
