#include "app/mediacore/base/VXSleepManager.h"

#include "app/mediacore/base/VXApplication.h"
#include "platform/core/OBCountedSet.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

OB_REGISTERS(VXSleepManager);

namespace {

// While the user stays away after the delay ran out, activity is looked for this often.
constexpr double kInputCheckInterval = 15;

// The null object: the holder of the anonymous holds.
OBObject* anonymousHolder() {
    static OBObject* holder = make<OBObject>().leak();
    return holder;
}

}  // namespace

VXSleepManager* VXSleepManager::sharedInstance() {
    static VXSleepManager* shared = adopt(new VXSleepManager()).leak();
    return shared;
}

VXSleepManager::~VXSleepManager() { cancelIdleTimer(); }

OBCountedSet* VXSleepManager::objectsHoldingIdleTimerDisabled() {
    if (!_objectsHoldingIdleTimerDisabled) _objectsHoldingIdleTimerDisabled = OBCountedSet::make();
    return _objectsHoldingIdleTimerDisabled.get();
}

void VXSleepManager::retainIdleTimerDisabledForObject(OBObject* object) {
    objectsHoldingIdleTimerDisabled()->addObject(OBValue(object ? object : anonymousHolder()));
    reevaluateIdleTimerDisabled();
}

void VXSleepManager::releaseIdleTimerDisabledForObject(OBObject* object) {
    objectsHoldingIdleTimerDisabled()->removeObject(OBValue(object ? object : anonymousHolder()));
    reevaluateIdleTimerDisabled();
}

void VXSleepManager::retainIdleTimerDisabled() { retainIdleTimerDisabledForObject(nullptr); }
void VXSleepManager::releaseIdleTimerDisabled() { releaseIdleTimerDisabledForObject(nullptr); }

bool VXSleepManager::hasObjectRetainedIdleTimerDisabled(OBObject* object) const {
    return _objectsHoldingIdleTimerDisabled &&
           _objectsHoldingIdleTimerDisabled->containsObject(OBValue(object ? object : anonymousHolder()));
}

uint64_t VXSleepManager::idleTimerDisableRefCount() const {
    return _objectsHoldingIdleTimerDisabled ? _objectsHoldingIdleTimerDisabled->count() : 0;
}

bool VXSleepManager::idleTimerDisabled() const { return idleTimerDisableRefCount() > 0; }

void VXSleepManager::reevaluateIdleTimerDisabled() {
    if (UXApplication* app = UXApplication::sharedApplication()) app->setIdleTimerDisabled(idleTimerDisabled());
}

bool VXSleepManager::idleTime(double* idle) const {
    auto* app = dynamic_cast<VXApplication*>(UXApplication::sharedApplication());
    if (!app) return false;
    *idle = OBClock::shared().now() - app->lastEventDate();
    return true;
}

void VXSleepManager::setIdleTimerDelay(double delay) {
    if (!dynamic_cast<VXApplication*>(UXApplication::sharedApplication())) {
        VX_LOG("-[VXSleepManager setIdleTimerDelay: requires VXApplication as app class.  Doing nothing now");
        return;
    }
    if (delay == _idleTimerDelay) return;
    _idleTimerDelay = delay;
    startIdleTimer(delay);
}

void VXSleepManager::startIdleTimer(double delay) {
    static const OBSel fired = obSel("idleTimerFired:");
    cancelIdleTimer();
    double idle;
    if (!(delay > 0) || !idleTime(&idle) || idle >= delay) return;
    _idleTimerReenableTimer = OBTimer::scheduledTimerWithTimeInterval_target_selector_userInfo_repeats(delay - idle, this, fired, {}, false);
    retainIdleTimerDisabledForObject(this);
}

void VXSleepManager::idleTimerFired(OBTimer*) {
    cancelIdleTimer();
    startInputCheck();
}

void VXSleepManager::startInputCheck() {
    static const OBSel check = obSel("idleTimerInputCheck:");
    _idleTimerInputCheck = OBTimer::scheduledTimerWithTimeInterval_target_selector_userInfo_repeats(kInputCheckInterval, this, check, {}, false);
}

void VXSleepManager::idleTimerInputCheck(OBTimer*) {
    if (_idleTimerInputCheck) _idleTimerInputCheck->invalidate();
    _idleTimerInputCheck = nullptr;
    double idle;
    if (idleTime(&idle) && idle < _idleTimerDelay)
        startIdleTimer(_idleTimerDelay);
    else
        startInputCheck();
}

void VXSleepManager::cancelIdleTimer() {
    if (_idleTimerInputCheck) _idleTimerInputCheck->invalidate();
    _idleTimerInputCheck = nullptr;
    if (_idleTimerReenableTimer) {
        _idleTimerReenableTimer->invalidate();
        _idleTimerReenableTimer = nullptr;
        releaseIdleTimerDisabledForObject(this);
    }
}

void VXSleepManager::obRegister(OBRegistry& r) {
    r.def<VXSleepManager, OBObject>("VXSleepManager")
        .classMethod("sharedInstance", &VXSleepManager::sharedInstance)
        .exposed("retainIdleTimerDisabledForObject:", &VXSleepManager::retainIdleTimerDisabledForObject)
        .exposed("releaseIdleTimerDisabledForObject:", &VXSleepManager::releaseIdleTimerDisabledForObject)
        .exposed("retainIdleTimerDisabled", &VXSleepManager::retainIdleTimerDisabled)
        .exposed("releaseIdleTimerDisabled", &VXSleepManager::releaseIdleTimerDisabled)
        .exposed("hasObjectRetainedIdleTimerDisabled:", &VXSleepManager::hasObjectRetainedIdleTimerDisabled)
        .exposed("idleTimerDisabled", &VXSleepManager::idleTimerDisabled)
        .exposed("idleTimerDisableRefCount", &VXSleepManager::idleTimerDisableRefCount)
        .property("idleTimerDelay", &VXSleepManager::idleTimerDelay, &VXSleepManager::setIdleTimerDelay)
        .exposed("idleTimerFired:", &VXSleepManager::idleTimerFired)
        .exposed("idleTimerInputCheck:", &VXSleepManager::idleTimerInputCheck)
        .factory({});
}
