#include "platform/frameworks/tradewell/VSDownloadMetadata.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

OB_REGISTERS(VSDownloadMetadata);

const std::vector<VSDownloadMetadataProperty>& VSDownloadMetadata::downloadPropertyTable() {
    static const std::vector<VSDownloadMetadataProperty> table = {
    {VSDownloadMetadataKeyKind, VSDownloadPropertyKind, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyArtistName, VSDownloadPropertyArtistName, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyBundleIdentifier, VSDownloadPropertyBundleIdentifier, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyCancelDownloadURL, VSDownloadPropertyStoreCancelURL, VSDownloadMetadataConversion::URL},
    {VSDownloadMetadataKeyDownloadPermalink, VSDownloadPropertyDownloadPermalink, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyCloudIdentifier, VSDownloadPropertyStoreTalevoIdentifier, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyCollectionArtistName, VSDownloadPropertyCollectionArtistName, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyCollectionIndexInCollectionGroup, VSDownloadPropertyIndexInCollectionGroup, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyCollectionName, VSDownloadPropertyCollectionName, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyComposerName, VSDownloadPropertyComposerName, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyDocumentTargetIdentifier, VSDownloadPropertyDocumentTargetIdentifier, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyDownloadKey, VSDownloadPropertyStoreDownloadKey, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyDurationInMilliseconds, VSDownloadPropertyDurationInMilliseconds, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyEpisodeIdentifier, VSDownloadPropertyEpisodeIdentifier, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyEpisodeSortIdentifier, VSDownloadPropertyEpisodeSortIdentifier, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyGenre, VSDownloadPropertyGenre, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyIndexInCollection, VSDownloadPropertyIndexInCollection, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyLongDescription, VSDownloadPropertyLongDescription, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyLongSeasonDescription, VSDownloadPropertyLongSeasonDescription, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyNumberOfCollectionsInCollectionGroup, VSDownloadPropertyNumberOfCollectionsInGroup, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyNumberOfItemsInCollection, VSDownloadPropertyNumberOfItemsInCollection, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyPageProgression, VSDownloadPropertyPageProgressionDirection, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyPodcastEpisodeGUID, VSDownloadPropertyPodcastEpisodeGUID, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyPodcastFeedURL, VSDownloadPropertyPodcastFeedURL, VSDownloadMetadataConversion::URL},
    {VSDownloadMetadataKeyPodcastType, VSDownloadPropertyPodcastType, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyPurchaseDate, VSDownloadPropertyPurchaseDate, VSDownloadMetadataConversion::Date},
    {VSDownloadMetadataKeyReleaseDate, VSDownloadPropertyReleaseDate, VSDownloadMetadataConversion::Date},
    {VSDownloadMetadataKeyReleaseYear, VSDownloadPropertyReleaseYear, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeySeasonNumber, VSDownloadPropertySeasonNumber, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeySeriesName, VSDownloadPropertySeriesName, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyShortDescription, VSDownloadPropertyShortDescription, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyThumbnailImageURL, VSDownloadPropertyThumbnailImageURL, VSDownloadMetadataConversion::URL},
    {VSDownloadMetadataKeyTitle, VSDownloadPropertyTitle, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyPublicationVersion, VSDownloadPropertyStorePublicationVersion, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyTransactionIdentifier, VSDownloadPropertyStoreTransactionIdentifier, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyRedownloadActionParameters, VSDownloadPropertyStoreRedownloadParameters, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyThumbnailKiosklyBindingEdge, VSDownloadPropertyThumbnailImageKiosklyBindingEdge, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyThumbnailKiosklyBindingType, VSDownloadPropertyThumbnailImageKiosklyBindingType, VSDownloadMetadataConversion::Plain},
    {VSDownloadMetadataKeyViewStoreItemURL, VSDownloadPropertyStoreURL, VSDownloadMetadataConversion::URL},
    {VSDownloadMetadataKeyArtistIdentifier, VSDownloadPropertyStoreArtistIdentifier, VSDownloadMetadataConversion::Identifier},
    {VSDownloadMetadataKeyCollectionIdentifier, VSDownloadPropertyStoreCollectionIdentifier, VSDownloadMetadataConversion::Identifier},
    {VSDownloadMetadataKeyComposerIdentifier, VSDownloadPropertyStoreComposerIdentifier, VSDownloadMetadataConversion::Identifier},
    {VSDownloadMetadataKeyGenreIdentifier, VSDownloadPropertyStoreGenreIdentifier, VSDownloadMetadataConversion::Identifier},
    {VSDownloadMetadataKeyItemIdentifier, VSDownloadPropertyStoreItemIdentifier, VSDownloadMetadataConversion::Identifier},
    {VSDownloadMetadataKeyPreOrderIdentifier, VSDownloadPropertyStorePreorderIdentifier, VSDownloadMetadataConversion::Identifier},
    {VSDownloadMetadataKeyArtworkIsPrerendered, VSDownloadPropertyArtworkIsPrerendered, VSDownloadMetadataConversion::Bool},
    {VSDownloadMetadataKeyAutomaticDownload, VSDownloadPropertyAutomaticType, VSDownloadMetadataConversion::Bool},
    {VSDownloadMetadataKeyCompilation, VSDownloadPropertyIsCompilation, VSDownloadMetadataConversion::Bool},
    {VSDownloadMetadataKeyExplicitContent, VSDownloadPropertyIsExplicit, VSDownloadMetadataConversion::Bool},
    {VSDownloadMetadataKeySample, VSDownloadPropertyIsSample, VSDownloadMetadataConversion::Bool},
    {VSDownloadMetadataKeySoftwareType, VSDownloadPropertySoftwareType, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeySoftwareExternalVersionID, VSDownloadPropertyStoreSoftwareVersionIdentifier, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyStoreFrontID, VSDownloadPropertyStoreFrontIdentifier, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyXID, VSDownloadPropertyStoreXID, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyArtworkTemplateName, VSDownloadPropertyArtworkTemplateName, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyIsInStoreQueue, VSDownloadPropertyIsInStoreQueue, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyPreferredAssetFlavor, VSDownloadPropertyPreferredAssetFlavor, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyHighDefinition, VSDownloadPropertyIsHighDefinition, VSDownloadMetadataConversion::BoolAlways},
    {VSDownloadMetadataKeyCancelIfDuplicate, VSDownloadPropertyShouldCancelIfDuplicate, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyBundleVersion, VSDownloadPropertyBundleVersion, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyStoreCohort, VSDownloadPropertyStoreCohort, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyIsPurchaseRedownload, VSDownloadPropertyIsRedownload, VSDownloadMetadataConversion::Clearing},
    {VSDownloadMetadataKeyBetaExternalVersionIdentifier, VSDownloadPropertyBetaExternalVersionIdentifier, VSDownloadMetadataConversion::Clearing},
    {kVIMetadataVariantIdentifierKey, VSDownloadPropertyVariantIdentifier, VSDownloadMetadataConversion::Clearing}
    };
    return table;
}

Ref<VSDownloadMetadata> VSDownloadMetadata::initWithDictionary(OBDictionary dictionary) {
    Ref<VSDownloadMetadata> metadata = adopt(new VSDownloadMetadata());
    metadata->_dictionary = std::move(dictionary);
    return metadata;
}

void VSDownloadMetadata::setValue_forMetadataKey(const OBValue& value, std::string_view key) {
    ++_changeCount;
    if (value.isNull()) _dictionary.erase(key);
    else _dictionary.set(std::string(key), value);
}

OBValue VSDownloadMetadata::valueForFirstAvailableKey(const std::vector<std::string_view>& keys) const {
    for (auto key : keys)
        if (const OBValue* value = _dictionary.find(key)) return *value;
    return {};
}

OBValue VSDownloadMetadata::primaryAssetDictionary() const {
    for (const auto& asset : _dictionary[VSDownloadMetadataKeyAssets].array())
        if (asset.isDictionary()) return asset;
    return {};
}

namespace {

// The table's rows by their metadata key: a dictionary holds a few of the keys, so its own keys are looked up
// in the table rather than every key of the table in it.
const std::unordered_multimap<std::string_view, size_t>& downloadPropertyRowsByKey() {
    static const auto* rows = [] {
        auto* byKey = new std::unordered_multimap<std::string_view, size_t>();
        const auto& table = VSDownloadMetadata::downloadPropertyTable();
        for (size_t i = 0; i < table.size(); ++i) byKey->emplace(table[i].metadataKey, i);
        return byKey;
    }();
    return *rows;
}

}  // namespace

OBDictionary VSDownloadMetadata::newDownloadProperties() const {
    const auto& table = downloadPropertyTable();
    const auto& rowsByKey = downloadPropertyRowsByKey();
    std::vector<std::pair<size_t, const OBValue*>> found;
    for (const auto& [key, value] : _dictionary) {
        auto [first, last] = rowsByKey.equal_range(std::string_view(key));
        for (auto row = first; row != last; ++row) found.emplace_back(row->second, &value);
    }
    // In the table's order, as the properties always came.
    std::sort(found.begin(), found.end());
    OBDictionary properties;
    properties.reserve(found.size());
    for (const auto& [row, held] : found) {
        const VSDownloadMetadataProperty& entry = table[row];
        const OBValue& value = *held;
        if (value.isNull()) continue;
        OBValue converted = value;
        switch (entry.conversion) {
        case VSDownloadMetadataConversion::Date:
            if (!value.isDate()) continue;
            converted = value.date().timeIntervalSinceReferenceDate();
            break;
        case VSDownloadMetadataConversion::Identifier: {
            uint64_t identifier = VSGetItemIdentifierFromValue(value);
            if (!identifier) continue;
            converted = OBValue(int64_t(identifier));
            break;
        }
        case VSDownloadMetadataConversion::Bool:
        case VSDownloadMetadataConversion::BoolAlways: converted = value.boolValue(); break;
        default: break;
        }
        properties.set(std::string(entry.downloadProperty), converted);
    }
    return properties;
}

uint64_t VSDownloadMetadata::itemIdentifier() const {
    return VSGetItemIdentifierFromValue(valueForMetadataKey(VSDownloadMetadataKeyItemIdentifier));
}

void VSDownloadMetadata::setItemIdentifier(uint64_t identifier) {
    setValue_forMetadataKey(identifier ? OBValue(identifier) : OBValue(), VSDownloadMetadataKeyItemIdentifier);
}

uint64_t VSDownloadMetadata::preOrderIdentifier() const {
    return VSGetItemIdentifierFromValue(valueForMetadataKey(VSDownloadMetadataKeyPreOrderIdentifier));
}

Ref<VSItemImageCollection> VSDownloadMetadata::thumbnailImageCollection() const {
    return VSItemImageCollection::initWithImageArray(valueForMetadataKey(VSDownloadMetadataKeyThumbnailImageCollection));
}

bool VSDownloadMetadata::isSoftwareKind() const { return VSDownloadKindIsSoftwareKind(kind()); }

bool VSDownloadMetadata::isVideosKind() const {
    std::string k = kind();
    return k == VSDownloadKindMovie || k == VSDownloadKindMusicVideo || k == VSDownloadKindTelevisionEpisode;
}

std::string VSDownloadMetadata::description() const {
    return obStringWithFormat("<%@: %p> %@ \"%@\"", obClass()->name(), this, kind(), title());
}

void VSDownloadMetadata::obRegister(OBRegistry& r) { r.def<VSDownloadMetadata, OBObject>("VSDownloadMetadata"); }
