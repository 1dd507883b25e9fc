#include "platform/system/drivers/PSProfileConnection.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/drivers/HWKeyStoreService.h"

OB_REGISTERS(PSProfileConnection);

PSProfileConnection* PSProfileConnection::sharedConnection() {
    static PSProfileConnection* connection = adopt(new PSProfileConnection()).leak();
    return connection;
}

int64_t PSProfileConnection::unlockScreenType() const { return HWKeyStoreService::passcodeType(); }

bool PSProfileConnection::isPasscodeSet() const { return HWKeyStoreService::isPasscodeSet(); }

bool PSProfileConnection::isAppAnalyticsAllowed() const {
    return PSManagedSettings::effectiveBoolValueForSetting(PSFeatureAppAnalyticsAllowed) == PSManagedBoolExplicitYes;
}

bool PSProfileConnection::shouldRequireStorePasswordImmediately() const {
    return PSManagedSettings::effectiveBoolValueForSetting(PSSettingRequireStorePasswordImmediately) == PSManagedBoolExplicitYes;
}

void PSProfileConnection::obRegister(OBRegistry& r) {
    r.def<PSProfileConnection, OBObject>("PSProfileConnection")
        .factory(nullptr)
        .classMethod("sharedConnection", &PSProfileConnection::sharedConnection)
        .exposed("unlockScreenType", &PSProfileConnection::unlockScreenType)
        .exposed("isPasscodeSet", &PSProfileConnection::isPasscodeSet)
        .exposed("isAppAnalyticsAllowed", &PSProfileConnection::isAppAnalyticsAllowed)
        .exposed("shouldRequireStorePasswordImmediately", &PSProfileConnection::shouldRequireStorePasswordImmediately);
}
