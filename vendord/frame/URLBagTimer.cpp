#include "vendord/frame/URLBagTimer.h"

#include "platform/core/OBRuntime.h"
#include "vendord/frame/Daemon.h"

OB_REGISTERS(URLBagTimer);

Ref<URLBagTimer> URLBagTimer::subscriptionRenewTimer() {
    return makeWithIdentifier("com.orivane.vendord.URLBagTimer.subscriptionRenew", 24 * 60 * 60);
}

Ref<URLBagTimer> URLBagTimer::makeWithIdentifier(std::string identifier, double defaultInterval) {
    return adopt(new URLBagTimer(std::move(identifier), defaultInterval));
}

void URLBagTimer::setEventBlock(std::function<void()> block) {
    std::lock_guard lock(_lock);
    _event = std::move(block);
}

void URLBagTimer::setPreconditionsBlock(std::function<bool()> block) {
    std::lock_guard lock(_lock);
    _preconditions = std::move(block);
}

void URLBagTimer::start() {
    {
        std::lock_guard lock(_lock);
        if (_started) return;
        _started = true;
    }
    Weak<URLBagTimer> weak(this);
    Daemon* daemon = Daemon::daemon();
    Ref<OBObject> observer = daemon->addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(
        _identifier, [weak](const std::string&, const OBValue&) {
            if (auto timer = weak.lock()) timer->fire();
        });
    {
        std::lock_guard lock(_lock);
        _observer = observer;
    }
    daemon->addBackgroundTaskWithIdentifier_job(_identifier, OBValue::dictionary({{"Interval", _interval}, {"Repeating", true}}));
}

void URLBagTimer::invalidate() {
    Ref<OBObject> observer;
    {
        std::lock_guard lock(_lock);
        if (!_started) return;
        _started = false;
        observer = std::move(_observer);
    }
    Daemon::daemon()->removeBackgroundTaskObserver(observer.get());
    Daemon::daemon()->cancelBackgroundTaskWithIdentifier(_identifier);
}

bool URLBagTimer::isStarted() const {
    std::lock_guard lock(_lock);
    return _started;
}

void URLBagTimer::fire() {
    std::function<void()> event;
    std::function<bool()> preconditions;
    {
        std::lock_guard lock(_lock);
        if (!_started) return;
        event = _event;
        preconditions = _preconditions;
    }
    if (event && (!preconditions || preconditions())) event();
}

void URLBagTimer::obRegister(OBRegistry& r) {
    r.def<URLBagTimer, OBObject>("URLBagTimer")
        .classMethod("subscriptionRenewTimer", &URLBagTimer::subscriptionRenewTimer)
        .exposed("start", &URLBagTimer::start)
        .exposed("invalidate", &URLBagTimer::invalidate);
}
