#pragma once
// The purchase-history server's back-off: consecutive transient failures are
// counted, and from the fourth one on no request is sent for a time that grows
// with the square of the count (4 minutes, 9, 16, …, at most a day). Touched
// only on the server's back-off queue.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>

class OBRegistry;

class FLPurchaseVLAPBackoff : public OBObject {
public:
    static Ref<FLPurchaseVLAPBackoff> make() { return adopt(new FLPurchaseVLAPBackoff()); }

    // The longest back-off, whatever the count: a day.
    static constexpr int64_t kMaximumBackoffSeconds = 86400;

    // "failureIntervals:": adds to the count and answers hasBackedOff().
    bool failureIntervals(int64_t count);
    // Requests may be sent: no back-off, or one that has passed.
    bool hasBackedOff() const;
    void clear();

    int64_t failureCount() const noexcept { return _failureCount; }
    void setFailureCount(int64_t count) { _failureCount = count; }
    const std::optional<OBDate>& backoffUntil() const noexcept { return _backoffUntil; }
    void setBackoffUntil(std::optional<OBDate> date) { _backoffUntil = date; }

    static void obRegister(OBRegistry&);

private:
    FLPurchaseVLAPBackoff() = default;
    int64_t _failureCount = 0;
    std::optional<OBDate> _backoffUntil;
};
