#pragma once
// Tradewell's download metadata record: the store's description of one item
// to download, kept as the property-list dictionary the store sent (or that
// was written beside the download), with typed accessors over it. Its keys
// are the constants below; `newDownloadProperties` turns it into download
// properties (the names clients use) through one table, which also says how
// each value is converted.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSItemImageCollection;

inline constexpr std::string_view VSDownloadMetadataKeyAccountInfo = "accountInfo";
inline constexpr std::string_view VSDownloadMetadataKeyArtistIdentifier = "VSDownloadMetadataKeyArtistIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyArtistName = "VSDownloadMetadataKeyArtistName";
inline constexpr std::string_view VSDownloadMetadataKeyArtworkIsPrerendered = "VSDownloadMetadataKeyArtworkIsPrerendered";
inline constexpr std::string_view VSDownloadMetadataKeyArtworkTemplateName = "VSDownloadMetadataKeyArtworkTemplateName";
inline constexpr std::string_view VSDownloadMetadataKeyAssetFileSize = "VSDownloadMetadataKeyAssetFileSize";
inline constexpr std::string_view VSDownloadMetadataKeyAssetFlavor = "VSDownloadMetadataKeyAssetFlavor";
inline constexpr std::string_view VSDownloadMetadataKeyAssetInfo = "VSDownloadMetadataKeyAssetInfo";
inline constexpr std::string_view VSDownloadMetadataKeyAssets = "VSDownloadMetadataKeyAssets";
inline constexpr std::string_view VSDownloadMetadataKeyAutomaticDownload = "VSDownloadMetadataKeyAutomaticDownload";
inline constexpr std::string_view VSDownloadMetadataKeyBetaExternalVersionIdentifier = "VSDownloadMetadataKeyBetaExternalVersionIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyBundleIdentifier = "VSDownloadMetadataKeyBundleIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyBundleVersion = "VSDownloadMetadataKeyBundleVersion";
inline constexpr std::string_view VSDownloadMetadataKeyCancelDownloadURL = "VSDownloadMetadataKeyCancelDownloadURL";
inline constexpr std::string_view VSDownloadMetadataKeyCancelIfDuplicate = "VSDownloadMetadataKeyCancelIfDuplicate";
inline constexpr std::string_view VSDownloadMetadataKeyCloudIdentifier = "VSDownloadMetadataKeyCloudIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyCollectionArtistName = "VSDownloadMetadataKeyCollectionArtistName";
inline constexpr std::string_view VSDownloadMetadataKeyCollectionIdentifier = "VSDownloadMetadataKeyCollectionIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyCollectionIndexInCollectionGroup = "VSDownloadMetadataKeyCollectionIndexInCollectionGroup";
inline constexpr std::string_view VSDownloadMetadataKeyCollectionName = "VSDownloadMetadataKeyCollectionName";
inline constexpr std::string_view VSDownloadMetadataKeyCompilation = "VSDownloadMetadataKeyCompilation";
inline constexpr std::string_view VSDownloadMetadataKeyComposerIdentifier = "VSDownloadMetadataKeyComposerIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyComposerName = "VSDownloadMetadataKeyComposerName";
inline constexpr std::string_view VSDownloadMetadataKeyDeltaPackages = "VSDownloadMetadataKeyDeltaPackages";
inline constexpr std::string_view VSDownloadMetadataKeyDocumentTargetIdentifier = "VSDownloadMetadataKeyDocumentTargetIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyDownloadKey = "VSDownloadMetadataKeyDownloadKey";
inline constexpr std::string_view VSDownloadMetadataKeyDownloadPermalink = "VSDownloadMetadataKeyDownloadPermalink";
inline constexpr std::string_view VSDownloadMetadataKeyDownloaderAccountIdentifier = "VSDownloadMetadataKeyDownloaderAccountIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyDurationInMilliseconds = "VSDownloadMetadataKeyDurationInMilliseconds";
inline constexpr std::string_view VSDownloadMetadataKeyEpisodeIdentifier = "VSDownloadMetadataKeyEpisodeIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyEpisodeSortIdentifier = "VSDownloadMetadataKeyEpisodeSortIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyExplicitContent = "VSDownloadMetadataKeyExplicitContent";
inline constexpr std::string_view VSDownloadMetadataKeyFamilyAccountIdentifier = "VSDownloadMetadataKeyFamilyAccountIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyFileExtension = "VSDownloadMetadataKeyFileExtension";
inline constexpr std::string_view VSDownloadMetadataKeyFullSizeImageURL = "VSDownloadMetadataKeyFullSizeImageURL";
inline constexpr std::string_view VSDownloadMetadataKeyGenre = "VSDownloadMetadataKeyGenre";
inline constexpr std::string_view VSDownloadMetadataKeyGenreIdentifier = "VSDownloadMetadataKeyGenreIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyHashChunkHashes = "VSDownloadMetadataKeyHashChunkHashes";
inline constexpr std::string_view VSDownloadMetadataKeyHashChunkSize = "VSDownloadMetadataKeyHashChunkSize";
inline constexpr std::string_view VSDownloadMetadataKeyHashChunks = "VSDownloadMetadataKeyHashChunks";
inline constexpr std::string_view VSDownloadMetadataKeyHighDefinition = "VSDownloadMetadataKeyHighDefinition";
inline constexpr std::string_view VSDownloadMetadataKeyIndexInCollection = "VSDownloadMetadataKeyIndexInCollection";
inline constexpr std::string_view VSDownloadMetadataKeyInitialODRSize = "VSDownloadMetadataKeyInitialODRSize";
inline constexpr std::string_view VSDownloadMetadataKeyIsInStoreQueue = "VSDownloadMetadataKeyIsInStoreQueue";
inline constexpr std::string_view VSDownloadMetadataKeyIsPurchaseRedownload = "VSDownloadMetadataKeyIsPurchaseRedownload";
inline constexpr std::string_view VSDownloadMetadataKeyIsZipStreamable = "VSDownloadMetadataKeyIsZipStreamable";
inline constexpr std::string_view VSDownloadMetadataKeyItemIdentifier = "VSDownloadMetadataKeyItemIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyKind = "VSDownloadMetadataKeyKind";
inline constexpr std::string_view VSDownloadMetadataKeyLongDescription = "VSDownloadMetadataKeyLongDescription";
inline constexpr std::string_view VSDownloadMetadataKeyLongSeasonDescription = "VSDownloadMetadataKeyLongSeasonDescription";
inline constexpr std::string_view VSDownloadMetadataKeyMD5 = "VSDownloadMetadataKeyMD5";
inline constexpr std::string_view VSDownloadMetadataKeyNetworkConstraints = "VSDownloadMetadataKeyNetworkConstraints";
inline constexpr std::string_view VSDownloadMetadataKeyNumberOfCollectionsInCollectionGroup = "VSDownloadMetadataKeyNumberOfCollectionsInCollectionGroup";
inline constexpr std::string_view VSDownloadMetadataKeyNumberOfItemsInCollection = "VSDownloadMetadataKeyNumberOfItemsInCollection";
inline constexpr std::string_view VSDownloadMetadataKeyPageProgression = "VSDownloadMetadataKeyPageProgression";
inline constexpr std::string_view VSDownloadMetadataKeyPodcastEpisodeGUID = "VSDownloadMetadataKeyPodcastEpisodeGUID";
inline constexpr std::string_view VSDownloadMetadataKeyPodcastFeedURL = "VSDownloadMetadataKeyPodcastFeedURL";
inline constexpr std::string_view VSDownloadMetadataKeyPodcastType = "VSDownloadMetadataKeyPodcastType";
inline constexpr std::string_view VSDownloadMetadataKeyPreOrderIdentifier = "VSDownloadMetadataKeyPreOrderIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyPreferredAssetFlavor = "VSDownloadMetadataKeyPreferredAssetFlavor";
inline constexpr std::string_view VSDownloadMetadataKeyPriorVersionExternalIdentifier = "VSDownloadMetadataKeyPriorVersionExternalIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyPublicationVersion = "VSDownloadMetadataKeyPublicationVersion";
inline constexpr std::string_view VSDownloadMetadataKeyPurchaseDate = "VSDownloadMetadataKeyPurchaseDate";
inline constexpr std::string_view VSDownloadMetadataKeyPurchaserAccountIdentifier = "VSDownloadMetadataKeyPurchaserAccountIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyRedownloadActionParameters = "VSDownloadMetadataKeyRedownloadActionParameters";
// What an application needs of the device, as the installer's capability check reads it.
inline constexpr std::string_view VSDownloadMetadataKeyRequiredDeviceCapabilities = "VSDownloadMetadataKeyRequiredDeviceCapabilities";
inline constexpr std::string_view VSDownloadMetadataKeyReleaseDate = "VSDownloadMetadataKeyReleaseDate";
inline constexpr std::string_view VSDownloadMetadataKeyReleaseYear = "VSDownloadMetadataKeyReleaseYear";
inline constexpr std::string_view VSDownloadMetadataKeyRequiresPluggedIn = "VSDownloadMetadataKeyRequiresPluggedIn";
inline constexpr std::string_view VSDownloadMetadataKeyRingtoneGUID = "VSDownloadMetadataKeyRingtoneGUID";
inline constexpr std::string_view VSDownloadMetadataKeySample = "VSDownloadMetadataKeySample";
inline constexpr std::string_view VSDownloadMetadataKeySeasonNumber = "VSDownloadMetadataKeySeasonNumber";
inline constexpr std::string_view VSDownloadMetadataKeySeriesName = "VSDownloadMetadataKeySeriesName";
inline constexpr std::string_view VSDownloadMetadataKeyShortDescription = "VSDownloadMetadataKeyShortDescription";
inline constexpr std::string_view VSDownloadMetadataKeySoftwareExternalVersionID = "VSDownloadMetadataKeySoftwareExternalVersionID";
inline constexpr std::string_view VSDownloadMetadataKeySoftwareType = "VSDownloadMetadataKeySoftwareType";
inline constexpr std::string_view VSDownloadMetadataKeyStoreCohort = "VSDownloadMetadataKeyStoreCohort";
inline constexpr std::string_view VSDownloadMetadataKeyStoreFrontID = "VSDownloadMetadataKeyStoreFrontID";
inline constexpr std::string_view VSDownloadMetadataKeyThumbnailImageCollection = "VSDownloadMetadataKeyThumbnailImageCollection";
inline constexpr std::string_view VSDownloadMetadataKeyThumbnailImageURL = "VSDownloadMetadataKeyThumbnailImageURL";
inline constexpr std::string_view VSDownloadMetadataKeyThumbnailKiosklyBindingEdge = "VSDownloadMetadataKeyThumbnailKiosklyBindingEdge";
inline constexpr std::string_view VSDownloadMetadataKeyThumbnailKiosklyBindingType = "VSDownloadMetadataKeyThumbnailKiosklyBindingType";
inline constexpr std::string_view VSDownloadMetadataKeyTitle = "VSDownloadMetadataKeyTitle";
inline constexpr std::string_view VSDownloadMetadataKeyTransactionIdentifier = "VSDownloadMetadataKeyTransactionIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyTransitMapDataURL = "VSDownloadMetadataKeyTransitMapDataURL";
inline constexpr std::string_view VSDownloadMetadataKeyURL = "VSDownloadMetadataKeyURL";
inline constexpr std::string_view VSDownloadMetadataKeyURL2 = "VSDownloadMetadataKeyURL2";
inline constexpr std::string_view VSDownloadMetadataKeyUncompressedSize = "VSDownloadMetadataKeyUncompressedSize";
inline constexpr std::string_view VSDownloadMetadataKeyVariantIdentifier = "VSDownloadMetadataKeyVariantIdentifier";
inline constexpr std::string_view VSDownloadMetadataKeyViewStoreItemURL = "VSDownloadMetadataKeyViewStoreItemURL";
inline constexpr std::string_view VSDownloadMetadataKeyXID = "VSDownloadMetadataKeyXID";
inline constexpr std::string_view kVIMetadataVariantIdentifierKey = "kVIMetadataVariantIdentifierKey";
// A book's store fields, as its manifest entry takes them.
inline constexpr std::string_view VSDownloadMetadataKeyCopyright = "VSDownloadMetadataKeyCopyright";
inline constexpr std::string_view VSDownloadMetadataKeyHumanReadablePublicationVersion = "VSDownloadMetadataKeyHumanReadablePublicationVersion";
inline constexpr std::string_view VSDownloadMetadataKeyLanguages = "VSDownloadMetadataKeyLanguages";
inline constexpr std::string_view VSDownloadMetadataKeyPageProgressionDirection = "VSDownloadMetadataKeyPageProgressionDirection";
inline constexpr std::string_view VSDownloadMetadataKeyReleaseDateString = "VSDownloadMetadataKeyReleaseDateString";
inline constexpr std::string_view VSDownloadMetadataKeySortArtist = "VSDownloadMetadataKeySortArtist";
inline constexpr std::string_view VSDownloadMetadataKeySortCollection = "VSDownloadMetadataKeySortCollection";
inline constexpr std::string_view VSDownloadMetadataKeySortTitle = "VSDownloadMetadataKeySortTitle";
// Beside an installed item: the daemon's own information, its track in the media library, the names of its files.
inline constexpr std::string_view VSDownloadMetadataKeyAdditionalInfo = "com.orivane.MelodexStore.downloadInfo";
inline constexpr std::string_view VSDownloadMetadataKeyTrackPersistentID = "VSDownloadMetadataKeyTrackPersistentID";
inline constexpr std::string_view VSDownloadMetadataKeyArtworkFileName = "VSDownloadMetadataKeyArtworkFileName";
inline constexpr std::string_view VSDownloadMetadataKeyMediaFileName = "VSDownloadMetadataKeyMediaFileName";
inline constexpr std::string_view VSDownloadMetadataKeyXMLFeedFileName = "VSDownloadMetadataKeyXMLFeedFileName";
inline constexpr std::string_view VSDownloadMetadataKeyIsRental = "VSDownloadMetadataKeyIsRental";
inline constexpr std::string_view VSDownloadMetadataKeyReferrerAppName = "VSDownloadMetadataKeyReferrerAppName";
inline constexpr std::string_view VSDownloadMetadataKeyReferrerURL = "VSDownloadMetadataKeyReferrerURL";
// Keys whose text the store gives.
inline constexpr std::string_view VSDownloadMetadataKeyMatchedStatus = "matched-status";
inline constexpr std::string_view VSDownloadMetadataKeyRedownloadedStatus = "redownloaded-status";

// How a value of the table moves between the record and a download row.
enum class VSDownloadMetadataConversion : uint8_t {
    Plain,       // as it is
    URL,         // a URL's string
    Date,        // a date in the record, seconds since 2001 in the row
    Identifier,  // a store identifier, taken from a row only when not 0
    Bool,        // a boolean
    BoolAlways,  // a boolean that a row sets even when absent (as NO)
    Clearing,    // as it is, and a row without it removes it from the record
};

struct VSDownloadMetadataProperty {
    std::string_view metadataKey;
    std::string_view downloadProperty;
    VSDownloadMetadataConversion conversion;
};

class VSDownloadMetadata : public OBObject {
public:
    static Ref<VSDownloadMetadata> make() { return initWithDictionary(OBDictionary{}); }
    static Ref<VSDownloadMetadata> initWithDictionary(OBDictionary dictionary);
    // The table of values that are also download properties, in its order.
    static const std::vector<VSDownloadMetadataProperty>& downloadPropertyTable();

    const OBDictionary& dictionary() const noexcept { return _dictionary; }
    OBDictionary copyWritableMetadata() const { return _dictionary; }
    OBValue valueForMetadataKey(std::string_view key) const { return _dictionary[key]; }
    // Setting none removes the key.
    void setValue_forMetadataKey(const OBValue& value, std::string_view key);
    // Goes up with every change of the dictionary, so what was made of it can be known to be of the current one.
    uint64_t changeCount() const noexcept { return _changeCount; }
    OBValue valueForFirstAvailableKey(const std::vector<std::string_view>& keys) const;
    // The dictionary describing the item's main file: the first of its assets, or none.
    OBValue primaryAssetDictionary() const;
    // Download properties by client property name, from the table.
    virtual OBDictionary newDownloadProperties() const;
    int64_t keyStyle() const noexcept { return _keyStyle; }
    // Style 1 is the podcast style; our key vocabulary is the same in both.
    void setKeyStyle(int64_t style) { _keyStyle = style; }

    std::string kind() const { return valueForMetadataKey(VSDownloadMetadataKeyKind).stringValue(); }
    void setKind(std::string_view kind) { setValue_forMetadataKey(std::string(kind), VSDownloadMetadataKeyKind); }
    std::string title() const { return valueForMetadataKey(VSDownloadMetadataKeyTitle).stringValue(); }
    void setTitle(std::string_view title) { setValue_forMetadataKey(std::string(title), VSDownloadMetadataKeyTitle); }
    std::string bundleIdentifier() const { return valueForMetadataKey(VSDownloadMetadataKeyBundleIdentifier).stringValue(); }
    std::string fileExtension() const { return valueForMetadataKey(VSDownloadMetadataKeyFileExtension).stringValue(); }
    std::string cancelDownloadURL() const { return valueForMetadataKey(VSDownloadMetadataKeyCancelDownloadURL).stringValue(); }
    std::string fullSizeImageURL() const { return valueForMetadataKey(VSDownloadMetadataKeyFullSizeImageURL).stringValue(); }
    std::string podcastFeedURL() const { return valueForMetadataKey(VSDownloadMetadataKeyPodcastFeedURL).stringValue(); }
    std::string transitMapDataURL() const { return valueForMetadataKey(VSDownloadMetadataKeyTransitMapDataURL).stringValue(); }
    uint64_t itemIdentifier() const;
    void setItemIdentifier(uint64_t identifier);
    uint64_t preOrderIdentifier() const;
    OBValue transactionIdentifier() const { return valueForMetadataKey(VSDownloadMetadataKeyTransactionIdentifier); }
    OBValue requiredDeviceCapabilities() const { return valueForMetadataKey(VSDownloadMetadataKeyRequiredDeviceCapabilities); }
    Ref<VSItemImageCollection> thumbnailImageCollection() const;
    bool isSoftwareKind() const;
    bool isVideosKind() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    VSDownloadMetadata() = default;

private:
    OBDictionary _dictionary;
    int64_t _keyStyle = 0;
    uint64_t _changeCount = 0;
};
