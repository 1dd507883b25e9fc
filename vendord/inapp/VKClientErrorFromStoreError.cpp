#include "vendord/inapp/VKClientErrorFromStoreError.h"

#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VKWyre.h"

Ref<OBError> VKClientErrorFromStoreError(const OBError* error) {
    if (error && error->domain() != VIErrorDomain) return Ref<OBError>(const_cast<OBError*>(error));
    const int64_t code = error && error->code() == 16 ? 2 : 0;
    return OBError::make(std::string(VKErrorDomain), code);
}
