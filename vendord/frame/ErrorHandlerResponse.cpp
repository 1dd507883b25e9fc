#include "vendord/frame/ErrorHandlerResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(ErrorHandlerResponse);

Ref<ErrorHandlerResponse> ErrorHandlerResponse::make(int64_t type, Ref<OBURL> url) {
    Ref<ErrorHandlerResponse> response = adopt(new ErrorHandlerResponse());
    response->_responseType = type;
    response->_URL = std::move(url);
    return response;
}

void ErrorHandlerResponse::obRegister(OBRegistry& r) {
    r.def<ErrorHandlerResponse, OBObject>("ErrorHandlerResponse")
        .exposed("responseType", &ErrorHandlerResponse::responseType);
}
