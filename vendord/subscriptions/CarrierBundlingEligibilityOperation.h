#pragma once
// Asks the store whether the phone line's carrier plan includes the music
// subscription. The store may first want the line identified: the device then
// calls the carrier's web service over the cellular network (the carrier adds
// the line's identity on the way) or sends a silent text, and reports the
// outcome. Waits and repeats are the store's to ask for, within bounds: a wait
// is at most 600 seconds and a step is asked again at most 10 times.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>
#include <string>

class CarrierBundlingEligibilityResponse;
class OBHTTPURLResponse;
class OBRegistry;

class CarrierBundlingEligibilityOperation : public VIOperation {
public:
    static constexpr int MaximumRepeats = 10;
    using OutputBlock = std::function<void(Ref<CarrierBundlingEligibilityResponse>, Ref<OBError>)>;

    static Ref<CarrierBundlingEligibilityOperation> make() { return adopt(new CarrierBundlingEligibilityOperation()); }

    bool isDeepLink() const;
    void setDeepLink(bool deepLink);
    std::string cellularProviderName() const;
    std::string mobileSubscriberCountryCode() const;
    std::string mobileSubscriberNetworkCode() const;
    std::string phoneNumber() const;
    // The outcome of the run; none when it decided nothing.
    Ref<CarrierBundlingEligibilityResponse> eligibilityResponse() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    CarrierBundlingEligibilityOperation() = default;
    OBDictionary _newDefaultRequestBodyDictionary() const;
    Ref<CarrierBundlingEligibilityResponse> _sendPreflightRequest(Ref<OBError>* error);
    // Sends the body to the bag key and asks again while the store wants a delayed retry.
    Ref<CarrierBundlingEligibilityResponse> _sendStoreRequest(const std::string& bagKey, const OBDictionary& body, Ref<OBError>* error);
    void _sendEnrichmentRequestWithPreflightResponse_outputBlock(CarrierBundlingEligibilityResponse* preflight, const OutputBlock& output);
    void _finishEnrichmentWithSessionID_carrierResponse_URLResponse_URLError_outputBlock(const std::string& sessionID,
                                                                                        const std::string& carrierResponse,
                                                                                        OBHTTPURLResponse* URLResponse,
                                                                                        OBError* URLError, const OutputBlock& output);
    void _sendSilentSMSRequestWithPreflightResponse_outputBlock(CarrierBundlingEligibilityResponse* preflight, const OutputBlock& output);
    void _finishSilentSMSWithSessionID_outputBlock(const std::string& sessionID, const OutputBlock& output);
    bool _sendSMSWithBodyText_digits_countryCode(const OBValue& text, const OBValue& digits, const OBValue& countryCode);
    // Reports a step's outcome to the store; an answer that carries an error hands on that error.
    void _reportWithBody_outputBlock(const OBDictionary& body, const OutputBlock& output);
    // Waits on the dispatch clock; false when the operation was cancelled meanwhile.
    bool sleepFor(double seconds);

    mutable std::mutex _lock;
    bool _deepLink = false;
    std::string _cellularProviderName;
    std::string _mobileSubscriberCountryCode;
    std::string _mobileSubscriberNetworkCode;
    std::string _phoneNumber;
    Ref<CarrierBundlingEligibilityResponse> _eligibilityResponse;
};
