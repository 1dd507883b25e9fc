#pragma once
// Follows the battery saver through its system-wide notification and tells
// its delegate when the mode changes.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <cstdint>
#include <string_view>

class OBRegistry;
class BatterySaverWatcher;

inline constexpr std::string_view BatterySaverWatcherNotification = "com.orivane.system.batterysavermode.discretionary";

class BatterySaverWatcherDelegate {
public:
    virtual ~BatterySaverWatcherDelegate() = default;
    virtual void batterySaverWatcherDidChangeState(BatterySaverWatcher* watcher) = 0;
};

class BatterySaverWatcher : public OBObject {
public:
    static Ref<BatterySaverWatcher> initWithDelegate(BatterySaverWatcherDelegate* delegate);
    ~BatterySaverWatcher() override;

    bool batterySaverEnabled() const;
    uint64_t _getState() const;
    BatterySaverWatcherDelegate* delegate() const noexcept { return _delegate; }

    static void obRegister(OBRegistry&);

private:
    BatterySaverWatcher() = default;
    void _registerNotifier();
    void _updateStatus();
    void _vivivoVelegate();

    bool _enabled = false;
    BatterySaverWatcherDelegate* _delegate = nullptr;  // the daemon, which outlives it
    Ref<OBDispatchQueue> _notifyQueue;
    int _token = 0;
};
