/*
 * Runs the whole path of a dictionary asset on a temporary device root: a catalogue entry is
 * written, fetched into local information, queried, downloaded, opened as a dictionary and purged.
 * A second test gives the catalogue file names that point elsewhere and expects the download to
 * fail. Time comes from a manual clock, so a completion arrives only while the test pump runs.
 */
#include "PSAssetQuery.h"

#include "PSDictionaryFile.h"
#include "PSDictionaryTestFiles.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

const std::string kType(PSAssetTypeDictionary);

// The files argument is only what Info.plist claims. The folder always holds english.index and
// english.dict.dz, so a test can list names that differ from what is there.
void catalogueEntry(const std::string& id, const OBArray& files) {
    const std::string folder = PSAsset::catalogPath(kType) + "/" + id;
    psWriteDictionary(folder, "english", {{"quire", "Four sheets of paper folded to form eight leaves."}}, true);
    OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"Attributes", OBDictionary{{"DictionaryName", "English"}}}, {"Files", files}}),
        folder + "/Info.plist", OBPropertyListXMLFormat_v1_0, nullptr);
}

TEST(PSAssetQuery, ADictionaryFetchedFromTheCatalogueDefinesAWord) {
    OBManualClockScope clock;
    OBTemporaryDeviceRoot root;
    catalogueEntry("english-1", {"english.index", "english.dict.dz"});
    auto query = PSAssetQuery::initWithType(kType);
    EXPECT_EQ(query->queryMetaDataSync(), 0u);  // nothing known before the catalogue is fetched

    size_t fetched = 0;
    bool fetchedDone = false;
    PSAssetQuery::downloadCatalogForType_completion(kType, [&](size_t n, const Ref<OBError>&) {
        fetched = n;
        fetchedDone = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetchedDone; }));
    EXPECT_EQ(fetched, 1u);
    // The earlier query found nothing and keeps that answer, so it has to be run again to see what
    // the fetch saved.
    ASSERT_EQ(query->queryMetaDataSync(), 1u);
    Ref<PSAsset> asset = query->results()[0];
    EXPECT_EQ(asset->state(), PSAssetStateNotPresent);
    EXPECT_EQ(asset->attributes()["DictionaryName"].string(), "English");
    EXPECT_TRUE(query->installedResults().empty());

    std::vector<int64_t> progress;
    bool done = false;
    Ref<OBError> error;
    asset->beginDownloadWithProgress_completion([&](int64_t d, int64_t) { progress.push_back(d); },
                                                [&](const Ref<OBError>& e) {
                                                    error = e;
                                                    done = true;
                                                });
    // The clock has not moved since the download began, so the asset must still be on its way.
    EXPECT_EQ(asset->state(), PSAssetStateDownloading);
    // Four intervals of 0.25 make one second, which leaves room beyond the two files at one file a
    // step.
    OBTestPump::runFor(PSAsset::kStepInterval * 4);
    ASSERT_TRUE(done);
    EXPECT_FALSE(error);
    EXPECT_EQ(progress.size(), 2u);
    EXPECT_EQ(asset->state(), PSAssetStateInstalled);
    auto dictionaries = PSDictionaryFile::dictionariesInFolder(asset->localPath());
    ASSERT_EQ(dictionaries.size(), 1u);
    EXPECT_EQ(dictionaries[0]->definitionsForTerm("quire").size(), 1u);
    EXPECT_TRUE(asset->purge());
    EXPECT_EQ(asset->state(), PSAssetStateNotPresent);
}

TEST(PSAssetQuery, CatalogueNamesStayInsideTheirFolder) {
    OBManualClockScope clock;
    OBTemporaryDeviceRoot root;
    // One name climbs out of the folder, one is absolute and one is hidden.
    catalogueEntry("sneaky", {"../../../../etc/hostname", "/etc/hostname", ".hidden"});
    bool fetched = false;
    PSAssetQuery::downloadCatalogForType_completion(kType, [&](size_t, const Ref<OBError>&) { fetched = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched; }));
    auto query = PSAssetQuery::initWithType(kType);
    // The asset is still listed, because the query checks its identifier, "sneaky", and not the
    // file names it declares.
    ASSERT_EQ(query->queryMetaDataSync(), 1u);
    Ref<OBError> error;
    bool done = false;
    query->results()[0]->beginDownloadWithProgress_completion(nullptr, [&](const Ref<OBError>& e) {
        error = e;
        done = true;
    });
    OBTestPump::runFor(PSAsset::kStepInterval);
    ASSERT_TRUE(done);
    EXPECT_TRUE(error);
    EXPECT_EQ(query->results()[0]->state(), PSAssetStateNotPresent);
}

}  // namespace
