// The store front's view of a real library: store books by identifier, answered
// off the caller's thread; the downloading ones; the non-sample summaries.
#include "FLLibraryAssetProvider.h"

#include "FLLibraryAsset.h"
#include "FLLibraryTesting.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using fltest::TSource;

namespace {

// Loads a real library in a temporary folder with six books, a to f, that differ in state, sample
// flag, version and store identifier. Each of c to f breaks one condition for appearing in the
// summaries, so a wrong filter shows up as a wrong count.
struct ProviderFixture : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<TSource> source = TSource::make("store", 10);
    Ref<FLLibrary> library;
    Ref<FLLibraryAssetProvider> provider;

    void SetUp() override {
        auto book = [&](const char* id, const char* storeID, int16_t state, bool sample, OBValue version) {
            OBDictionary extra{{"storeID", OBValue(storeID)}, {"state", OBValue(state)}, {"sample", OBValue(sample)}};
            // A null version leaves the key out of the record altogether, which is how b comes to
            // have no version.
            if (!version.isNull()) extra.set("versionNumber", version);
            extra.set("url", OBValue(std::string("file:///books/") + id));
            return source->record(id, std::string("Book ") + id, extra);
        };
        source->add({book("a", "101", FLAssetStateLocal, false, OBValue(int64_t(3))),
                     book("b", "102", FLAssetStateLocal, false, OBValue()),
                     book("c", "103", FLAssetStateLocal, true, OBValue(int64_t(1))),
                     book("d", "104", FLAssetStateDownloading, false, OBValue(int64_t(2))),
                     book("e", "105", FLAssetStateCloud, false, OBValue(int64_t(2))),
                     book("f", "", FLAssetStateLocal, false, OBValue())});
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library/FLLibrary.sqlite");
        ASSERT_TRUE(library);
        library->sortAndInitializeDataSources({source});
        bool done = false;
        library->reloadWithCompletion([&] { done = true; });
        // The wait covers both the reload's completion and the end of processing, so the tests
        // start with the books merged.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
        provider = FLLibraryAssetProvider::initWithLibrary(library.get());
    }
};

// Of the six books, c is a sample, d is downloading, e is in the cloud and f has no store
// identifier, which leaves a (101) and b (102).
TEST_F(ProviderFixture, SummariesAreTheLocalStoreBooksThatAreNotSamples) {
    std::map<std::string, OBValue> byID;
    for (const OBValue& summary : provider->localNonSampleLibraryAssetStoreSummaries())
        byID[summary["storeId"].stringValue()] = summary["publicationVersion"];
    ASSERT_EQ(byID.size(), 2u);
    EXPECT_EQ(byID["101"].stringValue(), "3");
    EXPECT_TRUE(byID["102"].isNull()) << "no version, no key";
    EXPECT_EQ(provider->storeIDsForDownloadingBooks(), std::vector<std::string>{"104"});
}

TEST_F(ProviderFixture, FetchesAnswerOnceOffTheCallersThreadWithTheBooksFound) {
    const std::thread::id caller = std::this_thread::get_id();
    // Raised last in each completion and atomic, so once the test thread sees the count, the plain
    // variables written before it are ready to read.
    std::atomic<int> answers{0};
    std::string title;
    bool offCaller = false;
    provider->fetchLibraryAssetFromStoreID_completion("101", [&](FLLibraryAsset* asset) {
        title = asset ? asset->title() : "(none)";
        offCaller = std::this_thread::get_id() != caller;
        ++answers;
    });
    // Waiting here also keeps the captured locals alive until the completion has run.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answers == 1; }));
    EXPECT_EQ(title, "Book a");
    EXPECT_TRUE(offCaller);

    std::set<std::string> found;
    bool missing = true;
    provider->fetchLibraryAssetFromStoreID_completion("999", [&](FLLibraryAsset* asset) {
        missing = asset == nullptr;
        ++answers;
    });
    // Mixes two known identifiers with an unknown and an empty one; f, whose identifier is empty,
    // must not come back.
    provider->fetchLibraryAssetsFromStoreIDs_completion({"101", "104", "999", ""}, [&](const std::vector<Ref<FLLibraryAsset>>& assets) {
        for (const auto& a : assets) found.insert(a->storeID());
        ++answers;
    });
    // An empty request must still be answered, or the wait below would never reach its count.
    provider->fetchLibraryAssetsFromStoreIDs_completion({}, [&](const std::vector<Ref<FLLibraryAsset>>& assets) {
        EXPECT_TRUE(assets.empty());
        ++answers;
    });
    // One answer from the first fetch plus three from the later ones makes four.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answers == 4; }));
    EXPECT_TRUE(missing);
    EXPECT_EQ(found, (std::set<std::string>{"101", "104"}));
}

}  // namespace
