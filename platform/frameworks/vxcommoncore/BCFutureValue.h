#pragma once
// A value that arrives later: resolved once, with a value (possibly none) and
// an error, or cancelled. Readers ask for it with `get:`; a list of them is
// waited for with `futures:notify:`. The settable form is BCMutableFutureValue.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>


inline constexpr std::string_view BCFutureErrorDomain = "BCFutureErrorDomain";
enum BCFutureErrorCode : int64_t { BCFutureErrorCancelled = 1 };

class BCFutureValue : public OBObject {
public:
    using Handler = std::function<void(const OBValue& value, OBError* error)>;

    static Ref<BCFutureValue> make() { return adopt(new BCFutureValue()); }

    // "get:": the handler receives the value and error once resolved: at once, on the calling thread, when
    // it already is; else on the thread that resolves it.
    void get(Handler handler);
    // The value once resolved (null before, and when resolved with none).
    OBValue value() const;
    Ref<OBError> error() const;
    bool isResolved() const;
    bool isCancelled() const;
    // Resolves an unresolved future with the error BCFutureErrorDomain 1 and no value.
    void cancel();
    // "futures:notify:": calls the block once, after every future of the list is resolved (at once for an
    // empty or resolved list), on the thread that resolves the last.
    static void futures_notify(const std::vector<Ref<BCFutureValue>>& futures, std::function<void()> block);

    static void obRegister(OBRegistry&);

protected:
    BCFutureValue() = default;
    // Resolves once; false (and nothing changed) when already resolved.
    bool resolve(OBValue value, Ref<OBError> error, bool cancelled);

private:
    mutable std::mutex _lock;
    bool _resolved = false;
    bool _cancelled = false;
    OBValue _value;
    Ref<OBError> _error;
    std::vector<Handler> _handlers;
};
