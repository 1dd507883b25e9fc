#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVSubscriptionStatus);

namespace {

// The user-defaults form's keys; the store's own are read by setValuesUsingStatusDictionary.
constexpr std::string_view kAccountIdentifier = "accountIdentifier";
constexpr std::string_view kAccountStatus = "accountStatus";
constexpr std::string_view kCarrierBundlingStatus = "carrierBundlingStatus";
constexpr std::string_view kCellularOperatorName = "cellularOperatorName";
constexpr std::string_view kPhoneNumber = "phoneNumber";
constexpr std::string_view kSessionIdentifier = "sessionIdentifier";
constexpr std::string_view kAcceptedStoreTermsVersion = "acceptedStoreTermsVersion";
constexpr std::string_view kLatestStoreTermsVersion = "latestStoreTermsVersion";

void readInteger(const OBDictionary& from, std::string_view key, int64_t& into) {
    const OBValue& value = from[key];
    if (value.isInteger() || value.isReal() || value.isBool()) into = value.longLongValue();
}

void readString(const OBDictionary& from, std::string_view key, std::string& into) {
    if (const OBValue& value = from[key]; value.isString()) into = value.string();
}

void putString(OBDictionary& into, std::string_view key, const std::string& value) {
    if (!value.empty()) into.set(std::string(key), value);
}

}  // namespace

Ref<VSVSubscriptionStatus> VSVSubscriptionStatus::initWithUserDefaultsRepresentation(const OBValue& representation) {
    if (!representation.isDictionary()) return nullptr;
    const OBDictionary& d = representation.dictionary();
    Ref<VSVSubscriptionStatus> status = make();
    status->setAccountIdentifier(d[kAccountIdentifier]);
    readInteger(d, kAccountStatus, status->_accountStatus);
    readInteger(d, kCarrierBundlingStatus, status->_carrierBundlingStatus);
    readString(d, kCellularOperatorName, status->_cellularOperatorName);
    readString(d, kPhoneNumber, status->_phoneNumber);
    readString(d, kSessionIdentifier, status->_sessionIdentifier);
    readInteger(d, kAcceptedStoreTermsVersion, status->_acceptedStoreTermsVersion);
    readInteger(d, kLatestStoreTermsVersion, status->_latestStoreTermsVersion);
    return status;
}

OBValue VSVSubscriptionStatus::copyUserDefaultsRepresentation() const {
    OBDictionary d;
    if (!_accountIdentifier.isNull()) d.set(std::string(kAccountIdentifier), _accountIdentifier);
    d.set(std::string(kAccountStatus), _accountStatus);
    d.set(std::string(kCarrierBundlingStatus), _carrierBundlingStatus);
    putString(d, kCellularOperatorName, _cellularOperatorName);
    putString(d, kPhoneNumber, _phoneNumber);
    putString(d, kSessionIdentifier, _sessionIdentifier);
    d.set(std::string(kAcceptedStoreTermsVersion), _acceptedStoreTermsVersion);
    d.set(std::string(kLatestStoreTermsVersion), _latestStoreTermsVersion);
    return OBValue(std::move(d));
}

Ref<VSVSubscriptionStatus> VSVSubscriptionStatus::copy() const {
    return initWithUserDefaultsRepresentation(copyUserDefaultsRepresentation());
}

void VSVSubscriptionStatus::setValuesUsingStatusDictionary(const OBDictionary& dictionary) {
    readInteger(dictionary, "status", _accountStatus);
    readInteger(dictionary, "carrierBundleStatus", _carrierBundlingStatus);
    readInteger(dictionary, "termsVersion", _acceptedStoreTermsVersion);
    readInteger(dictionary, "latestTermsVersion", _latestStoreTermsVersion);
}

void VSVSubscriptionStatus::resetAccountBasedProperties() {
    _accountStatus = VSVSubscriptionAccountStatusNone;
    _carrierBundlingStatus = VSVCarrierBundlingStatusUndecided;
    _sessionIdentifier.clear();
    _acceptedStoreTermsVersion = 0;
}

void VSVSubscriptionStatus::setAccountIdentifier(OBValue identifier) {
    // Only a number names an account; anything else is none.
    _accountIdentifier = identifier.isInteger() ? std::move(identifier) : OBValue();
}

bool VSVSubscriptionStatus::hasSameAccountIdentifier(const OBValue& other) const {
    const bool otherNamesOne = other.isInteger();
    if (_accountIdentifier.isNull() || !otherNamesOne) return _accountIdentifier.isNull() && !otherNamesOne;
    return _accountIdentifier.unsignedLongLongValue() == other.unsignedLongLongValue();
}

std::string VSVSubscriptionStatus::description() const {
    return "<VSVSubscriptionStatus account=" + _accountIdentifier.description() + " status=" + std::to_string(_accountStatus) +
           " carrierBundling=" + std::to_string(_carrierBundlingStatus) + " operator=" + _cellularOperatorName +
           " phoneNumber=(" + std::to_string(_phoneNumber.size()) + " bytes)>";
}

void VSVSubscriptionStatus::obRegister(OBRegistry& r) {
    r.def<VSVSubscriptionStatus, OBObject>("VSVSubscriptionStatus")
        .exposed("copyUserDefaultsRepresentation", &VSVSubscriptionStatus::copyUserDefaultsRepresentation)
        .exposed("setValuesUsingStatusDictionary:", &VSVSubscriptionStatus::setValuesUsingStatusDictionary)
        .exposed("resetAccountBasedProperties", &VSVSubscriptionStatus::resetAccountBasedProperties)
        .exposed("accountStatus", &VSVSubscriptionStatus::accountStatus)
        .exposed("carrierBundlingStatus", &VSVSubscriptionStatus::carrierBundlingStatus);
}
