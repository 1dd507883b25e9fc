#include "vendord/subscriptions/CarrierBundlingEligibilityResponse.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSError.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(CarrierBundlingEligibilityResponse);

namespace {

void readString(const OBDictionary& from, std::string_view key, std::string& into) {
    if (const OBValue& value = from[key]; value.isString()) into = value.string();
}

bool isIntegerValue(const OBValue& value) { return value.isInteger() || value.isReal(); }

Ref<OBError> serverError(int64_t code) {
    return OBError::make(std::string(VSServerErrorDomain), code, "The store could not check the carrier plan.");
}

}  // namespace

Ref<CarrierBundlingEligibilityResponse> CarrierBundlingEligibilityResponse::initWithEligibilityDictionary(const OBDictionary& dictionary) {
    Ref<CarrierBundlingEligibilityResponse> response = adopt(new CarrierBundlingEligibilityResponse());
    const OBValue& status = dictionary["status"];
    const OBValue& failure = dictionary["failureType"];
    if (isIntegerValue(status) && status.longLongValue() != 0) {
        response->_error = serverError(status.longLongValue());
    } else if (isIntegerValue(failure)) {
        response->_error = serverError(failure.longLongValue());
    } else if (const OBValue& code = dictionary["zorbiCarrierBundleStatus"]; isIntegerValue(code)) {
        response->applyAnswerCode(code.longLongValue());
    } else {
        auto flag = [&](std::string_view key) { return dictionary[key].boolValue(); };
        response->applyAnswerCode(flag("checkBack") ? 6
                                  : flag("hasZorbiCarrierBundleSubscription") ? 1
                                  : flag("startZorbiManualSms") ? 5
                                  : flag("startZorbiHeaderEnrichment") ? 4
                                                                       : 2);
    }
    readString(dictionary, "zorbiHeaderEnrichmentMessage", response->_headerEnrichmentMessage);
    readString(dictionary, "zorbiHeaderEnrichmentSessionId", response->_headerEnrichmentSessionIdentifier);
    readString(dictionary, "zorbiSilentSMSMessage", response->_silentSMSMessage);
    readString(dictionary, "zorbiSilentSMSNumber", response->_silentSMSNumber);
    readString(dictionary, "zorbiSmsSessionId", response->_SMSSessionIdentifier);
    if (const OBValue& url = dictionary["zorbiHeaderEnrichmentUrl"]; url.isString()) {
        // The store's answer is outside data: only a web address is ever followed.
        Ref<OBURL> parsed = OBURL::URLWithString(url.string());
        const std::string scheme = parsed ? parsed->scheme().value_or("") : "";
        if ((scheme == "http" || scheme == "https") && !parsed->host().value_or("").empty())
            response->_headerEnrichmentURL = parsed;
    }
    if (const OBValue& wait = dictionary["waitTime"]; wait.isNumber() && !wait.isBool()) {
        const double seconds = wait.doubleValue() / 1000.0;
        response->_delayInterval = std::isfinite(seconds) ? std::clamp(seconds, 0.0, MaximumDelayInterval) : 0.0;
    }
    return response;
}

void CarrierBundlingEligibilityResponse::applyAnswerCode(int64_t code) {
    switch (code) {
        case 1: _bundlingStatus = 1; break;
        case 2: _bundlingStatus = 2; break;
        case 4: _needsHeaderEnrichment = true; break;
        case 5: _bundlingStatus = 3; break;
        case 6: _wantsDelayedRetry = true; break;
        case 7: _needsSilentSMS = true; break;
        default: break;
    }
}

std::string CarrierBundlingEligibilityResponse::description() const {
    return "<CarrierBundlingEligibilityResponse status=" + std::to_string(_bundlingStatus) +
           " retry=" + std::to_string(int(_wantsDelayedRetry)) + " delay=" + std::to_string(_delayInterval) +
           " enrichment=" + std::to_string(int(_needsHeaderEnrichment)) + " silentSMS=" + std::to_string(int(_needsSilentSMS)) +
           " number=(" + std::to_string(_silentSMSNumber.size()) + " bytes)" + (_error ? " error=" + std::to_string(_error->code()) : "") + ">";
}

void CarrierBundlingEligibilityResponse::obRegister(OBRegistry& r) {
    r.def<CarrierBundlingEligibilityResponse, OBObject>("CarrierBundlingEligibilityResponse")
        .exposed("bundlingStatus", &CarrierBundlingEligibilityResponse::bundlingStatus)
        .exposed("wantsDelayedRetry", &CarrierBundlingEligibilityResponse::wantsDelayedRetry);
}
