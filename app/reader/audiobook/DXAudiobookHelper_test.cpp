#include "DXAudiobookHelper.h"

#include "DXAudiobookFakeAsset.h"
#include "DXAudiobookPlugin.h"
#include "DXAudiobookTesting.h"

#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/media/OBMediaQuery.h"

namespace {

using AudiobookHelper = DXAudiobookLibraryFixture;

Ref<DXAudiobookHelper> helperFor(const std::string& url) {
    return DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString(url), {});
}

// The title is percent-encoded in the URL: "%20%26%20" decodes to " & ". A bare "&" would end the
// query parameter and leave only the start of the title. The second album, "Salt", is there to
// show that the match is on the whole title, so exactly two parts come back.
TEST_F(AudiobookHelper, TheURLsAlbumTitleFindsEveryPart) {
    addBook("Salt & Pepper", {{"One", 60}, {"Two", 60}});
    addBook("Salt", {{"Other", 60}});
    Ref<DXAudiobookHelper> helper = helperFor("audiobook://medialibrary?albumTitle=Salt%20%26%20Pepper");
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->mediaQuery()->items().size(), 2u);
    EXPECT_EQ(helper->representativeItem()->title(), "One");
    EXPECT_EQ(helper->helperMetadataForKey(std::string(DXHelperStringMetadataTitleKey)).stringValue(), "Salt & Pepper");
    EXPECT_EQ(helper->assetType(), "audiobook");
    // Refused are a URL without the title parameter, one with an empty title, and two that carry a
    // good title under another scheme.
    for (const char* refused : {"audiobook://medialibrary", "audiobook://medialibrary?albumTitle=", "file:///book?albumTitle=Salt",
                                "http://example.com/?albumTitle=Salt"})
        EXPECT_FALSE(helperFor(refused)) << refused;
}

TEST_F(AudiobookHelper, AssetIDsAreTheLibrarysOwn) {
    // Playlist 0 stands for a part without a store identifier, so the asset ID is then a hash;
    // 1234 is used directly as the text "1234". The store ID metadata stays the plain number in
    // both cases, "0" included.
    struct Case {
        int64_t playlist;
        std::string expected;
    } cases[] = {{0, "sha1-f69f233005f15802770fd26fbf7ead52ec13d9e6"}, {1234, "1234"}};
    for (const auto& c : cases) {
        Part part{"Title", 60};
        part.storePlaylistID = c.playlist;
        // The identifiers are kept so that the round can remove its part at the end. Both rounds
        // use the album title "Book", so a part left behind would be found by the second helper
        // too.
        const auto pids = addBook("Book", {part});
        Ref<DXAudiobookHelper> helper = helperFor("audiobook://medialibrary?albumTitle=Book");
        ASSERT_TRUE(helper);
        EXPECT_EQ(helper->assetID(), c.expected);
        EXPECT_EQ(helper->helperMetadataForKey(std::string(DXHelperStringMetadataAssetIDKey)).stringValue(), c.expected);
        EXPECT_EQ(helper->helperMetadataForKey(std::string(DXHelperStringMetadataStoreIDKey)).stringValue(), std::to_string(c.playlist));
        ASSERT_TRUE(store->removeItems(pids, nullptr));
    }
    // No URL and no representative item: no book.
    EXPECT_FALSE(DXAudiobookHelper::mediaQueryFromAsset(DXAudiobookFakeAsset::makeWithURL(nullptr).get()));
    // A null asset is accepted and gives no query.
    EXPECT_FALSE(DXAudiobookHelper::mediaQueryFromAsset(nullptr));
}

TEST_F(AudiobookHelper, MetadataFallsBackToThePartsOwn) {
    addBook("Book", {{"Book - 1", 60}}, "");
    Ref<DXAudiobookHelper> helper = helperFor("audiobook://medialibrary?albumTitle=Book");
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->helperMetadataForKey(std::string(DXHelperStringMetadataDefaultCollectionNameKey)).stringValue(), "Books");
    EXPECT_TRUE(helper->helperMetadataForKey(std::string(DXHelperStringMetadataLanguageKey)).isNull());
    EXPECT_TRUE(helper->helperMetadataForKey("no such key").isNull());

    // Making the helper needs only a title in the URL, not a matching album. That is why this one
    // exists while its identifier, cover and title are empty.
    Ref<DXAudiobookHelper> vanished = helperFor("audiobook://medialibrary?albumTitle=Gone");
    ASSERT_TRUE(vanished);
    EXPECT_EQ(vanished->assetID(), "");
    EXPECT_FALSE(vanished->helperCoverImage());
    EXPECT_TRUE(vanished->helperMetadataForKey(std::string(DXHelperStringMetadataTitleKey)).isNull());
    // The default collection name doesn't depend on the album having an item.
    EXPECT_EQ(vanished->helperMetadataForKey(std::string(DXHelperStringMetadataDefaultCollectionNameKey)).stringValue(), "Books");
}

// The remaining time is the duration less the bookmark: 3600 - 100 leaves 3500, a bookmark at the
// very end leaves 0, and one at the start leaves the whole 3600.
TEST_F(AudiobookHelper, RemainingTimeIsNeverBelowZero) {
    const auto pids = addBook("Long", {{"Long", 3600}});
    Ref<OBObject> asset = helperFor("audiobook://medialibrary?albumTitle=Long")->helperAsset();
    struct Case {
        double bookmark, remaining;
    } cases[] = {{100, 3500}, {3600, 0}, {0, 3600}};
    for (const auto& c : cases) {
        store->setItemValues(pids[0], {{"bookmarkTime", OBValue(c.bookmark)}}, nullptr);
        Ref<OBObject> fake = DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString("audiobook://medialibrary?albumTitle=Long"), {});
        // Starting from -1 shows that the call really wrote the duration, since -1 is not an
        // expected result.
        double duration = -1;
        EXPECT_EQ(DXAudiobookHelper::timeRemainingInAsset_outDuration(fake.get(), &duration), c.remaining) << c.bookmark;
        EXPECT_EQ(duration, 3600);
    }
    double duration = -1;
    Ref<OBObject> gone = DXAudiobookHelper::makeWithAssetUrl_options(OBURL::URLWithString("audiobook://medialibrary?albumTitle=Gone"), {});
    // With no item behind the asset, both the remaining time and the duration come back as 0.
    EXPECT_EQ(DXAudiobookHelper::timeRemainingInAsset_outDuration(gone.get(), &duration), 0);
    EXPECT_EQ(duration, 0);
    // The asset and the duration pointer may both be null.
    EXPECT_EQ(DXAudiobookHelper::timeRemainingInAsset_outDuration(nullptr, nullptr), 0);
}

TEST_F(AudiobookHelper, OpeningAVanishedAlbumFailsLaterOnTheMainQueue) {
    Ref<DXAudiobookHelper> helper = helperFor("audiobook://medialibrary?albumTitle=Gone");
    bool called = false;
    Ref<OBError> error;
    Ref<OBObject> controller;
    // The block captures the test's locals by reference, so it has to run before the test returns;
    // running the main queue's blocks below sees to that.
    helper->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError> e) {
        called = true;
        controller = vc;
        error = e;
        EXPECT_EQ(OBDispatchQueue::current(), obDispatchGetMainQueue());
    });
    // The failure must not arrive inside the call itself, so callers can finish their own setup
    // before the completion runs.
    EXPECT_FALSE(called);
    obDispatchGetMainQueue()->runMainBlocks();
    ASSERT_TRUE(called);
    EXPECT_FALSE(controller);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), AssetEngineErrorDomain);
    EXPECT_EQ(error->code(), 3000);
    // The error carries the asset's URL, which tells the receiver which book failed to open.
    EXPECT_EQ(error->userInfo()[std::string(AssetEngineErrorAssetURLUserInfoKey)].objectAs<OBURL>()->absoluteString(),
              "audiobook://medialibrary?albumTitle=Gone");
}

TEST_F(AudiobookHelper, ThePluginIsFoundByItsSchemeAndAnswersPlaying) {
    const auto pids = addBook("Book", {{"One", 60}});
    DXAudiobookPlugin::registerWithSharedRegistry();
    EXPECT_TRUE(OBMediaQuery::isFilteringDisabled());
    Ref<OBURL> url = OBURL::URLWithString("audiobook://medialibrary?albumTitle=Book");
    Ref<OBObject> plugin = DXPluginRegistry::sharedInstance()->pluginForURL(url.get());
    ASSERT_TRUE(dynamic_cast<DXAudiobookPlugin*>(plugin.get()));
    // The options travel through the plugin to the helper unchanged, so the key set here is read
    // back from the helper below.
    Ref<OBObject> helper = DXPlugin::of(plugin.get())->helperForURL_withOptions(url.get(), {{"k", OBValue(1)}});
    ASSERT_TRUE(dynamic_cast<DXAudiobookHelper*>(helper.get()));
    EXPECT_EQ(static_cast<DXAudiobookHelper*>(helper.get())->options()["k"].longLongValue(), 1);
    // The library's is-new service asks by name.
    EXPECT_FALSE(obSendBoxed(helper.get(), obSel("hasBeenPlayed")).boolValue());
    // The store changes after the helper was made, and the same helper must see it without being
    // made again.
    store->setItemValues(pids[0], {{"hasBeenPlayed", OBValue(true)}}, nullptr);
    EXPECT_TRUE(obSendBoxed(helper.get(), obSel("hasBeenPlayed")).boolValue());
    // The plugin claims no file extensions: a book is reached by its URL scheme alone.
    EXPECT_TRUE(DXPlugin::of(plugin.get())->supportedFileExtensions().empty());
    EXPECT_FALSE(DXPlugin::of(plugin.get())->proofingHelperForMetadata({}));
}

}  // namespace
