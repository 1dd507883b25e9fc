/*
 * Keeps property values in memory for downloads and assets, in two maps from id to dictionary.
 * Single values go through set and whole dictionaries through merge, with the map to change passed
 * in. The byte setters tie the maps together: a count stored for an asset also adjusts the total
 * of its download.
 */
#include "vendord/downloads/database/ExternalDownloadState.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

OB_REGISTERS(ExternalDownloadState);

// A null value removes the property. When the last property goes, the id goes too, so the map
// holds no empty dictionaries left behind by removals.
void ExternalDownloadState::set(std::map<int64_t, OBDictionary>& values, const OBValue& value, std::string_view property,
                                int64_t id) {
    if (value.isNull()) {
        auto it = values.find(id);
        if (it == values.end()) return;
        it->second.erase(property);
        if (it->second.empty()) values.erase(it);
        return;
    }
    values[id].set(std::string(property), value);
}

// An unknown id gives a null value and adds no entry, since the lookup uses find.
OBValue ExternalDownloadState::valueForExternalProperty_ofDownloadID(std::string_view property, int64_t downloadID) const {
    auto it = _downloads.find(downloadID);
    return it == _downloads.end() ? OBValue() : it->second[property];
}

void ExternalDownloadState::setValue_forExternalProperty_ofDownloadID(const OBValue& value, std::string_view property,
                                                                     int64_t downloadID) {
    set(_downloads, value, property, downloadID);
}

OBDictionary ExternalDownloadState::externalValuesForDownloadID(int64_t downloadID) const {
    auto it = _downloads.find(downloadID);
    return it == _downloads.end() ? OBDictionary() : it->second;
}

OBValue ExternalDownloadState::valueForExternalProperty_ofAssetID(std::string_view property, int64_t assetID) const {
    auto it = _assets.find(assetID);
    return it == _assets.end() ? OBValue() : it->second[property];
}

void ExternalDownloadState::setValue_forExternalProperty_ofAssetID(const OBValue& value, std::string_view property, int64_t assetID) {
    set(_assets, value, property, assetID);
}

// Given keys overwrite equal ones and other keys stay. An empty dictionary for an unknown id adds
// nothing.
void ExternalDownloadState::merge(std::map<int64_t, OBDictionary>& values, const OBDictionary& given, int64_t id) {
    auto it = values.find(id);
    if (it == values.end()) {
        if (!given.empty()) values.emplace(id, given);
        return;
    }
    for (const auto& [key, value] : given) it->second.set(key, value);
}

void ExternalDownloadState::setExternalValuesWithDictionary_forDownloadID(const OBDictionary& values, int64_t downloadID) {
    merge(_downloads, values, downloadID);
}

OBDictionary ExternalDownloadState::externalValuesForAssetID(int64_t assetID) const {
    auto it = _assets.find(assetID);
    return it == _assets.end() ? OBDictionary() : it->second;
}

void ExternalDownloadState::setExternalValuesWithDictionary_forAssetID(const OBDictionary& values, int64_t assetID) {
    merge(_assets, values, assetID);
}

// Takes the asset's new count, not an increment, and moves the download's total by the difference.
// With an asset at 30 and a total of 50, a report of 45 gives a change of 15 and a total of 65. A
// lower count reduces the total.
void ExternalDownloadState::setBytes(int64_t bytes, int64_t assetID, int64_t downloadID, std::string_view assetProperty,
                                     std::string_view downloadProperty) {
    // Must be read before the asset is overwritten below, or the change would be 0. With no
    // earlier number the whole count is added.
    OBValue previous = valueForExternalProperty_ofAssetID(assetProperty, assetID);
    int64_t change = previous.isNumber() ? bytes - previous.longLongValue() : bytes;
    int64_t total = valueForExternalProperty_ofDownloadID(downloadProperty, downloadID).longLongValue();
    set(_assets, OBValue(bytes), assetProperty, assetID);
    set(_downloads, OBValue(total + change), downloadProperty, downloadID);
}

void ExternalDownloadState::setBytesDownloaded_forAssetID_ofDownloadID(int64_t bytes, int64_t assetID, int64_t downloadID) {
    setBytes(bytes, assetID, downloadID, VSDownloadAssetExternalPropertyBytesDownloaded, VSDownloadExternalPropertyBytesDownloaded);
}

void ExternalDownloadState::setBytesUploaded_forAssetID_ofDownloadID(int64_t bytes, int64_t assetID, int64_t downloadID) {
    setBytes(bytes, assetID, downloadID, VSDownloadAssetExternalPropertyBytesUploaded, VSDownloadExternalPropertyBytesUploaded);
}

void ExternalDownloadState::obRegister(OBRegistry& r) { r.def<ExternalDownloadState, OBObject>("ExternalDownloadState"); }
