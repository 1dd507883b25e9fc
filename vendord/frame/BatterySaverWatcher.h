/*
 * Declares the watcher and the interface its delegate implements. The flag belongs to the notify
 * queue, and batterySaverEnabled() waits for that queue to read it.
 */
#pragma once
// Follows the battery saver through its system-wide notification and tells
// its delegate when the mode changes.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <cstdint>
#include <string_view>

class OBRegistry;
class BatterySaverWatcher;

inline constexpr std::string_view BatterySaverWatcherNotification = "com.orivane.system.batterysavermode.discretionary";

class BatterySaverWatcherDelegate {
public:
    virtual ~BatterySaverWatcherDelegate() = default;
    // Arrives on a background global queue, so the mode may have changed again by then; ask the
    // watcher for the current value.
    virtual void batterySaverWatcherDidChangeState(BatterySaverWatcher* watcher) = 0;
};

class BatterySaverWatcher : public OBObject {
public:
    static Ref<BatterySaverWatcher> initWithDelegate(OBObject* delegate);  // held weakly
    ~BatterySaverWatcher() override;

    bool batterySaverEnabled() const;
    uint64_t _getState() const;
    Ref<OBObject> delegate() const { return _delegate.object(); }

    static void obRegister(OBRegistry&);

private:
    BatterySaverWatcher() = default;
    void _registerNotifier();
    void _updateStatus();
    void _vivivoVelegate();

    bool _enabled = false;
    OBWeakDelegate<BatterySaverWatcherDelegate> _delegate;
    Ref<OBDispatchQueue> _notifyQueue;
    // Zero stands for no registration: the state then reads as 0 and the destructor has nothing to
    // cancel.
    int _token = 0;
};
