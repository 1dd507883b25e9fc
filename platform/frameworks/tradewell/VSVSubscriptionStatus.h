#pragma once
// The music subscription's status for one account, as the store answers it
// and as the daemon keeps it in user defaults: whether the account subscribes
// (or must sign in first), whether the phone line's carrier plan includes it,
// the line it was decided for, and the store terms' versions.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

// Account statuses.
inline constexpr int64_t VSVSubscriptionAccountStatusNone = 0;
inline constexpr int64_t VSVSubscriptionAccountStatusNeedsAuthentication = 1;
inline constexpr int64_t VSVSubscriptionAccountStatusEligible = 3;

// Carrier bundling statuses: undecided, the line's plan includes the subscription, not
// eligible, the user must send a text by hand, included for an account without a subscription.
inline constexpr int64_t VSVCarrierBundlingStatusUndecided = 0;
inline constexpr int64_t VSVCarrierBundlingStatusIncluded = 1;
inline constexpr int64_t VSVCarrierBundlingStatusNotEligible = 2;
inline constexpr int64_t VSVCarrierBundlingStatusManualText = 3;
inline constexpr int64_t VSVCarrierBundlingStatusIncludedWithoutSubscription = 4;

// The reason a client gives for a status request that comes from a deep link.
inline constexpr std::string_view VSVSubscriptionStatusRequestReasonDeepLink = "VSVSubscriptionStatusRequestReasonDeepLink";
inline constexpr std::string_view kVSVNotificationSubscriptionStatusCoordinatorChanged =
    "com.orivane.melodexstore.subscriptionstatus.changed";
inline constexpr std::string_view kVSVNotificationSubscriptionEntitlementsChanged =
    "com.orivane.melodexstore.subscriptionentitlements.changed";

class VSVSubscriptionStatus : public OBObject {
public:
    static Ref<VSVSubscriptionStatus> make() { return adopt(new VSVSubscriptionStatus()); }
    // Null unless the representation is a dictionary.
    static Ref<VSVSubscriptionStatus> initWithUserDefaultsRepresentation(const OBValue& representation);
    OBValue copyUserDefaultsRepresentation() const;
    Ref<VSVSubscriptionStatus> copy() const;

    // The store's status dictionary: "status" (account status), "carrierBundleStatus",
    // "termsVersion" and "latestTermsVersion"; entries of the wrong kind are skipped.
    void setValuesUsingStatusDictionary(const OBDictionary& dictionary);
    // Forgets what belongs to the account: its statuses and the terms it accepted.
    void resetAccountBasedProperties();

    // A number, or null when the status names no account.
    const OBValue& accountIdentifier() const noexcept { return _accountIdentifier; }
    void setAccountIdentifier(OBValue identifier);
    bool hasSameAccountIdentifier(const OBValue& other) const;
    int64_t accountStatus() const noexcept { return _accountStatus; }
    void setAccountStatus(int64_t status) { _accountStatus = status; }
    int64_t carrierBundlingStatus() const noexcept { return _carrierBundlingStatus; }
    void setCarrierBundlingStatus(int64_t status) { _carrierBundlingStatus = status; }
    const std::string& cellularOperatorName() const noexcept { return _cellularOperatorName; }
    void setCellularOperatorName(std::string name) { _cellularOperatorName = std::move(name); }
    const std::string& phoneNumber() const noexcept { return _phoneNumber; }
    void setPhoneNumber(std::string number) { _phoneNumber = std::move(number); }
    const std::string& sessionIdentifier() const noexcept { return _sessionIdentifier; }
    void setSessionIdentifier(std::string identifier) { _sessionIdentifier = std::move(identifier); }
    int64_t acceptedStoreTermsVersion() const noexcept { return _acceptedStoreTermsVersion; }
    void setAcceptedStoreTermsVersion(int64_t version) { _acceptedStoreTermsVersion = version; }
    int64_t latestStoreTermsVersion() const noexcept { return _latestStoreTermsVersion; }
    void setLatestStoreTermsVersion(int64_t version) { _latestStoreTermsVersion = version; }

    // The form clients receive (the same dictionary as user defaults keep).
    OBValue copyWyreEncoding() const { return copyUserDefaultsRepresentation(); }
    // The phone number is the line's: a description names only its length.
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VSVSubscriptionStatus() = default;
    OBValue _accountIdentifier;
    int64_t _accountStatus = VSVSubscriptionAccountStatusNone;
    int64_t _carrierBundlingStatus = VSVCarrierBundlingStatusUndecided;
    std::string _cellularOperatorName;
    std::string _phoneNumber;
    std::string _sessionIdentifier;
    int64_t _acceptedStoreTermsVersion = 0;
    int64_t _latestStoreTermsVersion = 0;
};
