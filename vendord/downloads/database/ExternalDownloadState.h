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

    OBValue valueForExternalProperty_ofAssetID(std::string_view property, int64_t assetID) const;
    void setValue_forExternalProperty_ofAssetID(const OBValue& value, std::string_view property, int64_t assetID);
    void removeExternalValuesForAssetID(int64_t assetID) { _assets.erase(assetID); }

    static void obRegister(OBRegistry&);

private:
    ExternalDownloadState() = default;
    static void set(std::map<int64_t, OBDictionary>& values, const OBValue& value, std::string_view property, int64_t id);
    std::map<int64_t, OBDictionary> _downloads;
    std::map<int64_t, OBDictionary> _assets;
};
