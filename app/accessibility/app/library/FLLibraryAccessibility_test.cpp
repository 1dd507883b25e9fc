/*
 * Checks the library category's lookups against a real library filled from a small test source.
 * The fixture makes the library, sets it as the default and waits for the reload, so a test starts
 * with the books in place. The test then sends the category's selectors and compares the answers
 * with the library's own.
 */
#include "app/accessibility/app/library/FLLibraryAccessibilityTesting.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class FLLibraryAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        flaxInstallLibraryCategories();
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        ASSERT_TRUE(library);
        // flaxDefaultLibrary is expected to answer with this shared setting, and TearDown clears
        // it before letting the library go.
        FLLibrary::setDefaultLibrary(library.get());
        source = fltest::TSource::make("com.orivane.folians.plist.test", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        // "s" is the series container, "s1" and "s2" share its series ID S1, and "x" is given no
        // series.
        source->add({source->record("s", "Saga", {{"contentType", int16_t(5)}, {"seriesID", std::string("S1")}}),
                     source->record("s1", "One", {{"seriesID", std::string("S1")}}),
                     source->record("s2", "Two", {{"seriesID", std::string("S1")}}), source->record("x", "Other")});
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        // The completion alone is not enough: the library must also have stopped processing before
        // the records are looked up.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }
    void TearDown() override {
        FLLibrary::setDefaultLibrary(nullptr);
        library = nullptr;
        UXToolkitTest::TearDown();
    }
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
};

}  // namespace

// The cell categories find the shared library, a book by its asset ID (none for an unknown one) and the
// count of a series' books, through the library's main-queue context.
TEST_F(FLLibraryAccessibility, LooksBooksAndSeriesUpGuarded) {
    EXPECT_EQ(obSend<Ref<OBObject>>(obClassOf<FLLibrary>(), obSel("flaxDefaultLibrary")).get(), library.get());
    Ref<OBObject> one = obSend<Ref<OBObject>>(library.get(), obSel("flaxLibraryAssetOnMainQueueWithAssetID:"), std::string("s1"));
    ASSERT_TRUE(one);
    EXPECT_EQ(static_cast<FLLibraryAsset*>(one.get())->title(), "One");
    EXPECT_FALSE(obSend<Ref<OBObject>>(library.get(), obSel("flaxLibraryAssetOnMainQueueWithAssetID:"), std::string("missing")));
    EXPECT_EQ(obSend<Ref<OBObject>>(library.get(), obSel("_flaxUiChildContext")).get(), static_cast<OBObject*>(library->uiChildContext()));
    // "S1" has books and "none" matches no record, so the empty series is covered too.
    for (const char* series : {"S1", "none"}) {
        // The total starts at 99 so that a call which never writes it cannot pass as a zero count.
        uint64_t total = 99;
        uint64_t direct = 0, purchased = 0;
        library->countOfSeriesLibraryAssetsWithSeriesID_total_purchased_context(series, &direct, &purchased, library->uiChildContext());
        const uint64_t answered = obSend<uint64_t>(library.get(), obSel("flaxCountOfSeriesLibraryAssetsWithSeriesID:total:"),
                                                   std::string(series), &total);
        EXPECT_EQ(total, direct) << series;
        EXPECT_EQ(answered, purchased) << series;
        // Without a total to fill, the purchased count still comes back.
        EXPECT_EQ(obSend<uint64_t>(library.get(), obSel("flaxCountOfSeriesLibraryAssetsWithSeriesID:total:"), std::string(series),
                                   static_cast<uint64_t*>(nullptr)),
                  purchased);
    }
    uint64_t total = 0;
    obSend<uint64_t>(library.get(), obSel("flaxCountOfSeriesLibraryAssetsWithSeriesID:total:"), std::string("S1"), &total);
    // "s1" and "s2" make at least two; the bound leaves open whether the container "s" counts as
    // well.
    EXPECT_GE(total, 2u);
}
