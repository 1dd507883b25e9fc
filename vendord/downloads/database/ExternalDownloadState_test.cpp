#include "vendord/downloads/database/ExternalDownloadState.h"

#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/database/DownloadsExternalTransaction.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

namespace {
class ExternalDownloadStateTest : public DownloadsTestFixture {
protected:
    ExternalDownloadState* state() const { return database->externalState(); }
    void modify(const std::function<void(DownloadsExternalTransaction*)>& block) {
        database->modifyExternalUsingTransactionBlock([&](DownloadsExternalTransaction* transaction) {
            block(transaction);
            return true;
        });
    }
    int64_t downloaded(int64_t downloadID) const {
        return state()->valueForExternalProperty_ofDownloadID(VSDownloadExternalPropertyBytesDownloaded, downloadID).longLongValue();
    }
};
}  // namespace

TEST_F(ExternalDownloadStateTest, ADownloadsBytesAreTheSumOfItsAssetsLatestCounts) {
    modify([](DownloadsExternalTransaction* t) {
        t->setBytesDownloaded_forAssetID_ofDownloadID(100, 1, 9);
        t->setBytesDownloaded_forAssetID_ofDownloadID(250, 1, 9);
    });
    EXPECT_EQ(state()->valueForExternalProperty_ofAssetID(VSDownloadAssetExternalPropertyBytesDownloaded, 1).longLongValue(), 250);
    EXPECT_EQ(downloaded(9), 250);
    modify([](DownloadsExternalTransaction* t) {
        t->setBytesDownloaded_forAssetID_ofDownloadID(50, 2, 9);
        t->setBytesUploaded_forAssetID_ofDownloadID(7, 2, 9);
    });
    EXPECT_EQ(downloaded(9), 300);
    EXPECT_EQ(state()->valueForExternalProperty_ofDownloadID(VSDownloadExternalPropertyBytesUploaded, 9).longLongValue(), 7);
    EXPECT_EQ(state()->valueForExternalProperty_ofAssetID(VSDownloadAssetExternalPropertyBytesUploaded, 1).isNull(), true);
}

TEST_F(ExternalDownloadStateTest, MergesCopiesAndLeavesNoEmptyDictionaries) {
    modify([](DownloadsExternalTransaction* t) {
        t->setValue_forExternalProperty_ofAssetID(OBValue(), "x", 3);
        t->setExternalPropertyValues_forDownloadWithID({}, 4);
        t->setExternalPropertyValues_forAssetWithID({{"a", 1}, {"b", 2}}, 5);
    });
    EXPECT_TRUE(state()->externalValuesForAssetID(3).empty());
    EXPECT_TRUE(state()->externalValuesForDownloadID(4).empty());
    EXPECT_EQ(state()->externalValuesForAssetID(5).size(), 2u);

    state()->setExternalValuesWithDictionary_forDownloadID({{"a", 1}, {"b", 2}}, 6);
    state()->setExternalValuesWithDictionary_forDownloadID({{"b", 3}, {"c", 4}}, 6);
    OBDictionary merged = state()->externalValuesForDownloadID(6);
    EXPECT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged.find("b")->longLongValue(), 3);
    merged.set("a", 99);
    EXPECT_EQ(state()->valueForExternalProperty_ofDownloadID("a", 6).longLongValue(), 1);
    state()->setExternalValuesWithDictionary_forAssetID({{"z", 1}}, 7);
    modify([](DownloadsExternalTransaction* t) { t->removeExternalValuesForAssetID(7); });
    EXPECT_TRUE(state()->externalValuesForAssetID(7).empty());
}
