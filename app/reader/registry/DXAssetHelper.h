#pragma once
// A richer per-asset interface, the textbook engine's asset helper's. In the runtime the protocol is "DXAssetHelper";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXAssetHelper {
public:
    virtual ~DXAssetHelper() = default;

    virtual Ref<OBObject> genericCoverArtForSize(double width, double height) = 0;  // "genericCoverArtForSize:"
    virtual bool purgeCache() = 0;  // "purgeCache"
    virtual bool purgeAsset() = 0;  // "purgeAsset"
    virtual OBValue metadataForKey(const std::string& key) = 0;  // "metadataForKey:"
    virtual uint64_t coverArtSources() = 0;  // "coverArtSources"
    virtual Ref<OBObject> coverArtForSize_source_options(double width, double height, int32_t source, int32_t options) = 0;  // "coverArtForSize:source:options:"
    virtual bool coverArtSerializable() = 0;  // "coverArtSerializable"
    virtual uint64_t numberOfSectionsForAnnotations() = 0;  // "numberOfSectionsForAnnotations"
    virtual uint64_t numberOfAnnotationsInSection_withType(uint64_t section, int32_t type) = 0;  // "numberOfAnnotationsInSection:withType:"
    virtual OBArray annotationsInSection_withType_sortedBy_ascending_range(uint64_t section, int32_t type, int32_t sortedBy, bool ascending, uint64_t location, uint64_t length) = 0;  // "annotationsInSection:withType:sortedBy:ascending:range:"
    virtual OBValue valueForSyncKey_extendedInfoOnly(const std::string& key, bool extendedInfoOnly) = 0;  // "valueForSyncKey:extendedInfoOnly:"
    virtual bool mergeValue_forSyncKey(const OBValue& value, const std::string& key) = 0;  // "mergeValue:forSyncKey:"
    virtual Ref<OBObject> asset() = 0;  // "asset"
    virtual bool canImport() = 0;  // "canImport"
    virtual bool needsImport() = 0;  // "needsImport"
    virtual Ref<OBObject> currentLocation() = 0;  // "currentLocation"
    virtual void setCurrentLocation(OBObject* location) = 0;  // "setCurrentLocation:"
    virtual std::vector<std::string> syncKeys() = 0;  // "syncKeys"
    virtual std::vector<std::string> liteSyncKeys() = 0;  // "liteSyncKeys"
    virtual std::vector<std::string> dirtySyncKeys() = 0;  // "dirtySyncKeys"

    static DXAssetHelper* of(OBObject* object) { return dynamic_cast<DXAssetHelper*>(object); }
};
