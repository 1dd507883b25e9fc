#include "vendord/uploads/MediaSocialPostEntity.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/installs/bulletins/MediaSocialBulletin.h"
#include "vendord/uploads/DirectUploadDatabaseSchema.h"
#include "vendord/uploads/MediaSocialStatusPollRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

OBValue attachment(const char* uti, const char* asset, OBDictionary extra = {}) {
    OBDictionary a{{"typeIdentifier", OBValue(uti)}, {"assetURL", OBValue(asset)}};
    for (auto& [key, value] : extra) a.set(key, value);
    return OBValue(std::move(a));
}

class MediaSocialPostEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(DirectUploadDatabaseSchema::assetsFolderPath());
        database = VSSQLiteDatabase::initWithDatabasePath(DirectUploadDatabaseSchema::databasePath());
        ASSERT_TRUE(database);
        DirectUploadDatabaseSchema().createSchemaInDatabase(database.get());
    }
    void TearDown() override { OBDate::setNowForTesting(std::nullopt); }
    Ref<MediaSocialPostEntity> insertPost(OBDictionary values = {}) {
        values.set("account_id", OBValue(int64_t(42)));
        if (!values.contains("creation_time")) values.set("creation_time", OBValue(OBDate::now().timeIntervalSinceReferenceDate()));
        return MediaSocialPostEntity::initWithPropertyValues_inDatabase(values, database.get());
    }
    std::string asset(const std::string& name) {
        std::string path = DirectUploadDatabaseSchema::assetsFolderPath() + "/" + name;
        std::ofstream(path) << "bytes";
        return OBURL::fileURLWithPath(path)->absoluteString();
    }
    OBTemporaryDeviceRoot root;
    Ref<VSSQLiteDatabase> database;
};

TEST_F(MediaSocialPostEntityTest, ACoverImageChildIsStoredAfterItsParentAndSentOnlyInsideIt) {
    auto post = insertPost();
    OBDictionary children{{std::string(VSVMediaSocialPostAttachmentRelationshipCoverImage), attachment("public.jpeg", "file:///c.jpg")}};
    OBDictionary artists{{"artists", OBValue(OBArray{OBValue::dictionary({{"identifier", "a1"}, {"name", "One"}}),
                                                     OBValue::dictionary({{"name", "Two"}})})},
                         {"childAttachments", OBValue(children)}};
    auto uploads = post->insertEntitiesForAttachments_withProperties(
        {attachment("public.mp3", "file:///s.mp3", artists), attachment("public.jpeg", "file:///i.jpg")},
        {{"source_app", OBValue("com.example.share")}});
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[1]->valueForProperty("parent_upload_id").longLongValue(), uploads[0]->persistentID());
    EXPECT_EQ(uploads[1]->valueForProperty("parent_relationship_type").string(), VSVMediaSocialPostAttachmentRelationshipCoverImage);
    EXPECT_EQ(uploads[2]->valueForProperty("source_app").string(), "com.example.share");
    EXPECT_EQ(uploads[0]->valueForProperty("kind").string(), VSVDirectUploadKindZorbi);
    EXPECT_FALSE(post->isReadyToSend());

    // Only transferred rows with a token are sent; the third has none.
    uploads[1]->setProcessingWithAssetToken_tokenType("cover-token", "");
    uploads[0]->setProcessingWithAssetToken_tokenType("song-token", "AssetToken");
    uploads[2]->setValue_forProperty(OBValue(int64_t(2)), "state");
    EXPECT_TRUE(post->isReadyToSend());
    auto sent = post->uploadedAttachments();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->assetToken, "song-token");
    ASSERT_EQ(sent[0]->artists.size(), 2u);
    EXPECT_EQ(sent[0]->artists[0].identifier, "a1");
    EXPECT_EQ(sent[0]->artists[1].name, "Two");
    auto* cover = sent[0]->childForRelationship(VSVMediaSocialPostAttachmentRelationshipCoverImage);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->assetToken, "cover-token");
}

TEST_F(MediaSocialPostEntityTest, TheBulletinNamesEachTopLevelMediaTypeOnce) {
    auto post = insertPost();
    post->insertEntitiesForAttachments_withProperties(
        {attachment("public.jpeg", "file:///1.jpg"), attachment("public.png", "file:///2.png"), attachment("public.mp3", "file:///3.mp3")}, {});
    auto bulletin = post->bulletin();
    ASSERT_TRUE(bulletin);
    EXPECT_EQ(bulletin->mediaTypes(), (std::vector<std::string>{"image", "song"}));
    EXPECT_EQ(bulletin->numberOfPosts(), 1);
    EXPECT_EQ(bulletin->destinations(), 14u);

    auto childrenOnly = insertPost();
    ASSERT_TRUE(database->executeSQL_bindings(
        "INSERT INTO upload (asset_url, uti, post_id, parent_upload_id) VALUES ('file:///x.jpg', 'public.jpeg', ?, 99)",
        {childrenOnly->persistentID()}));
    EXPECT_FALSE(childrenOnly->bulletin());
}

TEST_F(MediaSocialPostEntityTest, PollingGivesUpAfterTheDefaultDurationAndCountsPolls) {
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(1000));
    auto post = insertPost();
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(1000 + 10800));
    EXPECT_FALSE(post->isOverPollDuration());
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(1000 + 10800.5));
    EXPECT_TRUE(post->isOverPollDuration());

    post->setValue_forProperty(OBValue("activity-1"), "activity_id");
    post->updateWithPollingInterval_pollDuration(0, 99);
    post->updateWithPollingInterval_pollDuration(30, 600);
    auto request = post->statusPollRequest();
    EXPECT_EQ(request->activityIdentifier, "activity-1");
    EXPECT_EQ(request->pollingInterval, 30);
    EXPECT_EQ(request->pollingDuration, 600);
    EXPECT_EQ(request->postCreateTime, 1000);
    EXPECT_EQ(post->valueForProperty("poll_count").longLongValue(), 2);
    EXPECT_FALSE(post->isReadyToSend());
}

TEST_F(MediaSocialPostEntityTest, FailuresCountUpAndDefaultToTheGeneralStoreError) {
    auto upload = insertPost()->insertEntitiesForAttachments_withProperties({attachment("public.jpeg", "file:///1.jpg")}, {})[0];
    EXPECT_EQ(upload->setFailedWithError(nullptr), 1);
    EXPECT_EQ(upload->valueForProperty("error_code").longLongValue(), VSErrorUnknown);
    EXPECT_EQ(upload->valueForProperty("error_domain").string(), VSErrorDomain);
    EXPECT_EQ(upload->setFailedWithError(VSError(139, "sign in").get()), 2);
    EXPECT_EQ(upload->valueForProperty("state").longLongValue(), 4);
    upload->resetStatusProperties();
    EXPECT_EQ(upload->valueForProperty("state").longLongValue(), 0);
    EXPECT_TRUE(upload->valueForProperty("error_domain").isNull());
}

TEST_F(MediaSocialPostEntityTest, DeletingAPostRemovesOnlyTheFilesItOwnsInsideTheUploadsFolder) {
    std::string owned = asset("owned.jpg"), kept = asset("kept.jpg");
    std::string outside = root.path() + "/outside.jpg";
    std::ofstream(outside) << "theirs";
    std::string link = DirectUploadDatabaseSchema::assetsFolderPath() + "/link.jpg";
    fs::create_symlink(outside, link);
    OBDictionary owns{{"shouldDeleteAssetAfterUpload", OBValue(true)}};
    auto post = insertPost();
    post->insertEntitiesForAttachments_withProperties(
        {attachment("public.jpeg", owned.c_str(), owns), attachment("public.jpeg", kept.c_str()),
         attachment("public.jpeg", OBURL::fileURLWithPath(outside)->absoluteString().c_str(), owns),
         attachment("public.jpeg", OBURL::fileURLWithPath(link)->absoluteString().c_str(), owns),
         attachment("public.jpeg", "https://example.com/a.jpg", owns)},
        {});
    post->insertEntitiesForExternalDestinations({OBValue::dictionary({{"serviceIdentifier", "twitter"}})});
    ASSERT_TRUE(post->deleteFromDatabase());
    EXPECT_FALSE(fs::exists(OBURL::URLWithString(owned)->path()));
    EXPECT_TRUE(fs::exists(OBURL::URLWithString(kept)->path()));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_symlink(link));
    for (const char* table : {"upload", "post", "external_target", "content_item", "artist"}) {
        int64_t rows = -1;
        database->prepareStatementForSQL_cache_usingBlock(std::string("SELECT COUNT(*) FROM ") + table, false,
                                                          [&](VSSQLiteStatement* s) {
                                                              if (s->statementHasRowAfterStepping()) rows = s->int64AtColumn(0);
                                                          });
        EXPECT_EQ(rows, 0) << table;
    }
}

TEST_F(MediaSocialPostEntityTest, ExternalTokensAreSealedInTheFileAndReadBackWithTheirService) {
    auto post = insertPost();
    post->insertEntitiesForExternalDestinations(
        {OBValue::dictionary({{"serviceIdentifier", "facebook"}, {"accessToken", "secret-1"}, {"pageIdentifier", "p"},
                              {"pageAccessToken", "secret-2"}}),
         OBValue::dictionary({{"serviceIdentifier", "twitter"}, {"accessToken", "secret-3"}}),
         OBValue::dictionary({{"serviceIdentifier", "elsewhere"}})});
    // An older daemon's row in the clear still reads.
    ASSERT_TRUE(database->executeSQL_bindings(
        "INSERT INTO external_target (post_id, service_type, access_token) VALUES (?, 2, 'plain')", {post->persistentID()}));
    std::string file;
    {
        std::ifstream in(DirectUploadDatabaseSchema::databasePath(), std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(file.find("secret-"), std::string::npos);
    OBArray destinations = post->externalServiceDestinations();
    ASSERT_EQ(destinations.size(), 4u);
    EXPECT_EQ(destinations[0]["accessToken"].string(), "secret-1");
    EXPECT_EQ(destinations[0]["pageAccessToken"].string(), "secret-2");
    EXPECT_EQ(destinations[0]["serviceIdentifier"].string(), "facebook");
    EXPECT_EQ(destinations[1]["serviceIdentifier"].string(), "twitter");
    EXPECT_TRUE(destinations[2]["serviceIdentifier"].isNull());
    EXPECT_EQ(destinations[3]["accessToken"].string(), "plain");
}

}  // namespace
