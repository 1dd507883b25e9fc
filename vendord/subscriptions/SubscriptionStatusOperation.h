#pragma once
// Loads the music subscription's status of the account from the store (signing
// in once when the store asks for it), merges in the cached carrier-bundling
// state of this phone line, runs the carrier bundling check and reports the
// status to its block: once as final, before that at most once as not final.
// The result is cached for the active account.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

class OBRegistry;
class VSVSubscriptionStatus;

// Each store account's eligibility for the subscription service, as the last status said, in the
// store's user defaults; the daemon's subscription poll asks it.
inline constexpr std::string_view SubscriptionServiceEligibilityDefaultsKey = "SubscriptionServiceEligibility";
void SubscriptionStatusOperationSetCachedEligibility(int64_t accountIdentifier, bool eligible);
std::optional<bool> SubscriptionStatusOperationCachedEligibility(int64_t accountIdentifier);

class SubscriptionStatusOperation : public VIOperation {
public:
    using StatusBlock = std::function<void(Ref<VSVSubscriptionStatus> status, bool isFinal, Ref<OBError> error)>;

    static Ref<SubscriptionStatusOperation> make() { return adopt(new SubscriptionStatusOperation()); }

    bool authenticatesIfNecessary() const;
    void setAuthenticatesIfNecessary(bool authenticates);
    Ref<VSAuthenticationContext> authenticationContext() const;
    void setAuthenticationContext(const VSAuthenticationContext* context);
    int64_t carrierBundleProvisioningStyle() const;
    void setCarrierBundleProvisioningStyle(int64_t style);
    std::string localizedAuthenticationReason() const;
    void setLocalizedAuthenticationReason(std::string reason);
    std::string reason() const;
    void setReason(std::string reason);
    void setStatusBlock(StatusBlock block);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    SubscriptionStatusOperation() = default;
    Ref<VSVSubscriptionStatus> _loadStatusOnce(Ref<OBError>* error);
    Ref<VSVSubscriptionStatus> _getInitialStatus(Ref<OBError>* error);
    void _cacheAccountEligibilityWithStatus(const VSVSubscriptionStatus* status);
    static bool _carrierBundleStatusIsValidForCachedStatus(const VSVSubscriptionStatus* cached);
    void report(const Ref<VSVSubscriptionStatus>& status, bool isFinal, const Ref<OBError>& error);

    mutable std::mutex _lock;
    bool _authenticatesIfNecessary = false;
    Ref<VSAuthenticationContext> _authenticationContext;
    int64_t _carrierBundleProvisioningStyle = 0;
    std::string _localizedAuthenticationReason;
    std::string _reason;
    StatusBlock _statusBlock;
};
