/*
 * Carries a pressure level in the state of a system-wide notification. post sets the state and
 * then notifies; a source built by make reads the state back when the notification arrives and
 * calls its handler if the level is in its mask.
 */
#include "platform/system/PSMemoryPressureSource.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSNotifyCenter.h"

OB_REGISTERS(PSMemoryPressureSource);

Ref<PSMemoryPressureSource> PSMemoryPressureSource::make(uint64_t levelMask, OBDispatchQueue* queue,
                                                         std::function<void(uint64_t)> handler) {
    Ref<PSMemoryPressureSource> source = adopt(new PSMemoryPressureSource());
    PSNotifyCenter* center = PSNotifyCenter::shared();
    uint32_t status = center->registerDispatch(PSMemoryPressureNotification, &source->_token, queue,
                                               [levelMask, handler, center](int token) {
                                                   uint64_t level = 0;
                                                   // The state is read at delivery, so after two quick
                                                   // posts the handler may see the later level twice.
                                                   center->getState(token, &level);
                                                   // Levels are single bits: mask 6 takes 2 and 4,
                                                   // while level 1 gives 1 & 6 = 0 and is dropped.
                                                   if (level & levelMask) handler(level);
                                               });
    if (status != PSNotifyStatusOK) return nullptr;
    return source;
}

PSMemoryPressureSource::~PSMemoryPressureSource() { cancel(); }

void PSMemoryPressureSource::cancel() {
    // Zero marks no registration; exchanging it in makes a second cancel, such as the
    // destructor's, do nothing.
    if (_token) PSNotifyCenter::shared()->cancel(std::exchange(_token, 0));
}

bool PSMemoryPressureSource::post(uint64_t level) {
    PSNotifyCenter* center = PSNotifyCenter::shared();
    int token = 0;
    if (center->registerCheck(PSMemoryPressureNotification, &token) != PSNotifyStatusOK) return false;
    uint64_t echoed = 0;
    // The state goes in before the post, as receivers read it on arrival; the first failure stops
    // the chain.
    bool ok = center->setState(token, level) == PSNotifyStatusOK && center->getState(token, &echoed) == PSNotifyStatusOK &&
              center->post(PSMemoryPressureNotification) == PSNotifyStatusOK;
    center->cancel(token);
    return ok;
}

void PSMemoryPressureSource::obRegister(OBRegistry& r) { r.def<PSMemoryPressureSource, OBObject>("PSMemoryPressureSource"); }
