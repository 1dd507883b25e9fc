#pragma once
// The wait a server answer can ask for (a "delayed goto"): a number of
// seconds, or until a push with the answer's token arrives; then the caller
// continues with the answer's URL and body. A push that comes before its
// waiter is kept (as a signalled semaphore in the pool under its token) so the
// waiter's wait returns at once.
//
// The delay is clamped to 0–600 seconds (a negative, non-numeric or huge delay
// would hold a thread), and the pool keeps at most a bounded number of signals
// nobody waits for: past it the oldest is forgotten.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

class OBDispatchSemaphore;
class OBRegistry;

inline constexpr double DelayedGotoDefaultDelay = 30;
inline constexpr double DelayedGotoMaximumDelay = 600;
inline constexpr size_t DelayedGotoMaximumUnclaimedSignals = 256;

class DelayedGotoSemaphore : public OBObject {
public:
    using Pool = std::map<std::string, Ref<OBDispatchSemaphore>>;

    static Ref<DelayedGotoSemaphore> initWithDelayedGoto(const OBValue& delayedGoto);
    static void signalSemaphoreForPushToken(const std::string& token);
    // Waits on the dispatch clock for the push or the delay.
    void wait();
    static void _accessSemaphorePoolUsingBlock(const std::function<void(Pool&)>& block);

    const OBDictionary& bodyDictionary() const noexcept { return _bodyDictionary; }
    OBURL* URL() const noexcept { return _url.get(); }
    double delay() const noexcept { return _delay; }
    const std::optional<std::string>& pushToken() const noexcept { return _pushToken; }

    static void obRegister(OBRegistry&);

private:
    DelayedGotoSemaphore() = default;

    OBDictionary _bodyDictionary;
    Ref<OBURL> _url;
    double _delay = DelayedGotoDefaultDelay;
    std::optional<std::string> _pushToken;
    Ref<OBDispatchSemaphore> _semaphore;
};
