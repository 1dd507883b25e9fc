/*
 * Counts failures and keeps the date until which requests wait. failureIntervals() works out that
 * date, hasBackedOff() compares it with the clock, and clear() forgets both, so that counting
 * starts over.
 */
#include "app/library/Purchases/FLPurchaseVLAPBackoff.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

#include <algorithm>

OB_REGISTERS(FLPurchaseVLAPBackoff);

bool FLPurchaseVLAPBackoff::failureIntervals(int64_t count) {
    _failureCount += count;
    if (_failureCount >= 4) {
        // 60 × (n − 2)², capped so a long run of failures cannot overflow or stop the client for good.
        const int64_t n = std::min<int64_t>(_failureCount, 40);
        // Four failures give (240 - 120) × 2 = 240 seconds. Forty give 2280 × 38 = 86640, already
        // more than a day, so holding n at 40 changes no result.
        const int64_t seconds = std::min((n * 60 - 120) * (n - 2), kMaximumBackoffSeconds);
        _backoffUntil = OBClock::shared().date().dateByAddingTimeInterval(double(seconds));
    }
    return hasBackedOff();
}

bool FLPurchaseVLAPBackoff::hasBackedOff() const {
    return !_backoffUntil || _backoffUntil->timeIntervalSinceReferenceDate() < OBClock::shared().now();
}

void FLPurchaseVLAPBackoff::clear() {
    _failureCount = 0;
    _backoffUntil.reset();
}

void FLPurchaseVLAPBackoff::obRegister(OBRegistry& r) {
    r.def<FLPurchaseVLAPBackoff, OBObject>("FLPurchaseVLAPBackoff")
        .exposed("failureIntervals:", &FLPurchaseVLAPBackoff::failureIntervals)
        .exposed("hasBackedOff", &FLPurchaseVLAPBackoff::hasBackedOff)
        .exposed("clear", &FLPurchaseVLAPBackoff::clear);
}
