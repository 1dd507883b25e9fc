/*
 * Carries the outcome of redeeming codes between processes as two dictionaries keyed by code.
 * Encoding writes both, even when empty, and decoding asks only that the outer value is a
 * dictionary.
 */
#include "platform/frameworks/tradewell/VSRedeemCodesResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSRedeemCodesResponse);

Ref<VSRedeemCodesResponse> VSRedeemCodesResponse::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSRedeemCodesResponse> response = make();
    response->_redeemedCodes = encoding["redeemedCodes"].dictionary();
    response->_failedCodes = encoding["failedCodes"].dictionary();
    return response;
}

OBValue VSRedeemCodesResponse::copyWyreEncoding() const {
    return OBValue(OBDictionary{{"redeemedCodes", OBValue(_redeemedCodes)}, {"failedCodes", OBValue(_failedCodes)}});
}

// Null when the code is not among the failed ones, which alone does not say it was redeemed: it
// may be in neither dictionary.
Ref<OBError> VSRedeemCodesResponse::errorForCode(const std::string& code) const {
    const OBValue* error = _failedCodes.find(code);
    return error ? error->objectAs<OBError>() : nullptr;
}

void VSRedeemCodesResponse::obRegister(OBRegistry& r) {
    r.def<VSRedeemCodesResponse, OBObject>("VSRedeemCodesResponse")
        .exposed("copyWyreEncoding", &VSRedeemCodesResponse::copyWyreEncoding);
}
