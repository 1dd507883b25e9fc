#pragma once
// What the daemon sends one of vendorctl's connections, in order, taken on the real clock.

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/dispatch/OBDispatchSemaphore.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

struct VendorctlInbox {
    std::mutex lock;
    std::deque<OBValue> messages;
    Ref<OBDispatchSemaphore> arrived = OBDispatchSemaphore::make(0);
    void put(OBValue v) {
        {
            std::lock_guard guard(lock);
            messages.push_back(std::move(v));
        }
        arrived->signal();
    }
    // The next message, none when it did not come by then.
    std::optional<OBValue> take(std::chrono::steady_clock::time_point until) {
        double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0 || arrived->wait(obDispatchTime(OBDispatchTimeNow, int64_t(left * 1e9))) != 0) return std::nullopt;
        std::lock_guard guard(lock);
        OBValue v = messages.front();
        messages.pop_front();
        return v;
    }
    // The next message within the seconds, decoded from its wire form.
    std::optional<OBValue> takeDecodedWithin(double seconds) {
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        std::optional<OBValue> value = take(until);
        if (!value) return std::nullopt;
        return VSWyreCreateCFObjectFromWyreObject(*value);
    }
};

// An error of an answer as "DOMAIN CODE" (a bare number is a store error), "none" without one.
inline std::string vendorctlErrorText(const OBValue& value) {
    Ref<OBError> error = value.objectAs<OBError>();
    if (error) return error->domain() + " " + std::to_string(error->code());
    return value.isInteger() ? "VSErrorDomain " + std::to_string(value.longLongValue()) : "none";
}
