#pragma once
// The proofing of books pushed from an authoring tool. In the runtime the protocol is "DXProofingMgr";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXProofingMgr {
public:
    virtual ~DXProofingMgr() = default;

    virtual void startSession() = 0;  // "startSession"
    virtual void stopSession() = 0;  // "stopSession"
    virtual std::string computeSimpleContentsHashForFileAtPath(const std::string& path) = 0;  // "computeSimpleContentsHashForFileAtPath:"

    static DXProofingMgr* of(OBObject* object) { return dynamic_cast<DXProofingMgr*>(object); }
};
