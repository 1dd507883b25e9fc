#pragma once
// What a plug-in's proofing helper asks of the proofing source. In the runtime the protocol is "DXProofingHelperDelegate";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXProofingHelperDelegate {
public:
    virtual ~DXProofingHelperDelegate() = default;

    virtual bool proofingHelperRequestsSyncCancel(OBObject* helper) = 0;  // "proofingHelperRequestsSyncCancel:"
    virtual bool proofingHelperRequestsSyncRestart(OBObject* helper) = 0;  // "proofingHelperRequestsSyncRestart:"
    virtual bool proofingHelper_requestOpenAssetID_animated(OBObject* helper, const std::string& assetID, bool animated) = 0;  // "proofingHelper:requestOpenAssetID:animated:"
    virtual std::string proofingHelper_assetIDFromMetadata(OBObject* helper, const OBDictionary& metadata) = 0;  // "proofingHelper:assetIDFromMetadata:"

    static DXProofingHelperDelegate* of(OBObject* object) { return dynamic_cast<DXProofingHelperDelegate*>(object); }
};
