#pragma once
// The record, per purchases folder, of the purchased media files the daemon
// finished installing there and the secondary files of each (artwork, feed,
// metadata plist): "StorePurchasesInfo.plist" in the folder. The media install
// adds to it; privately entitled clients read its paths (46), remove items and
// their secondary files (44) and rebuild it from the folder's metadata plists (47).
// The file is read once and kept until memory pressure lets it go (`jetsam`).

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class PurchaseManifestItem;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view PurchaseManifestFileName = "StorePurchasesInfo.plist";
inline constexpr std::string_view PurchaseManifestAssetOrderingKey = "assetOrdering";
inline constexpr std::string_view PurchaseManifestKeepAliveAssertion = "PurchaseManifest";

// A path outside the manifest's folder, and a path no entry holds.
inline constexpr int64_t PurchaseManifestErrorPathNotInFolder = 601;
inline constexpr int64_t PurchaseManifestErrorPathNotInManifest = 600;

class PurchaseManifest : public OBObject {
public:
    // The manifest of a media, podcast or tone kind's purchases folder (made), none for other kinds.
    static Ref<PurchaseManifest> sharedManifestForDownloadKind(std::string_view kind);
    // The messages name manifests by type: 0 music, 1 podcasts.
    static Ref<PurchaseManifest> _sharedManifestWithManifestType(int64_t type);
    static Ref<PurchaseManifest> initWithPurchaseDirectory(const std::string& directory);
    ~PurchaseManifest() override;

    const std::string& path() const noexcept { return _path; }
    std::string directoryPath() const;

    // Appends the item unless an equal entry is there already.
    void addCompletedItem(PurchaseManifestItem* item);
    std::vector<Ref<PurchaseManifestItem>> purchaseManifestItems();
    // Adds an entry for each metadata plist of the folder no entry names.
    void rebuildManifest();
    // Removes the entries of the media files (full paths); answers the paths removed. Their secondary files
    // are deleted only when every path was removed, and only plain names inside the folder, never through a link.
    std::set<std::string> removeItemsWithAssetPaths_error(const std::set<std::string>& paths, Ref<OBError>* error);
    // Lets the cached dictionary go; the next use reads the file again.
    void jetsam();
    static void jetsamAll();

    static void observeWyreServer(VSWyreServer* server);
    static void getPathsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 46
    static void rebuildWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);   // 47
    static void removeItemWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection); // 44

    static void obRegister(OBRegistry&);

private:
    explicit PurchaseManifest(std::string directory);
    OBDictionary* _dictionary();
    bool _writeToFile();
    OBArray _assetOrdering();
    void _deleteSecondaryFiles(const std::vector<std::string>& names) const;

    const std::string _path;
    Ref<OBDispatchQueue> _dispatchQueue;
    std::optional<OBDictionary> _cached;
};
