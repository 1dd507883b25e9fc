// The purchase manifest's messages end to end: the real daemon under the launcher, a privately entitled
// client and one that is not, and a media install made in this process on the same device root.
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/downloads/install/InstallMediaDownloadOperation.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <fstream>

namespace fs = std::filesystem;

// The song's install adds it to the media library, whose folder comes after this one: registered by hand.
void obRegisterLibrary_vendord_medialibrary(OBRegistry&);

namespace {

// The daemon runs as its own process while installSong writes from the test's process. The
// daemon's list in memory and the files in the folder can therefore differ, and the test depends
// on that.
class PurchaseManifestProcess : public VendordEndToEndFixture {
protected:
    static bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    static std::string quoted(const std::string& text) { return "\"" + text + "\""; }
    // A store song installed as the pipeline's last step would: its media file's name.
    static std::string installSong(int64_t id) {
        obRegisterLibrary_vendord_medialibrary(OBRegistry::shared());
        Ref<FinishDownloadMemoryEntity> d = FinishDownloadMemoryEntity::make();
        d->setDatabaseID(id);
        d->setPropertyValues({{"kind", std::string(VSDownloadKindMusic)}, {"is_from_store", 1}, {"title", "Song"}});
        Ref<FinishDownloadAssetMemoryEntity> media = FinishDownloadAssetMemoryEntity::make();
        media->setDatabaseID(id * 10);
        std::string local = DownloadDirectoryPathForDownloadID(id, true) + "/media.m4a";
        media->setPropertyValues({{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                                  {"IFNULL(asset.local_path, VNDDGetAssetPath(asset.download_id, asset.ROWID))", local}});
        d->setAssets({media});
        d->setStoreMetadata(StoreDownload::initWithDictionary({{std::string(VSDownloadMetadataKeyTitle), "Song"}}));
        // The stream is a temporary, so the file is closed and flushed at the end of this
        // statement, before the install step needs it.
        std::ofstream(local) << "AUDIO";
        Ref<FinishDownloadResponse> answer;
        Ref<InstallMediaDownloadOperation> step = InstallMediaDownloadOperation::initWithDownload(d.get());
        // The block keeps a reference to the local `answer`, and the check right after start()
        // counts on the response having arrived by then.
        step->setOutputBlock([&](FinishDownloadResponse* response) { answer = response; });
        step->start();
        EXPECT_TRUE(answer && answer->result() == FinishDownloadResultSuccess);
        return FinishDownloadMemoryEntity::destinationFileNameForAsset(media.get());
    }
};

}  // namespace

// In these messages "1" is the manifest type, 0 for music. In 46, "2" picks the paths to list: 1
// gives media files and 2 metadata plists. In 44, "2" holds the full path or paths to remove.
TEST_F(PurchaseManifestProcess, OnlyAnEntitledClientReadsRebuildsAndRemovesAndARebuildFindsANewInstall) {
    PSNotifyCenter::setUsesInProcessHub(true);
    std::string folder = PurchasesDirectoryPathForDownloadKind(VSDownloadKindMusic);
    // The path isn't in the manifest either, so 107 in the reply, and not the 600 the entitled
    // client gets below for an unlisted path, tells a refusal from a failed lookup.
    std::string refused = send(evil, {"44", "1=0", "2=" + quoted(folder + "/1.m4a")});
    EXPECT_TRUE(contains(refused, "0 = 0;")) << refused;
    EXPECT_TRUE(contains(refused, "107")) << refused;
    std::string unlisted = send(evil, {"46", "1=0", "2=1"});
    EXPECT_FALSE(contains(unlisted, folder)) << "no folder for a client without the entitlement: " << unlisted;

    // More than a check: this read makes the daemon load its list before the install, which is why
    // the song is missing from the next read.
    std::string empty = send(good, {"46", "1=0", "2=1"});
    EXPECT_TRUE(contains(empty, folder)) << empty;

    std::string media = installSong(31);
    std::string plist = folder + "/31.plist";
    ASSERT_TRUE(fs::exists(plist));
    EXPECT_FALSE(contains(send(good, {"46", "1=0", "2=1"}), media)) << "the daemon still has the list it read";
    // The reply alone doesn't show that nothing happened; the entitled read after it, still
    // without the song, does.
    EXPECT_TRUE(contains(send(evil, {"47", "1=0"}), "{")) << "an unentitled rebuild is answered, and nothing rebuilt";
    EXPECT_FALSE(contains(send(good, {"46", "1=0", "2=1"}), media));
    // No entry in the daemon's list names 31.plist, so the rebuild adds one for it and takes the
    // media file's name from the plist.
    send(good, {"47", "1=0"});
    std::string listed = send(good, {"46", "1=0", "2=1"});
    EXPECT_TRUE(contains(listed, media)) << "rebuilt from the install's metadata plist: " << listed;
    EXPECT_TRUE(contains(send(good, {"46", "1=0", "2=2"}), "31.plist"));
    EXPECT_TRUE(contains(send(good, {"46", "1=0", "2=4"}), folder)) << "a path kind beyond the known ones: the folder and no paths";

    std::string removed = send(good, {"44", "1=0", "2=[" + quoted(folder + "/" + media) + "]"});
    EXPECT_TRUE(contains(removed, "0 = 1;")) << removed;
    EXPECT_FALSE(fs::exists(plist)) << "its metadata plist goes";
    EXPECT_TRUE(fs::exists(folder + "/" + media)) << "the media file stays";
    // The same path as a bare string, not an array. It gets as far as the lookup, which answers
    // 600 because the entry is gone, although the media file is still on disk.
    std::string again = send(good, {"44", "1=0", "2=" + quoted(folder + "/" + media)});
    EXPECT_TRUE(contains(again, "0 = 0;")) << again;
    EXPECT_TRUE(contains(again, "600")) << again;
}
