#pragma once
// The base of a policy that decides whether an engine's run may be tried again
// after an error: the engine, the count of consecutive retries with a soft and a
// hard limit, and the intervals of a retry schedule. The decisions belong to
// subclasses; the base answers only whether the hard limit leaves room.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBError;
class OBRegistry;
class RKEngine;

class RKRetryStrategy : public OBObject {
public:
    // Sets the engine's debug integer "RetryCount" to 0.
    static Ref<RKRetryStrategy> initWithEngine(RKEngine* engine);

    // Whether the consecutive retries are still below the hard limit.
    bool wouldRetry() const noexcept { return _consecutiveRetryCount < _hardConsecutiveRetryLimit; }
    // Subclasses decide; the base does not answer them.
    virtual bool canRetryAfterError(OBError* error);
    virtual bool shouldRetryAfterError_hard(OBError* error, bool hard);

    RKEngine* engine() const { return _engine.lock().get(); }
    uint64_t consecutiveRetryCount() const noexcept { return _consecutiveRetryCount; }
    void setConsecutiveRetryCount(uint64_t v) noexcept { _consecutiveRetryCount = v; }
    uint64_t softConsecutiveRetryLimit() const noexcept { return _softConsecutiveRetryLimit; }
    void setSoftConsecutiveRetryLimit(uint64_t v) noexcept { _softConsecutiveRetryLimit = v; }
    uint64_t hardConsecutiveRetryLimit() const noexcept { return _hardConsecutiveRetryLimit; }
    void setHardConsecutiveRetryLimit(uint64_t v) noexcept { _hardConsecutiveRetryLimit = v; }
    double resetConsecutiveRetriesTimeInterval() const noexcept { return _resetConsecutiveRetriesTimeInterval; }
    void setResetConsecutiveRetriesTimeInterval(double v) noexcept { _resetConsecutiveRetriesTimeInterval = v; }
    double forcedRetryTimeInterval() const noexcept { return _forcedRetryTimeInterval; }
    void setForcedRetryTimeInterval(double v) noexcept { _forcedRetryTimeInterval = v; }
    double networkRetryTimeInterval() const noexcept { return _networkRetryTimeInterval; }
    void setNetworkRetryTimeInterval(double v) noexcept { _networkRetryTimeInterval = v; }
    double maximumServiceUnavailableRetryInterval() const noexcept { return _maximumServiceUnavailableRetryInterval; }
    void setMaximumServiceUnavailableRetryInterval(double v) noexcept { _maximumServiceUnavailableRetryInterval = v; }

    static void obRegister(OBRegistry&);

protected:
    RKRetryStrategy() = default;

private:
    Weak<RKEngine> _engine;
    double _lastAttemptStartTime = 0;
    double _consecutiveRetryStartTime = 0;
    uint64_t _totalRetryCount = 0;
    uint64_t _consecutiveRetryCount = 0;
    uint64_t _softConsecutiveRetryLimit = 0;
    uint64_t _hardConsecutiveRetryLimit = 0;
    double _resetConsecutiveRetriesTimeInterval = 0;
    double _forcedRetryTimeInterval = 0;
    double _networkRetryTimeInterval = 0;
    double _maximumServiceUnavailableRetryInterval = 0;
};
