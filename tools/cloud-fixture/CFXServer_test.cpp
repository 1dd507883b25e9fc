// The loopback cloud backup service as a program: its configuration document, backups with their
// last-modified header, scenario changes, faults, the requests it records, and the preference it writes.
#include "tools/cloud-fixture/CFXServer.h"

#include "arkivo/cloud/RKSBackup.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/cloud-fixture/CFXCloudProcess.h"
#include "tools/cloud-fixture/CFXScenario.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

namespace {

// Starts the service as a process through CFXCloudProcess and checks it from two sides: httplib
// sends plain GET requests, while the fixture object changes the scenario, sets faults and reads
// the state and the request record. Both sides act on one running scenario, so the order of the
// steps in a test matters: a change shows in the answers that follow it. The last test starts no
// process and hands parsed JSON straight to CFXScenario.
const char* const Scenario = R"({
  "configuration": {"listFilesCount": 250, "bundleIDsNotToBackUp": ["com.example.big"]},
  "backups": [{"udid": "00aa11bb", "lastModified": 1700000000, "quotaUsed": 42,
               "snapshots": [{"snapshotID": 1, "lastModified": 1700000001, "committed": 1700000002, "deviceName": "Pocket"},
                             {"snapshotID": 2, "lastModified": 1700000003}]}]
})";

// The temporary stream is destroyed at the end of its statement, which writes out and closes the
// file before the path goes to the new process.
std::string scenarioFile(const OBTemporaryDeviceRoot& root) {
    std::string path = root.path() + "/scenario.json";
    std::ofstream(path) << Scenario;
    return path;
}

}  // namespace

TEST(CFXServer, ServesTheScenarioAndWritesTheConfigurationURL) {
    OBTemporaryDeviceRoot root;
    // The root is declared before the process, so it is destroyed after it and the scenario file
    // stays in place while the service runs.
    CFXCloudProcess fixture({"--scenario", scenarioFile(root), "--set-configuration-url"});
    ASSERT_TRUE(fixture.isRunning()) << fixture.firstLine();
    httplib::Client client("127.0.0.1", fixture.port());

    auto configuration = client.Get("/configuration");
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->status, 200);
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(
        OBData::fromString(configuration->body), 0, nullptr, nullptr);
    EXPECT_EQ(plist["listFilesCount"].intValue(), 250);
    EXPECT_EQ(plist["bundleIDsNotToBackUp"][0].stringValue(), "com.example.big");

    auto backup = client.Get("/backups/00aa11bb");
    ASSERT_TRUE(backup);
    // The header gives the backup's own time, not the later 1700000003 of its newest snapshot.
    EXPECT_EQ(backup->get_header_value("X-Last-Modified"), "1700000000");
    auto record = RKSBackup::makeWithData<RKSBackup>(OBData::fromString(backup->body));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->snapshotsCount(), 2u);
    EXPECT_EQ(record->snapshotAtIndex(0)->committed(), 1700000002u);
    EXPECT_EQ(*record->snapshotAtIndex(0)->attributes()->deviceName(), "Pocket");
    EXPECT_EQ(client.Get("/backups/ffff")->status, 404);

    ASSERT_TRUE(fixture.changeScenario(R"({"backup": "00aa11bb", "dropSnapshot": 1, "lastModified": 1800000000})"));
    // Dropping snapshot 1 left one, so adding 3 makes two again. The snapshot's time of 5 leaves
    // the backup's 1800000000 alone.
    ASSERT_TRUE(fixture.changeScenario(R"({"backup": "00aa11bb", "snapshot": {"snapshotID": 3, "lastModified": 5}})"));
    OBValue state = fixture.state();
    EXPECT_EQ(state["backups"][0]["lastModified"].longLongValue(), 1800000000);
    EXPECT_EQ(state["backups"][0]["snapshots"].count(), 2u);
    ASSERT_TRUE(fixture.changeScenario(R"({"backup": "00aa11bb", "drop": true})"));
    // The fourth recorded request, after the configuration, the backup and ffff: answers of 404
    // are recorded too.
    EXPECT_EQ(client.Get("/backups/00aa11bb")->status, 404);
    // A second drop finds no such backup and is refused.
    EXPECT_FALSE(fixture.changeScenario(R"({"backup": "00aa11bb", "drop": true})"));

    // The fixture's own routes are not recorded.
    EXPECT_EQ(fixture.requests().count(), 4u);
    EXPECT_EQ(OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep")->stringForKey("ConfigurationURL"),
              fixture.URLString("/configuration"));
}

TEST(CFXServer, FaultsTakeTheirPathForAsManyRequestsAsAsked) {
    OBTemporaryDeviceRoot root;
    CFXCloudProcess fixture;
    ASSERT_TRUE(fixture.isRunning()) << fixture.firstLine();
    httplib::Client client("127.0.0.1", fixture.port());
    // A fault needs both a path and a misbehaviour; each of these two lacks one.
    EXPECT_FALSE(fixture.addFault(R"({"path": "/configuration"})"));
    EXPECT_FALSE(fixture.addFault(R"({"status": 500})"));
    // No status is given, and the HTML page comes with 503. Two requests use the fault up, so the
    // third gets 200 without clearFaults.
    ASSERT_TRUE(fixture.addFault(R"({"path": "/configuration", "html": true, "times": 2})"));
    for (int i = 0; i < 2; ++i) {
        auto page = client.Get("/configuration");
        EXPECT_EQ(page->status, 503);
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html");
    }
    EXPECT_EQ(client.Get("/configuration")->status, 200);
    ASSERT_TRUE(fixture.addFault(R"({"path": "/configuration", "bodyLength": 10, "times": -1})"));
    EXPECT_EQ(client.Get("/configuration")->body, std::string(10, 'x'));
    ASSERT_TRUE(fixture.clearFaults());
    EXPECT_EQ(client.Get("/configuration")->status, 200);
}

TEST(CFXServer, AScenarioThatIsNotOneIsRefused) {
    Ref<OBError> error;
    // Refused in turn: an array at the top, a number as configuration, a udid with letters outside
    // hexadecimal, a snapshotID of 0 and a negative time.
    const char* cases[] = {R"([])", R"({"configuration": 3})", R"({"backups": [{"udid": "xyz"}]})",
                           R"({"backups": [{"udid": "00", "snapshots": [{"snapshotID": 0}]}]})",
                           R"({"backups": [{"udid": "00", "lastModified": -1}]})"};
    for (const char* json : cases) {
        OBValue document = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(json), 0, nullptr);
        EXPECT_FALSE(CFXScenario::makeWithJSON(document, &error)) << json;
    }
}
