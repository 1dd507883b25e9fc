#include "platform/system/PSHomeScreenRestoreResponder.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSNotifyCenter.h"

Ref<PSHomeScreenRestoreResponder> PSHomeScreenRestoreResponder::startOnQueue(OBDispatchQueue* queue) {
    Ref<PSHomeScreenRestoreResponder> responder = adopt(new PSHomeScreenRestoreResponder);
    Weak<PSHomeScreenRestoreResponder> weak(responder.get());
    uint32_t status = PSNotifyCenter::shared()->registerDispatch(PSRestoreStartedNotification, &responder->_token, queue,
                                                                 [weak](int) {
                                                                     Ref<PSHomeScreenRestoreResponder> self = weak.lock();
                                                                     if (!self) return;
                                                                     PSNotifyCenter::shared()->post(PSReadyForRestoreNotification);
                                                                     ++self->_answered;
                                                                 });
    return status == PSNotifyStatusOK ? responder : nullptr;
}

PSHomeScreenRestoreResponder::~PSHomeScreenRestoreResponder() { stop(); }

void PSHomeScreenRestoreResponder::stop() {
    if (_token >= 0) PSNotifyCenter::shared()->cancel(_token);
    _token = -1;
}

OB_REGISTERS(PSHomeScreenRestoreResponder);

void PSHomeScreenRestoreResponder::obRegister(OBRegistry& r) {
    r.def<PSHomeScreenRestoreResponder, OBObject>("PSHomeScreenRestoreResponder").factory(nullptr);
}
