/*
 * Checks the template source's fixed set of 1000 placeholder books, first by asking the source
 * directly and then by loading it into a library kept in a temporary folder. The direct checks
 * read their results right after each call, so they count on the source completing before it
 * returns.
 */
#include "FLLibraryDataSourceTemplate.h"

#include "FLTemplateAsset.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(FLLibraryDataSourceTemplate, AThousandPlaceholderBooksReachTheLibrary) {
    Ref<FLLibraryDataSourceTemplate> source = FLLibraryDataSourceTemplate::make();
    std::vector<std::string> ids;
    source->fetchAssetIDsWithCompletion([&](const std::vector<std::string>& given, Ref<OBError>) { ids = given; });
    ASSERT_EQ(ids.size(), 1000u);
    EXPECT_EQ(ids.front(), "1");
    EXPECT_EQ(ids.back(), "1000");
    // Starts empty so that a completion that was not called differs from one that was handed zero
    // records.
    std::optional<size_t> none;
    source->fetchAssetsWithIDs_completion({}, [&](const FLAssetArray& records, Ref<OBError>) { none = records.size(); });
    EXPECT_EQ(none, 0u);

    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
    library->sortAndInitializeDataSources({source});
    bool fetched = false;
    library->reloadWithCompletion([&] { fetched = true; });
    // The reload's completion alone is not enough: the assets are counted only once the library
    // has also stopped processing.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }));
    auto assets = library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext());
    ASSERT_EQ(assets.size(), 1000u);
    EXPECT_EQ(assets.front()->author(), "John Doe");
    EXPECT_EQ(source->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID("7")["language"].string(), "en");
}

}  // namespace
