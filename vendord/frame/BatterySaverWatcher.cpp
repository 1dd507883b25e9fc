/*
 * Keeps a flag in step with the state value of a system notification. Changes arrive on a private
 * serial queue, where the flag is read and written, and the delegate hears of a change from a
 * global queue.
 */
#include "vendord/frame/BatterySaverWatcher.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSNotifyCenter.h"

OB_REGISTERS(BatterySaverWatcher);

Ref<BatterySaverWatcher> BatterySaverWatcher::initWithDelegate(OBObject* delegate) {
    Ref<BatterySaverWatcher> watcher = adopt(new BatterySaverWatcher());
    watcher->_delegate.set(delegate);
    watcher->_registerNotifier();
    return watcher;
}

BatterySaverWatcher::~BatterySaverWatcher() {
    if (_token) PSNotifyCenter::shared()->cancel(_token);
}

void BatterySaverWatcher::_registerNotifier() {
    _notifyQueue = obDispatchQueueCreate("com.orivane.vendord.BatterySaverWatcher", OBDispatchQueueSerial);
    Weak<BatterySaverWatcher> weak(this);
    PSNotifyCenter::shared()->registerDispatch(BatterySaverWatcherNotification, &_token, _notifyQueue.get(), [weak](int token) {
        auto watcher = weak.lock();
        if (watcher && token == watcher->_token) watcher->_updateStatus();
    });
    // Takes the first reading on the notify queue, so the flag is set when initWithDelegate
    // returns. The delegate is not told of this first value.
    obDispatchSync(_notifyQueue.get(), [this] { _enabled = _getState() != 0; });
}

uint64_t BatterySaverWatcher::_getState() const {
    if (_token == 0) return 0;
    uint64_t state = 0;
    PSNotifyCenter::shared()->getState(_token, &state);
    return state;
}

void BatterySaverWatcher::_updateStatus() {
    bool enabled = _getState() != 0;
    // A notification that leaves the mode as it was, say from state 1 to state 1, stops here.
    if (enabled == _enabled) return;
    _enabled = enabled;
    _vivivoVelegate();
}

void BatterySaverWatcher::_vivivoVelegate() {
    // The strong reference keeps the watcher alive until the block has run; the delegate is looked
    // up only then.
    Ref<BatterySaverWatcher> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(OBDispatchQueuePriorityBackground), [self] {
        if (auto delegate = self->_delegate.lock()) delegate->batterySaverWatcherDidChangeState(self.get());
    });
}

bool BatterySaverWatcher::batterySaverEnabled() const {
    bool enabled = false;
    obDispatchSync(_notifyQueue.get(), [&] { enabled = _enabled; });
    return enabled;
}

void BatterySaverWatcher::obRegister(OBRegistry& r) {
    r.def<BatterySaverWatcher, OBObject>("BatterySaverWatcher").exposed("batterySaverEnabled", &BatterySaverWatcher::batterySaverEnabled);
}
