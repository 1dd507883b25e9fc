/*
 * Pins down what the base data source does when a subclass overrides nothing. Setup reads the
 * identifier from a nested descriptor, the plain fetch throws, and other operations either report
 * an error or decline by returning false.
 */
#include "FLLibraryDataSource.h"

#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(FLLibraryDataSource, DescriptorGivesIdentifierAndOpensThePlugIn) {
    auto source = FLLibraryDataSource::make();
    source->initWithPlugInInstanceDescriptor(
        OBDictionary{{"plugInDescription", OBDictionary{{"identifier", std::string("com.orivane.test.source")}}}});
    EXPECT_EQ(source->identifier(), "com.orivane.test.source");
    EXPECT_EQ(source->state(), 1);
    EXPECT_TRUE(source->isEnabled());
    EXPECT_TRUE(obConformsToProtocol(source.get(), "FLLibraryDataSource"));
    EXPECT_TRUE(obConformsToProtocol(source.get(), "VXPlugIn"));

    // A description of the wrong type is tolerated and leaves the identifier empty.
    auto bare = FLLibraryDataSource::make();
    bare->initWithPlugInInstanceDescriptor(OBDictionary{{"plugInDescription", std::string("not a dictionary")}});
    EXPECT_EQ(bare->identifier(), "");
}

TEST(FLLibraryDataSource, AbstractFetchRaisesAndOtherOperationsReportTheAbstractError) {
    auto source = FLLibraryDataSource::make();
    try {
        // Both failures guard the throw: the inner one catches a completion that is called, the
        // outer one a fetch that returns normally.
        source->fetchAssetsWithCompletion([](const FLAssetArray&, Ref<OBError>) { FAIL(); });
        FAIL() << "no exception";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBInvalidArgumentException);
        EXPECT_EQ(e.reason(), "This is an abstract class. Don't call this method");
    }
    // Each completion adds its code before its call returns, so three entries prove that all three
    // ran, and in this order.
    std::vector<int64_t> codes;
    source->deleteAssets_exhaustive_completion({}, true, [&](bool ok, Ref<OBError> error) {
        EXPECT_FALSE(ok);
        codes.push_back(error->code());
        EXPECT_EQ(error->domain(), "kFLLibraryDataSourceDomain");
    });
    source->assetForLibraryAsset_completion(nullptr, [&](Ref<OBObject> record, Ref<OBError> error) {
        EXPECT_FALSE(record);
        codes.push_back(error->code());
    });
    source->bookCoverForLibraryAssetProperties_size_completion({}, 10, 10, [&](Ref<OBObject>, Ref<OBObject>, Ref<OBError> e) {
        codes.push_back(e->code());
    });
    EXPECT_EQ(codes, (std::vector<int64_t>{-1001, -1001, -1001}));
    source->deleteAssets_exhaustive_completion({}, false, nullptr);  // no completion: nothing to call

    bool called = false;
    // Import, resolve and update decline through their return value alone; a caller that gets
    // false must not wait for the completion.
    auto never = [&](Ref<OBObject>, Ref<OBError>) { called = true; };
    EXPECT_FALSE(source->importURL_options_completion(nullptr, {}, never));
    EXPECT_FALSE(source->resolveLibraryAsset_completion(nullptr, never));
    EXPECT_FALSE(source->updateURL_completion(nullptr, never));
    EXPECT_FALSE(source->canRedownloadAssets());
    EXPECT_FALSE(called);
}
