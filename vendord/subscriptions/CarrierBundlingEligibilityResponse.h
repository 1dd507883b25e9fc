#pragma once
// The store's answer to one step of the carrier bundling check, read once from
// its dictionary: the bundling status or the next step (call the carrier's
// web service, send a silent text, or ask again after a delay), and a server
// error when the answer carries one.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <string>

class OBError;
class OBRegistry;

class CarrierBundlingEligibilityResponse : public OBObject {
public:
    // The longest wait an answer can ask for; a longer or negative one is clamped.
    static constexpr double MaximumDelayInterval = 600;

    static Ref<CarrierBundlingEligibilityResponse> initWithEligibilityDictionary(const OBDictionary& dictionary);

    int64_t bundlingStatus() const noexcept { return _bundlingStatus; }
    Ref<OBError> error() const { return _error; }
    const std::string& SMSSessionIdentifier() const noexcept { return _SMSSessionIdentifier; }
    double delayInterval() const noexcept { return _delayInterval; }
    bool wantsDelayedRetry() const noexcept { return _wantsDelayedRetry; }
    const std::string& headerEnrichmentMessage() const noexcept { return _headerEnrichmentMessage; }
    const std::string& headerEnrichmentSessionIdentifier() const noexcept { return _headerEnrichmentSessionIdentifier; }
    // Only an http or https address; none otherwise.
    Ref<OBURL> headerEnrichmentURL() const { return _headerEnrichmentURL; }
    bool needsHeaderEnrichment() const noexcept { return _needsHeaderEnrichment; }
    bool needsSilentSMS() const noexcept { return _needsSilentSMS; }
    const std::string& silentSMSMessage() const noexcept { return _silentSMSMessage; }
    const std::string& silentSMSNumber() const noexcept { return _silentSMSNumber; }

    // The number and the session identifiers are the line's: a description gives only their lengths.
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    CarrierBundlingEligibilityResponse() = default;
    void applyAnswerCode(int64_t code);

    int64_t _bundlingStatus = 0;
    Ref<OBError> _error;
    std::string _SMSSessionIdentifier;
    double _delayInterval = 0;
    bool _wantsDelayedRetry = false;
    std::string _headerEnrichmentMessage;
    std::string _headerEnrichmentSessionIdentifier;
    Ref<OBURL> _headerEnrichmentURL;
    bool _needsHeaderEnrichment = false;
    bool _needsSilentSMS = false;
    std::string _silentSMSMessage;
    std::string _silentSMSNumber;
};
