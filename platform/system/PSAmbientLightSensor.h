#pragma once
// The device's ambient-light sensor, read in lux. This machine has none: the
// device's sensor is never available and never reads. Tests put a feed in its
// place and hand it readings, now or later on the dispatch clock.

#include <functional>
#include <memory>
#include <mutex>

class PSAmbientLightSensor {
public:
    // Called on the sensor's own thread, once a reading.
    using ReadingHandler = std::function<void(double lux)>;

    virtual ~PSAmbientLightSensor() = default;
    virtual bool isAvailable() const = 0;
    // Starting again replaces the handler. An unavailable sensor never calls it.
    virtual void startReadings(ReadingHandler handler) = 0;
    virtual void stopReadings() = 0;
    virtual bool isReading() const = 0;

    // The device's own sensor.
    static std::shared_ptr<PSAmbientLightSensor> deviceSensor();
};

// A sensor that reads what a test gives it.
class PSAmbientLightTestFeed : public PSAmbientLightSensor,
                               public std::enable_shared_from_this<PSAmbientLightTestFeed> {
public:
    static std::shared_ptr<PSAmbientLightTestFeed> make() { return std::make_shared<PSAmbientLightTestFeed>(); }

    bool isAvailable() const override { return true; }
    void startReadings(ReadingHandler handler) override;
    void stopReadings() override;
    bool isReading() const override;

    // A reading on the calling thread; dropped while not reading.
    void feedLux(double lux);
    // A reading after the delay on the dispatch clock, from a worker thread (none once the
    // feed is gone).
    void feedLuxAfter(double lux, double seconds);
    // Readings handed to the handler so far.
    int deliveredCount() const;
    int startCount() const;
    int stopCount() const;

private:
    mutable std::mutex _lock;
    ReadingHandler _handler;
    int _starts = 0;
    int _stops = 0;
    int _delivered = 0;
};
