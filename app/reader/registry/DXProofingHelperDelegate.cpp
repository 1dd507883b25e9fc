/*
 * Describes the requests a proofing helper sends back to its delegate. All four messages are
 * required, so a helper need not ask the runtime before sending one, and each passes the helper
 * first.
 */
#include "DXProofingHelperDelegate.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXProofingHelperDelegateProtocol);

void obRegisterDXProofingHelperDelegateProtocol(OBRegistry& r) {
    r.protocol("DXProofingHelperDelegate")
        .required<bool(OBObject*)>("proofingHelperRequestsSyncCancel:")
        .required<bool(OBObject*)>("proofingHelperRequestsSyncRestart:")
        .required<bool(OBObject*, const std::string&, bool)>("proofingHelper:requestOpenAssetID:animated:")
        .required<std::string(OBObject*, const OBDictionary&)>("proofingHelper:assetIDFromMetadata:");
}
