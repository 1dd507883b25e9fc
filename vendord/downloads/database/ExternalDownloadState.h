#pragma once
// What client processes report for downloads and assets (bytes transferred,
// percent complete, their own properties): kept in memory only, on the
// downloads database's queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <map>
#include <string_view>

class OBRegistry;

class ExternalDownloadState : public OBObject {
public:
    static Ref<ExternalDownloadState> make() { return adopt(new ExternalDownloadState()); }

    OBValue valueForExternalProperty_ofDownloadID(std::string_view property, int64_t downloadID) const;
    // A null value removes the property.
    void setValue_forExternalProperty_ofDownloadID(const OBValue& value, std::string_view property, int64_t downloadID);
    OBDictionary externalValuesForDownloadID(int64_t downloadID) const;
    void removeExternalValuesForDownloadID(int64_t downloadID) { _downloads.erase(downloadID); }
    // Merged in: the given names replace equal ones.
    void setExternalValuesWithDictionary_forDownloadID(const OBDictionary& values, int64_t downloadID);

    OBValue valueForExternalProperty_ofAssetID(std::string_view property, int64_t assetID) const;
    void setValue_forExternalProperty_ofAssetID(const OBValue& value, std::string_view property, int64_t assetID);
    OBDictionary externalValuesForAssetID(int64_t assetID) const;
    void removeExternalValuesForAssetID(int64_t assetID) { _assets.erase(assetID); }
    void setExternalValuesWithDictionary_forAssetID(const OBDictionary& values, int64_t assetID);

    // The asset's latest count; the download's total grows by the asset's change, so it stays
    // the sum of its assets' latest counts.
    void setBytesDownloaded_forAssetID_ofDownloadID(int64_t bytes, int64_t assetID, int64_t downloadID);
    void setBytesUploaded_forAssetID_ofDownloadID(int64_t bytes, int64_t assetID, int64_t downloadID);

    static void obRegister(OBRegistry&);

private:
    ExternalDownloadState() = default;
    static void set(std::map<int64_t, OBDictionary>& values, const OBValue& value, std::string_view property, int64_t id);
    static void merge(std::map<int64_t, OBDictionary>& values, const OBDictionary& given, int64_t id);
    void setBytes(int64_t bytes, int64_t assetID, int64_t downloadID, std::string_view assetProperty, std::string_view downloadProperty);
    std::map<int64_t, OBDictionary> _downloads;
    std::map<int64_t, OBDictionary> _assets;
};
