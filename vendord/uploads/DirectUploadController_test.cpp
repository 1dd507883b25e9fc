#include "vendord/uploads/DirectUploadController.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "platform/system/PSApplicationRecord.h"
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
    static size_t ownedFiles() {
        std::error_code error;
        size_t n = 0;
        for (auto it = fs::directory_iterator(DirectUploadDatabaseSchema::assetsFolderPath(), error); !error && it != fs::directory_iterator(); ++it) ++n;
        return n;
    }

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

}  // namespace
