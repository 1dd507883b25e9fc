/*
 * Bases a warning's equality and hash on its message alone, so two warnings with the same text
 * count as one in a hashed collection.
 */
#include "platform/frameworks/rvreading/persistence/RVKWarning.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <functional>

OB_REGISTERS(RVKWarning);

bool RVKWarning::isEqual(const OBObject* other) const {
    auto* that = dynamic_cast<const RVKWarning*>(other);
    return that && that->_message == _message;
}

// Must use nothing that isEqual ignores, or equal warnings could hash differently.
size_t RVKWarning::hash() const { return std::hash<std::string>{}(_message); }

void RVKWarning::obRegister(OBRegistry& r) {
    r.def<RVKWarning, OBObject>("RVKWarning")
        .ivar("mMessage", &RVKWarning::_message)
        .classMethod("warningWithMessage:", &RVKWarning::warningWithMessage)
        .exposed("message", &RVKWarning::message)
        .factory(nullptr);
}
