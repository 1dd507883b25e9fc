#include "vendord/subscriptions/CarrierBundlingEligibilityOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionDataTask.h"
#include "platform/system/PSDevice.h"
#include "platform/system/phone/PSMessageCenter.h"
#include "platform/system/phone/PSPhoneNumber.h"
#include "vendord/subscriptions/CarrierBundlingEligibilityResponse.h"
#include "vendord/subscriptions/SubscriptionStoreRequest.h"

OB_REGISTERS(CarrierBundlingEligibilityOperation);

namespace {

constexpr std::string_view kClassName = "CarrierBundlingEligibilityOperation";
// The carrier's answer is only relayed to the store: a page of text is all it may be.
constexpr size_t kMaximumCarrierAnswerBytes = 64 * 1024;
constexpr double kSmallestDelay = 2.220446049250313e-16;

void putIfKnown(OBDictionary& body, std::string_view key, const std::string& value) {
    if (!value.empty()) body.set(std::string(key), value);
}

// Loads the carrier's page and waits for it; an answer past the bound is cut there.
OBData loadCarrierPage(const Ref<OBMutableURLRequest>& request, Ref<OBURLResponse>* response, Ref<OBError>* error) {
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    OBData answer;
    auto task = OBURLSession::sharedSession()->dataTaskWithRequest_completionHandler(
        request, [&](const OBData& data, OBURLResponse* r, OBError* e) {
            answer = data.size() > kMaximumCarrierAnswerBytes ? OBData(data.bytes(), kMaximumCarrierAnswerBytes) : data;
            *response = Ref<OBURLResponse>(r);
            *error = Ref<OBError>(e);
            done->signal();
        });
    task->resume();
    done->wait(OBDispatchTimeForever);
    return answer;
}

Ref<OBError> missingStepError() { return VSError(2, "The store's answer names no way to identify the line."); }

}  // namespace

#define CARRIER_FIELD(Type, getter, field)                 \
    Type CarrierBundlingEligibilityOperation::getter() const { \
        std::lock_guard guard(_lock);                       \
        return field;                                       \
    }
CARRIER_FIELD(bool, isDeepLink, _deepLink)
CARRIER_FIELD(std::string, cellularProviderName, _cellularProviderName)
CARRIER_FIELD(std::string, mobileSubscriberCountryCode, _mobileSubscriberCountryCode)
CARRIER_FIELD(std::string, mobileSubscriberNetworkCode, _mobileSubscriberNetworkCode)
CARRIER_FIELD(std::string, phoneNumber, _phoneNumber)
CARRIER_FIELD(Ref<CarrierBundlingEligibilityResponse>, eligibilityResponse, _eligibilityResponse)
#undef CARRIER_FIELD

void CarrierBundlingEligibilityOperation::setDeepLink(bool deepLink) {
    std::lock_guard guard(_lock);
    _deepLink = deepLink;
}

bool CarrierBundlingEligibilityOperation::sleepFor(double seconds) {
    if (seconds <= kSmallestDelay) return !isCancelled();
    OBDispatchSemaphore::make(0)->wait(obDispatchTimeAfterSeconds(seconds));
    return !isCancelled();
}

OBDictionary CarrierBundlingEligibilityOperation::_newDefaultRequestBodyDictionary() const {
    OBDictionary body;
    std::lock_guard guard(_lock);
    putIfKnown(body, "carrier", _cellularProviderName);
    putIfKnown(body, "guid", VIDevice::currentDevice()->guid());
    putIfKnown(body, "MCC", _mobileSubscriberCountryCode);
    putIfKnown(body, "MNC", _mobileSubscriberNetworkCode);
    if (OBValue imei = PSDevice::currentDevice()->propertyForKey("InternationalMobileEquipmentIdentity"); imei.isString())
        body.set("IMEI", imei);
    return body;
}

Ref<CarrierBundlingEligibilityResponse> CarrierBundlingEligibilityOperation::_sendStoreRequest(const std::string& bagKey,
                                                                                               const OBDictionary& body,
                                                                                               Ref<OBError>* error) {
    Ref<CarrierBundlingEligibilityResponse> response;
    for (int attempt = 0; attempt <= MaximumRepeats; ++attempt) {
        if (response && !sleepFor(response->delayInterval())) break;
        SubscriptionStoreAnswer answer = SubscriptionRunStoreRequest(this, SubscriptionJSONRequestProperties(bagKey, body).get());
        if (!answer.output.isDictionary()) {
            if (error) *error = answer.error ? answer.error : VSError(VSErrorUnknown);
            return nullptr;
        }
        response = CarrierBundlingEligibilityResponse::initWithEligibilityDictionary(answer.output.dictionary());
        if (!response->wantsDelayedRetry()) return response;
    }
    VSDebugLog(1, "%@: The store kept asking to check back: giving up", std::string(kClassName));
    if (error) *error = VSError(VSErrorUnknown, "The store kept asking to check back.");
    return nullptr;
}

Ref<CarrierBundlingEligibilityResponse> CarrierBundlingEligibilityOperation::_sendPreflightRequest(Ref<OBError>* error) {
    OBDictionary body = _newDefaultRequestBodyDictionary();
    putIfKnown(body, "phoneNumber", phoneNumber());
    if (isDeepLink()) body.set("deepLink", "true");
    VSDebugLog(2, "%@: Running preflight operation", std::string(kClassName));
    return _sendStoreRequest("zorbiHeaderEnrichment", body, error);
}

void CarrierBundlingEligibilityOperation::run() {
    VINetworkObserver* observer = VINetworkObserver::sharedObserver();
    {
        std::lock_guard guard(_lock);
        _mobileSubscriberCountryCode = observer->mobileSubscriberCountryCode();
        _mobileSubscriberNetworkCode = observer->mobileSubscriberNetworkCode();
        _cellularProviderName = observer->cellularProviderName();
        _phoneNumber = observer->phoneNumber();
    }
    Ref<OBError> error;
    Ref<CarrierBundlingEligibilityResponse> preflight = _sendPreflightRequest(&error);
    if (preflight && preflight->error()) error = preflight->error();
    if (!preflight || preflight->error()) {
        setError(error);
        return;
    }
    Ref<CarrierBundlingEligibilityResponse> outcome;
    bool succeeded = false;
    if (preflight->bundlingStatus() >= 1 && preflight->bundlingStatus() <= 4) {
        outcome = preflight;
        succeeded = true;
    }
    auto take = [&](Ref<CarrierBundlingEligibilityResponse> response, Ref<OBError> stepError) {
        if (stepError) {
            error = stepError;
            succeeded = false;
            return;
        }
        outcome = response;
        succeeded = true;
    };
    if (preflight->needsHeaderEnrichment()) _sendEnrichmentRequestWithPreflightResponse_outputBlock(preflight.get(), take);
    else if (preflight->needsSilentSMS()) _sendSilentSMSRequestWithPreflightResponse_outputBlock(preflight.get(), take);
    {
        std::lock_guard guard(_lock);
        _eligibilityResponse = outcome;
    }
    setError(error);
    setSuccess(succeeded);
}

void CarrierBundlingEligibilityOperation::_sendEnrichmentRequestWithPreflightResponse_outputBlock(CarrierBundlingEligibilityResponse* preflight,
                                                                                                  const OutputBlock& output) {
    Ref<OBURL> url = preflight->headerEnrichmentURL();
    if (!url) return output(nullptr, missingStepError());
    if (!sleepFor(preflight->delayInterval())) return output(nullptr, VSError(VSErrorUnknown, "Cancelled."));
    Ref<CarrierBundlingEligibilityResponse> current;
    Ref<OBError> currentError;
    for (int attempt = 0; attempt <= MaximumRepeats; ++attempt) {
        Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(url);
        request->setHTTPMethod("POST");
        request->setValue_forHTTPHeaderField("ValidateMobile", "SOAPAction");
        request->setHTTPBody(OBData::fromString(preflight->headerEnrichmentMessage()));
        request->setValue_forHTTPHeaderField("text/xml; charset=utf-8", "Content-Type");
        // The carrier knows the line only when the request leaves by the cellular network.
        request->setRequiresCellularNetwork(true);
        request->setTimeoutInterval(30);
        VSDebugLog(2, "%@: Sending header enrichment request", std::string(kClassName));
        Ref<OBURLResponse> response;
        Ref<OBError> URLError;
        OBData carrierAnswer = loadCarrierPage(request, &response, &URLError);
        Ref<OBHTTPURLResponse> HTTPResponse = obCast<OBHTTPURLResponse>(response);
        if (!HTTPResponse && URLError && URLError->domain() == OBURLErrorDomain)
            HTTPResponse = OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(url, 400, "HTTP/1.1", OBDictionary{});
        else URLError = nullptr;
        if (!HTTPResponse) {
            currentError = VSError(VSErrorUnknown, "The carrier could not be reached.");
            break;
        }
        _finishEnrichmentWithSessionID_carrierResponse_URLResponse_URLError_outputBlock(
            preflight->headerEnrichmentSessionIdentifier(), carrierAnswer.toString(), HTTPResponse.get(), URLError.get(),
            [&](Ref<CarrierBundlingEligibilityResponse> r, Ref<OBError> e) {
                current = r;
                currentError = e;
                if (current && current->error()) currentError = current->error(), current = nullptr;
            });
        if (!current || !current->needsHeaderEnrichment()) break;
        VSDebugLog(1, "%@: Performing delayed retry: still need header enrichment", std::string(kClassName));
        if (attempt == MaximumRepeats || !sleepFor(current->delayInterval())) {
            current = nullptr;
            currentError = VSError(VSErrorUnknown, "The carrier never identified the line.");
            break;
        }
    }
    output(current, currentError);
}

void CarrierBundlingEligibilityOperation::_finishEnrichmentWithSessionID_carrierResponse_URLResponse_URLError_outputBlock(
    const std::string& sessionID, const std::string& carrierResponse, OBHTTPURLResponse* URLResponse, OBError* URLError,
    const OutputBlock& output) {
    OBDictionary body = _newDefaultRequestBodyDictionary();
    putIfKnown(body, "responseMessage", carrierResponse);
    putIfKnown(body, "sessionId", sessionID);
    if (isDeepLink()) body.set("deepLink", "true");
    body.set("responseCode", std::to_string(URLResponse ? URLResponse->statusCode() : 0));
    if (URLError) {
        putIfKnown(body, "error-domain", URLError->domain());
        if (URLError->code() != 0) body.set("error-code", URLError->code());
        putIfKnown(body, "error-title", URLError->localizedDescription());
        putIfKnown(body, "error-message", URLError->userInfo()[OBLocalizedFailureReasonErrorKey].stringValue());
        if (Ref<OBError> underlying = URLError->underlyingError()) putIfKnown(body, "error-underlying", underlying->description());
    }
    _reportWithBody_outputBlock(body, output);
}

void CarrierBundlingEligibilityOperation::_sendSilentSMSRequestWithPreflightResponse_outputBlock(CarrierBundlingEligibilityResponse* preflight,
                                                                                                 const OutputBlock& output) {
    if (preflight->silentSMSMessage().empty() || preflight->silentSMSNumber().empty()) return output(nullptr, missingStepError());
    if (!sleepFor(preflight->delayInterval())) return output(nullptr, VSError(VSErrorUnknown, "Cancelled."));
    if (_sendSMSWithBodyText_digits_countryCode(OBValue(preflight->silentSMSMessage()), OBValue(preflight->silentSMSNumber()), OBValue())) {
        VSDebugLog(2, "%@: Silent SMS succeeded", std::string(kClassName));
        _finishSilentSMSWithSessionID_outputBlock(preflight->headerEnrichmentSessionIdentifier(), output);
    } else {
        VSDebugLog(2, "%@: Silent SMS failed", std::string(kClassName));
        output(nullptr, nullptr);
    }
}

void CarrierBundlingEligibilityOperation::_finishSilentSMSWithSessionID_outputBlock(const std::string& sessionID, const OutputBlock& output) {
    OBDictionary body = _newDefaultRequestBodyDictionary();
    putIfKnown(body, "sessionId", sessionID);
    if (isDeepLink()) body.set("deepLink", "true");
    body.set("responseCode", "200");
    _reportWithBody_outputBlock(body, output);
}

void CarrierBundlingEligibilityOperation::_reportWithBody_outputBlock(const OBDictionary& body, const OutputBlock& output) {
    Ref<OBError> error;
    Ref<CarrierBundlingEligibilityResponse> response = _sendStoreRequest("zorbiHeaderEnrichmentResponse", body, &error);
    if (response && response->error()) return output(nullptr, response->error());
    output(response, error);
}

bool CarrierBundlingEligibilityOperation::_sendSMSWithBodyText_digits_countryCode(const OBValue& text, const OBValue& digits,
                                                                                  const OBValue& countryCode) {
    if (!text.isString() || !digits.isString() || !(countryCode.isNull() || countryCode.isString())) return false;
    Ref<PSPhoneNumber> number = PSPhoneNumber::phoneNumberWithDigits_countryCode(digits.string(), countryCode.stringValue());
    return number && PSMessageCenter::sharedMessageCenter()->sendSMSWithText_toPhoneNumber(text.string(), number.get());
}

void CarrierBundlingEligibilityOperation::obRegister(OBRegistry& r) {
    r.def<CarrierBundlingEligibilityOperation, VIOperation>("CarrierBundlingEligibilityOperation")
        .exposed("isDeepLink", &CarrierBundlingEligibilityOperation::isDeepLink)
        .exposed("setDeepLink:", &CarrierBundlingEligibilityOperation::setDeepLink)
        .exposed("eligibilityResponse", &CarrierBundlingEligibilityOperation::eligibilityResponse);
}
