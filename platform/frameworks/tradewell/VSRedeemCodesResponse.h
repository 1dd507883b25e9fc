#pragma once
// The outcome of redeeming codes: the store's answer for each redeemed code
// and the error of each failed one. Encoded for clients as {"redeemedCodes":
// {code: answer}, "failedCodes": {code: error}}.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBRegistry;

class VSRedeemCodesResponse : public OBObject {
public:
    static Ref<VSRedeemCodesResponse> make() { return adopt(new VSRedeemCodesResponse()); }
    // Null for anything but a dictionary.
    static Ref<VSRedeemCodesResponse> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;

    const OBDictionary& redeemedCodes() const noexcept { return _redeemedCodes; }
    void setRedeemedCodes(OBDictionary codes) { _redeemedCodes = std::move(codes); }
    const OBDictionary& failedCodes() const noexcept { return _failedCodes; }
    void setFailedCodes(OBDictionary codes) { _failedCodes = std::move(codes); }
    Ref<OBError> errorForCode(const std::string& code) const;

    static void obRegister(OBRegistry&);

private:
    VSRedeemCodesResponse() = default;
    OBDictionary _redeemedCodes;
    OBDictionary _failedCodes;
};
