/*
 * Keeps the active override types in a state file shared between programs and turns its
 * system-wide change notification into one on the program's own notification centre. Reads and
 * writes go through a single PSDeviceServiceState. The begin and end calls count who wants to hear
 * of changes and share one registration with PSNotifyCenter.
 */
#include "platform/system/PSNotificationBehavior.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceServiceState.h"
#include "platform/system/PSNotifyCenter.h"

namespace {
const PSDeviceServiceState& state() {
    static const PSDeviceServiceState s("/var/mobile/Library/NotificationBehavior/State.plist",
                                        "com.orivane.notificationbehavior.changed");
    return s;
}
}  // namespace

PSNotificationBehavior* PSNotificationBehavior::sharedBehavior() {
    static PSNotificationBehavior* const shared = new PSNotificationBehavior();  // its first reference is never let go
    return shared;
}

uint64_t PSNotificationBehavior::currentlyActiveOverrideTypes() const {
    return state().read()["ActiveOverrideTypes"].unsignedLongLongValue();
}

bool PSNotificationBehavior::setActiveOverrideTypes(uint64_t types) {
    return state().update([types](OBDictionary& all) {
        // An equal value alone does not count as unchanged: setting 0 while the key is absent
        // still stores it.
        if (all["ActiveOverrideTypes"].unsignedLongLongValue() == types && all.contains("ActiveOverrideTypes")) return false;
        all.set("ActiveOverrideTypes", OBValue(static_cast<unsigned long long>(types)));
        return true;
    });
}

void PSNotificationBehavior::beginGeneratingActiveOverrideChangeNotifications() {
    std::lock_guard hold(_lock);
    // Only the first begin registers. After two begins and one end the count is 1 and the
    // registration stands; the second end cancels it.
    if (_generating++ > 0) return;
    // Without a queue the handler runs on the main queue. It may capture this, as the shared
    // object is never released.
    PSNotifyCenter::shared()->registerDispatch(state().notification(), &_token, nullptr, [this](int) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(
            PSNotificationBehaviorActiveOverrideTypesDidChangeNotification, this);
    });
}

void PSNotificationBehavior::endGeneratingActiveOverrideChangeNotifications() {
    std::lock_guard hold(_lock);
    // An end without a begin leaves the count at 0; a negative count would let two later begins
    // both register.
    if (_generating == 0 || --_generating > 0) return;
    PSNotifyCenter::shared()->cancel(_token);
    _token = -1;
}

OB_REGISTERS(PSNotificationBehavior);

void PSNotificationBehavior::obRegister(OBRegistry& r) {
    r.def<PSNotificationBehavior, OBObject>("PSNotificationBehavior")
        .classMethod("sharedBehavior", &PSNotificationBehavior::sharedBehavior)
        .exposed("currentlyActiveOverrideTypes", &PSNotificationBehavior::currentlyActiveOverrideTypes)
        .exposed("beginGeneratingActiveOverrideChangeNotifications",
                 &PSNotificationBehavior::beginGeneratingActiveOverrideChangeNotifications)
        .exposed("endGeneratingActiveOverrideChangeNotifications",
                 &PSNotificationBehavior::endGeneratingActiveOverrideChangeNotifications)
        .factory(nullptr);
}
