// Item descriptions through the loopback store program's lookup: known items
// come back (and are kept), unknown ones and what is no store identifier are
// absent, and a kept description is answered without asking again.
#include "platform/frameworks/shopface/SPUIItemDescriptionCache.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace {

class SPUIItemDescriptionCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.isRunning()) << store.firstLine(); }
    SPUIItemDescriptionCache::Descriptions ask(SPUIItemDescriptionCache* cache, std::vector<std::string> ids) {
        SPUIItemDescriptionCache::Descriptions answer;
        int calls = 0;
        cache->itemDescriptionsFromIdentifiers_completion(ids, [&](const SPUIItemDescriptionCache::Descriptions& d) {
            answer = d;
            ++calls;
        });
        // The completion comes through the main queue, so the pump must run before the answer is
        // filled. Draining afterwards gives a second, wrong call the chance to show in the count.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return calls > 0; }));
        OBTestPump::drain();
        EXPECT_EQ(calls, 1);
        return answer;
    }

    // Declared before the store so that it is set up first and torn down last.
    OBTemporaryDeviceRoot root;
    VSTestStoreBag store{std::string(VYN_BINARY_DIR) + "/bin/store-fixture", OBDictionary{}};
};

}  // namespace

TEST_F(SPUIItemDescriptionCacheTest, KnownItemsComeBackAndAreKeptUnknownOnesAreAbsent) {
    auto context = VSVPlatformContext::initWithBagDictionary(OBDictionary{
        {"storeplatform-lookup-url-unpersonalized", OBValue(store.base() + "/store/storeplatform-lookup-url-unpersonalized")},
        {"storefront", OBValue("143441-1,29")}});
    auto cache = SPUIItemDescriptionCache::initWithPlatformContext(context.get());
    ASSERT_TRUE(cache);
    // 1001 and 404404 are well formed and go out together in one lookup, with the repeat of 1001
    // dropped; the other two are no store identifiers and are not sent. The store knows only 1001,
    // hence one entry.
    auto found = ask(cache.get(), {"1001", "404404", "../1", "", "1001"});
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(found.count("1001"));
    EXPECT_EQ(found["1001"]->title(), "The Reflowable Fixture");
    ASSERT_TRUE(found["1001"]->productPageURL());
    EXPECT_EQ(found["1001"]->productPageURL()->scheme().value_or(""), "http");
    EXPECT_EQ(cache->cachedItemDescriptionForIdentifier("1001"), found["1001"]);
    // An unknown identifier leaves no entry behind, so a later ask would look it up again.
    EXPECT_FALSE(cache->cachedItemDescriptionForIdentifier("404404"));

    // With no batches the pending count is just the ask's own 1, so the completion still runs,
    // with an empty map.
    EXPECT_TRUE(ask(cache.get(), {}).empty()) << "nothing asked, answered at once";
    EXPECT_EQ(ask(cache.get(), {"1001"})["1001"], found["1001"]) << "kept";
}

TEST_F(SPUIItemDescriptionCacheTest, ALookupThatFailsLeavesEveryItemAbsent) {
    // A bag whose lookup address is no web address gives no lookup at all.
    auto context = VSVPlatformContext::initWithBagDictionary(
        OBDictionary{{"storeplatform-lookup-url-unpersonalized", OBValue("file:///etc/passwd")}});
    auto cache = SPUIItemDescriptionCache::initWithPlatformContext(context.get());
    // The identifier is valid and not yet kept in this new cache, so the empty answer comes from
    // the lookup and shows that a failure still completes the ask.
    EXPECT_TRUE(ask(cache.get(), {"1001"}).empty());
    EXPECT_FALSE(SPUIItemDescriptionCache::initWithPlatformContext(nullptr));
}

// A description fetches its own artwork, the template filled with the size asked: a store item has a cover
// before the library has its book.
TEST(SPUIItemDescription, FetchesItsArtworkAtTheSizeAsked) {
    OBTemporaryDeviceRoot root;
    const std::string cover = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable/OEBPS/images/cover.png";
    // The store is given the cover under a name for 30x45 alone, so the two fetches below tell the
    // sizes apart.
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", OBDictionary{}, {"--file", "1001-30x45.png=" + cover});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    auto context = VSVPlatformContext::initWithBagDictionary(
        OBDictionary{{"storeplatform-lookup-url-unpersonalized", OBValue(store.base() + "/store/storeplatform-lookup-url-unpersonalized")}});
    auto cache = SPUIItemDescriptionCache::initWithPlatformContext(context.get());
    SPUIItemDescriptionCache::Descriptions found;
    cache->itemDescriptionsFromIdentifiers_completion({"1001"}, [&](const SPUIItemDescriptionCache::Descriptions& d) { found = d; });
    // An answer without the item would leave found empty and stop the test here, so the item taken
    // below is not null.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !found.empty(); }));
    Ref<SPUIItemDescription> item = found["1001"];
    EXPECT_EQ(item->storeID(), "1001");
    EXPECT_EQ(item->bookCoverIdentifier(), "1001");
    EXPECT_FALSE(item->sampleDownloadURL()) << "the fixture's item has no sample";
    auto fetch = [&](GFSize size) {
        // An empty optional means no answer yet, a held null means answered without an image; the
        // wait needs that difference.
        std::optional<Ref<GFImage>> image;
        // The fetch completes on the session's queue while this thread polls, so both sides take
        // the lock.
        std::mutex lock;
        item->fetchImageForBook_artworkURLTemplate_size_completion("1001", item->artworkURLTemplate(), size, [&](Ref<GFImage> i) {
            std::lock_guard g(lock);
            image = i;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] {
            std::lock_guard g(lock);
            return image.has_value();
        }));
        std::lock_guard g(lock);
        // A fetch that has not answered in time also reads as null, but the expectation above has
        // failed by then.
        return image.value_or(nullptr);
    };
    EXPECT_TRUE(fetch({30, 45})) << "served at that size";
    EXPECT_FALSE(fetch({300, 450})) << "no artwork of that size";
}
