#include "vendord/frame/DelayedGotoSemaphore.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"

#include <algorithm>
#include <cmath>
#include <deque>

OB_REGISTERS(DelayedGotoSemaphore);

namespace {

const std::string kClassName = "DelayedGotoSemaphore";

// Tokens whose entry a signal made and no waiter has taken yet, oldest first.
std::deque<std::string>& unclaimedSignals() {
    static auto* tokens = new std::deque<std::string>;
    return *tokens;
}

void forgetUnclaimed(const std::string& token) { std::erase(unclaimedSignals(), token); }

double clampedDelay(const OBValue& value) {
    if (!value.isNumber() && !value.isString()) return DelayedGotoDefaultDelay;
    double delay = value.doubleValue();
    if (std::isnan(delay)) return 0;
    return std::clamp(delay, 0.0, DelayedGotoMaximumDelay);
}

}  // namespace

void DelayedGotoSemaphore::_accessSemaphorePoolUsingBlock(const std::function<void(Pool&)>& block) {
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.vendord.DelayedGotoSemaphore").leak();
    static Pool* pool = new Pool;
    obDispatchSync(queue, [&] { block(*pool); });
}

Ref<DelayedGotoSemaphore> DelayedGotoSemaphore::initWithDelayedGoto(const OBValue& delayedGoto) {
    Ref<DelayedGotoSemaphore> wait = adopt(new DelayedGotoSemaphore());
    if (delayedGoto["body"].isDictionary()) wait->_bodyDictionary = delayedGoto["body"].dictionary();
    if (delayedGoto["url"].isString()) wait->_url = OBURL::URLWithString(delayedGoto["url"].string());
    wait->_delay = clampedDelay(delayedGoto["delay"]);
    if (delayedGoto["zapcastToken"].isString()) wait->_pushToken = delayedGoto["zapcastToken"].string();
    if (!wait->_pushToken) {
        wait->_semaphore = OBDispatchSemaphore::make(0);
        return wait;
    }
    _accessSemaphorePoolUsingBlock([&](Pool& pool) {
        Ref<OBDispatchSemaphore>& entry = pool[*wait->_pushToken];
        if (!entry) entry = OBDispatchSemaphore::make(0);
        forgetUnclaimed(*wait->_pushToken);  // a waiter holds it now
        wait->_semaphore = entry;
    });
    return wait;
}

void DelayedGotoSemaphore::signalSemaphoreForPushToken(const std::string& token) {
    Ref<OBDispatchSemaphore> semaphore;
    _accessSemaphorePoolUsingBlock([&](Pool& pool) {
        auto found = pool.find(token);
        if (found != pool.end()) {
            semaphore = found->second;
            pool.erase(found);
            forgetUnclaimed(token);
            return;
        }
        // Kept for a waiter that has not come yet; the oldest such signal goes past the bound.
        auto& unclaimed = unclaimedSignals();
        if (unclaimed.size() >= DelayedGotoMaximumUnclaimedSignals) {
            pool.erase(unclaimed.front());
            unclaimed.pop_front();
        }
        semaphore = OBDispatchSemaphore::make(0);
        pool[token] = semaphore;
        unclaimed.push_back(token);
    });
    semaphore->signal();
}

void DelayedGotoSemaphore::wait() {
    if (!_semaphore) return;
    if (_pushToken) VSDebugLog(3, "%@: Waiting up to %.2f seconds for push: %@", kClassName, _delay, *_pushToken);
    else VSDebugLog(3, "%@: Waiting for %.2f seconds", kClassName, _delay);
    _semaphore->wait(obDispatchTimeAfterSeconds(_delay));
    if (!_pushToken) return;
    _accessSemaphorePoolUsingBlock([&](Pool& pool) {
        auto found = pool.find(*_pushToken);
        if (found != pool.end() && found->second == _semaphore) pool.erase(found);
    });
}

void DelayedGotoSemaphore::obRegister(OBRegistry& r) {
    r.def<DelayedGotoSemaphore, OBObject>("DelayedGotoSemaphore")
        .classMethod("signalSemaphoreForPushToken:", &DelayedGotoSemaphore::signalSemaphoreForPushToken)
        .exposed("wait", &DelayedGotoSemaphore::wait)
        .exposed("bodyDictionary", &DelayedGotoSemaphore::bodyDictionary);
}
