#pragma once
// The EPUB side of an author preview sync: given the host's manifest of a book
// bundle it decides which files to request, deletes those the host no longer
// has, creates or prepares the book record (marked as a proofing asset and
// downloading), parses the book when the sync ends, and announces the sync
// (DXEpubProofingNotifications.h) so that an open reader veils, closes or
// reloads. One sync at a time; host metadata, client manifest and destination
// root live from the start of a sync to its stop.

#include "DXEpubProofingNotifications.h"

#include "app/reader/registry/DXProofingHelper.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"

#include <set>
#include <string>
#include <vector>

class DXBookInfo;
class DXEpubInfoSource;
class OBManagedObjectContext;

class DXEPubProofingHelper : public OBObject, public DXProofingHelper {
public:
    using PathSet = std::set<std::string>;
    // Most files one manifest may list.
    static constexpr size_t kMaximumManifestEntries = 100000;

    // "initWithMetadata:": none without "Package Hash". The book database is the shared one unless given.
    static Ref<DXEPubProofingHelper> makeWithMetadata(const OBDictionary& metadata, DXEpubInfoSource* database = nullptr);
    ~DXEPubProofingHelper() override;

    // --- DXProofingHelper ------------------------------------------------------------------------
    bool syncWillStartWithDestRootPath(const std::string& path) override;
    // The relative paths to transfer, or null (transfer nothing).
    OBValue clientManifestGivenHostManifestContainer_stayAlive(OBObject* hostManifest, std::function<void()> stayAlive) override;
    void assetDidSync_withPath_progress(OBObject*, const std::string&, float) override {}
    void assetFailedSync_withPath_progress(OBObject* asset, const std::string& path, float progress) override;
    void syncDidStopWithReason(int32_t reason) override;
    Ref<OBObject> delegate() override { return _delegate.lock(); }
    void setDelegate(OBObject* delegate) override { _delegate = Weak<OBObject>(delegate); }

    // --- State ---------------------------------------------------------------------------------
    // The asset handle (type, package hash) until a successful sync, then the book record.
    OBObject* asset() const noexcept { return _asset.get(); }
    OBManagedObjectContext* bookMoc();
    // The package's record, looked up once it has a database key; none before the book exists.
    DXBookInfo* bookInfo();
    const OBDictionary& hostManifestMetadata() const noexcept { return _hostManifestMetadata; }
    void setHostManifestMetadata(OBDictionary metadata) { _hostManifestMetadata = std::move(metadata); }
    const std::vector<std::string>& clientManifest() const noexcept { return _clientManifest; }
    void setClientManifest(std::vector<std::string> manifest) { _clientManifest = std::move(manifest); }
    const std::string& dstRootPath() const noexcept { return _dstRootPath; }
    void setDstRootPath(std::string path) { _dstRootPath = std::move(path); }
    // The book's database key: no store identifier and the package hash.
    std::string databaseKey() const;
    // The bundle's file URL (destination root + "BundleName"); none without both.
    Ref<OBURL> assetURL() const;

    // --- Steps ---------------------------------------------------------------------------------
    // Device files under root/bundle as "/bundle/inner path" against the manifest's paths; a path on
    // both is updated when its contents hash differs.
    void diffManifest_againstBundleNamed_rootPath(const OBArray& manifest, const std::string& bundleName,
                                                  const std::string& rootPath, PathSet& added, PathSet& deleted,
                                                  PathSet& updated);
    // Removes each path under the destination root; one that resolves outside it stays. False at the
    // first failure (the rest stay).
    bool deleteFilePathsInSet(const PathSet& paths);
    // The remainder after the prefix, or none when the string does not begin with it.
    static std::optional<std::string> stringByDeletingPrefix_fromString(const std::string& prefix, const std::string& string);

    static void obRegister(OBRegistry&);

private:
    DXEPubProofingHelper() = default;
    DXEpubInfoSource* database() const;
    std::string metadataString(std::string_view key) const;
    OBDictionary syncUserInfo(int32_t syncType) const;
    // The manifest touches the book's container, display options, package document or contents file.
    bool manifestChangesBookStructure(DXBookInfo* book) const;
    void resetBook(DXBookInfo* book, int32_t syncType);
    void createBook();
    void saveContext();

    Ref<OBObject> _asset;
    Ref<DXEpubInfoSource> _database;
    Ref<OBManagedObjectContext> _bookMoc;
    Ref<DXBookInfo> _bookInfo;
    OBDictionary _hostManifestMetadata;
    std::vector<std::string> _clientManifest;
    std::string _dstRootPath;
    std::string _packageHash;
    Weak<OBObject> _delegate;
    bool _resetMarked = false;
};
