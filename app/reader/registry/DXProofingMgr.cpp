/*
 * Describes to the runtime the proofing manager's three messages, all required: starting a
 * session, stopping it and hashing a file by path.
 */
#include "DXProofingMgr.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXProofingMgrProtocol);

void obRegisterDXProofingMgrProtocol(OBRegistry& r) {
    r.protocol("DXProofingMgr")
        .required<void()>("startSession")
        .required<void()>("stopSession")
        .required<std::string(const std::string&)>("computeSimpleContentsHashForFileAtPath:");
}
