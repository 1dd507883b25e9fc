#include "vendord/downloads/database/ExternalDownloadState.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(ExternalDownloadState);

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

void ExternalDownloadState::obRegister(OBRegistry& r) { r.def<ExternalDownloadState, OBObject>("ExternalDownloadState"); }
