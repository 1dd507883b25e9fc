#include "platform/frameworks/storefw/VISetApplicationBadgeOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationWorkspace.h"

OB_REGISTERS(VISetApplicationBadgeOperation);

Ref<VISetApplicationBadgeOperation> VISetApplicationBadgeOperation::initWithApplicationIdentifier_value(std::string identifier,
                                                                                                      OBValue value) {
    Ref<VISetApplicationBadgeOperation> operation = adopt(new VISetApplicationBadgeOperation());
    operation->_identifier = std::move(identifier);
    operation->_value = std::move(value);
    return operation;
}

void VISetApplicationBadgeOperation::run() {
    setSuccess(PSApplicationWorkspace::defaultWorkspace()->setBadgeValue_forBundleIdentifier(_value, _identifier));
}

void VISetApplicationBadgeOperation::obRegister(OBRegistry& r) {
    r.def<VISetApplicationBadgeOperation, VIOperation>("VISetApplicationBadgeOperation");
}
