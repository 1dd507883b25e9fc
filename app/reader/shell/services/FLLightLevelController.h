#pragma once
// Watches the ambient light for the readers: level 2 in low light (a reading
// at or below 2.5 lux), level 1 in normal light (at or above 20 lux); readings
// in between keep the level, so it does not flicker at dusk; readings that
// are not finite are dropped. Automatic night mode reads level 2. Observers
// are held weakly; measuring runs only while some observer is registered and
// the device has a sensor.

#include "platform/core/OBObject.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class OBRegistry;
class PSAmbientLightSensor;

inline constexpr std::string_view FLLightLevelChangedNotification = "FLLightLevelChangedNotification";

enum FLLightLevel : int64_t {
    FLLightLevelNormal = 1,
    FLLightLevelLow = 2,
};

class FLLightLevelController : public OBObject {
public:
    using ChangeHandler = std::function<void(FLLightLevelController*)>;

    static constexpr double lowLightLux = 2.5;
    static constexpr double normalLightLux = 20;

    // Always one per process; `sensorAvailable` says whether it measures.
    static FLLightLevelController* sharedInstance();
    // A controller over another sensor (tests give it a feed).
    static Ref<FLLightLevelController> makeWithSensor(std::shared_ptr<PSAmbientLightSensor> sensor);
    ~FLLightLevelController() override;

    bool sensorAvailable() const noexcept { return _sensorAvailable; }
    int64_t currentLightLevel() const noexcept { return _level; }
    bool isLowLight() const noexcept { return _level == FLLightLevelLow; }
    bool isMeasuring() const noexcept { return _measuring; }

    // Main thread. The handler is kept (one per observer, replaced when added again) and
    // called at once with the current level.
    void addObserver_changeHandler(OBObject* observer, ChangeHandler handler);
    void removeObserver(OBObject* observer);

    static void obRegister(OBRegistry&);

private:
    struct Entry {
        Weak<OBObject> observer;
        const OBObject* key;  // identity only, never followed
        std::shared_ptr<ChangeHandler> handler;
    };

    FLLightLevelController() = default;
    void takeReading(double lux, uint64_t generation);
    void levelDidChange();
    void dropGoneObservers();
    void startMeasuringIfNeeded();
    void stopMeasuringIfUnobserved();
    bool isRegistered(const std::shared_ptr<ChangeHandler>& handler) const;

    std::shared_ptr<PSAmbientLightSensor> _sensor;
    bool _sensorAvailable = false;
    bool _measuring = false;
    // Readings queued for the main thread before a stop carry an older generation and are dropped.
    uint64_t _generation = 0;
    int64_t _level = FLLightLevelNormal;
    std::vector<Entry> _observers;
};
