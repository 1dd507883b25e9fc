#include "platform/system/drivers/PSProfileConnection.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/drivers/HWKeyStoreService.h"

#include <utility>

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

void PSProfileConnection::addObserver(OBObject* observer) {
    if (!observer) return;
    std::lock_guard<std::mutex> hold(_lock);
    std::erase_if(_observers, [](const Weak<OBObject>& o) { return !o.lock(); });
    for (const Weak<OBObject>& o : _observers)
        if (o.lock().get() == observer) return;
    _observers.emplace_back(observer);
    if (_token < 0)
        PSNotifyCenter::shared()->registerDispatch(PSManagedSettingsDidChangeNotification, &_token, obDispatchGetMainQueue(),
                                                   [](int) { sharedConnection()->tellObservers(); });
}

void PSProfileConnection::removeObserver(OBObject* observer) {
    std::lock_guard<std::mutex> hold(_lock);
    std::erase_if(_observers, [observer](const Weak<OBObject>& o) {
        Ref<OBObject> held = o.lock();
        return !held || held.get() == observer;
    });
    // The last one gone: the connection stops listening until another comes.
    if (_observers.empty() && _token >= 0) PSNotifyCenter::shared()->cancel(std::exchange(_token, -1));
}

void PSProfileConnection::tellObservers() {
    std::vector<Ref<OBObject>> observers;
    {
        std::lock_guard<std::mutex> hold(_lock);
        for (const Weak<OBObject>& o : _observers)
            if (Ref<OBObject> held = o.lock()) observers.push_back(std::move(held));
    }
    const OBSel told = OB_SEL("profileConnectionDidReceiveEffectiveSettingsChangedNotification:userInfo:");
    for (const Ref<OBObject>& observer : observers)
        if (obRespondsToSelector(observer.get(), told)) obSend<void>(observer.get(), told, static_cast<OBObject*>(this), OBDictionary{});
}

void PSProfileConnection::obRegister(OBRegistry& r) {
    r.def<PSProfileConnection, OBObject>("PSProfileConnection")
        .factory(nullptr)
        .classMethod("sharedConnection", &PSProfileConnection::sharedConnection)
        .exposed("unlockScreenType", &PSProfileConnection::unlockScreenType)
        .exposed("isPasscodeSet", &PSProfileConnection::isPasscodeSet)
        .exposed("isAppAnalyticsAllowed", &PSProfileConnection::isAppAnalyticsAllowed)
        .exposed("shouldRequireStorePasswordImmediately", &PSProfileConnection::shouldRequireStorePasswordImmediately)
        .exposed("addObserver:", &PSProfileConnection::addObserver)
        .exposed("removeObserver:", &PSProfileConnection::removeObserver);
}
