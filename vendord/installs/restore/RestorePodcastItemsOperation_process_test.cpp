// The podcast rows of a restore end to end: `vendorctl restore` has the daemon under the launcher ask the store
// fixture's podcast restore for each episode; each episode the store has becomes one store download of its own,
// fetched once and installed, and the others (unknown, answered without a file, failed) are cancelled.
#include "vendord/installs/restore/RestoreEndToEndFixture.h"

namespace {

class RestorePodcastItemsEndToEnd : public RestoreEndToEndFixture {
protected:
    std::string moreItems() const override {
        std::string items;
        for (int64_t id : {2001, 2002, 2003, 2004})
            items += R"({"itemId": )" + std::to_string(id) + R"(, "title": "Episode )" + std::to_string(id) +
                     R"(", "artist": "Vyn Casts", "kind": "VSDownloadKindPodcast", "file": "book.epub", "extension": "mp3",
                        "metadata": {"VSDownloadMetadataKeyPodcastEpisodeGUID": "ep-)" + std::to_string(id - 2000) + R"("}},)";
        return items;
    }
    std::string moreServices() const override { return R"("podcastRestore": {"failures": {"2003": "none", "2004": "3005"}},)"; }
    size_t podcastRequests() {
        size_t count = 0;
        const OBValue requests = fixture("/_fixture/requests");
        for (const OBValue& request : requests.array()) count += request["path"].stringValue() == "/store/p2-podcast-restore";
        return count;
    }
    size_t fileDownloads() {
        size_t count = 0;
        const OBValue requests = fixture("/_fixture/requests");
        for (const OBValue& request : requests.array()) count += request["path"].stringValue() == "/files/book.epub";
        return count;
    }
    bool cancelled(int64_t id) {
        auto found = rows("SELECT phase FROM download_state WHERE download_id = " + std::to_string(id));
        return found.empty() || found[0][0] == VSDownloadPhaseCanceled;
    }
};

}  // namespace

TEST_F(RestorePodcastItemsEndToEnd, EachEpisodeTheStoreHasIsDownloadedOnceAndTheOthersAreCancelled) {
    killDaemon();
    // Two the store has, one it does not know, one answered without its file, one it refuses.
    std::vector<int64_t> ids = addRestoreRows({{2001, VSDownloadKindPodcast, "", 3}, {2002, VSDownloadKindPodcast, "", 3},
                                               {2999, VSDownloadKindPodcast, "", 3}, {2003, VSDownloadKindPodcast, "", 3},
                                               {2004, VSDownloadKindPodcast, "", 3}});
    ASSERT_EQ(ids.size(), 5u);
    std::vector<std::string> words{"restore"};
    for (int64_t id : ids) words.push_back(std::to_string(id));
    auto asked = runClient(good, words);
    ASSERT_EQ(asked.status, 0) << asked.output;
    ASSERT_TRUE(waitFor([&] { return podcastRequests() == 5; })) << "one request an episode";
    EXPECT_TRUE(waitFor([&] { return cancelled(ids[2]) && cancelled(ids[3]) && cancelled(ids[4]); })) << "the three the store cannot give";
    // The two the store has are downloaded once each and installed: their rows end (finished rows go).
    EXPECT_TRUE(waitFor([&] { return fileDownloads() == 2 && rows("SELECT pid FROM download WHERE pid IN (" + std::to_string(ids[0]) + "," +
                                                                      std::to_string(ids[1]) + ")").empty(); }))
        << fileDownloads() << " episode files fetched";
    EXPECT_EQ(fileDownloads(), 2u) << "no episode twice";
    EXPECT_EQ(podcastRequests(), 5u) << "no episode asked again";
}
