/*
 * Describes the per-asset helper protocol to the runtime: cover art, annotations, sync values,
 * import state and reading location. Each message is required, so an adopter has to answer the
 * full set.
 */
#include "DXAssetHelper.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXAssetHelperProtocol);

void obRegisterDXAssetHelperProtocol(OBRegistry& r) {
    // Sizes and ranges are passed as separate numbers, so a signature can have more parameters
    // than its name has colons: "coverArtForSize:source:options:" takes width, height, source and
    // options, and "range:" takes a location and a length. Keep these in step with the virtual
    // methods.
    r.protocol("DXAssetHelper")
        .required<Ref<OBObject>(double, double)>("genericCoverArtForSize:")
        .required<bool()>("purgeCache")
        .required<bool()>("purgeAsset")
        .required<OBValue(const std::string&)>("metadataForKey:")
        .required<uint64_t()>("coverArtSources")
        .required<Ref<OBObject>(double, double, int32_t, int32_t)>("coverArtForSize:source:options:")
        .required<bool()>("coverArtSerializable")
        .required<uint64_t()>("numberOfSectionsForAnnotations")
        .required<uint64_t(uint64_t, int32_t)>("numberOfAnnotationsInSection:withType:")
        .required<OBArray(uint64_t, int32_t, int32_t, bool, uint64_t, uint64_t)>("annotationsInSection:withType:sortedBy:ascending:range:")
        .required<OBValue(const std::string&, bool)>("valueForSyncKey:extendedInfoOnly:")
        .required<bool(const OBValue&, const std::string&)>("mergeValue:forSyncKey:")
        .required<Ref<OBObject>()>("asset")
        .required<bool()>("canImport")
        .required<bool()>("needsImport")
        .required<Ref<OBObject>()>("currentLocation")
        .required<void(OBObject*)>("setCurrentLocation:")
        .required<std::vector<std::string>()>("syncKeys")
        .required<std::vector<std::string>()>("liteSyncKeys")
        .required<std::vector<std::string>()>("dirtySyncKeys");
}
