#pragma once
// Natterbase's system monitor: whether the device is under its data-protection
// lock, and for its listeners the moment it leaves the lock. It watches the
// device's lock state (PSLockState and its system-wide notification) while lock
// tracking is on or while it is made active, and tells each listener once per
// departure from the lock, on the main queue.

#include "platform/core/OBObject.h"

#include <mutex>
#include <vector>

class OBRegistry;

class NBSystemMonitor : public OBObject {
public:
    static NBSystemMonitor* sharedInstance();
    static Ref<NBSystemMonitor> make();
    ~NBSystemMonitor() override;

    // Listeners are held weakly.
    void addListener(OBObject* listener);
    void removeListener(OBObject* listener);

    void setTracksDataProtectionLock(bool tracks);
    bool tracksDataProtectionLock() const;
    // Active keeps the monitor watching, whatever lock tracking says.
    void setActive(bool active);
    bool isActive() const;

    bool isUnderDataProtectionLock() const;

    static void obRegister(OBRegistry&);

private:
    NBSystemMonitor() = default;
    void updateWatching();
    void lockStateChanged();

    mutable std::mutex _lock;
    std::vector<Weak<OBObject>> _listeners;
    bool _tracksLock = false;
    bool _active = false;
    int _token = -1;
    bool _wasLocked = false;
};
