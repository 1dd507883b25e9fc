#include "vendord/installs/restore/RestorePodcastItemsOperation.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/installs/restore/RestorePodcastItemsResponse.h"
#include "vendord/installs/restore/RestorePodcastTestStore.h"

namespace {

// Keeps what it is told, in order, with the thread's view of the operation's list at that moment.
class Listener : public OBObject, public RestorePodcastItemsOperationDelegate {
public:
    void restorePodcastItemsOperation_didReceiveResponse(RestorePodcastItemsOperation* operation, RestorePodcastItemsResponse* response) override {
        heard.push_back(Ref<RestorePodcastItemsResponse>(response));
        listed.push_back(operation->responses().size());
    }
    std::vector<Ref<RestorePodcastItemsResponse>> heard;
    std::vector<size_t> listed;
};

}  // namespace

class RestorePodcastItemsOperationTest : public RestorePodcastTestStore {
protected:
    Ref<RestorePodcastItemsOperation> restore(std::vector<Ref<RestoreDownloadItem>> items, Listener* listener = nullptr) {
        Ref<RestorePodcastItemsOperation> operation = RestorePodcastItemsOperation::initWithDownloadItems(std::move(items));
        operation->setDelegate(listener);
        run(operation);
        return operation;
    }
    static std::string codeOf(const Ref<OBError>& error) { return error ? error->domain() + " " + std::to_string(error->code()) : "none"; }
};

// One request an episode, by "id" when it has a store item identifier, else by "epguid"; each answer in order.
TEST_F(RestorePodcastItemsOperationTest, AsksEachEpisodeOnItsOwnAndAnswersInOrder) {
    startPodcastStore();
    Ref<Listener> listener = adopt(new Listener());
    Ref<RestorePodcastItemsOperation> operation = restore({episodeItem(1, 2001, "ep-1"), episodeItem(2, 0, "ep-2"), episodeItem(3, 0, ""),
                                                           episodeItem(4, 2003, "ep-3"), episodeItem(5, 0, "ep-4"), episodeItem(6, 2999, "")},
                                                          listener.get());
    struct Expected {
        int64_t download;
        std::string asked;        // the request's parameters, "" for no request
        uint64_t episode;         // the download answered, 0 for none
        std::string error;        // the response's error
        std::string itemError;    // the error under the item's identifier
    };
    const Expected expected[] = {
        {1, "id=2001", 2001, "none", "none"},
        {2, "epguid=ep-2", 2002, "none", "none"},
        {3, "", 0, "VSErrorDomain 116", "none"},
        {4, "id=2003", 0, "none", "VSServerErrorDomain 100"},  // answered without a file or a failure type
        {5, "epguid=ep-4", 0, "none", "VSServerErrorDomain 3005"},
        {6, "id=2999", 0, "none", "VSServerErrorDomain 3701"},
    };
    std::vector<Ref<RestorePodcastItemsResponse>> responses = operation->responses();
    ASSERT_EQ(responses.size(), std::size(expected));
    ASSERT_EQ(listener->heard.size(), std::size(expected));
    std::vector<std::string> asked;
    for (const OBValue& parameters : podcastRequests()) {
        EXPECT_FALSE(parameters["id"].isString() && parameters["epguid"].isString()) << "one identifier a request";
        asked.push_back(parameters["id"].isString() ? "id=" + parameters["id"].string() : "epguid=" + parameters["epguid"].stringValue());
    }
    std::vector<std::string> wanted;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const Ref<RestorePodcastItemsResponse>& response = responses[i];
        if (!e.asked.empty()) wanted.push_back(e.asked);
        EXPECT_EQ(response.get(), listener->heard[i].get()) << "the delegate hears each response as it is listed";
        EXPECT_EQ(listener->listed[i], i + 1);
        ASSERT_EQ(response->requestItems().size(), 1u);
        EXPECT_EQ(response->requestItems()[0]->downloadIdentifier(), e.download);
        std::vector<Ref<StoreDownload>> downloads = response->responseDownloads();
        EXPECT_EQ(downloads.size(), e.episode ? 1u : 0u) << e.download;
        if (e.episode && !downloads.empty()) {
            EXPECT_EQ(downloads[0]->itemIdentifier(), e.episode);
        }
        EXPECT_EQ(codeOf(response->responseError()), e.error) << e.download;
        EXPECT_EQ(codeOf(response->errorForItemIdentifier(response->requestItems()[0]->storeItemIdentifier())), e.itemError) << e.download;
    }
    EXPECT_EQ(asked, wanted);
    EXPECT_FALSE(operation->success()) << "the episode without identifiers failed";
    EXPECT_EQ(codeOf(operation->error()), "VSErrorDomain 116");
}

TEST_F(RestorePodcastItemsOperationTest, EveryEpisodeAnsweredIsASuccess) {
    startPodcastStore();
    Ref<RestorePodcastItemsOperation> operation = restore({episodeItem(1, 2001, "ep-1"), episodeItem(2, 2999, "gone")});
    EXPECT_TRUE(operation->success()) << "an episode the store answered without a download counts as answered";
    EXPECT_EQ(operation->responses().size(), 2u);
}

// A bag without the address answers every episode at once; the operation still ends as a success.
TEST_F(RestorePodcastItemsOperationTest, ABagWithoutTheAddressAnswersAllAtOnce) {
    serveBag({});
    Ref<RestorePodcastItemsOperation> operation = restore({episodeItem(1, 2001, ""), episodeItem(2, 0, "ep-2")});
    ASSERT_EQ(operation->responses().size(), 1u);
    EXPECT_EQ(operation->responses()[0]->requestItems().size(), 2u);
    EXPECT_EQ(codeOf(operation->responses()[0]->responseError()), "VSErrorDomain 3");
    EXPECT_TRUE(operation->success());
    EXPECT_EQ(codeOf(operation->error()), "VSErrorDomain 3");
}

// Only web addresses: a bag address of another scheme is none, and so is an answer's file address.
TEST_F(RestorePodcastItemsOperationTest, OnlyWebAddressesAreUsed) {
    serveBag({}, {{"p2-podcast-restore", OBValue("file:///etc/passwd")}});
    Ref<RestorePodcastItemsOperation> operation = restore({episodeItem(1, 2001, "")});
    ASSERT_EQ(operation->responses().size(), 1u);
    EXPECT_EQ(codeOf(operation->responses()[0]->responseError()), "VSErrorDomain 3");

    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    serveBag({}, {{"p2-podcast-restore", OBValue(server.URLString("/episode"))}});
    server.handle("/episode", OBTestHTTPResponse::text(plist(storeItem(2001, VSDownloadKindPodcast, [] {
        return OBDictionary{{std::string(VSDownloadMetadataKeyAssets),
                             OBValue(OBArray{OBValue(OBDictionary{{std::string(VSDownloadMetadataKeyURL), OBValue("file:///etc/passwd")}})})}};
    }()))));
    operation = restore({episodeItem(1, 2001, "")});
    ASSERT_EQ(operation->responses().size(), 1u);
    EXPECT_TRUE(operation->responses()[0]->responseDownloads().empty());
    EXPECT_EQ(codeOf(operation->responses()[0]->errorForItemIdentifier(2001)), "VSServerErrorDomain 100");
}

// At most 64 requests a run: the episodes past them are answered at once with a soft failure the restore retries.
TEST_F(RestorePodcastItemsOperationTest, AsksAtMost64EpisodesARun) {
    startPodcastStore();
    std::vector<Ref<RestoreDownloadItem>> items;
    for (int64_t i = 0; i < 66; ++i) items.push_back(episodeItem(i + 1, 3000 + i, ""));
    Ref<RestorePodcastItemsOperation> operation = restore(items);
    std::vector<Ref<RestorePodcastItemsResponse>> responses = operation->responses();
    ASSERT_EQ(responses.size(), 65u);
    EXPECT_EQ(podcastRequests().size(), 64u);
    EXPECT_EQ(responses.back()->requestItems().size(), 2u);
    EXPECT_EQ(codeOf(responses.back()->responseError()), "VSErrorDomain " + std::to_string(RestorePodcastDeferredErrorCode));
    EXPECT_FALSE(operation->success());
}
