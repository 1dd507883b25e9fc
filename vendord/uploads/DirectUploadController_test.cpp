#include "vendord/uploads/DirectUploadController.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSUserAlert.h"
#include "vendord/frame/Daemon.h"
#include "vendord/uploads/UploadsTestFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kContainer = "/var/mobile/Containers/Data/Application/SHARE";

class DirectUploadControllerTest : public UploadsTest {
protected:
    void SetUp() override {
        UploadsTest::SetUp();
        fs::create_directories(OBDeviceRoot::hostPath(kContainer) + "/Documents");
        ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", OBValue("com.example.share")},
                                                         {std::string(PSApplicationRecordDataContainerKey), OBValue(kContainer)}}));
        client = WyreClient::initWithApplicationIdentifier_isOrivaneSigned("com.example.share", false);
        imagePath = OBDeviceRoot::hostPath(std::string(kContainer) + "/Documents/photo.jpg");
        fs::copy_file(assetPath, imagePath);
    }
    void TearDown() override {
        controller->resetForTesting();
        for (const auto& alert : PSUserAlert::pendingAlerts()) PSUserAlert::respondToAlert(alert.identifier, PSUserAlertResponseCancel, {});
        UploadsTest::TearDown();
    }
    static OBValue post(const std::string& assetURL, size_t count = 1) {
        OBArray attachments;
        for (size_t i = 0; i < count; ++i)
            attachments.push_back(OBValue::dictionary({{"typeIdentifier", "public.jpeg"}, {"assetURL", assetURL}, {"title", "Photo"}}));
        return OBValue::dictionary({{"accountIdentifier", int64_t(42)}, {"text", "Look at this"}, {"attachments", OBValue(attachments)}});
    }
    std::string deviceURL(const std::string& hostPath) const {
        return OBURL::fileURLWithPath(hostPath.substr(root.path().size()))->absoluteString();
    }
    int64_t rows(const char* table) {
        int64_t n = -1;
        controller->syncForTesting([&] {
            auto database = VSSQLiteDatabase::initWithDatabasePath(DirectUploadDatabaseSchema::databasePath());
            database->prepareStatementForSQL_cache_usingBlock(std::string("SELECT COUNT(*) FROM ") + table, false, [&](VSSQLiteStatement* s) {
                if (s->statementHasRowAfterStepping()) n = s->int64AtColumn(0);
            });
        });
        return n;
    }
    int64_t number(const std::string& query) {
        int64_t n = -1;
        controller->syncForTesting([&] {
            auto database = VSSQLiteDatabase::initWithDatabasePath(DirectUploadDatabaseSchema::databasePath());
            database->prepareStatementForSQL_cache_usingBlock(query, false, [&](VSSQLiteStatement* s) {
                if (s->statementHasRowAfterStepping()) n = s->int64AtColumn(0);
            });
        });
        return n;
    }
    static size_t ownedFiles() {
        std::error_code error;
        size_t n = 0;
        for (auto it = fs::directory_iterator(DirectUploadDatabaseSchema::assetsFolderPath(), error); !error && it != fs::directory_iterator(); ++it) ++n;
        return n;
    }

    // The retry job's wake as the daemon hands it over, on the controller's queue.
    void wakeRetryJob(int64_t status) {
        Daemon::daemon()->cancelBackgroundTaskWithIdentifier(std::string(DirectUploadRetryJobIdentifier));
        OBValue job = OBValue::dictionary({{std::string(PSBackgroundTaskAgentJobStatusKey), status}});
        controller->syncForTesting([&] { controller->_handleRetryJob(job); });
    }
    static bool retryScheduled() {
        return OBTestPump::runUntil([] { return Daemon::daemon()->hasBackgroundTaskWithIdentifier(DirectUploadRetryJobIdentifier); }, 20);
    }
    static std::vector<PSUserAlert::Pending> alertsWaiting() { return PSUserAlert::pendingAlerts(); }
    // The upload service refuses every transfer with 500 (a counted failure); the music application is
    // installed, so the dialog has its name. Each of the first two failures schedules the retry job, whose
    // window sends the file again; a wake outside the window only schedules it again. The third failure asks
    // the user and schedules nothing; its dialog's identifier.
    int64_t failUntilTheUserIsAsked() {
        root.makeFolder("/Applications/Music.app");
        EXPECT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.orivane.Music"},
                                                         {"BundlePath", "/Applications/Music.app"},
                                                         {"ApplicationType", std::string(PSApplicationTypeUser)}}));
        server.handle("/directUploaderRichPostImage", [](const OBTestHTTPRequest&) {
            return OBTestHTTPResponse::json(R"({"localizedMessage":"The service is busy."})", 500);
        });
        EXPECT_EQ(controller->addMediaSocialPostWithDescription_client(post(deviceURL(imagePath)), client.get()), nullptr);
        for (int64_t failures = 1; failures <= 3; ++failures) {
            SCOPED_TRACE("failure " + std::to_string(failures));
            const std::string counted = "SELECT COUNT(*) FROM upload WHERE state = 4 AND failure_count = " + std::to_string(failures);
            if (!OBTestPump::runUntil([&] { return number(counted) == 1; }, 30)) {
                ADD_FAILURE() << "upload not failed " << failures << " time(s); sent " << sent();
                return 0;
            }
            EXPECT_EQ(sent(), size_t(failures));
            if (failures == 3) break;
            EXPECT_TRUE(retryScheduled());
            EXPECT_TRUE(alertsWaiting().empty()) << "no dialog before the retries are used up";
            wakeRetryJob(1);  // not the job's window
            EXPECT_TRUE(retryScheduled());
            EXPECT_EQ(sent(), size_t(failures));
            wakeRetryJob(PSBackgroundTaskAgentJobSatisfied);
        }
        if (!OBTestPump::runUntil([] { return !alertsWaiting().empty(); }, 20)) {
            ADD_FAILURE() << "no dialog after the third failure";
            return 0;
        }
        auto alerts = alertsWaiting();
        EXPECT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].dictionary[PSUserAlertHeaderKey].string(), "Music");
        EXPECT_NE(alerts[0].dictionary[PSUserAlertMessageKey].string().find("Photo"), std::string::npos) << alerts[0].dictionary[PSUserAlertMessageKey].string();
        EXPECT_FALSE(Daemon::daemon()->hasBackgroundTaskWithIdentifier(DirectUploadRetryJobIdentifier)) << "counted out: no retry";
        EXPECT_EQ(sent(), 3u);
        return alerts[0].identifier;
    }
    size_t sent() { return server.requestsForPath("/directUploaderRichPostImage").size(); }

    DirectUploadController* controller = DirectUploadController::sharedController();
    Ref<WyreClient> client;
    std::string imagePath;
};

TEST_F(DirectUploadControllerTest, APostsFileIsSentWholeThenThePostNamesItsTokenAndEverythingGoesOncePublished) {
    server.handle("/directUploaderRichPostImage", token("image-token"));
    server.handle("/createSocialPost", plist(OBValue::dictionary({{"status", "success"}, {"state", "published"}, {"url", "https://s.example/a"}})));
    ASSERT_EQ(controller->addMediaSocialPostWithDescription_client(post(deviceURL(imagePath)), client.get()), nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !server.requestsForPath("/createSocialPost").empty(); }, 30));
    auto uploads = server.requestsForPath("/directUploaderRichPostImage");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].body == contents);
    OBValue sent = OBJSONSerialization::JSONObjectWithData_options_error(
        OBData::fromString(server.requestsForPath("/createSocialPost")[0].body), 0, nullptr);
    EXPECT_EQ(sent["content"][0]["contentToken"].string(), "image-token");
    EXPECT_EQ(sent["shareText"].string(), "Look at this");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return rows("post") == 0; }, 20));
    EXPECT_EQ(rows("upload"), 0);
    EXPECT_EQ(ownedFiles(), 0u) << "the daemon's copy goes with its row";
    EXPECT_TRUE(fs::exists(imagePath)) << "the client's file is the client's";
}

TEST_F(DirectUploadControllerTest, APostWhoseFileIsNotTheClientsOrThatIsTooBigIsRefusedAndNothingIsStored) {
    std::string outside = root.path() + "/elsewhere.jpg";
    fs::copy_file(assetPath, outside);
    fs::create_symlink(outside, OBDeviceRoot::hostPath(std::string(kContainer) + "/Documents/link.jpg"));
    std::string longText(DirectUploadController::kMaximumTextBytes + 1, 'x');
    OBValue tooLong = post(deviceURL(imagePath));
    tooLong.set("text", OBValue(longText));
    const OBValue refused[] = {
        post(deviceURL(outside)),
        post(deviceURL(OBDeviceRoot::hostPath(std::string(kContainer) + "/Documents/link.jpg"))),
        post(deviceURL(OBDeviceRoot::hostPath(std::string(kContainer) + "/Documents/../../SHARE/../../../../../elsewhere.jpg"))),
        post("https://example.com/photo.jpg"),
        post(deviceURL(imagePath), DirectUploadController::kMaximumAttachments + 1),
        tooLong,
    };
    for (const OBValue& description : refused) {
        Ref<OBError> error = controller->addMediaSocialPostWithDescription_client(description, client.get());
        ASSERT_TRUE(error) << description.description();
        EXPECT_EQ(error->code(), VSErrorInvalidArgument);
    }
    // Another client's container is not this one's either.
    Ref<WyreClient> stranger = WyreClient::initWithApplicationIdentifier_isOrivaneSigned("com.example.other", false);
    EXPECT_TRUE(controller->addMediaSocialPostWithDescription_client(post(deviceURL(imagePath)), stranger.get()));
    controller->syncForTesting([] {});
    EXPECT_FALSE(fs::exists(DirectUploadDatabaseSchema::databasePath()));
    EXPECT_EQ(ownedFiles(), 0u);
    EXPECT_TRUE(server.requestsForPath("/directUploaderRichPostImage").empty());
}

TEST_F(DirectUploadControllerTest, CountedFailuresAreRetriedOnTheJobAndTheThirdAsksTheUserWhoseTryLaterStartsTheCountOver) {
    int64_t dialog = failUntilTheUserIsAsked();
    ASSERT_NE(dialog, 0);
    ASSERT_TRUE(PSUserAlert::respondToAlert(dialog, PSUserAlertResponseAlternate, {}));  // "Try Later"
    ASSERT_TRUE(OBTestPump::runUntil([&] { return sent() == 4; }, 30)) << "the file is sent again at once";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return number("SELECT failure_count FROM upload") == 1; }, 30)) << "counted from nought again";
    EXPECT_TRUE(retryScheduled());
    EXPECT_EQ(rows("post"), 1);
    EXPECT_EQ(ownedFiles(), 1u);
}

TEST_F(DirectUploadControllerTest, CountedFailuresEndInADialogWhoseDeleteTakesThePostAndTheDaemonsCopyOfItsFile) {
    int64_t dialog = failUntilTheUserIsAsked();
    ASSERT_NE(dialog, 0);
    ASSERT_TRUE(PSUserAlert::respondToAlert(dialog, PSUserAlertResponseDefault, {}));  // "Delete"
    ASSERT_TRUE(OBTestPump::runUntil([&] { return rows("post") == 0 && rows("upload") == 0; }, 30));
    EXPECT_EQ(ownedFiles(), 0u);
    EXPECT_TRUE(fs::exists(imagePath)) << "the client's file is the client's";
    EXPECT_EQ(sent(), 3u);
    EXPECT_TRUE(alertsWaiting().empty());
}

}  // namespace
