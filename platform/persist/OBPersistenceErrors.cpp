/*
 * Builds an error in OBCocoaErrorDomain, its description set over any in the given user info.
 */
#include "platform/persist/OBPersistenceErrors.h"

Ref<OBError> obPersistenceError(int64_t code, std::string description, OBDictionary userInfo) {
    userInfo.set(std::string(OBLocalizedDescriptionKey), OBValue(std::move(description)));
    return OBError::make(std::string(OBCocoaErrorDomain), code, std::move(userInfo));
}
