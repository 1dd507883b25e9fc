#pragma once
// The textbook plug-in's extra interface. In the runtime the protocol is "DXAssetPlugin";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXAssetPlugin {
public:
    virtual ~DXAssetPlugin() = default;

    virtual std::string associatedAssetType() = 0;  // "associatedAssetType"

    // --- Optional (asked of the runtime before they are sent) --------------------------
    virtual bool supportsAssetAtURL_quickCheck(OBURL*, bool) { return false; }  // "supportsAssetAtURL:quickCheck:"
    virtual Ref<OBObject> assetInfoForURL(OBURL*) { return {}; }  // "assetInfoForURL:"
    virtual Ref<OBObject> assetHelperForAsset(OBObject*) { return {}; }  // "assetHelperForAsset:"
    virtual Ref<OBObject> viewControllerForAsset_options(OBObject*, const OBDictionary&) { return {}; }  // "viewControllerForAsset:options:"
    virtual Ref<OBObject> proofingHelperFromMetadata(const OBDictionary&) { return {}; }  // "proofingHelperFromMetadata:"

    static DXAssetPlugin* of(OBObject* object) { return dynamic_cast<DXAssetPlugin*>(object); }
};
