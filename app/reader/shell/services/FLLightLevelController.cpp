/*
 * Turns raw lux readings into a low or normal light level and tells observers when it changes. The
 * sensor runs only while someone observes: adding an observer starts it, and it stops once none is
 * left. Readings hop to the main queue, where takeReading picks the level and levelDidChange posts
 * the notification and then calls the handlers.
 */
#include "app/reader/shell/services/FLLightLevelController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSAmbientLightSensor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLLightLevelController);

FLLightLevelController* FLLightLevelController::sharedInstance() {
    static FLLightLevelController* const shared = [] {
        // Leaked on purpose: the shared controller lives as long as the process.
        Ref<FLLightLevelController> made = makeWithSensor(PSAmbientLightSensor::deviceSensor());
        return made.leak();
    }();
    return shared;
}

Ref<FLLightLevelController> FLLightLevelController::makeWithSensor(std::shared_ptr<PSAmbientLightSensor> sensor) {
    Ref<FLLightLevelController> c = adopt(new FLLightLevelController());
    c->_sensor = std::move(sensor);
    c->_sensorAvailable = c->_sensor && c->_sensor->isAvailable();
    return c;
}

FLLightLevelController::~FLLightLevelController() {
    // _measuring is set only when a sensor exists, so no null check is needed.
    if (_measuring) _sensor->stopReadings();
}

void FLLightLevelController::addObserver_changeHandler(OBObject* observer, ChangeHandler handler) {
    if (!observer || !handler) return;
    // Entries are matched by address. Dead ones go first, so a new object at a reused address does
    // not inherit an old entry.
    dropGoneObservers();
    // Shared ownership keeps the handler alive while it runs, even if it removes its own observer.
    auto kept = std::make_shared<ChangeHandler>(std::move(handler));
    auto it = std::find_if(_observers.begin(), _observers.end(), [&](const Entry& e) { return e.key == observer; });
    if (it != _observers.end())
        it->handler = kept;
    else
        _observers.push_back({Weak<OBObject>(observer), observer, kept});
    startMeasuringIfNeeded();
    (*kept)(this);
}

void FLLightLevelController::removeObserver(OBObject* observer) {
    std::erase_if(_observers, [&](const Entry& e) { return e.key == observer; });
    dropGoneObservers();
    stopMeasuringIfUnobserved();
}

void FLLightLevelController::dropGoneObservers() {
    std::erase_if(_observers, [](const Entry& e) { return !e.observer.lock(); });
}

void FLLightLevelController::startMeasuringIfNeeded() {
    if (_measuring || !_sensorAvailable || _observers.empty()) return;
    _measuring = true;
    // Each start and stop moves the number on. If a start makes it 5, the stop makes it 6, and a
    // reading still queued with 5 is dropped.
    const uint64_t generation = ++_generation;
    Weak<FLLightLevelController> weak(this);
    _sensor->startReadings([weak, generation](double lux) {
        obDispatchAsync(obDispatchGetMainQueue(), [weak, generation, lux] {
            if (Ref<FLLightLevelController> self = weak.lock()) self->takeReading(lux, generation);
        });
    });
}

void FLLightLevelController::stopMeasuringIfUnobserved() {
    if (!_measuring || !_observers.empty()) return;
    _measuring = false;
    ++_generation;
    _sensor->stopReadings();
}

void FLLightLevelController::takeReading(double lux, uint64_t generation) {
    // A reading that is not a number of lux (a sensor fault) says nothing about the room.
    if (generation != _generation || !std::isfinite(lux)) return;
    // A reading between the two limits keeps the present level, so light hovering near one limit
    // does not flip it back and forth.
    int64_t level = _level;
    if (lux <= lowLightLux)
        level = FLLightLevelLow;
    else if (lux >= normalLightLux)
        level = FLLightLevelNormal;
    if (level == _level) return;
    _level = level;
    levelDidChange();
}

bool FLLightLevelController::isRegistered(const std::shared_ptr<ChangeHandler>& handler) const {
    return std::any_of(_observers.begin(), _observers.end(), [&](const Entry& e) { return e.handler == handler; });
}

void FLLightLevelController::levelDidChange() {
    Ref<FLLightLevelController> keep(this);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLLightLevelChangedNotification, this);
    dropGoneObservers();
    // A handler may add or remove observers: call the ones registered now, each only while it
    // is still registered and its observer is alive.
    std::vector<Entry> round = _observers;
    for (const Entry& e : round) {
        Ref<OBObject> observer = e.observer.lock();
        // Compared by handler, not observer: one that registered again during the round was
        // already called by addObserver, and its old handler is passed over.
        if (observer && isRegistered(e.handler)) (*e.handler)(this);
    }
    dropGoneObservers();
    // Observers that died without removing themselves are noticed here, and the sensor can stop.
    stopMeasuringIfUnobserved();
}

void FLLightLevelController::obRegister(OBRegistry& r) {
    using C = FLLightLevelController;
    r.def<C, OBObject>("FLLightLevelController")
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("sensorAvailable", &C::sensorAvailable)
        .exposed("currentLightLevel", &C::currentLightLevel)
        .exposed("isLowLight", &C::isLowLight)
        .exposed("addObserver:changeHandler:", &C::addObserver_changeHandler)
        .exposed("removeObserver:", &C::removeObserver)
        .ivar("_level", &C::_level)
        .ivar("_sensorAvailable", &C::_sensorAvailable);
}
