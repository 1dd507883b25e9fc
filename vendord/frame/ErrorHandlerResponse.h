#pragma once
// An error handler's answer to a session: 0 no handling (also when no handler
// took it or the handler went), 1 go to the URL, 2 fail the request; other
// types are passed on as they are.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <cstdint>

class OBRegistry;

inline constexpr int64_t ErrorHandlerResponseTypeNone = 0;
inline constexpr int64_t ErrorHandlerResponseTypeRedirect = 1;
inline constexpr int64_t ErrorHandlerResponseTypeFail = 2;

class ErrorHandlerResponse : public OBObject {
public:
    static Ref<ErrorHandlerResponse> make(int64_t type = ErrorHandlerResponseTypeNone, Ref<OBURL> url = nullptr);

    int64_t responseType() const noexcept { return _responseType; }
    const Ref<OBURL>& URL() const noexcept { return _URL; }

    static void obRegister(OBRegistry&);

private:
    ErrorHandlerResponse() = default;
    int64_t _responseType = ErrorHandlerResponseTypeNone;
    Ref<OBURL> _URL;
};
