/*
 * Supplies a sensor that never reads for the device, and a feed that passes chosen lux values to a
 * handler for tests. The feed's handler and counters share one mutex, since delayed readings
 * arrive on a worker thread while the test looks at the counts.
 */
#include "platform/system/PSAmbientLightSensor.h"

#include "platform/dispatch/OBDispatchQueue.h"

namespace {
// No light sensor on this machine.
class PSNoAmbientLightSensor final : public PSAmbientLightSensor {
public:
    bool isAvailable() const override { return false; }
    void startReadings(ReadingHandler) override {}
    void stopReadings() override {}
    bool isReading() const override { return false; }
};
}  // namespace

std::shared_ptr<PSAmbientLightSensor> PSAmbientLightSensor::deviceSensor() {
    static const auto sensor = std::make_shared<PSNoAmbientLightSensor>();
    return sensor;
}

void PSAmbientLightTestFeed::startReadings(ReadingHandler handler) {
    std::lock_guard lock(_lock);
    _handler = std::move(handler);
    ++_starts;
}

void PSAmbientLightTestFeed::stopReadings() {
    std::lock_guard lock(_lock);
    // Only a stop that ends a reading counts, whereas each start counts, even one that merely
    // replaces the handler.
    if (!_handler) return;
    _handler = nullptr;
    ++_stops;
}

bool PSAmbientLightTestFeed::isReading() const {
    std::lock_guard lock(_lock);
    return bool(_handler);
}

void PSAmbientLightTestFeed::feedLux(double lux) {
    ReadingHandler handler;
    {
        std::lock_guard lock(_lock);
        // Copied so that it runs without the lock: a handler may then call `stopReadings` without
        // deadlock. A stop from another thread can still be followed by this one reading.
        handler = _handler;
    }
    if (!handler) return;
    handler(lux);
    // Counted after the handler returns, so a raised count means that its work is done.
    std::lock_guard lock(_lock);
    ++_delivered;
}

int PSAmbientLightTestFeed::deliveredCount() const {
    std::lock_guard lock(_lock);
    return _delivered;
}

void PSAmbientLightTestFeed::feedLuxAfter(double lux, double seconds) {
    std::weak_ptr<PSAmbientLightTestFeed> weak = weak_from_this();
    obDispatchAfterSeconds(seconds, obDispatchGetGlobalQueue(), [weak, lux] {
        if (auto feed = weak.lock()) feed->feedLux(lux);
    });
}

int PSAmbientLightTestFeed::startCount() const {
    std::lock_guard lock(_lock);
    return _starts;
}

int PSAmbientLightTestFeed::stopCount() const {
    std::lock_guard lock(_lock);
    return _stops;
}
