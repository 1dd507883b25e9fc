/*
 * Takes what the app reports about push notifications and keeps or forwards it. Registration
 * results are stored on the one shared controller: a good token replaces the old one and clears
 * the error, while a failure sets the error and leaves the token alone. Notification dictionaries
 * are not stored but posted later from the main queue, with the shared controller as the object.
 */
#include "platform/frameworks/storeui/VURemoteNotificationController.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(VURemoteNotificationController);

namespace {
const Ref<OBLog>& pushLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "push");
    return log;
}
}  // namespace

VURemoteNotificationController* VURemoteNotificationController::sharedInstance() {
    // The Ref itself is allocated and never freed, so the controller outlives every static
    // destructor and the plain pointer handed out stays valid.
    static auto* shared = new Ref<VURemoteNotificationController>(adopt(new VURemoteNotificationController()));
    return shared->get();
}

void VURemoteNotificationController::handleNotificationDictionary(const OBValue& userInfo) {
    if (!userInfo.isDictionary()) {
        pushLog()->error("Dropped a store notification that is no dictionary");
        return;
    }
    OBDictionary info = userInfo.dictionary();
    // The block holds its own copy of the dictionary, since it runs after this call has returned.
    obDispatchAsync(obDispatchGetMainQueue(), [info] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
            VURemoteNotificationReceivedNotification, sharedInstance(), info);
    });
}

void VURemoteNotificationController::handleRegistrationFailureWithError(OBError* error) {
    _error = Ref<OBError>(error);
    pushLog()->error("Store notifications are not registered: %@", OBValue(Ref<OBObject>(error)));
}

void VURemoteNotificationController::handleRegistrationSuccessWithToken(const OBValue& token) {
    // The type check comes first because the later tests read data(). A refused token leaves the
    // stored token and error as they were.
    if (!token.isData() || token.data().length() == 0 || token.data().length() > kMaximumTokenBytes) {
        pushLog()->error("Refused a device token that is no token");
        return;
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < token.data().length(); ++i) {
        // High four bits first, then the low four: 0x0a gives "0a" and 0xff gives "ff", so the
        // text is always twice as long as the data.
        hex.push_back(digits[token.data().bytes()[i] >> 4]);
        hex.push_back(digits[token.data().bytes()[i] & 15]);
    }
    _token = std::move(hex);
    _error = nullptr;
}

void VURemoteNotificationController::obRegister(OBRegistry& r) {
    r.def<VURemoteNotificationController, OBObject>("VURemoteNotificationController")
        .classMethod("sharedInstance", &VURemoteNotificationController::sharedInstance)
        .exposed("handleNotificationDictionary:", &VURemoteNotificationController::handleNotificationDictionary)
        .exposed("handleRegistrationFailureWithError:", &VURemoteNotificationController::handleRegistrationFailureWithError)
        .exposed("handleRegistrationSuccessWithToken:", &VURemoteNotificationController::handleRegistrationSuccessWithToken);
}
