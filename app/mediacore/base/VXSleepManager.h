#pragma once
// Decides whether the screen may dim and lock. Objects that need it awake hold
// the application's idle timer disabled through a counted set of holders; a
// delay mode keeps the screen awake for a while after the user's last event,
// which it reads from the application object (a VXApplication). Main thread only.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBCountedSet;
class OBRegistry;
class OBTimer;

class VXSleepManager : public OBObject {
public:
    static VXSleepManager* sharedInstance();
    ~VXSleepManager() override;

    void retainIdleTimerDisabledForObject(OBObject* object);
    void releaseIdleTimerDisabledForObject(OBObject* object);
    // The same for the anonymous holder.
    void retainIdleTimerDisabled();
    void releaseIdleTimerDisabled();

    bool hasObjectRetainedIdleTimerDisabled(OBObject* object) const;
    bool idleTimerDisabled() const;
    // Distinct holders, not holds.
    uint64_t idleTimerDisableRefCount() const;
    OBCountedSet* objectsHoldingIdleTimerDisabled();

    // Seconds the screen stays awake after the last user event; 0 turns the mode off.
    void setIdleTimerDelay(double delay);
    double idleTimerDelay() const noexcept { return _idleTimerDelay; }

    static void obRegister(OBRegistry&);

private:
    VXSleepManager() = default;
    void reevaluateIdleTimerDisabled();
    void startIdleTimer(double delay);
    void cancelIdleTimer();
    void idleTimerFired(OBTimer* timer);
    void startInputCheck();
    void idleTimerInputCheck(OBTimer* timer);
    // Seconds since the application's last event, or nothing without a VXApplication.
    bool idleTime(double* idle) const;

    double _idleTimerDelay = 0;
    Ref<OBTimer> _idleTimerReenableTimer;
    Ref<OBTimer> _idleTimerInputCheck;
    Ref<OBCountedSet> _objectsHoldingIdleTimerDisabled;
};
