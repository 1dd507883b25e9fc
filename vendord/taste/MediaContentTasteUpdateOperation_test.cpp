/*
 * Runs the taste update operation against a local preference service and checks both what goes
 * over the wire and what stays behind. The first fixture covers the exchange: repeated runs share
 * one account's cache, so each run's result depends on the runs before it, and the count of
 * requests tells a cached answer from a fetched one. The second fixture calls the liked-state
 * writers directly on a media library and reads the states back through its entities. The last
 * test joins the two, letting a fetch and then a post write their states into that library.
 */
#include "vendord/taste/MediaContentTasteUpdateOperation.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteItemUpdate.h"
#include "platform/frameworks/vm3/VM3Album.h"
#include "platform/frameworks/vm3/VM3ComparisonPredicate.h"
#include "platform/frameworks/vm3/VM3Container.h"
#include "platform/frameworks/vm3/VM3TestLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/taste/MediaContentTasteTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

namespace {

class MediaContentTasteUpdateOperationTest : public ::testing::Test {
protected:
    // Makes a new operation for each call, so that what carries over between runs is the cache and
    // not the object. The defaults give a plain fetch; changes turn it into a post. Callers read
    // the result at once, which relies on start() having finished the exchange when it returns.
    Ref<MediaContentTasteUpdateOperation> run(MediaContentTasteUpdateOperation::Updates updates = {}, bool invalidate = false) {
        Ref<MediaContentTasteUpdateOperation> operation = MediaContentTasteUpdateOperation::make();
        operation->setContentTasteItemUpdates(std::move(updates));
        operation->setShouldInvalidateLocalCache(invalidate);
        operation->start();
        return operation;
    }
    size_t tasteRequests() { return service.requests(); }

    // Declared first, so it is constructed before the service and destroyed after it.
    OBTemporaryDeviceRoot root;
    PreferenceService service{77};
    // These references bind to members of service and must stay declared below it, as members are
    // initialised in declaration order.
    OBTestHTTPServer& server = service.server;
    std::mutex& lock = service.lock;
    std::string& etag = service.etag;
    std::string& list = service.list;
};

}  // namespace

// The four runs depend on their order: the first fills the cache, the second is answered by it,
// the third forces an exchange and the fourth uses the time the third recorded. The request count
// goes 1, 1, 2, 2.
TEST_F(MediaContentTasteUpdateOperationTest, AFetchIsCachedForTheIntervalAndAnInvalidatedOneAsksWithTheETagAnd304KeepsTheList) {
    Ref<MediaContentTasteUpdateOperation> first = run();
    ASSERT_TRUE(first->success()) << (first->error() ? first->error()->description() : "");
    ASSERT_TRUE(first->response());
    // An item reads as numeric store id, playlist global id, media type and liked state, where 1
    // is liked and 2 is disliked; a change may also carry 0, which takes the state away.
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
    // The items come from the cached bytes here, yet the flag is false: it tells that no exchange
    // took place, not where the bytes came from.
    EXPECT_FALSE(third->response()->isCachedResponse);
    EXPECT_EQ(third->response()->items, first->response()->items);
    // Without a new time stored by the 304 the cached answer would have none, and this run would
    // send a third request.
    EXPECT_EQ(run()->response()->isCachedResponse, true) << "the 304 recorded a new time";
    EXPECT_EQ(tasteRequests(), 2u);
}

TEST_F(MediaContentTasteUpdateOperationTest, ALikeIsPostedAsProtocolBuffersAndAnEmptyAnswerMergesIntoTheCachedList) {
    // Seeds the cache with 1001 and 1002 under tag 41; the post below needs the tag for its
    // "If-Match" and the list to merge into.
    ASSERT_TRUE(run()->success());
    {
        // The list and its tag change under one hold of the lock, so a handler taking the same
        // lock cannot pair the empty list with the old tag.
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
    // All four changes are sent, the repeated 1003 included. Duplicates are dropped when merging,
    // not when encoding.
    ASSERT_EQ(body->preferencesCount(), 4u);
    EXPECT_EQ(body->preferencesAtIndex(0)->veskId(), 1003);
    // An unlike is sent as an explicit preference of 0 rather than left out of the body.
    EXPECT_EQ(body->preferencesAtIndex(1)->preference(), 0);
    EXPECT_EQ(body->preferencesAtIndex(3)->externalId(), std::optional<std::string>("pl.abc"));
    // The type on the wire is not the item's own media type: the playlist's 4 is encoded as 46.
    EXPECT_EQ(body->preferencesAtIndex(3)->preferenceType(), 46);

    EXPECT_EQ(posted->response()->revisionID, 42u);
    // The changes come first, in their order, then what remains of the cached list. 1003 keeps its
    // first state, 1, and the later 2 is dropped; 1001 has state 0, so neither its change nor its
    // cached entry is listed; the playlist follows; 1002 was not changed and comes last from the
    // cache.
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
    // Invalidated, since the answer just cached would otherwise be used and the 503 never seen.
    Ref<MediaContentTasteUpdateOperation> failed = run({}, true);
    ASSERT_FALSE(failed->success());
    // A failed exchange still hands out a response, empty and with revision 0, beside its failure.
    // The signed-out run further down has no response at all, so callers cannot rely on one being
    // there.
    ASSERT_TRUE(failed->response());
    EXPECT_TRUE(failed->response()->items.empty());
    EXPECT_EQ(failed->response()->revisionID, 0u);
    auto cached = MediaContentTasteUpdateOperation::_cachedMediaContentSyncURLResponseForAccount(77);
    ASSERT_TRUE(cached);
    EXPECT_FALSE(cached->time) << "the invalidated time stays forgotten";
    // The cache holds the body as the service sent it, so it compares equal to the served list
    // byte for byte.
    EXPECT_EQ(cached->data.toString(), list);

    // From here the bag has no sync URL. A list is still cached, but the run fails with its error
    // instead of answering from it.
    service.serveBag({});
    Ref<MediaContentTasteUpdateOperation> noURL = run();
    ASSERT_TRUE(noURL->error());
    EXPECT_EQ(noURL->error()->domain(), VSErrorDomain);
    EXPECT_EQ(noURL->error()->code(), 124);

    // The bag still lacks its URL, so getting 114 and not 124 also shows that the missing account
    // is reported ahead of the missing URL.
    service.accounts->active = nullptr;
    Ref<MediaContentTasteUpdateOperation> signedOut = run();
    ASSERT_TRUE(signedOut->error());
    EXPECT_EQ(signedOut->error()->code(), 114);
    EXPECT_FALSE(signedOut->response());

    // A cache file that is no cached answer reads as none.
    ASSERT_TRUE(OBData::fromString("junk").writeToFile_atomically(
        MediaContentTasteUpdateOperation::_mediaContentTasteSyncURLResponseCacheFilePathForAccount(77), true));
    EXPECT_FALSE(MediaContentTasteUpdateOperation::_cachedMediaContentSyncURLResponseForAccount(77));
    // Removes the directory itself, and with it the files of every account, not just the one of
    // account 77.
    MediaContentTasteUpdateOperation::removeAllCachedResponses();
    EXPECT_FALSE(std::filesystem::exists(MediaContentTasteUpdateOperation::_mediaContentTasteCacheDirectoryPath()));
}

// The liked states written into a real media library under a temporary device root, with the store
// catalogue standing in for the store's items and playlists.
namespace {

// Held as int64_t, the type of the state maps and of longLongValue(), so that they compare without
// conversions.
constexpr int64_t kLiked = VSVMediaLibraryLikedStateLiked;
constexpr int64_t kDisliked = VSVMediaLibraryLikedStateDisliked;

class MediaContentTasteUpdateOperationLikedStates : public VM3TestLibrary {
protected:
    // The assertion is fatal: when the catalogue cannot be written, GoogleTest skips the test body
    // instead of running it without store items.
    void SetUp() override {
        VM3TestLibrary::SetUp();
        // The store's items the library may import (1005 on album 5001) and its playlists.
        ASSERT_TRUE(writeTasteStoreCatalogue({{"1003", "Owned"}, {"1004", "New"}, {"1005", "Album Song", 5001}}, {"pl.777"}));
    }
    Ref<VM3Track> track(int64_t pid) { return VM3Track::newWithPersistentID_inLibrary(pid, library); }
    // A store id may sit in either of two properties, the plain one or the subscription's, so both
    // are tried in turn. Null means that no track carries it in either.
    Ref<VM3Track> trackWithStoreID(int64_t id) {
        for (std::string_view property : {VM3TrackPropertyStoreItemID, VM3TrackPropertySubscriptionStoreItemID})
            if (Ref<VM3Track> t = VM3Track::anyInLibrary_predicate(
                    library, VM3ComparisonPredicate::predicateWithProperty_equalToValue(property, OBValue(id)).get()))
                return t;
        return nullptr;
    }
    int64_t likedState(VM3Entity* entity, std::string_view property) { return entity->valueForProperty(property).longLongValue(); }
    // Answers -1 when there is no such track, which keeps "not imported" apart from 0, a track
    // without a liked state.
    int64_t trackState(int64_t storeID) {
        Ref<VM3Track> t = trackWithStoreID(storeID);
        return t ? likedState(t.get(), VM3TrackPropertyLikedState) : -1;
    }
    // Tracks of the subscription (as the catalogue makes them), with the given store identifiers.
    std::vector<int64_t> subscriptionTracks(const std::vector<int64_t>& storeIDs) {
        OBArray songs;
        for (int64_t id : storeIDs) songs.push_back(song("song " + std::to_string(id), id, "album " + std::to_string(id)));
        std::vector<int64_t> pids = import(songs);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
            // Pairs pids[i] with storeIDs[i], which relies on import() answering the tracks in the
            // order of the songs.
            for (size_t i = 0; i < pids.size(); ++i) {
                const std::string_view properties[] = {VM3TrackPropertyStoreIsSubscription, VM3TrackPropertySubscriptionStoreItemID};
                const OBValue values[] = {OBValue(true), OBValue(storeIDs[i])};
                if (!track(pids[i])->setValues_forProperties_count(values, properties, 2)) return false;
            }
            return true;
        }));
        return pids;
    }
    std::string nonMediaItems() {
        OBValue value = library->valueForDatabaseProperty(MediaContentTasteNonMediaItemsDatabaseProperty);
        return value.isString() ? value.string() : "";
    }
};

}  // namespace

TEST_F(MediaContentTasteUpdateOperationLikedStates, TracksAlbumsAndImportsTakeTheirStatesAndWhatCannotBeImportedIsNeverTriedAgain) {
    const int64_t subscribed = subscriptionTracks({1001})[0];
    const int64_t talevo = subscriptionTracks({1002})[0];
    ASSERT_TRUE(track(talevo)->setValue_forProperty(OBValue(int64_t(77)), VM3TrackPropertyStoreTalevoID));
    const int64_t owned = import({song("Owned", 1003)})[0];  // bought, not of the subscription: imported again
    // Stands for an earlier run that failed to import 8888. The list must be there before the call
    // below, which reads it to leave that id out.
    ASSERT_TRUE(library->setValue_forDatabaseProperty(OBValue("8888"), MediaContentTasteNonMediaItemsDatabaseProperty));

    // One id for each path: 1001 is found and updated, 1002 is found but left alone, 1003 and 1004
    // go through the import, 9999 is not in the catalogue and 8888 is already on the list.
    MediaContentTasteUpdateOperation::_saveVeskIdLikedStatesToLibrary(
        {{1001, kLiked}, {1002, kLiked}, {1003, kDisliked}, {1004, kLiked}, {9999, kLiked}, {8888, kLiked}});

    EXPECT_EQ(likedState(track(subscribed).get(), VM3TrackPropertyLikedState), kLiked);
    EXPECT_EQ(likedState(track(talevo).get(), VM3TrackPropertyLikedState), 0) << "a talevo track keeps its state";
    EXPECT_EQ(likedState(track(owned).get(), VM3TrackPropertyLikedState), kDisliked);
    EXPECT_EQ(track(owned)->valueForProperty(VM3TrackPropertyStoreIsSubscription), OBValue(true)) << "updated, not doubled";
    EXPECT_EQ(trackState(1004), kLiked) << "a store item the library lacked is imported with its state";
    EXPECT_EQ(trackState(9999), -1);
    // Ids are joined with "$", the new one ahead of the old. 1002 is absent although its state was
    // not written, so a talevo track does not count as one that failed to import.
    EXPECT_EQ(nonMediaItems(), "9999$8888") << "joined with the earlier list";

    // An album through its representative track: 1005 is on album 5001, whose state the list holds.
    const int64_t albumSong = subscriptionTracks({1005})[0];
    ASSERT_TRUE(library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        return track(albumSong)->setValue_forProperty(OBValue(int64_t(5001)), VM3TrackPropertyStorePlaylistID);
    }));
    // 9999 becomes importable, but the list drops it before any query or import.
    ASSERT_TRUE(writeTasteStoreCatalogue({{"9999", "Late"}}, {}));
    MediaContentTasteUpdateOperation::_saveVeskIdLikedStatesToLibrary({{5001, kDisliked}, {9999, kLiked}});
    Ref<VM3Album> album = VM3Album::newWithPersistentID_inLibrary(track(albumSong)->valueForProperty(VM3TrackPropertyAlbumPersistentID).longLongValue(), library);
    EXPECT_EQ(likedState(album.get(), VM3AlbumPropertyLikedState), kDisliked);
    EXPECT_EQ(likedState(track(albumSong).get(), VM3TrackPropertyLikedState), 0) << "the album's state, not its track's";
    EXPECT_EQ(trackState(9999), -1);
    // Unchanged: 9999 is not listed twice, and 5001 was found through its track, so it is not
    // taken for an item that cannot be imported.
    EXPECT_EQ(nonMediaItems(), "9999$8888");
}

// 600 ids are more than two batches of 250, so the run has full batches as well as a shorter last
// one.
TEST_F(MediaContentTasteUpdateOperationLikedStates, SixHundredTracksAreQueriedInBatchesAndEachGetsItsState) {
    std::vector<int64_t> ids;
    for (int64_t id = 1; id <= 600; ++id) ids.push_back(100000 + id);
    const std::vector<int64_t> pids = subscriptionTracks(ids);
    ASSERT_EQ(pids.size(), 600u);
    std::map<int64_t, int64_t> states;
    // Alternating states show up a result matched to the wrong id: 100001 is liked, 100002
    // disliked, and so on.
    for (int64_t id : ids) states[id] = id % 2 ? kLiked : kDisliked;
    ASSERT_TRUE(track(pids[10])->setValue_forProperty(OBValue(states[ids[10]]), VM3TrackPropertyLikedState));  // already right
    MediaContentTasteUpdateOperation::_saveVeskIdLikedStatesToLibrary(states);
    size_t right = 0;
    // The comparison binds tighter than +=, so each track with the expected state adds 1.
    for (size_t i = 0; i < pids.size(); ++i) right += likedState(track(pids[i]).get(), VM3TrackPropertyLikedState) == states[ids[i]];
    EXPECT_EQ(right, 600u);
    // The catalogue has none of these ids, so any track a batch had missed would have gone to the
    // import, failed there and been listed here.
    EXPECT_EQ(nonMediaItems(), "") << "every one was found in the library: nothing to import";
}

TEST_F(MediaContentTasteUpdateOperationLikedStates, PlaylistsInTheLibraryAreUpdatedAndKnownOnesAdded) {
    Ref<VM3Container> held = VM3Container::containerWithCloudGlobalID_name_inLibrary("pl.a", "A", library);
    ASSERT_TRUE(held);
    // Three cases in one call: "pl.a" is in the library, "pl.777" only in the store catalogue,
    // "pl.none" in neither.
    MediaContentTasteUpdateOperation::_savePlaylistGlobalIdLikedStatesToLibrary({{"pl.a", kLiked}, {"pl.777", kDisliked}, {"pl.none", kLiked}});
    EXPECT_EQ(likedState(held.get(), VM3ContainerPropertyLikedState), kLiked);
    auto named = [&](const char* id) {
        return VM3Container::anyInLibrary_predicate(library, VM3ComparisonPredicate::predicateWithProperty_equalToValue(
                                                                 VM3ContainerPropertyCloudGlobalID, OBValue(id)).get());
    };
    ASSERT_TRUE(named("pl.777"));
    EXPECT_EQ(likedState(named("pl.777").get(), VM3ContainerPropertyLikedState), kDisliked);
    EXPECT_FALSE(named("pl.none")) << "a playlist the store does not know is not made";

    // Only library entities have a liked state.
    MediaContentTasteUpdateOperation::_setLikedState_forEntity(kLiked, nullptr);
    // Null and an object that is no library entity must both be passed over quietly; there is no
    // result to check, so returning normally is the whole test.
    MediaContentTasteUpdateOperation::_setLikedState_forEntity(kLiked, OBError::make("test", 1, OBDictionary()).get());
}

TEST_F(MediaContentTasteUpdateOperationLikedStates, AnExchangeWritesTheAnswersStatesAndTheChangesSentWithIt) {
    // Replaces the catalogue written by SetUp. The library starts without these tracks, so the
    // exchange can give them a state only if the store knows them and they can be imported.
    ASSERT_TRUE(writeTasteStoreCatalogue({{"1001", "One"}, {"1002", "Two"}, {"1003", "Three"}}, {}));
    PreferenceService service{77};
    Ref<MediaContentTasteUpdateOperation> fetch = MediaContentTasteUpdateOperation::make();
    fetch->start();
    ASSERT_TRUE(fetch->success());
    EXPECT_EQ(trackState(1001), kLiked);
    EXPECT_EQ(trackState(1002), kDisliked);

    // The service takes the changes without its list: an unlike clears the state, a like sets it.
    {
        std::lock_guard guard(service.lock);
        service.list.clear();
        service.etag = "42";
    }
    Ref<MediaContentTasteUpdateOperation> post = MediaContentTasteUpdateOperation::make();
    post->setContentTasteItemUpdates({{{1001, "", 1, 0}, 10}, {{1003, "", 1, 1}, 10}});
    post->start();
    ASSERT_TRUE(post->success());
    // 0 and not -1: the unlike clears the state but leaves the imported track in the library.
    EXPECT_EQ(trackState(1001), 0);
    EXPECT_EQ(trackState(1003), kLiked);
    // 1002 was not among the changes sent, and the empty answer must not be read as a list that no
    // longer holds it.
    EXPECT_EQ(trackState(1002), kDisliked);
}
