#pragma once
// The framework's exception: carries an RKErrorDomain error out of code that
// cannot answer one (readers of stored data, phases of a run); the engines
// catch it and turn it back into the error.

#include "platform/core/OBError.h"
#include "platform/core/OBException.h"

#include <string_view>

inline constexpr std::string_view RKExceptionName = "RKException";

class RKException : public OBException {
public:
    explicit RKException(Ref<OBError> error);
    const Ref<OBError>& error() const noexcept { return _error; }

    [[noreturn]] static void raise(Ref<OBError> error);
    // The usual form: an RKErrorDomain error of the code with a formatted message.
    template <class... A>
    [[noreturn]] static void raiseWithCode_format(int64_t code, std::string_view format, const A&... args);

private:
    Ref<OBError> _error;
};

#include "platform/frameworks/rekeep/RKError.h"

template <class... A>
void RKException::raiseWithCode_format(int64_t code, std::string_view format, const A&... args) {
    raise(RKError::errorWithCode_format(code, format, args...));
}
