#include "platform/frameworks/storefw/VIBiometricStore.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"

OB_REGISTERS(VIBiometricStore);

bool VIBiometricStore::shouldUsePrintkey2() {
    OBValue generation = PSDevice::currentDevice()->propertyForKey("PrintkeyGeneration");
    return (generation.isNumber() || generation.isString()) && generation.longLongValue() == 2;
}

std::string VIBiometricStore::keychainLabelForAccountID(int64_t accountID) {
    return "com.orivane.vendord.printkey." + std::to_string(accountID);
}

void VIBiometricStore::obRegister(OBRegistry& r) {
    r.def<VIBiometricStore, OBObject>("VIBiometricStore")
        .classMethod("shouldUsePrintkey2", &VIBiometricStore::shouldUsePrintkey2)
        .classMethod("keychainLabelForAccountID:", &VIBiometricStore::keychainLabelForAccountID);
}
