/*
 * Ties one notification registration to the life of a reference-counted object: making it
 * registers under the key's notification name, and cancelling or freeing it ends the registration.
 */
#include "platform/system/PSDevicePropertyObserver.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/system/PSNotifyCenter.h"

Ref<PSDevicePropertyObserver> PSDevicePropertyObserver::make(std::string_view key, OBDispatchQueue* queue, Handler handler) {
    if (!PSDeviceProperties::isValidKey(key)) return nullptr;
    Ref<PSDevicePropertyObserver> observer = adopt(new PSDevicePropertyObserver(key));
    std::string name = PSDeviceProperties::notificationNameForKey(key);
    std::string k(key);
    // The block holds its own copy of the key and no reference to the observer, so it does not
    // keep the observer alive and the destructor can still end the registration.
    uint32_t status = PSNotifyCenter::shared()->registerDispatch(name, &observer->_token, queue,
        [k, handler = std::move(handler)](int) { handler(PSDevice::currentDevice()->propertyForKey(k)); });
    return status == PSNotifyStatusOK ? observer : nullptr;
}

PSDevicePropertyObserver::~PSDevicePropertyObserver() { cancel(); }

void PSDevicePropertyObserver::cancel() {
    if (_token >= 0) PSNotifyCenter::shared()->cancel(_token);
    // The reset makes a second call do nothing, as when the destructor follows an explicit cancel.
    _token = -1;
}

OB_REGISTERS(PSDevicePropertyObserver);

void PSDevicePropertyObserver::obRegister(OBRegistry& r) {
    r.def<PSDevicePropertyObserver, OBObject>("PSDevicePropertyObserver")
        .exposed("cancel", &PSDevicePropertyObserver::cancel)
        .factory(nullptr);
}
