#include "arkivo/plugins/RKNotificationCenter.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/PSNotifyCenter.h"

namespace {
constexpr const char* kFile = "RKNotificationCenter";
}

OB_REGISTERS(RKNotificationCenter);

RKNotificationCenter::RKNotificationCenter() : _queue(obDispatchQueueCreate("RKNotificationCenter")) {}

RKNotificationCenter* RKNotificationCenter::sharedNotificationCenter() {
    static RKNotificationCenter* shared = new RKNotificationCenter;
    return shared;
}

void RKNotificationCenter::_postNotification(const std::string& name) {
    uint32_t status = PSNotifyCenter::shared()->post(name);
    if (status != 0) RKException::raiseWithCode_format(1, "notify_post failed: %u", status);
}

int RKNotificationCenter::_tokenForName(const std::string& name) {
    int token = -1;
    uint32_t status = 0;
    obDispatchSync(_queue.get(), [&] {
        auto found = _tokensByName.find(name);
        if (found != _tokensByName.end()) {
            token = found->second;
            return;
        }
        status = PSNotifyCenter::shared()->registerCheck(name, &token);
        if (status == 0) _tokensByName[name] = token;
    });
    if (status != 0) RKException::raiseWithCode_format(1, "notify_register_check failed: %u", status);
    return token;
}

uint64_t RKNotificationCenter::_stateForToken(int token) {
    uint64_t state = 0;
    uint32_t status = PSNotifyCenter::shared()->getState(token, &state);
    if (status != 0) RKException::raiseWithCode_format(1, "notify_get_state failed: %u", status);
    return state;
}

void RKNotificationCenter::_setState_forToken(uint64_t state, int token) {
    uint32_t status = PSNotifyCenter::shared()->setState(token, state);
    if (status != 0) RKException::raiseWithCode_format(1, "notify_set_state failed: %u", status);
}

void RKNotificationCenter::postNotification(const std::string& name) {
    RK_LOG_INFO(kFile, "-[RKNotificationCenter postNotification:]", "Posting notification: %@", name);
    _postNotification(name);
}

uint64_t RKNotificationCenter::stateForNotification(const std::string& name) { return _stateForToken(_tokenForName(name)); }

void RKNotificationCenter::setState_forNotification(uint64_t state, const std::string& name) {
    RK_LOG_INFO(kFile, "-[RKNotificationCenter setState:forNotification:]", "Setting notification state: %@ %llu", name,
                state);
    _setState_forToken(state, _tokenForName(name));
}

void RKNotificationCenter::postNotification_ifStateChanged(const std::string& name, uint64_t state) {
    static constexpr const char* kMethod = "-[RKNotificationCenter postNotification:ifStateChanged:]";
    if (stateForNotification(name) == state) {
        RK_LOG_DEBUG(kFile, kMethod, "Not posting notification because state did not change: %@ %llu", name, state);
        return;
    }
    RK_LOG_INFO(kFile, kMethod, "Posting notification for state change: %@ %llu", name, state);
    setState_forNotification(state, name);
    postNotification(name);
}

void RKNotificationCenter::obRegister(OBRegistry& r) {
    r.def<RKNotificationCenter, OBObject>("RKNotificationCenter")
        .factory(nullptr)
        .exposed("postNotification:", &RKNotificationCenter::postNotification)
        .exposed("stateForNotification:", &RKNotificationCenter::stateForNotification)
        .exposed("setState:forNotification:", &RKNotificationCenter::setState_forNotification)
        .exposed("postNotification:ifStateChanged:", &RKNotificationCenter::postNotification_ifStateChanged);
}
