#pragma once
// What the system monitor tells its listeners, always on the main queue.
// Every message is optional; a listener is told only what it answers.

class NBSystemMonitorListener {
public:
    virtual ~NBSystemMonitorListener() = default;
    // "systemDidLeaveDataProtectionLock": once each time the device goes from locked to unlocked.
    virtual void systemDidLeaveDataProtectionLock() {}
};
