#include "vendord/downloads/install/InstallMediaDownloadOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"
#include "vendord/downloads/install/PurchaseManifest.h"
#include "vendord/downloads/install/PurchaseManifestItem.h"

namespace fs = std::filesystem;

namespace {

class InstallMediaDownloadOperationTest : public InstallStepTestFixture {
protected:
    void SetUp() override {
        InstallStepTestFixture::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        OBTestHTTPResponse image;
        image.contentType = "image/jpeg";
        image.body = "JPEG";
        server.handle("/art.jpg", image);
    }
    // A song (or another kind) with a media file and artwork; its snapshot with the media transferred.
    Ref<FinishDownloadMemoryEntity> song(std::string_view kind, OBDictionary values, const std::string& artworkURL, OBDictionary store = {}) {
        std::vector<Ref<DownloadAsset>> assets{asset(VSDownloadAssetTypeMedia, {{"path_extension", "m4a"}})};
        if (!artworkURL.empty()) assets.push_back(asset(VSDownloadAssetTypeArtwork, {{"url", artworkURL}}));
        Ref<FinishDownloadMemoryEntity> d = snapshot(addDownload(kind, std::move(values), std::move(assets)), std::move(store));
        transferred(d->mediaAsset(), "AUDIO");
        return d;
    }
    std::vector<ServiceCallRecord::Call> imports() const { return seams()->callsNamed("-[AddItemToAudetLibraryOperation initWithItem:]"); }
    static std::string purchases() { return PurchasesDirectoryPathForDownloadKind(VSDownloadKindMusic); }
    OBTestHTTPServer server;
};

std::string nameOf(const FinishDownloadAssetMemoryEntity* asset) { return FinishDownloadMemoryEntity::destinationFileNameForAsset(asset); }

}  // namespace

TEST_F(InstallMediaDownloadOperationTest, AStoreSongIsImportedWithItsArtworkMetadataPlistAndManifestEntry) {
    auto d = song(VSDownloadKindMusic, {{"is_from_store", 1}, {"title", "Song"}, {"store_account_id", 7}}, server.URLString("/art.jpg"),
                  {{std::string(VSDownloadMetadataKeyTitle), "Song"}});
    auto response = run(InstallMediaDownloadOperation::initWithDownload(d.get()).get());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result(), FinishDownloadResultSuccess);
    std::string media = purchases() + "/" + nameOf(d->mediaAsset());
    EXPECT_EQ(response->mediaAssetInstallPath(), media);
    EXPECT_EQ(readFile(media), "AUDIO");
    FinishDownloadAssetMemoryEntity* artwork = d->secondaryAssetForType(VSDownloadAssetTypeArtwork);
    EXPECT_EQ(nameOf(artwork), std::to_string(artwork->databaseID()) + ".jpg");
    EXPECT_EQ(readFile(purchases() + "/" + nameOf(artwork)), "JPEG") << "the artwork was fetched and installed beside it";

    auto calls = imports();
    ASSERT_EQ(calls.size(), 1u);
    const OBValue& item = calls[0].arguments[0];
    EXPECT_EQ(item["mediaPath"].string(), media);
    EXPECT_EQ(item["downloadIdentifier"].string(), std::to_string(d->databaseID()));
    EXPECT_EQ(item["VM3TrackPropertyStoreAccountID"].longLongValue(), 7);

    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(d->MelodexMetadataDestinationPath(), 0, nullptr, nullptr);
    ASSERT_TRUE(plist.isDictionary()) << "the metadata plist is beside the media";
    OBValue info = plist[VSDownloadMetadataKeyAdditionalInfo];
    EXPECT_FALSE(info[VSDownloadMetadataKeyTrackPersistentID].isNull());
    EXPECT_EQ(info[VSDownloadMetadataKeyAccountInfo]["DSPersonID"].longLongValue(), 7);

    auto items = PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindMusic)->purchaseManifestItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->relativeMediaAssetPath(), nameOf(d->mediaAsset()));
    EXPECT_EQ(items[0]->relativeArtworkPath(), nameOf(artwork));
    EXPECT_EQ(items[0]->relativeMetadataPath(), std::to_string(d->databaseID()) + ".plist");
    EXPECT_EQ(items[0]->libraryPersistentIdentifier(), info[VSDownloadMetadataKeyTrackPersistentID]);
}

TEST_F(InstallMediaDownloadOperationTest, ArtworkThatFailsRollsASongBackButNotAPodcast) {
    struct Case {
        std::string_view kind;
        int64_t result;
    } cases[] = {{VSDownloadKindMusic, FinishDownloadResultFailed}, {VSDownloadKindPodcast, FinishDownloadResultSuccess}};
    for (const auto& c : cases) {
        auto d = song(c.kind, {{"is_from_store", 1}}, server.URLString("/missing.jpg"));
        std::string local = FinishDownloadMemoryEntity::localPathForAsset(d->mediaAsset());
        auto response = run(InstallMediaDownloadOperation::initWithDownload(d.get()).get());
        ASSERT_TRUE(response);
        EXPECT_EQ(response->result(), c.result) << c.kind;
        if (c.result == FinishDownloadResultFailed) EXPECT_EQ(readFile(local), "AUDIO") << "the transfer stays for a retry";
        else EXPECT_TRUE(fs::exists(response->mediaAssetInstallPath()));
    }
}

TEST_F(InstallMediaDownloadOperationTest, AnotherProgramsDownloadUpdatesItsLibraryItemAndNeedsOne) {
    std::string elsewhere = DownloadsRootDirectoryPath() + "/shared/track.m4a";
    int64_t without = addDownload(VSDownloadKindMusic, {}, {asset(VSDownloadAssetTypeMedia, {{"local_path", elsewhere}})});
    writeFile(elsewhere, "AUDIO");
    auto failed = run(InstallMediaDownloadOperation::initWithDownload(snapshot(without).get()).get());
    EXPECT_EQ(failed->result(), FinishDownloadResultFailed);
    ASSERT_TRUE(failed->error()) << "no library id: the failure says why";
    EXPECT_EQ(failed->error()->domain(), VSErrorDomain);
    EXPECT_EQ(failed->error()->code(), 10);
    EXPECT_EQ(readFile(elsewhere), "AUDIO") << "rolled back";

    int64_t with = addDownload(VSDownloadKindMusic, {{"library_id", "4242"}}, {asset(VSDownloadAssetTypeMedia, {{"local_path", elsewhere}})});
    seams()->clearCalls();
    auto updated = run(InstallMediaDownloadOperation::initWithDownload(snapshot(with).get()).get());
    EXPECT_EQ(updated->result(), FinishDownloadResultSuccess);
    auto calls = imports();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[0]["updateType"].longLongValue(), 1);
    EXPECT_EQ(calls[0].arguments[0]["libraryPersistentIdentifier"].string(), "4242");
    EXPECT_TRUE(PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindMusic)->purchaseManifestItems().empty())
        << "only the daemon's own downloads are in the manifest";
}

TEST_F(InstallMediaDownloadOperationTest, RentalsAreListedOncePerInstallAndAnnounced) {
    int token = 0, heard = 0;
    PSNotifyCenter::shared()->registerCheck(InstallMediaRentalAddedNotification, &token);
    bool changed = false;
    PSNotifyCenter::shared()->check(token, &changed);
    std::string list = InstallMediaDownloadOperation::rentalsListPath();
    writeFile(list, "");
    OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(OBDictionary{{"Other", "kept"}}), list,
                                                                       OBPropertyListXMLFormat_v1_0, nullptr);
    std::vector<std::string> names;
    for (const char* title : {"Film", "Film Two"}) {
        auto d = song(VSDownloadKindMovie, {{"is_from_store", 1}, {"title", title}}, "", {{std::string(VSDownloadMetadataKeyIsRental), true}});
        names.push_back(nameOf(d->mediaAsset()));
        ASSERT_EQ(run(InstallMediaDownloadOperation::initWithDownload(d.get()).get())->result(), FinishDownloadResultSuccess);
        PSNotifyCenter::shared()->check(token, &changed);
        heard += changed;
    }
    EXPECT_EQ(heard, 2) << "each rental is announced";
    OBValue rentals = OBPropertyListSerialization::propertyListWithContentsOfFile(list, 0, nullptr, nullptr);
    EXPECT_EQ(rentals["Other"].string(), "kept");
    ASSERT_EQ(rentals["Rentals"].array().size(), 2u);
    EXPECT_EQ(rentals["Rentals"][0]["Name"].string(), "Film");
    EXPECT_EQ(rentals["Rentals"][0]["Kind"].string(), VSDownloadKindMovie);
    EXPECT_EQ(rentals["Rentals"][1]["Path"].string(), "/Purchases/" + names[1]) << "relative to the media folder";
    PSNotifyCenter::shared()->cancel(token);
}

TEST_F(InstallMediaDownloadOperationTest, AProtectedItemKeepsNoArtworkMetadataOrManifestEntry) {
    auto d = song(VSDownloadKindMusic, {{"is_from_store", 1}}, server.URLString("/art.jpg"));
    d->mediaAsset()->setValue_forProperty(2, "protection_type");
    auto response = run(InstallMediaDownloadOperation::initWithDownload(d.get()).get());
    ASSERT_EQ(response->result(), FinishDownloadResultSuccess);
    EXPECT_TRUE(fs::exists(response->mediaAssetInstallPath()));
    EXPECT_FALSE(fs::exists(purchases() + "/" + nameOf(d->secondaryAssetForType(VSDownloadAssetTypeArtwork))));
    EXPECT_FALSE(fs::exists(d->MelodexMetadataDestinationPath()));
    EXPECT_TRUE(PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindMusic)->purchaseManifestItems().empty());
}
