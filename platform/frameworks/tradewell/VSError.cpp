#include "platform/frameworks/tradewell/VSError.h"

Ref<OBError> VSError(int64_t code, std::string_view description) {
    if (description.empty()) return OBError::make(std::string(VSErrorDomain), code);
    return OBError::make(std::string(VSErrorDomain), code, description);
}
