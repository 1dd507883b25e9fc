#include "NBSystemMonitor.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/natterbase/NBSystemMonitorListener.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"

OB_REGISTERS(NBSystemMonitor);

NBSystemMonitor* NBSystemMonitor::sharedInstance() {
    static NBSystemMonitor* const monitor = make().leak();
    return monitor;
}

Ref<NBSystemMonitor> NBSystemMonitor::make() { return adopt(new NBSystemMonitor()); }

NBSystemMonitor::~NBSystemMonitor() {
    if (_token >= 0) PSNotifyCenter::shared()->cancel(_token);
}

void NBSystemMonitor::addListener(OBObject* listener) {
    if (!listener) return;
    std::lock_guard guard(_lock);
    _listeners.push_back(Weak<OBObject>(listener));
}

void NBSystemMonitor::removeListener(OBObject* listener) {
    std::lock_guard guard(_lock);
    std::erase_if(_listeners, [&](const Weak<OBObject>& w) {
        Ref<OBObject> held = w.lock();
        return !held || held.get() == listener;
    });
}

void NBSystemMonitor::setTracksDataProtectionLock(bool tracks) {
    {
        std::lock_guard guard(_lock);
        _tracksLock = tracks;
    }
    updateWatching();
}

bool NBSystemMonitor::tracksDataProtectionLock() const {
    std::lock_guard guard(_lock);
    return _tracksLock;
}

void NBSystemMonitor::setActive(bool active) {
    {
        std::lock_guard guard(_lock);
        _active = active;
    }
    updateWatching();
}

bool NBSystemMonitor::isActive() const {
    std::lock_guard guard(_lock);
    return _active;
}

bool NBSystemMonitor::isUnderDataProtectionLock() const { return PSLockState::current() == PSDeviceLockStateLocked; }

// Watches the lock notification while tracking is on or the monitor is active; the state
// it starts from is the one the device is in then.
void NBSystemMonitor::updateWatching() {
    std::lock_guard guard(_lock);
    bool wanted = _tracksLock || _active;
    if (wanted == (_token >= 0)) return;
    if (!wanted) {
        PSNotifyCenter::shared()->cancel(_token);
        _token = -1;
        return;
    }
    _wasLocked = isUnderDataProtectionLock();
    Weak<NBSystemMonitor> weakSelf(this);
    PSNotifyCenter::shared()->registerDispatch(PSLockStateDidChangeNotification, &_token, obDispatchGetMainQueue(),
                                               [weakSelf](int) {
                                                   if (Ref<NBSystemMonitor> self = weakSelf.lock()) self->lockStateChanged();
                                               });
}

// On the main queue: a post that does not change the state (or repeats it) tells nobody.
void NBSystemMonitor::lockStateChanged() {
    static const OBSel sel = obSel("systemDidLeaveDataProtectionLock");
    bool locked = isUnderDataProtectionLock();
    std::vector<Ref<OBObject>> listeners;
    {
        std::lock_guard guard(_lock);
        if (_token < 0) return;
        bool left = _wasLocked && !locked;
        _wasLocked = locked;
        if (!left) return;
        for (const auto& w : _listeners)
            if (Ref<OBObject> held = w.lock()) listeners.push_back(held);
    }
    for (const auto& listener : listeners)
        if (obRespondsToSelector(listener.get(), sel)) obSend<void>(listener.get(), sel);
}

void NBSystemMonitor::obRegister(OBRegistry& r) {
    r.protocol("NBSystemMonitorListener").optional<void()>("systemDidLeaveDataProtectionLock");
    r.def<NBSystemMonitor, OBObject>("NBSystemMonitor")
        .classMethod("sharedInstance", &NBSystemMonitor::sharedInstance)
        .exposed("isUnderDataProtectionLock", &NBSystemMonitor::isUnderDataProtectionLock)
        .exposed("isActive", &NBSystemMonitor::isActive);
}
