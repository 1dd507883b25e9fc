#pragma once
// One piece of media to bring into the device's media library: a running
// download's placeholder, a finished file, or store metadata alone. The
// downloads database, the download pipeline and the import message make
// them; `AudetLibrary` imports them. Its fields are guarded by the item's own
// lock, so an item may be handed between threads.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <mutex>
#include <string>

class OBRegistry;

// The podcast type of course material.
inline constexpr std::string_view VSDownloadPodcastTypeCourse = "VSDownloadPodcastTypeCourse";

// Update types: a new download, a new file for a track already in the library, artwork only.
inline constexpr int64_t AudetLibraryItemUpdateTypeNew = 0;
inline constexpr int64_t AudetLibraryItemUpdateTypeNewFile = 1;
inline constexpr int64_t AudetLibraryItemUpdateTypeArtworkOnly = 2;
// Asset types read from the media file.
inline constexpr int64_t AudetLibraryItemAssetTypeNone = 0;
inline constexpr int64_t AudetLibraryItemAssetTypeAudio = 1;
inline constexpr int64_t AudetLibraryItemAssetTypeVideo = 2;

class AudetLibraryItem : public OBObject {
public:
    static Ref<AudetLibraryItem> make() { return adopt(new AudetLibraryItem()); }
    // The form the downloads hand over: "itemDownloadIdentifier", "mediaPath", "itemMetadata" (a store
    // download or its dictionary), "libraryPersistentIdentifier", "protectionType", "updateType",
    // "downloadType", "artworkData", "additionalEntityProperties" (track properties by name). Null unless it
    // is a dictionary.
    static Ref<AudetLibraryItem> initWithDictionary(const OBValue& dictionary);
    Ref<AudetLibraryItem> copy() const;

    std::string itemDownloadIdentifier() const;
    void setItemDownloadIdentifier(std::string identifier);
    std::string itemMediaPath() const;
    void setItemMediaPath(std::string path);
    // A copy of the metadata, its duration and podcast kind adjusted to what the file says.
    Ref<StoreDownload> itemMetadata() const;
    void setItemMetadata(const StoreDownload* metadata);
    int64_t libraryPersistentIdentifier() const;
    void setLibraryPersistentIdentifier(int64_t pid);
    // 1 and 2 as stored, anything else 0.
    int64_t protectionType() const;
    void setProtectionType(int64_t type);
    int64_t updateType() const;
    void setUpdateType(int64_t type);
    int64_t downloadType() const;
    void setDownloadType(int64_t type);
    int64_t assetType() const;
    void setAssetType(int64_t type);
    double durationInSeconds() const;
    void setDurationInSeconds(double seconds);
    OBArray chapters() const;
    void setChapters(OBArray chapters);
    OBData itemArtworkData() const;
    void setItemArtworkData(OBData data);
    bool hasItemArtwork() const;
    OBDictionary additionalEntityProperties() const;
    void setAdditionalEntityProperties(OBDictionary properties);
    // A null value removes the entry.
    void setValue_forAdditionalEntityProperty(const OBValue& value, const std::string& property);
    // No media path and a new download: a placeholder of a running download.
    bool isDownloading() const;

    // Reads the asset type, chapters and duration of a media file; a file that does not open changes nothing.
    void loadPropertiesFromMediaPath(const std::string& path);
    // The media library's media type of the metadata's kind.
    static int64_t mediaTypeForStoreDownload(const StoreDownload* metadata);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    AudetLibraryItem() = default;
    mutable std::mutex _lock;
    std::string _itemDownloadIdentifier;
    std::string _itemMediaPath;
    Ref<StoreDownload> _itemMetadata;
    int64_t _libraryPersistentIdentifier = 0;
    int64_t _protectionType = 0;
    int64_t _updateType = AudetLibraryItemUpdateTypeNew;
    int64_t _downloadType = 0;
    int64_t _assetType = AudetLibraryItemAssetTypeNone;
    double _durationInSeconds = 0;
    OBArray _chapters;
    OBData _itemArtworkData;
    OBDictionary _additionalEntityProperties;
};
