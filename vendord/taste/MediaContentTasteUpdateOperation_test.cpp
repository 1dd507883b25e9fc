#include "vendord/taste/MediaContentTasteUpdateOperation.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/taste/MediaContentTasteTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

namespace {

class MediaContentTasteUpdateOperationTest : public ::testing::Test {
protected:
    Ref<MediaContentTasteUpdateOperation> run(MediaContentTasteUpdateOperation::Updates updates = {}, bool invalidate = false) {
        Ref<MediaContentTasteUpdateOperation> operation = MediaContentTasteUpdateOperation::make();
        operation->setContentTasteItemUpdates(std::move(updates));
        operation->setShouldInvalidateLocalCache(invalidate);
        operation->start();
        return operation;
    }
    size_t tasteRequests() { return service.requests(); }

    OBTemporaryDeviceRoot root;
    PreferenceService service{77};
    OBTestHTTPServer& server = service.server;
    std::mutex& lock = service.lock;
    std::string& etag = service.etag;
    std::string& list = service.list;
};

}  // namespace

TEST_F(MediaContentTasteUpdateOperationTest, AFetchIsCachedForTheIntervalAndAnInvalidatedOneAsksWithTheETagAnd304KeepsTheList) {
    Ref<MediaContentTasteUpdateOperation> first = run();
    ASSERT_TRUE(first->success()) << (first->error() ? first->error()->description() : "");
    ASSERT_TRUE(first->response());
    EXPECT_EQ(first->response()->items,
              (std::vector<VSVMediaContentTasteItem>{{1001, "", 1, 1}, {1002, "", 1, 2}}));
    EXPECT_EQ(first->response()->revisionID, 41u);
    EXPECT_FALSE(first->response()->isCachedResponse);
    ASSERT_EQ(tasteRequests(), 1u);
    OBTestHTTPRequest sent = server.requestsForPath("/taste")[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.header("If-None-Match"), "0") << "nothing cached: the tag 0";
    EXPECT_TRUE(std::filesystem::is_regular_file(MediaContentTasteUpdateOperation::_mediaContentTasteSyncURLResponseCacheFilePathForAccount(77)));

    // Within the day's interval: the cache answers, no request.
    Ref<MediaContentTasteUpdateOperation> second = run();
    ASSERT_TRUE(second->success());
    EXPECT_TRUE(second->response()->isCachedResponse);
    EXPECT_EQ(second->response()->items, first->response()->items);
    EXPECT_EQ(second->response()->revisionID, 41u);
    EXPECT_EQ(tasteRequests(), 1u);

    // Invalidated: asks with the cached tag; the 304 keeps the cached list and refreshes its time.
    Ref<MediaContentTasteUpdateOperation> third = run({}, true);
    ASSERT_TRUE(third->success());
    ASSERT_EQ(tasteRequests(), 2u);
    EXPECT_EQ(server.requestsForPath("/taste")[1].header("If-None-Match"), "41");
    EXPECT_FALSE(third->response()->isCachedResponse);
    EXPECT_EQ(third->response()->items, first->response()->items);
    EXPECT_EQ(run()->response()->isCachedResponse, true) << "the 304 recorded a new time";
    EXPECT_EQ(tasteRequests(), 2u);
}

TEST_F(MediaContentTasteUpdateOperationTest, ALikeIsPostedAsProtocolBuffersAndAnEmptyAnswerMergesIntoTheCachedList) {
    ASSERT_TRUE(run()->success());
    {
        std::lock_guard guard(lock);
        list.clear();  // the service accepts changes without sending its list
        etag = "42";
    }
    // Like 1003, unlike 1001 (it leaves the list), the same item twice: the first change holds.
    Ref<MediaContentTasteUpdateOperation> posted =
        run({{{1003, "", 1, 1}, 100}, {{1001, "", 1, 0}, 100}, {{1003, "", 1, 2}, 100}, {{0, "pl.abc", 4, 1}, 100}});
    ASSERT_TRUE(posted->success()) << (posted->error() ? posted->error()->description() : "");
    ASSERT_EQ(tasteRequests(), 2u);
    OBTestHTTPRequest sent = server.requestsForPath("/taste")[1];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-protobuf");
    EXPECT_EQ(sent.header("If-Match"), "41");
    Ref<DaemonPBZorbiPreferences> body = OBProtoRecord::makeWithData<DaemonPBZorbiPreferences>(OBData::fromString(sent.body));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->preferencesCount(), 4u);
    EXPECT_EQ(body->preferencesAtIndex(0)->veskId(), 1003);
    EXPECT_EQ(body->preferencesAtIndex(1)->preference(), 0);
    EXPECT_EQ(body->preferencesAtIndex(3)->externalId(), std::optional<std::string>("pl.abc"));
    EXPECT_EQ(body->preferencesAtIndex(3)->preferenceType(), 46);

    EXPECT_EQ(posted->response()->revisionID, 42u);
    EXPECT_EQ(posted->response()->items,
              (std::vector<VSVMediaContentTasteItem>{{1003, "", 1, 1}, {0, "pl.abc", 4, 1}, {1002, "", 1, 2}}));
    // The merged list is what the cache now answers.
    Ref<MediaContentTasteUpdateOperation> cached = run();
    EXPECT_TRUE(cached->response()->isCachedResponse);
    EXPECT_EQ(cached->response()->items, posted->response()->items);
}

TEST_F(MediaContentTasteUpdateOperationTest, FailuresAnswerTheirErrorsAndKeepTheCache) {
    ASSERT_TRUE(run()->success());
    server.handle("/taste", OBTestHTTPResponse::text("down", 503));
    Ref<MediaContentTasteUpdateOperation> failed = run({}, true);
    ASSERT_FALSE(failed->success());
    ASSERT_TRUE(failed->response());
    EXPECT_TRUE(failed->response()->items.empty());
    EXPECT_EQ(failed->response()->revisionID, 0u);
    auto cached = MediaContentTasteUpdateOperation::_cachedMediaContentSyncURLResponseForAccount(77);
    ASSERT_TRUE(cached);
    EXPECT_FALSE(cached->time) << "the invalidated time stays forgotten";
    EXPECT_EQ(cached->data.toString(), list);

    service.serveBag({});
    Ref<MediaContentTasteUpdateOperation> noURL = run();
    ASSERT_TRUE(noURL->error());
    EXPECT_EQ(noURL->error()->domain(), VSErrorDomain);
    EXPECT_EQ(noURL->error()->code(), 124);

    service.accounts->active = nullptr;
    Ref<MediaContentTasteUpdateOperation> signedOut = run();
    ASSERT_TRUE(signedOut->error());
    EXPECT_EQ(signedOut->error()->code(), 114);
    EXPECT_FALSE(signedOut->response());

    // A cache file that is no cached answer reads as none.
    ASSERT_TRUE(OBData::fromString("junk").writeToFile_atomically(
        MediaContentTasteUpdateOperation::_mediaContentTasteSyncURLResponseCacheFilePathForAccount(77), true));
    EXPECT_FALSE(MediaContentTasteUpdateOperation::_cachedMediaContentSyncURLResponseForAccount(77));
    MediaContentTasteUpdateOperation::removeAllCachedResponses();
    EXPECT_FALSE(std::filesystem::exists(MediaContentTasteUpdateOperation::_mediaContentTasteCacheDirectoryPath()));
}
