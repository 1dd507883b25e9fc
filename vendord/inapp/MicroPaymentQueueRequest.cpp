#include "vendord/inapp/MicroPaymentQueueRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VILoadMoreRanges.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/inapp/LoadMicroPaymentProductsOperation.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/PaywickClientIdentity.h"

OB_REGISTERS(MicroPaymentQueueRequest);

namespace {

std::string decimal(const OBValue& number) {
    return number.isUnsigned() ? std::to_string(number.unsignedLongLongValue()) : std::to_string(number.longLongValue());
}

std::string describe(const OBValue& value) { return value.isNull() ? "(null)" : decimal(value); }

}  // namespace

Ref<PaywickClientIdentity> MicroPaymentQueueRequest::clientIdentity() const {
    std::lock_guard guard(_lock);
    return _clientIdentity;
}
void MicroPaymentQueueRequest::setClientIdentity(Ref<PaywickClientIdentity> identity) {
    std::lock_guard guard(_lock);
    _clientIdentity = std::move(identity);
}
OBValue MicroPaymentQueueRequest::userIdentifier() const {
    std::lock_guard guard(_lock);
    return _userIdentifier;
}
void MicroPaymentQueueRequest::setUserIdentifier(OBValue identifier) {
    std::lock_guard guard(_lock);
    _userIdentifier = std::move(identifier);
}
OBValue MicroPaymentQueueRequest::rangeStartIdentifier() const {
    std::lock_guard guard(_lock);
    return _rangeStartIdentifier;
}
void MicroPaymentQueueRequest::setRangeStartIdentifier(OBValue identifier) {
    std::lock_guard guard(_lock);
    _rangeStartIdentifier = std::move(identifier);
}
OBValue MicroPaymentQueueRequest::rangeEndIdentifier() const {
    std::lock_guard guard(_lock);
    return _rangeEndIdentifier;
}
void MicroPaymentQueueRequest::setRangeEndIdentifier(OBValue identifier) {
    std::lock_guard guard(_lock);
    _rangeEndIdentifier = std::move(identifier);
}

Ref<MicroPaymentQueueRequest> MicroPaymentQueueRequest::copy() const {
    std::lock_guard guard(_lock);
    auto request = make();
    request->_clientIdentity = _clientIdentity ? _clientIdentity->copy() : nullptr;
    request->_userIdentifier = _userIdentifier;
    request->_rangeStartIdentifier = _rangeStartIdentifier;
    request->_rangeEndIdentifier = _rangeEndIdentifier;
    return request;
}

bool MicroPaymentQueueRequest::usesSoftwareMap() const {
    std::lock_guard guard(_lock);
    return !_clientIdentity || !_clientIdentity->usesIdentityAttributes();
}

int64_t MicroPaymentQueueRequest::URLBagType() const {
    std::lock_guard guard(_lock);
    return _clientIdentity && _clientIdentity->isSandboxed() ? 1 : 0;
}

std::string MicroPaymentQueueRequest::description() const {
    std::lock_guard guard(_lock);
    const std::string bundle = _clientIdentity ? _clientIdentity->bundleIdentifier().value_or("(null)") : "(null)";
    return OBObject::description() + ": (" + bundle + ", user: " + describe(_userIdentifier) + ", range: [" +
           describe(_rangeStartIdentifier) + "," + describe(_rangeEndIdentifier) + "])";
}

Ref<PaywickClientIdentity> MicroPaymentQueueRequest::_copyApplicationIdentity(VIOperation* owner,
                                                                             const PaywickClientIdentity* identity,
                                                                             Ref<OBError>* outError) const {
    auto copy = identity ? identity->copy() : PaywickClientIdentity::make();
    const std::string bundle = copy->bundleIdentifier().value_or("");
    Ref<VISoftwareMap> map = owner ? owner->loadSoftwareMapReturningError(nullptr) : VISoftwareMap::loadedMap();
    OBValue application = PaywickClientIdentity::installedApplicationForBundleIdentifier(map.get(), bundle);
    const bool usable = application["itemIdentifier"].isNumber() || !application["bundleIdentifier"].stringValue().empty();
    if (!usable) {
        VSDebugLog(1, "%@: Could not find app for identifier: %@", "MicroPaymentQueueRequest", bundle);
        if (outError) *outError = OBError::make(std::string(VKErrorDomain), 1, std::string_view("No application for " + bundle));
        return nullptr;
    }
    copy->setValuesWithSoftwareApplication(application);
    return copy;
}

std::optional<OBDictionary> MicroPaymentQueueRequest::queryParameters(VIOperation* owner, Ref<OBError>* outError) const {
    Ref<PaywickClientIdentity> identity = clientIdentity();
    if (!identity || !identity->usesIdentityAttributes()) identity = _copyApplicationIdentity(owner, identity.get(), outError);
    if (!identity) return std::nullopt;
    OBDictionary parameters;
    auto add = [&parameters](std::string_view name, const std::string& value) {
        if (!value.empty()) parameters.set(std::string(name), OBValue(value));
    };
    add("bid", LoadMicroPaymentProductsOperation::limitedUTF8(identity->bundleIdentifier().value_or(""), 256));
    add("bvrs", LoadMicroPaymentProductsOperation::limitedUTF8(identity->bundleVersion().value_or(""), 100));
    if (!identity->storeIdentifier().isNull()) add("appDavuId", decimal(identity->storeIdentifier()));
    if (!identity->storeVersion().isNull()) add("appExtVrsId", decimal(identity->storeVersion()));
    add("vid", identity->vendorIdentifier().value_or(""));
    add("guid", VIDevice::currentDevice()->guid());
    add("serialNumber", VIDevice::currentDevice()->serialNumber());
    const uint64_t start = rangeStartIdentifier().unsignedLongLongValue();
    const uint64_t end = rangeEndIdentifier().unsignedLongLongValue();
    if (start >= 1 && start <= end) {
        parameters.set(std::string(kVILoadMoreStartIDParameter), OBValue(std::to_string(start)));
        parameters.set(std::string(kVILoadMoreEndIDParameter), OBValue(std::to_string(end)));
    }
    return parameters;
}

Ref<VIStoreURLOperation> MicroPaymentQueueRequest::newStoreURLOperation(VIOperation* owner, Ref<OBError>* outError) const {
    auto parameters = queryParameters(owner, outError);
    if (!parameters) return nullptr;
    Ref<PaywickClientIdentity> identity = clientIdentity();
    return newFormPostOperation(*parameters, userIdentifier(), URLBagType(), identity && identity->allowsBootstrapCellularData());
}

Ref<VIStoreURLOperation> MicroPaymentQueueRequest::newFormPostOperation(const OBDictionary& parameters, const OBValue& account,
                                                                        int64_t bagType, bool allowsBootstrapCellularData) {
    auto properties = VSURLRequestProperties::make();
    properties->setAllowsBootstrapCellularData(allowsBootstrapCellularData);
    properties->setCachePolicy(1);
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    properties->setHTTPBody(OBValue(OBData::fromString(MicroPayment::queryStringOfParameters(parameters))));
    properties->setRequestParameters(OBValue(parameters));
    if (bagType == 1) properties->setURLBagType(1);
    if (account.isNumber()) {
        properties->setValue_forHTTPHeaderField(decimal(account), std::string(VSHTTPHeaderXOrivaneDSID));
        Ref<VSAccountStore> store = VSAccountStore::defaultStore();
        Ref<VSAccount> signedIn = store ? store->accountWithUniqueIdentifier(account.longLongValue()) : nullptr;
        if (signedIn && !signedIn->secureToken().empty())
            properties->setValue_forHTTPHeaderField(signedIn->secureToken(), std::string(VSHTTPHeaderXToken));
    }
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setAuthenticationContext(OBValue(OBDictionary{
        {"requiredUniqueIdentifier", account}, {"tokenType", 1}, {"allowsBootstrapCellularData", allowsBootstrapCellularData}}));
    return operation;
}

void MicroPaymentQueueRequest::obRegister(OBRegistry& r) {
    r.def<MicroPaymentQueueRequest, OBObject>("MicroPaymentQueueRequest")
        .exposed("usesSoftwareMap", &MicroPaymentQueueRequest::usesSoftwareMap)
        .exposed("URLBagType", &MicroPaymentQueueRequest::URLBagType);
}
