// The podcast rows of a restore against the store fixture's podcast restore: each episode the store has
// becomes one store download of its own; the others end as their errors say.
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/installs/restore/RestoreDownloadsOperation.h"
#include "vendord/installs/restore/RestorePodcastTestStore.h"

class RestoreDownloadsOperationPodcastsTest : public RestorePodcastTestStore {
protected:
    std::vector<int64_t> addEpisodes(const std::vector<std::pair<int64_t, std::string>>& episodes) {
        std::vector<Ref<Download>> rows;
        for (const auto& [item, guid] : episodes) {
            OBDictionary values{{"store_item_id", item}};
            if (!guid.empty()) values.set("podcast_episode_guid", guid);
            rows.push_back(download(VSDownloadKindPodcast, std::move(values)));
        }
        // Marked as restore rows once added: a commit of new restore rows would have the queue restore them by itself.
        std::vector<int64_t> ids = add(rows);
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            for (int64_t id : ids) DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database())->setValue_forProperty(OBValue(int64_t(1)), "is_restore");
            return true;
        });
        return ids;
    }
    OBValue column(int64_t id, std::string_view property) { return DownloadEntity::initWithPersistentID_inDatabase(id, sql())->valueForProperty(property); }
    bool cancelled(int64_t id) {
        return !DownloadEntity::initWithPersistentID_inDatabase(id, sql())->existsInDatabase() ||
               column(id, "download_state.phase").stringValue() == std::string(VSDownloadPhaseCanceled);
    }
};

TEST_F(RestoreDownloadsOperationPodcastsTest, PodcastRowsRestoredBecomeOneDownloadPerEpisode) {
    startPodcastStore();
    // By item, by GUID alone, unknown to the store, scripted to fail, and answered without a file.
    std::vector<int64_t> ids = addEpisodes({{2001, "ep-1"}, {0, "ep-2"}, {2999, ""}, {0, "ep-4"}, {2003, ""}});
    Ref<RestoreDownloadsOperation> operation = RestoreDownloadsOperation::initWithDownloadIdentifiers_restoreReason(ids, "other");
    run(operation);
    EXPECT_TRUE(operation->success()) << "every episode was answered";
    EXPECT_EQ(podcastRequests().size(), 5u) << "one request an episode";
    for (auto [index, item] : {std::pair<size_t, int64_t>{0, 2001}, {1, 2002}}) {
        int64_t id = ids[index];
        EXPECT_FALSE(cancelled(id)) << id;
        EXPECT_EQ(column(id, "is_from_store").longLongValue(), 1) << id;
        EXPECT_EQ(column(id, "store_item_id").longLongValue(), item) << id;
        EXPECT_EQ(column(id, "title").stringValue(), "Episode " + std::to_string(item)) << id;
        EXPECT_EQ(column(id, "kind").stringValue(), std::string(VSDownloadKindPodcast)) << id;
    }
    EXPECT_NE(column(ids[0], "transaction_id").longLongValue(), column(ids[1], "transaction_id").longLongValue());
    for (size_t index : {2u, 3u, 4u}) EXPECT_TRUE(cancelled(ids[index])) << "episode " << index << " failed for good";
    auto rows = OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows("SELECT COUNT(*) FROM download WHERE kind = 'VSDownloadKindPodcast' AND is_from_store = 1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "2") << "no episode twice";
}
