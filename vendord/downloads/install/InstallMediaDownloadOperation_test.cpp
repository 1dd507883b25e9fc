/*
 * Runs the install step on real download rows, with files under the test root, artwork from a
 * local HTTP server and a real media library, then reads back what landed on disk. A test builds a
 * snapshot, puts the transferred bytes at the media asset's local path, runs the step to its one
 * response and compares the purchases folder, the metadata plist, the library track and the
 * purchase manifest. The transfer, and a placeholder where one is wanted, must be in place before
 * the step runs. Failure cases expect the transfer back where it was.
 */
#include "vendord/downloads/install/InstallMediaDownloadOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/vm3/VM3ComparisonPredicate.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"
#include "vendord/downloads/install/PurchaseManifest.h"
#include "vendord/downloads/install/PurchaseManifestItem.h"
#include "vendord/medialibrary/AudetLibrary.h"
#include "vendord/medialibrary/AudetLibraryItem.h"

namespace fs = std::filesystem;

// The media library's folder comes after this one: its classes are registered by hand.
void obRegisterLibrary_vendord_medialibrary(OBRegistry&);

namespace {

class InstallMediaDownloadOperationTest : public InstallStepTestFixture {
protected:
    void SetUp() override {
        InstallStepTestFixture::SetUp();
        // SetUp runs before each test but the class registry is shared by the process, so a static
        // initialiser keeps the registration to one run.
        static bool registered = [] {
            obRegisterLibrary_vendord_medialibrary(OBRegistry::shared());
            return true;
        }();
        (void)registered;
        // Notifications go through a hub in this process, where the rentals test can register a
        // token and check it.
        PSNotifyCenter::setUsesInProcessHub(true);
        OBTestHTTPResponse image;
        image.contentType = "image/jpeg";
        // Four plain bytes and no real image: the test compares them as they are, so the install
        // must store artwork undecoded.
        image.body = "JPEG";
        server.handle("/art.jpg", image);
    }
    // A song (or another kind) with a media file and artwork; its snapshot with the media transferred.
    Ref<FinishDownloadMemoryEntity> song(std::string_view kind, OBDictionary values, const std::string& artworkURL, OBDictionary store = {}) {
        std::vector<Ref<DownloadAsset>> assets{asset(VSDownloadAssetTypeMedia, {{"path_extension", "m4a"}})};
        // An empty URL leaves the artwork asset out altogether, so the step has nothing to fetch
        // and only the media matters.
        if (!artworkURL.empty()) assets.push_back(asset(VSDownloadAssetTypeArtwork, {{"url", artworkURL}}));
        Ref<FinishDownloadMemoryEntity> d = snapshot(addDownload(kind, std::move(values), std::move(assets)), std::move(store));
        // Comes after the snapshot, because the local path is worked out from the asset that was
        // read back from the database.
        transferred(d->mediaAsset(), "AUDIO");
        return d;
    }
    // The library's track of the identifier (none when it has none).
    static Ref<VM3Track> track(const OBValue& persistentID) {
        // A track object alone does not count as found; the library must hold it too. Otherwise
        // the result is null, which the tests assert on before they read properties.
        Ref<VM3Track> found = VM3Track::newWithPersistentID_inLibrary(persistentID.longLongValue(), VM3MediaLibrary::sharedLibrary());
        return found && found->existsInLibrary() ? found : nullptr;
    }
    // Meant for a before-and-after pair: an equal count means the step reused a track, a higher
    // one that it added another.
    static size_t trackCount() {
        auto bought = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3TrackPropertyIsOTAPurchased, OBValue(true));
        return VM3Track::allInLibrary_predicate(VM3MediaLibrary::sharedLibrary(), bought.get()).size();
    }
    // What the downloads database puts in the library while the download runs: a placeholder marked with its id.
    static int64_t placeholderOf(int64_t download) {
        Ref<AudetLibraryItem> item = AudetLibraryItem::make();
        item->setItemMetadata(StoreDownload::initWithDictionary({{std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindMusic)},
                                                                  {std::string(VSDownloadMetadataKeyTitle), "Song"}})
                                  .get());
        // The mark is the download's database id as text, so download 5 gives "5". It links the
        // placeholder to the running download.
        item->setItemDownloadIdentifier(std::to_string(download));
        // Returns the new track's persistent identifier. The error is not asked for, so callers
        // assert that the result is not 0 before they go on.
        return AudetLibrary::deviceAudetLibrary()->addLibraryItem_error(item.get(), nullptr);
    }
    static std::string purchases() { return PurchasesDirectoryPathForDownloadKind(VSDownloadKindMusic); }
    OBTestHTTPServer server;
};

// Asks the same function that names installed files, so expected paths follow a change in the
// naming rule.
std::string nameOf(const FinishDownloadAssetMemoryEntity* asset) { return FinishDownloadMemoryEntity::destinationFileNameForAsset(asset); }

}  // namespace

TEST_F(InstallMediaDownloadOperationTest, AStoreSongIsImportedWithItsArtworkMetadataPlistAndManifestEntry) {
    // Account 7 is followed through the install: it must come out as DSPersonID in the metadata
    // plist and as the store account of the library track. The is_from_store value leads to the
    // import; the test of another program's download leaves it out.
    auto d = song(VSDownloadKindMusic, {{"is_from_store", 1}, {"title", "Song"}, {"store_account_id", 7}}, server.URLString("/art.jpg"),
                  {{std::string(VSDownloadMetadataKeyTitle), "Song"}});
    auto response = run(InstallMediaDownloadOperation::initWithDownload(d.get()).get());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result(), FinishDownloadResultSuccess);
    std::string media = purchases() + "/" + nameOf(d->mediaAsset());
    EXPECT_EQ(response->mediaAssetInstallPath(), media);
    EXPECT_EQ(readFile(media), "AUDIO");
    FinishDownloadAssetMemoryEntity* artwork = d->secondaryAssetForType(VSDownloadAssetTypeArtwork);
    // Artwork is named after its own asset row and not after the download: asset 12 gives
    // "12.jpg".
    EXPECT_EQ(nameOf(artwork), std::to_string(artwork->databaseID()) + ".jpg");
    EXPECT_EQ(readFile(purchases() + "/" + nameOf(artwork)), "JPEG") << "the artwork was fetched and installed beside it";

    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(d->MelodexMetadataDestinationPath(), 0, nullptr, nullptr);
    ASSERT_TRUE(plist.isDictionary()) << "the metadata plist is beside the media";
    OBValue info = plist[VSDownloadMetadataKeyAdditionalInfo];
    EXPECT_EQ(info[VSDownloadMetadataKeyAccountInfo]["DSPersonID"].longLongValue(), 7);
    // Ties two results together: the identifier is read from the plist and looked up in the
    // library, so a number that the library does not know fails here.
    Ref<VM3Track> imported = track(info[VSDownloadMetadataKeyTrackPersistentID]);
    ASSERT_TRUE(imported) << "the identifier written is a track of the library";
    EXPECT_EQ(imported->valueForProperty(VM3TrackPropertyLocationFileName).stringValue(), nameOf(d->mediaAsset())) << "with its file";
    EXPECT_EQ(imported->valueForProperty(VM3TrackPropertyTitle).stringValue(), "Song");
    EXPECT_EQ(imported->valueForProperty(VM3TrackPropertyStoreAccountID).longLongValue(), 7);

    auto items = PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindMusic)->purchaseManifestItems();
    ASSERT_EQ(items.size(), 1u);
    // Manifest paths are relative to the purchases folder, so they are compared with bare file
    // names.
    EXPECT_EQ(items[0]->relativeMediaAssetPath(), nameOf(d->mediaAsset()));
    EXPECT_EQ(items[0]->relativeArtworkPath(), nameOf(artwork));
    // The metadata plist takes the download's id, unlike the media and artwork, which are checked
    // against their assets' names: download 3 gives "3.plist".
    EXPECT_EQ(items[0]->relativeMetadataPath(), std::to_string(d->databaseID()) + ".plist");
    EXPECT_EQ(items[0]->libraryPersistentIdentifier(), info[VSDownloadMetadataKeyTrackPersistentID]);
}

// The same missing artwork gives opposite results by kind: a song fails and its media goes back,
// while a podcast is installed without the picture.
TEST_F(InstallMediaDownloadOperationTest, ArtworkThatFailsRollsASongBackButNotAPodcast) {
    struct Case {
        std::string_view kind;
        int64_t result;
    } cases[] = {{VSDownloadKindMusic, FinishDownloadResultFailed}, {VSDownloadKindPodcast, FinishDownloadResultSuccess}};
    for (const auto& c : cases) {
        // The server was given a handler for /art.jpg alone, so the fetch of this address fails.
        auto d = song(c.kind, {{"is_from_store", 1}}, server.URLString("/missing.jpg"));
        // Noted before the run: this is where the transfer must be found again after a rollback.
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
    // Neither is_from_store nor library_id is set, so the step has no library item to update and
    // must fail.
    int64_t without = addDownload(VSDownloadKindMusic, {}, {asset(VSDownloadAssetTypeMedia, {{"local_path", elsewhere}})});
    writeFile(elsewhere, "AUDIO");
    auto failed = run(InstallMediaDownloadOperation::initWithDownload(snapshot(without).get()).get());
    EXPECT_EQ(failed->result(), FinishDownloadResultFailed);
    ASSERT_TRUE(failed->error()) << "no library id: the failure says why";
    EXPECT_EQ(failed->error()->domain(), VSErrorDomain);
    EXPECT_EQ(failed->error()->code(), 10);
    EXPECT_EQ(readFile(elsewhere), "AUDIO") << "rolled back";

    // The other program's track, without a file yet; the row names it as text.
    const int64_t existing = placeholderOf(999);
    // Here 999 is merely a mark on the placeholder. What leads the second download to this track
    // is its library_id value.
    ASSERT_NE(existing, 0);
    const size_t tracks = trackCount();
    // The first run put the media file back, so the second download can name the same file without
    // writing it again. The identifier is passed as text, and the step has to turn it back into
    // the library's number.
    int64_t with = addDownload(VSDownloadKindMusic, {{"library_id", std::to_string(existing)}}, {asset(VSDownloadAssetTypeMedia, {{"local_path", elsewhere}})});
    auto updated = run(InstallMediaDownloadOperation::initWithDownload(snapshot(with).get()).get());
    EXPECT_EQ(updated->result(), FinishDownloadResultSuccess);
    EXPECT_EQ(trackCount(), tracks) << "the item is updated, not added";
    Ref<VM3Track> filled = track(OBValue(existing));
    ASSERT_TRUE(filled);
    EXPECT_FALSE(filled->valueForProperty(VM3TrackPropertyLocationFileName).stringValue().empty()) << "the track has its file now";
    EXPECT_TRUE(PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindMusic)->purchaseManifestItems().empty())
        << "only the daemon's own downloads are in the manifest";
}

TEST_F(InstallMediaDownloadOperationTest, RentalsAreListedOncePerInstallAndAnnounced) {
    int token = 0, heard = 0;
    PSNotifyCenter::shared()->registerCheck(InstallMediaRentalAddedNotification, &token);
    bool changed = false;
    // Reads off the state left by registering, so that a change seen in the loop comes from an
    // install.
    PSNotifyCenter::shared()->check(token, &changed);
    std::string list = InstallMediaDownloadOperation::rentalsListPath();
    // Creates the list's folder along the way; the empty file is then replaced by the property
    // list.
    writeFile(list, "");
    // A key the step does not know must survive: the list has to be updated in place and not
    // written anew.
    OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(OBDictionary{{"Other", "kept"}}), list,
                                                                       OBPropertyListXMLFormat_v1_0, nullptr);
    std::vector<std::string> names;
    for (const char* title : {"Film", "Film Two"}) {
        auto d = song(VSDownloadKindMovie, {{"is_from_store", 1}, {"title", title}}, "", {{std::string(VSDownloadMetadataKeyIsRental), true}});
        names.push_back(nameOf(d->mediaAsset()));
        ASSERT_EQ(run(InstallMediaDownloadOperation::initWithDownload(d.get()).get())->result(), FinishDownloadResultSuccess);
        // Checked after each install, since two posts between checks would be seen as one change.
        // The flag adds 0 or 1, so two rentals give 2.
        PSNotifyCenter::shared()->check(token, &changed);
        heard += changed;
    }
    EXPECT_EQ(heard, 2) << "each rental is announced";
    OBValue rentals = OBPropertyListSerialization::propertyListWithContentsOfFile(list, 0, nullptr, nullptr);
    EXPECT_EQ(rentals["Other"].string(), "kept");
    ASSERT_EQ(rentals["Rentals"].array().size(), 2u);
    EXPECT_EQ(rentals["Rentals"][0]["Name"].string(), "Film");
    EXPECT_EQ(rentals["Rentals"][0]["Kind"].string(), VSDownloadKindMovie);
    // The path starts at the media folder: a file named 8.m4a is listed as /Purchases/8.m4a.
    EXPECT_EQ(rentals["Rentals"][1]["Path"].string(), "/Purchases/" + names[1]) << "relative to the media folder";
    // The hub outlives the test, so the registration is given back.
    PSNotifyCenter::shared()->cancel(token);
}

TEST_F(InstallMediaDownloadOperationTest, AProtectedItemKeepsNoArtworkMetadataOrManifestEntry) {
    // The server does answer this address, so artwork missing at the end was left out on purpose
    // and is not a failed fetch.
    auto d = song(VSDownloadKindMusic, {{"is_from_store", 1}}, server.URLString("/art.jpg"));
    // Set on the snapshot after it was read; the database row does not have it. That is enough,
    // because the step is handed the snapshot.
    d->mediaAsset()->setValue_forProperty(2, "protection_type");
    auto response = run(InstallMediaDownloadOperation::initWithDownload(d.get()).get());
    ASSERT_EQ(response->result(), FinishDownloadResultSuccess);
    EXPECT_TRUE(fs::exists(response->mediaAssetInstallPath()));
    EXPECT_FALSE(fs::exists(purchases() + "/" + nameOf(d->secondaryAssetForType(VSDownloadAssetTypeArtwork))));
    EXPECT_FALSE(fs::exists(d->MelodexMetadataDestinationPath()));
    EXPECT_TRUE(PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindMusic)->purchaseManifestItems().empty());
}

// The running download's placeholder is the track that gets the file: the library keeps one track, and the
// metadata plist and the manifest name the library's own identifier.
TEST_F(InstallMediaDownloadOperationTest, TheDownloadsPlaceholderGetsItsFileAndTheLibrarysIdentifier) {
    auto d = song(VSDownloadKindMusic, {{"is_from_store", 1}, {"title", "Song"}}, "", {{std::string(VSDownloadMetadataKeyTitle), "Song"}});
    // Must come after song(), which creates the download id that the mark needs, and before the
    // run that looks for it.
    const int64_t placeholder = placeholderOf(d->databaseID());
    ASSERT_NE(placeholder, 0);
    ASSERT_TRUE(track(OBValue(placeholder))->valueForProperty(VM3TrackPropertyLocationFileName).stringValue().empty()) << "a placeholder has no file";
    // Counted with the placeholder already there, so the equal count afterwards proves that the
    // import filled it and added no second track.
    const size_t tracks = trackCount();
    auto response = run(InstallMediaDownloadOperation::initWithDownload(d.get()).get());
    ASSERT_EQ(response->result(), FinishDownloadResultSuccess);
    EXPECT_EQ(trackCount(), tracks);
    EXPECT_EQ(track(OBValue(placeholder))->valueForProperty(VM3TrackPropertyLocationFileName).stringValue(), nameOf(d->mediaAsset()));
    // The mark has to go with the import, or the track would still look like a running download.
    EXPECT_TRUE(track(OBValue(placeholder))->valueForProperty(VM3TrackPropertyDownloadIdentifier).isNull()) << "no longer downloading";
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(d->MelodexMetadataDestinationPath(), 0, nullptr, nullptr);
    EXPECT_EQ(plist[VSDownloadMetadataKeyAdditionalInfo][VSDownloadMetadataKeyTrackPersistentID].longLongValue(), placeholder);
    auto items = PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindMusic)->purchaseManifestItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->libraryPersistentIdentifier().longLongValue(), placeholder);
}

// A library that does not take the item fails the install with a reason and puts the transfer back.
TEST_F(InstallMediaDownloadOperationTest, AnImportTheLibraryRefusesFailsTheInstallAndRollsItBack) {
    // The library's file is a folder: the library cannot be opened.
    fs::create_directories(VM3MediaLibrary::sharedLibraryDatabasePath());
    auto d = song(VSDownloadKindMusic, {{"is_from_store", 1}}, "");
    // With no artwork in this download, the refused import is what the failure comes from.
    std::string local = FinishDownloadMemoryEntity::localPathForAsset(d->mediaAsset());
    auto response = run(InstallMediaDownloadOperation::initWithDownload(d.get()).get());
    EXPECT_EQ(response->result(), FinishDownloadResultFailed);
    ASSERT_TRUE(response->error()) << "the failure says why";
    // The domain is checked and the code left open, as the reason depends on how the library
    // failed.
    EXPECT_EQ(response->error()->domain(), VSErrorDomain);
    EXPECT_EQ(readFile(local), "AUDIO") << "the transfer stays for a retry";
    // Neither the plist nor the manifest may name an item that the library does not hold.
    EXPECT_FALSE(fs::exists(d->MelodexMetadataDestinationPath()));
    EXPECT_TRUE(PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindMusic)->purchaseManifestItems().empty());
}
