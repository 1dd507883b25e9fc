// A share from a store client end to end: the daemon under the launcher, the store fixture's upload,
// post and status services, and the notification centre played by the home screen's tool.
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/VendordEndToEndFixture.h"
#include "vendord/uploads/DirectUploadDatabaseSchema.h"
#include "vendord/uploads/MediaSocialStatusPollingCoordinator.h"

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
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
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
        auto r = httplib::Client("127.0.0.1", storePort).Get("/_fixture/state");
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr)["mediaSocial"] : OBValue();
    }
    std::string list() { return OBTestProcess::run({good, "--timeout", "20", "uploads", "list"}).output; }
    std::string uploads(const std::string& verb) { return OBTestProcess::run({good, "--timeout", "20", "uploads", verb}).output; }
    OBTestProcess::Result share() { return OBTestProcess::run({good, "--timeout", "20", "share", "--text", "Listen", "--image", photo}); }
    static std::vector<std::vector<std::string>> alerts() { return homeScreenAlerts(); }
    static std::vector<std::vector<std::string>> alertsHeaded(const std::string& header) {
        std::vector<std::vector<std::string>> found = alerts();
        std::erase_if(found, [&](const auto& fields) { return fields.size() < 2 || fields[1] != header; });
        return found;
    }
    static std::string answer(const std::string& alert, std::vector<std::string> how) {
        how.insert(how.begin(), {Bin + "vyn-homescreen", "answer", alert});
        return OBTestProcess::run(how).output;
    }
    // How many listed uploads are in the state.
    size_t listedIn(int state) {
        std::string listed = list(), needle = " state " + std::to_string(state) + " ";
        size_t n = 0;
        for (size_t at = listed.find(needle); at != std::string::npos; at = listed.find(needle, at + 1)) ++n;
        return n;
    }
    // The music application on the device: the error dialog is titled with its name.
    void installMusic() {
        root.makeFolder("/Applications/Music.app");
        ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.orivane.Music"},
                                                         {"BundlePath", "/Applications/Music.app"},
                                                         {"ApplicationType", std::string(PSApplicationTypeUser)}}));
    }
    // The files the daemon owns in its uploads folder.
    size_t ownedFiles() {
        std::error_code error;
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(DirectUploadDatabaseSchema::assetsFolderPath(), error);
             !error && it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }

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
    static std::string jobs() { return control({"jobs", std::string(DaemonBackgroundTaskServiceName)}).output; }
    // The next poll is scheduled once the daemon has read the last answer: the clock moves only after.
    static bool pollWaits() {
        const std::string listed = jobs();
        return listed.find(std::string(MediaSocialStatusPollJobIdentifier)) != std::string::npos &&
               listed.find("\"NextCheck\"") != std::string::npos;
    }
    // Two polls 30 s apart on the launcher's clock: "processing", then "published" and its bulletin.
    void expectPolledUntilPublished() {
        ASSERT_EQ(share().status, 0);
        ASSERT_TRUE(waitFor([&] { return state()["posts"].count() == 1; }, 60));
        EXPECT_EQ(state()["polls"].count(), 0u);
        EXPECT_EQ(bulletins().find("com.orivane.Music"), std::string::npos);

        ASSERT_TRUE(waitFor(pollWaits, 30)) << jobs();
        ASSERT_EQ(control({"advance", "30"}).output, "OK\n");
        ASSERT_TRUE(waitFor([&] { return state()["polls"].count() == 1; }, 30)) << jobs();
        EXPECT_EQ(state()["polls"][0].string(), "act-1");
        EXPECT_EQ(bulletins().find("com.orivane.Music"), std::string::npos);

        ASSERT_TRUE(waitFor(pollWaits, 30)) << jobs();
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

// The upload service wants a sign-in for each of a post's three files: one prompt for their account, then all three go.
class DirectUploadControllerSignInEndToEnd : public DirectUploadControllerEndToEnd {
protected:
    void SetUp() override { start(R"({"unauthorizedCount": 3})"); }
};

TEST_F(DirectUploadControllerSignInEndToEnd, ThreeRefusalsForOneAccountAskForOneSignInAndThenAllThreeGo) {
    OBTestProcess watch({good, "--timeout", "120", "uploads", "watch", "--count", "1000"});
    ASSERT_EQ(watch.readLine(), "watching");
    std::vector<std::string> arguments{good, "--timeout", "20", "share", "--text", "Listen"};
    for (int i = 1; i <= 3; ++i) {
        std::string file = std::string(kContainer) + "/Documents/photo-" + std::to_string(i) + ".jpg";
        std::ofstream(OBDeviceRoot::hostPath(file), std::ios::binary) << image << i;
        arguments.insert(arguments.end(), {"--image", file});
    }
    ASSERT_EQ(OBTestProcess::run(arguments).output, "shared error none\n");
    ASSERT_TRUE(waitFor([&] { return listedIn(4) == 3; }, 60)) << list();
    std::vector<std::vector<std::string>> prompts;
    ASSERT_TRUE(waitFor([&] { return !(prompts = alertsHeaded("Sign In")).empty(); }, 30)) << list();
    EXPECT_EQ(prompts.size(), 1u) << "one prompt for the account";
    ASSERT_GE(prompts[0].size(), 3u);
    EXPECT_EQ(prompts[0][2], "Enter the password for reader@example.com to finish sharing.");
    EXPECT_TRUE(state()["uploads"].array().empty()) << "refused before the service kept any";
    EXPECT_EQ(answer(prompts[0][0], {"default", "reader@example.com", "fixture-password"}), "");

    ASSERT_TRUE(waitFor([&] { return state()["posts"].count() == 1; }, 60))
        << list() << OBTestProcess::run({Bin + "vyn-homescreen", "alerts"}).output;
    EXPECT_EQ(state()["uploads"].count(), 3u);
    EXPECT_EQ(state()["posts"][0]["content"].count(), 3u);
    EXPECT_TRUE(alertsHeaded("Sign In").empty()) << "no second prompt";
    EXPECT_TRUE(waitFor([&] { return list().empty(); }, 30)) << list();
}

// The upload service fails every transfer; the retry job runs on the launcher's clock.
class DirectUploadControllerFailingEndToEnd : public DirectUploadControllerEndToEnd {
protected:
    void SetUp() override {
        wakesOnBackgroundTasks = true;
        start(R"({"uploadStatus": 500})");
        installMusic();
    }
    static bool retryJobWaits() {
        return control({"jobs", std::string(DaemonBackgroundTaskServiceName)}).output.find("com.orivane.vendord.DirectUploadController.retry") !=
               std::string::npos;
    }
    // Sent `before` times so far: the next two failures are retried on the job, the third asks the user once; the dialog.
    std::vector<std::string> failThreeTimes(size_t before) {
        for (size_t failure = 1; failure <= 3; ++failure) {
            SCOPED_TRACE("failure " + std::to_string(failure));
            if (!waitFor([&] { return state()["uploads"].count() == before + failure && listedIn(4) == 1; }, 60)) {
                ADD_FAILURE() << "sent " << state()["uploads"].count() << "; " << list();
                return {};
            }
            if (failure == 3) break;
            EXPECT_TRUE(alerts().empty()) << "no dialog while retries are left";
            if (!waitFor(retryJobWaits, 30)) {
                ADD_FAILURE() << "no retry job: " << control({"jobs", std::string(DaemonBackgroundTaskServiceName)}).output;
                return {};
            }
            EXPECT_EQ(control({"advance", "200"}).output, "OK\n");
        }
        std::vector<std::vector<std::string>> shown;
        if (!waitFor([&] { return !(shown = alerts()).empty(); }, 30)) {
            ADD_FAILURE() << "no dialog after the third failure";
            return {};
        }
        EXPECT_EQ(shown.size(), 1u);
        return shown[0];
    }
};

TEST_F(DirectUploadControllerFailingEndToEnd, ThreeCountedFailuresGiveOneDialogWhoseTryLaterStartsOverAndWhoseDeleteRemovesThePost) {
    OBTestProcess watch({good, "--timeout", "180", "uploads", "watch", "--count", "1000"});  // keeps the daemon up
    ASSERT_EQ(watch.readLine(), "watching");
    ASSERT_EQ(share().output, "shared error none\n");
    std::vector<std::string> dialog = failThreeTimes(0);
    ASSERT_EQ(dialog.size(), 5u) << (dialog.empty() ? "" : dialog[0]);
    EXPECT_EQ(dialog[1], "Music");
    EXPECT_EQ(dialog[2], "An image could not be uploaded.");
    EXPECT_EQ(dialog[3], "[Delete]");
    EXPECT_EQ(dialog[4], "[Try Later]");
    EXPECT_EQ(ownedFiles(), 1u);

    // "Try Later" sends it again at once with the count reset: two more retries before the next dialog.
    EXPECT_EQ(answer(dialog[0], {"alternate"}), "");
    dialog = failThreeTimes(3);
    ASSERT_EQ(dialog.size(), 5u);
    EXPECT_EQ(dialog[2], "An image could not be uploaded.");

    // "Delete" removes the post, its upload and the daemon's copy of the file; the client's stays.
    EXPECT_EQ(answer(dialog[0], {"default"}), "");
    EXPECT_TRUE(waitFor([&] { return list().empty(); }, 30)) << list();
    EXPECT_TRUE(waitFor([&] { return ownedFiles() == 0; }, 10));
    EXPECT_TRUE(std::filesystem::exists(OBDeviceRoot::hostPath(photo)));
    EXPECT_EQ(state()["posts"].count(), 0u);
    EXPECT_EQ(state()["uploads"].count(), 6u);
    EXPECT_TRUE(alerts().empty());
}

// Pause (163), resume (165) and cancel (161) on a row in each state it can hold under way: each acts only
// on the states it applies to (pause: waiting, transferring; resume: paused, failed, sending the whole file
// again; cancel: all but one whose post the service is processing) and leaves the others as they are.
struct UploadActionStep {
    const char* verb;
    int state;    // the row's state after it; -1: gone
    size_t sent;  // transfers the service has seen by then
};
struct UploadStateRow {
    const char* name;
    const char* services;
    int reached;
    std::vector<UploadActionStep> steps;
};

void PrintTo(const UploadStateRow& row, std::ostream* out) { *out << row.name; }

class DirectUploadControllerStatesEndToEnd : public DirectUploadControllerEndToEnd, public ::testing::WithParamInterface<UploadStateRow> {
protected:
    void SetUp() override { start(GetParam().services); }
};

TEST_P(DirectUploadControllerStatesEndToEnd, PauseResumeAndCancelActOnlyOnTheStatesTheyApplyTo) {
    const UploadStateRow& row = GetParam();
    ASSERT_EQ(share().output, "shared error none\n");
    ASSERT_TRUE(waitFor([&] { return listedIn(row.reached) == 1 && state()["uploads"].count() == 1; }, 60)) << list();
    for (const UploadActionStep& step : row.steps) {
        SCOPED_TRACE(std::string(step.verb) + " to state " + std::to_string(step.state));
        EXPECT_EQ(uploads(step.verb), "result 1 error none\n");
        EXPECT_TRUE(waitFor([&] {
            return (step.state < 0 ? list().empty() : listedIn(step.state) == 1) && state()["uploads"].count() == step.sent;
        }, 30)) << list() << "sent " << state()["uploads"].count();
    }
    EXPECT_EQ(state()["posts"].count(), row.reached == 2 ? 1u : 0u) << "a cancelled post never goes";
}

// The slow service's answer keeps a transfer under way for a minute.
INSTANTIATE_TEST_SUITE_P(
    EachState, DirectUploadControllerStatesEndToEnd,
    ::testing::Values(
        UploadStateRow{"TransferringThenPaused", R"({"uploadBytesPerSecond": 2})", 1,
                       {{"resume", 1, 1}, {"pause", 3, 1}, {"pause", 3, 1}, {"resume", 1, 2}, {"pause", 3, 2}, {"cancel", -1, 2}}},
        UploadStateRow{"Failed", R"({"uploadStatus": 500})", 4, {{"pause", 4, 1}, {"resume", 4, 2}, {"cancel", -1, 2}}},
        UploadStateRow{"Processing",
                       R"({"postAnswers": [{"status": "success", "state": "processing", "id": "act-1", "pollInterval": 3600}]})", 2,
                       {{"pause", 2, 1}, {"resume", 2, 1}, {"cancel", 2, 1}}}),
    [](const ::testing::TestParamInfo<UploadStateRow>& info) { return std::string(info.param.name); });

}  // namespace
