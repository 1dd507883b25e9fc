// A share from a store client end to end: the daemon under the launcher, the store fixture's upload,
// post and status services, and the notification centre played by the home screen's tool.
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <fstream>

namespace {

constexpr const char* kContainer = "/var/mobile/Containers/Data/Application/GOOD";

class DirectUploadControllerEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override { start(R"({})"); }
    void start(const std::string& mediaSocial) {
        // The store first: the daemon reads the bag's address it writes.
        const std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"signInRequired": [], "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}], "services": {"mediaSocial": )" + mediaSocial + "}}";
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        port = std::atoi(line.c_str() + line.rfind(':') + 1);
        VendordEndToEndFixture::SetUp();
        std::filesystem::create_directories(OBDeviceRoot::hostPath(std::string(kContainer) + "/Documents"));
        ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", OBValue("com.orivane.goodclient")},
                                                         {std::string(PSApplicationRecordDataContainerKey), OBValue(kContainer)}}));
        image.assign(300000, '\0');
        for (size_t i = 0; i < image.size(); ++i) image[i] = char(i * 31 + i / 977);
        std::ofstream(OBDeviceRoot::hostPath(photo), std::ios::binary) << image;
        auto signedIn = OBTestProcess::run({good, "--timeout", "20", "sign-in", "--user", "reader@example.com", "--password", "fixture-password"});
        ASSERT_NE(signedIn.output.find("type 3"), std::string::npos) << signedIn.output;
    }
    OBValue state() {
        auto r = httplib::Client("127.0.0.1", port).Get("/_fixture/state");
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr)["mediaSocial"] : OBValue();
    }
    std::string list() { return OBTestProcess::run({good, "--timeout", "20", "uploads", "list"}).output; }
    std::string uploads(const std::string& verb) { return OBTestProcess::run({good, "--timeout", "20", "uploads", verb}).output; }
    OBTestProcess::Result share() { return OBTestProcess::run({good, "--timeout", "20", "share", "--text", "Listen", "--image", photo}); }

    std::unique_ptr<OBTestProcess> store;
    int port = 0;
    std::string image;
    const std::string photo = std::string(kContainer) + "/Documents/photo.jpg";
};

TEST_F(DirectUploadControllerEndToEnd, ASharedImageIsUploadedWholePostedAndAnnouncedAndASecondPostJoinsTheBulletin) {
    OBTestProcess watch({good, "--timeout", "60", "uploads", "watch", "--count", "3"});
    ASSERT_EQ(watch.readLine(), "watching");
    OBTestProcess::Result shared = share();
    ASSERT_EQ(shared.status, 0) << shared.output;
    EXPECT_EQ(shared.output, "shared error none\n");
    EXPECT_EQ(watch.readLine().rfind("added ", 0), 0u);
    EXPECT_EQ(watch.readLine().rfind("changed ", 0), 0u);

    ASSERT_TRUE(waitFor([&] { return state()["posts"].count() == 1; }, 60));
    OBValue uploaded = state()["uploads"][0];
    EXPECT_EQ(uploaded["length"].longLongValue(), int64_t(image.size()));
    EXPECT_EQ(uploaded["md5"].string(), OBDigest::digest(OBDigest::Algorithm::MD5, image.data(), image.size()).hexadecimalString());
    EXPECT_EQ(state()["posts"][0]["content"][0]["contentToken"].string(), "token-1");
    EXPECT_EQ(state()["posts"][0]["shareText"].string(), "Listen");

    std::string shown;
    ASSERT_TRUE(waitFor([&] {
        shown = OBTestProcess::run({Bin + "vyn-homescreen", "bulletins"}).output;
        return shown.find("com.orivane.Music") != std::string::npos;
    }, 30)) << shown;
    EXPECT_NE(shown.find("Your image has been published."), std::string::npos) << shown;

    // A second post within half an hour updates the same bulletin.
    ASSERT_EQ(share().status, 0);
    ASSERT_TRUE(waitFor([&] {
        shown = OBTestProcess::run({Bin + "vyn-homescreen", "bulletins"}).output;
        return shown.find("Your 2 images have been published.") != std::string::npos;
    }, 30)) << shown;
}

// The service is still processing the post: its status is polled on the launcher's clock until published.
class DirectUploadControllerProcessingEndToEnd : public DirectUploadControllerEndToEnd {
protected:
    void SetUp() override {
        wakesOnBackgroundTasks = true;
        start(R"({"postAnswers": [{"status": "success", "state": "processing", "id": "act-1", "pollInterval": 30}],
                  "statusAnswers": {"act-1": [{"status": "success", "state": "processing"}, {"status": "success", "state": "published"}]}})");
    }
    std::string bulletins() { return OBTestProcess::run({Bin + "vyn-homescreen", "bulletins"}).output; }
    // Two polls 30 s apart on the launcher's clock: "processing", then "published" and its bulletin.
    void expectPolledUntilPublished() {
        ASSERT_EQ(share().status, 0);
        ASSERT_TRUE(waitFor([&] { return state()["posts"].count() == 1; }, 60));
        EXPECT_EQ(state()["polls"].count(), 0u);
        EXPECT_EQ(bulletins().find("com.orivane.Music"), std::string::npos);

        ASSERT_EQ(control({"advance", "30"}).output, "OK\n");
        ASSERT_TRUE(waitFor([&] { return state()["polls"].count() == 1; }, 30)) << control({"jobs", std::string(DaemonBackgroundTaskServiceName)}).output;
        EXPECT_EQ(state()["polls"][0].string(), "act-1");
        EXPECT_EQ(bulletins().find("com.orivane.Music"), std::string::npos);

        ASSERT_EQ(control({"advance", "30"}).output, "OK\n");
        std::string shown;
        ASSERT_TRUE(waitFor([&] {
            shown = bulletins();
            return shown.find("Your image has been published.") != std::string::npos;
        }, 30)) << shown;
        EXPECT_EQ(state()["polls"].count(), 2u);
        EXPECT_TRUE(waitFor([&] { return list().empty(); }, 10)) << list();
    }
};

TEST_F(DirectUploadControllerProcessingEndToEnd, AProcessingPostIsPolledOnTheLaunchersClockUntilPublished) {
    // No client holds the daemon: it idles out and the poll's job starts it again.
    expectPolledUntilPublished();
}

TEST_F(DirectUploadControllerProcessingEndToEnd, APollRunsOnTheClockOfADaemonAClientKeepsUp) {
    OBTestProcess watch({good, "--timeout", "120", "uploads", "watch", "--count", "100"});
    ASSERT_EQ(watch.readLine(), "watching");
    expectPolledUntilPublished();
}

TEST_F(DirectUploadControllerEndToEnd, AFileOutsideTheClientsContainerIsRefusedAndNothingIsStored) {
    std::ofstream(OBDeviceRoot::hostPath("/var/mobile/elsewhere.jpg")) << "not the client's";
    auto refused = OBTestProcess::run({good, "--timeout", "20", "share", "--image", "/var/mobile/elsewhere.jpg"});
    EXPECT_EQ(refused.output, "shared error VSErrorDomain 123\n");
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "20", "uploads", "list"}).output, "");
    EXPECT_EQ(state()["uploads"].count(), 0u);
}

// The service answers slowly, so the transfer is under way while the client acts on it.
class DirectUploadControllerSlowEndToEnd : public DirectUploadControllerEndToEnd {
protected:
    void SetUp() override { start(R"({"uploadBytesPerSecond": 20})"); }
};

TEST_F(DirectUploadControllerSlowEndToEnd, PauseResumeAndCancelActOnTheRowsAndAResumeSendsTheWholeFileAgain) {
    ASSERT_EQ(share().status, 0);
    ASSERT_TRUE(waitFor([&] { return list().find(" state 1 ") != std::string::npos; }, 30)) << list();
    EXPECT_EQ(uploads("pause"), "result 1 error none\n");
    EXPECT_NE(list().find(" state 3 "), std::string::npos) << list();
    EXPECT_EQ(uploads("resume"), "result 1 error none\n");
    ASSERT_TRUE(waitFor([&] { return state()["uploads"].count() >= 2; }, 30));
    for (size_t i = 0; i < state()["uploads"].count(); ++i) EXPECT_EQ(state()["uploads"][i]["length"].longLongValue(), int64_t(image.size()));
    EXPECT_EQ(uploads("cancel"), "result 1 error none\n");
    EXPECT_EQ(list(), "");
    EXPECT_EQ(state()["posts"].count(), 0u);
}

TEST_F(DirectUploadControllerSlowEndToEnd, AKilledDaemonSendsTheWholeFileAgainAtItsNextStartAndPostsOnce) {
    ASSERT_EQ(share().status, 0);
    ASSERT_TRUE(waitFor([&] { return list().find(" state 1 ") != std::string::npos; }, 30)) << list();
    ASSERT_GT(status().size(), 2u);
    ASSERT_EQ(::kill(std::stoi(status()[2]), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return status().size() > 1 && status()[1] != "running"; }, 20));
    // Any message starts it again; the upload starts over and the post goes out once.
    EXPECT_NE(list().find(" state "), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return state()["posts"].count() == 1; }, 60)) << list();
    EXPECT_GE(state()["uploads"].count(), 2u);
    for (size_t i = 0; i < state()["uploads"].count(); ++i) EXPECT_EQ(state()["uploads"][i]["length"].longLongValue(), int64_t(image.size()));
    waitFor([&] { return list().empty(); }, 10);
    EXPECT_EQ(state()["posts"].count(), 1u);
}

}  // namespace
