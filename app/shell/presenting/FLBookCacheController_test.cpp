/*
 * Checks how gaps in a stored library asset are filled from what a plug-in's helper reports. A
 * test adds a book with chosen stored values, passes a helper to setMetadataForAssetID_withHelper,
 * then fetches the asset again to see what was kept. A value already stored wins over the
 * helper's, and copied text is cut to a byte limit. The layout values have a rule of their own,
 * checked as a table through layoutFill and then end to end. Clearing of covers is seen through a
 * negative result planted in the shared BCCoverCache, which outlives a single test.
 */
#include "app/shell/presenting/FLBookCacheController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"

namespace {

// A plug-in's helper as the cache controller sees it: its metadata by key.
class TMetadataHelper : public OBObject, public DXHelper {
public:
    // Public so that a test can change what the helper reports between two calls on the same
    // object.
    std::map<std::string, OBValue> metadata;
    static Ref<TMetadataHelper> make(std::map<std::string, OBValue> metadata) {
        // The class is registered from a static's initializer, so the first make does it and later
        // calls skip it, however many helpers a test builds.
        static const bool once = [] {
            OBRegistry::shared().def<TMetadataHelper, OBObject>("TMetadataHelper").adopts("DXHelper");
            return true;
        }();
        (void)once;
        Ref<TMetadataHelper> h = adopt(new TMetadataHelper());
        h->metadata = std::move(metadata);
        return h;
    }
    Ref<OBObject> helperCoverImage() override { return nullptr; }
    void helperViewControllerWithOptions_completion(const OBDictionary&, DXViewControllerCompletion c) override { c(nullptr, nullptr); }
    OBValue helperMetadataForKey(const std::string& key) override {
        // A key that was not put in the map answers a null OBValue, which is how a test says that
        // the book reports nothing for it.
        auto it = metadata.find(key);
        return it == metadata.end() ? OBValue() : it->second;
    }
    void helperDeletePersistentCache() override {}
    void helperUpdateCachedURLTo(OBURL*) override {}
};

std::string key(std::string_view k) { return std::string(k); }

class FLBookCacheControllerTest : public presentingtest::PresentingTest {
protected:
    FLBookCacheController* cache = FLBookCacheController::sharedInstance();
    // Fetches the asset by identifier and refreshes it without merging before handing it out, so
    // the expectations do not rest on values left in an object from an earlier read. An unknown
    // identifier gives null, and the refresh is then skipped.
    Ref<FLLibraryAsset> asset(const std::string& id) {
        Ref<FLLibraryAsset> a = library->libraryAssetOnMainQueueWithAssetID(id);
        if (a) a->managedObjectContext()->refreshObject_mergeChanges(a.get(), false);
        return a;
    }
};

// Walks the string one character at a time: the lead byte gives the length, and the bytes after it
// must be continuation bytes. This is a check of structure, enough to notice a character cut in
// half; code point values are not looked at. An empty string passes.
bool validUTF8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        // For example, 0xE6 >> 4 is 14, so three bytes are expected. A continuation byte such as
        // 0xB7 in the lead position matches no case and gives 0, which fails on the next line.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Also catches a sequence cut off at the end of the string, and keeps the inner loop from
        // reading past it.
        if (!n || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST_F(FLBookCacheControllerTest, FillsOnlyWhatTheLibraryLacks) {
    // The null title is written on purpose: it marks the field as missing, while the author is
    // already there and has to survive.
    addBook("B1", writeBook("b1.epub"), {{"author", "Stored Author"}, {"title", OBValue()}});
    auto helper = TMetadataHelper::make({{key(DXHelperStringMetadataAuthorKey), OBValue("Helper Author")},
                                         {key(DXHelperStringMetadataGenreKey), OBValue("Sea Stories")}});
    cache->setMetadataForAssetID_withHelper("B1", helper.get());
    Ref<FLLibraryAsset> a = asset("B1");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->author(), "Stored Author");
    EXPECT_TRUE(a->valueForKey("title").isString()) << "a helper without a title gives an empty title, not none";
    EXPECT_EQ(a->title(), "");
    EXPECT_EQ(a->genre(), "Sea Stories");

    // The first call left an empty string in the title. That counts as stored, so a helper that
    // learns the title later no longer changes it.
    helper->metadata[key(DXHelperStringMetadataTitleKey)] = OBValue("Later Title");
    cache->setMetadataForAssetID_withHelper("B1", helper.get());
    EXPECT_EQ(asset("B1")->title(), "") << "the empty title is no longer none";
}

TEST_F(FLBookCacheControllerTest, CopiedTextIsBoundedBetweenCharacters) {
    // A thousand characters of three bytes each make 3000 bytes, so a cut at an arbitrary byte
    // could fall inside a character.
    std::string longTitle;
    while (longTitle.size() < 3000) longTitle += "\xe6\xb5\xb7";  // a three-byte character
    addBook("B1", writeBook("b1.epub"), {{"title", OBValue()}, {"author", OBValue()}});
    cache->setMetadataForAssetID_withHelper("B1", TMetadataHelper::make({{key(DXHelperStringMetadataTitleKey), OBValue(longTitle)},
                                                                         {key(DXHelperStringMetadataAuthorKey), OBValue(std::string(5000, 'a'))}}).get());
    Ref<FLLibraryAsset> a = asset("B1");
    EXPECT_LE(a->title().size(), FLBookCacheController::kMaximumMetadataBytes);
    // Moving back to a boundary in three-byte text gives up two bytes at most, so a margin of 3 is
    // enough and still fails if far too much is dropped.
    EXPECT_GE(a->title().size(), FLBookCacheController::kMaximumMetadataBytes - 3);
    EXPECT_TRUE(validUTF8(a->title()));
    // One-byte characters can be cut anywhere, so here the limit is met exactly.
    EXPECT_EQ(a->author().size(), FLBookCacheController::kMaximumMetadataBytes);
}

TEST_F(FLBookCacheControllerTest, NothingHappensWithoutAnIdentifierHelperOrAsset) {
    auto helper = TMetadataHelper::make({{key(DXHelperStringMetadataTitleKey), OBValue("T")}});
    // The first two calls have no asset to write to and pass by returning quietly. The third has a
    // real book but no helper, and its title must still be null afterwards.
    cache->setMetadataForAssetID_withHelper("", helper.get());
    cache->setMetadataForAssetID_withHelper("missing", helper.get());
    addBook("B1", writeBook("b1.epub"), {{"title", OBValue()}});
    cache->setMetadataForAssetID_withHelper("B1", nullptr);
    EXPECT_TRUE(asset("B1")->valueForKey("title").isNull());
}

// Page progression and cover writing mode: what is stored and whether the covers are cleared.
TEST_F(FLBookCacheControllerTest, LayoutFillTable) {
    using S = std::optional<std::string>;
    // The has flags say whether the library already holds a value, and direction and mode are what
    // the helper reports. In the stored columns nullopt means that nothing is to be written, not
    // that a value is to be erased.
    struct Case {
        const char* name;
        bool hasDirection;
        S direction;
        bool hasMode;
        S mode;
        S storedDirection, storedMode;
        bool refresh;
    } cases[] = {
        {"rtl, new horizontal mode", false, "rtl", false, "horizontal-tb", "rtl", "horizontal-tb", false},
        {"rtl, mode already stored", false, "rtl", true, "horizontal-tb", "rtl", std::nullopt, true},
        {"ltr, new vertical mode", false, "ltr", false, "vertical-rl", "ltr", "vertical-rl", true},
        {"direction already stored", true, "rtl", true, "horizontal-tb", std::nullopt, std::nullopt, false},
        {"unknown direction and mode", false, "sideways<script>", false, "diagonal", std::nullopt, std::nullopt, false},
        {"capitals", false, "RTL", false, "Vertical-RL", "rtl", "vertical-rl", true},
        {"nothing reported", false, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // A newly stored mode decides about the covers: vertical-rl clears them and horizontal-tb
        // keeps them, even beside a new rtl. With no new mode to store, a new rtl clears them by
        // itself, as in the second row. Unknown words are dropped, and capitals are stored in
        // lower case.
        auto fill = FLBookCacheController::layoutFill(c.hasDirection, c.direction, c.hasMode, c.mode);
        EXPECT_EQ(fill.direction, c.storedDirection) << c.name;
        EXPECT_EQ(fill.writingMode, c.storedMode) << c.name;
        EXPECT_EQ(fill.refreshCover, c.refresh) << c.name;
    }
}

TEST_F(FLBookCacheControllerTest, AVerticalCoverClearsTheCoversOnlyOfABookWithATemporaryIdentifier) {
    addBook("V1", writeBook("v1.epub"), {{"temporaryAssetID", "T-V1"}});
    addBook("V2", writeBook("v2.epub"));
    auto vertical = TMetadataHelper::make({{key(DXHelperStringMetadataCoverWritingModeKey), OBValue("vertical-rl")}});
    // The planted negative result serves as a marker: once a book's covers are cleared, it is
    // gone.
    for (const char* id : {"V1", "V2"}) BCCoverCache::sharedInstance()->setNegativeResultForBookId(id);
    cache->setMetadataForAssetID_withHelper("V1", vertical.get());
    cache->setMetadataForAssetID_withHelper("V2", vertical.get());
    // The clearing may come after the call has returned, so the main queue is pumped until the
    // marker goes, for 10 s at most.
    EXPECT_TRUE(OBTestPump::runUntil([] { return !BCCoverCache::sharedInstance()->hasNegativeResultForBookId("V1"); }, 10));
    // Gives a clearing of V2 time to show itself; without the pause the next check could pass
    // merely by being early.
    OBTestPump::runFor(0.2);
    EXPECT_TRUE(BCCoverCache::sharedInstance()->hasNegativeResultForBookId("V2"));
    // The cache is shared by the whole process, so the marker that is still there is removed by
    // hand.
    BCCoverCache::sharedInstance()->clearCacheForBookID("V2");
}

TEST_F(FLBookCacheControllerTest, TheEpubHelperFillsTheLibrary) {
    const std::string path = writeBook("keeper.epub", "The Lighthouse Keeper");
    addBook("B1", path, {{"title", OBValue()}, {"author", OBValue()}});
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    // Takes the helper from the plug-in that the registry picks for the file's URL, so this test
    // covers the real path instead of the stub.
    Ref<OBObject> helper = DXPlugin::of(DXPluginRegistry::sharedInstance()->pluginForURL(url.get()).get())->helperForURL_withOptions(url.get(), {});
    cache->setMetadataForAssetID_withHelper("B1", helper.get());
    EXPECT_EQ(asset("B1")->title(), "The Lighthouse Keeper");
    EXPECT_EQ(asset("B1")->author(), "A. Keeper");
    EXPECT_EQ(asset("B1")->valueForKey(kFLLibraryAssetLanguageKey).string(), "en");
}

TEST_F(FLBookCacheControllerTest, TheBookIdentifierLanguageAndLayoutAreStoredOnce) {
    addBook("L1", writeBook("l1.epub"), {{"temporaryAssetID", "T-L1"}});
    auto first = TMetadataHelper::make({{key(DXHelperStringMetadataBookIdUrlIdentifierKey), OBValue("urn:uuid:l1")},
                                        {key(DXHelperStringMetadataLanguageKey), OBValue("ja")},
                                        {key(DXHelperStringMetadataCoverWritingModeKey), OBValue("horizontal-tb")}});
    // Planted before the first call, this marker must survive it and then disappear with the
    // second one.
    BCCoverCache::sharedInstance()->setNegativeResultForBookId("L1");
    cache->setMetadataForAssetID_withHelper("L1", first.get());
    Ref<FLLibraryAsset> a = asset("L1");
    EXPECT_EQ(a->valueForKey(kFLLibraryAssetEpubIDKey).string(), "urn:uuid:l1");
    EXPECT_EQ(a->valueForKey(kFLLibraryAssetLanguageKey).string(), "ja");
    EXPECT_EQ(a->valueForKey(kFLLibraryAssetCoverWritingModeKey).string(), "horizontal-tb");
    EXPECT_TRUE(a->valueForKey(kFLLibraryAssetPageProgressionDirectionKey).isNull()) << "none reported, none stored";
    OBTestPump::runFor(0.2);
    EXPECT_TRUE(BCCoverCache::sharedInstance()->hasNegativeResultForBookId("L1")) << "a horizontal cover keeps the covers";

    // Opened again, the book now reads right to left: its stored writing mode stays, and the direction alone
    // clears the covers. The values stored before are kept over the helper's new ones.
    auto second = TMetadataHelper::make({{key(DXHelperStringMetadataBookIdUrlIdentifierKey), OBValue("urn:uuid:other")},
                                         {key(DXHelperStringMetadataLanguageKey), OBValue("en")},
                                         {key(DXHelperStringMetadataPageProgressionKey), OBValue("rtl")},
                                         {key(DXHelperStringMetadataCoverWritingModeKey), OBValue("vertical-rl")}});
    cache->setMetadataForAssetID_withHelper("L1", second.get());
    a = asset("L1");
    EXPECT_EQ(a->valueForKey(kFLLibraryAssetEpubIDKey).string(), "urn:uuid:l1");
    EXPECT_EQ(a->valueForKey(kFLLibraryAssetLanguageKey).string(), "ja");
    EXPECT_EQ(a->valueForKey(kFLLibraryAssetPageProgressionDirectionKey).string(), "rtl");
    EXPECT_EQ(a->valueForKey(kFLLibraryAssetCoverWritingModeKey).string(), "horizontal-tb");
    // The same case as the table's second row: a mode is already stored, so the new rtl is what
    // clears the covers.
    EXPECT_TRUE(OBTestPump::runUntil([] { return !BCCoverCache::sharedInstance()->hasNegativeResultForBookId("L1"); }, 10));
}
