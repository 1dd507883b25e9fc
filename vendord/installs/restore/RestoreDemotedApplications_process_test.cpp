// Offloaded applications end to end: the daemon under the launcher, signed in to the store fixture, which sells
// an application. Bought and installed, it is offloaded with vendorctl (168): its placeholder of install type 7
// stays on the home screen and 176 answers that one exists; asked back (169), the fixture's restore answers it and
// the daemon downloads and installs it again, once the device has a network.
#include "vendord/installs/restore/RestoreEndToEndFixture.h"

#include <thread>

namespace {

class RestoreDemotedApplicationsEndToEnd : public RestoreEndToEndFixture {};

TEST_F(RestoreDemotedApplicationsEndToEnd, RestoreRowsBecomeDownloadsFromTheStoresChunkedAnswers) {
    killDaemon();
    addRestoreRows({{1001, VSDownloadKindEBook, ""}, {1002, VSDownloadKindEBook, ""}, {3002, VSDownloadKindSoftwareApplication, "com.example.calendar"}});
    // The daemon's start (on the next client's connection) restores every restorable row.
    send(good, {"176"});
    EXPECT_TRUE(waitFor([] { return apps().find("com.example.calendar installed") != std::string::npos; })) << apps();
    EXPECT_TRUE(waitFor([] { return purchasedBooks() == 2; })) << "both books installed";
}

TEST_F(RestoreDemotedApplicationsEndToEnd, AnOffloadedApplicationComesBackFromTheStore) {
    run(good, {"buy", "--item", "3001", "--kind", "VSDownloadKindSoftwareApplication"});
    ASSERT_TRUE(waitFor([] { return apps().find("com.example.notes installed") != std::string::npos; })) << apps();
    EXPECT_EQ(send(good, {"176"}).find("1 = 1;"), std::string::npos) << "nothing offloaded yet";

    auto offloaded = runClient(good, {"offload", "com.example.notes"});
    ASSERT_EQ(offloaded.status, 0) << offloaded.output;
    ASSERT_TRUE(waitFor([] { return apps().find("com.example.notes placeholder type 7") != std::string::npos; })) << apps();
    EXPECT_NE(send(good, {"176"}).find("1 = 1;"), std::string::npos) << "message 176: an offloaded application exists";
    EXPECT_NE(run(good, {"offload", "com.example.missing"}).find("refused 108"), std::string::npos);

    // Without a network the request waits; it runs once the device has one.
    ASSERT_EQ(control({"condition", "network", "none"}).status, 0);
    auto asked = runClient(good, {"restore-offloaded", "com.example.notes"});
    ASSERT_EQ(asked.status, 0) << asked.output;
    EXPECT_NE(run(good, {"restore-offloaded", "../etc"}).find("refused"), std::string::npos) << "plain identifiers only";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(restoreRequestsFor(3001), 0u) << "no network, no request";
    EXPECT_NE(apps().find("com.example.notes placeholder type 7"), std::string::npos) << apps();
    ASSERT_EQ(control({"condition", "network", "wifi"}).status, 0);
    EXPECT_TRUE(waitFor([] { return apps().find("com.example.notes installed") != std::string::npos; })) << "fetched back\n" << apps();
    EXPECT_EQ(restoreRequestsFor(3001), 1u) << "the held request ran once";
}

}  // namespace
