#include "platform/frameworks/rekeep/RKManager.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rekeep/RKError.h"

OB_REGISTERS(RKManager);

bool RKManager::isFatalErrorCode(int64_t code) {
    switch (code) {
    case RKErrorCodeMalformed:
    case RKErrorCodeUnsupportedVersion:
    case RKErrorCodeBackupMissing:
    case RKErrorCodeCorrupt: return true;
    default: return false;
    }
}

bool RKManager::isTransientErrorCode(int64_t code) {
    switch (code) {
    case RKErrorCodeDatabaseLocked:
    case RKErrorCodeNoSpace:
    case RKErrorCodeDeviceLocked: return true;
    default: return false;
    }
}

void RKManager::obRegister(OBRegistry& r) {
    r.def<RKManager, OBObject>("RKManager")
        .factory(nullptr)
        .classMethod("RKIsFatalErrorCode:", &RKManager::isFatalErrorCode)
        .classMethod("RKIsTransientErrorCode:", &RKManager::isTransientErrorCode);
}
