#include "vendord/inapp/BuyMicroPaymentOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIClientIdentifier.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/inapp/ClaimPaywickClientOperation.h"
#include "vendord/inapp/LoadMicroPaymentProductsOperation.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"
#include "vendord/inapp/PaywickClientIdentity.h"
#include "vendord/purchases/PurchaseOperation.h"

#include <map>

OB_REGISTERS(BuyMicroPaymentOperation);

namespace {

constexpr std::string_view kClassName = "BuyMicroPaymentOperation";

std::string decimal(const OBValue& number) { return std::to_string(number.longLongValue()); }

// Every byte but the unreserved ones escaped, so a value can never start another parameter.
std::string escaped(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

}  // namespace

OBDictionary MicroPaymentAppInfoParameters(const PaywickClientIdentity* identity) {
    OBDictionary parameters;
    if (!identity) return parameters;
    if (auto bundle = identity->bundleIdentifier())
        parameters.set("bid", OBValue(LoadMicroPaymentProductsOperation::limitedUTF8(*bundle, 256)));
    if (auto version = identity->bundleVersion())
        parameters.set("bvrs", OBValue(LoadMicroPaymentProductsOperation::limitedUTF8(*version, 100)));
    if (identity->storeIdentifier().isNumber()) parameters.set("appDavuId", OBValue(decimal(identity->storeIdentifier())));
    if (identity->storeVersion().isNumber()) parameters.set("appExtVrsId", OBValue(decimal(identity->storeVersion())));
    if (auto vendor = identity->vendorIdentifier()) parameters.set("vid", OBValue(*vendor));
    return parameters;
}

#define BUY_FIELD(Type, getter, setter, field)                 \
    Type BuyMicroPaymentOperation::getter() const {            \
        std::lock_guard guard(_fieldsLock);                    \
        return field;                                          \
    }                                                          \
    void BuyMicroPaymentOperation::setter(Type value) {        \
        std::lock_guard guard(_fieldsLock);                    \
        field = std::move(value);                              \
    }
BUY_FIELD(std::optional<std::string>, applicationUsername, setApplicationUsername, _applicationUsername)
BUY_FIELD(std::optional<std::string>, buyParameters, setBuyParameters, _buyParameters)
BUY_FIELD(OBData, clientAuditTokenData, setClientAuditTokenData, _clientAuditTokenData)
BUY_FIELD(std::optional<std::string>, partnerIdentifier, setPartnerIdentifier, _partnerIdentifier)
BUY_FIELD(std::optional<std::string>, partnerTransactionIdentifier, setPartnerTransactionIdentifier, _partnerTransactionIdentifier)
BUY_FIELD(std::optional<std::string>, productIdentifier, setProductIdentifier, _productIdentifier)
BUY_FIELD(int64_t, quantity, setQuantity, _quantity)
BUY_FIELD(std::optional<OBData>, requestData, setRequestData, _requestData)
BUY_FIELD(bool, simulatesAskToBuyInSandbox, setSimulatesAskToBuyInSandbox, _simulatesAskToBuyInSandbox)
#undef BUY_FIELD

Ref<PaywickClientIdentity> BuyMicroPaymentOperation::clientIdentity() const {
    std::lock_guard guard(_fieldsLock);
    return _clientIdentity;
}

void BuyMicroPaymentOperation::setClientIdentity(const PaywickClientIdentity* identity) {
    std::lock_guard guard(_fieldsLock);
    _clientIdentity = identity ? identity->copy() : nullptr;
}

Ref<MicroPaymentQueueResponse> BuyMicroPaymentOperation::response() const {
    std::lock_guard guard(_fieldsLock);
    return _response;
}

void BuyMicroPaymentOperation::run() {
    Ref<PaywickClientIdentity> identity = clientIdentity();
    if (!identity || !identity->usesIdentityAttributes()) {
        Ref<OBError> error;
        if (!loadSoftwareMapReturningError(&error)) {
            setError(error);
            return;
        }
    }
    _runPurchaseOperation();
}

std::optional<std::string> BuyMicroPaymentOperation::_fullBuyParameters() {
    Ref<PaywickClientIdentity> identity = clientIdentity();
    identity = identity ? identity->copy() : PaywickClientIdentity::make();
    _installedApplication = OBValue();
    if (!identity->usesIdentityAttributes()) {
        const std::string bundle = identity->bundleIdentifier().value_or("");
        _installedApplication =
            PaywickClientIdentity::installedApplicationForBundleIdentifier(VISoftwareMap::loadedMap().get(), bundle);
        if (_installedApplication.isNull()) VSDebugLog(1, "%@: Could not find application for identifier: %@", kClassName, bundle);
        else identity->setValuesWithSoftwareApplication(_installedApplication);
    }
    OBDictionary parameters = MicroPaymentAppInfoParameters(identity.get());
    parameters.erase("vid");
    parameters.set("generateBuyParams", OBValue("true"));
    parameters.set("quantity", OBValue(std::to_string(quantity())));
    if (auto product = productIdentifier(); product && !product->empty())
        parameters.set("offerName", OBValue(LoadMicroPaymentProductsOperation::limitedUTF8(*product, 100)));
    // The payment's own parameters replace the computed ones of the same name.
    if (auto own = buyParameters(); own && !own->empty())
        if (auto url = OBURL::URLWithString("http://x/?" + *own))
            for (const auto& item : url->queryItems()) parameters.set(item.name, OBValue(item.value.value_or("")));
    std::string query = MicroPayment::queryStringOfParameters(parameters);
    auto append = [&query](std::string_view name, const std::string& value) {
        query += "&" + std::string(name) + "=" + escaped(value);
    };
    if (auto data = requestData(); data && !data->empty()) append("requestData", data->base64EncodedString());
    const OBValue& application = _installedApplication;
    if (application["accountDSID"].isNumber()) append("appDsid", decimal(application["accountDSID"]));
    if (application["storeCohort"].isString()) append("storeCohort", application["storeCohort"].string());
    if (auto vendor = identity->vendorIdentifier()) append("vid", *vendor);
    if (application["isBeta"].boolValue()) query += "&beta=true";
    if (identity->isSandboxed() && simulatesAskToBuyInSandbox()) query += "&requiresAskToBuy=true";
    if (auto name = applicationUsername()) append("applicationUsername", *name);
    if (auto partner = partnerIdentifier()) append("partnerId", *partner);
    if (auto partnerTransaction = partnerTransactionIdentifier()) append("partnerTransactionId", *partnerTransaction);
    return query;
}

void BuyMicroPaymentOperation::_runPurchaseOperation() {
    Ref<PaywickClientIdentity> identity = clientIdentity();
    if (!identity) identity = PaywickClientIdentity::make();
    auto claim = ClaimPaywickClientOperation::initWithClientIdentity(identity.get());
    claim->setClientAuditTokenData(clientAuditTokenData());
    if (runSubOperation(claim.get(), nullptr)) {
        identity = claim->clientIdentity();
        setClientIdentity(identity.get());
    }
    std::optional<std::string> parameters = _fullBuyParameters();
    if (!parameters) {
        VSDebugLog(1, "%@: Could not generate buy parameters", kClassName);
        setError(OBError::make(std::string(VIErrorDomain), 2));
        return;
    }
    auto purchase = PurchaseOperation::make();
    purchase->setClientAuditTokenData(clientAuditTokenData());
    if (auto bundle = identity->bundleIdentifier(); bundle && !bundle->empty()) {
        purchase->setClientIdentifierHeader(VIClientIdentifierForBundleIdentifier(*bundle));
        *parameters += "&originatingBundleID=" + escaped(*bundle);
    }
    purchase->setBuyParameters(*parameters);
    purchase->setUrlBagKey(std::string(BuyMicroPaymentBagKey));
    purchase->allowsBootstrapCellularData = identity->allowsBootstrapCellularData();
    if (identity->isSandboxed()) purchase->bagType = 1;
    purchase->skipsConfirmationDialogs = identity->hidesConfirmationDialogs();
    OBDictionary context{{"shouldCreateNewSession", OBValue(true)}, {"tokenType", OBValue(1)},
                         {"allowsBootstrapCellularData", OBValue(identity->allowsBootstrapCellularData())}};
    if (identity->requiresAuthenticationForPayment()) {
        context.set("promptStyle", OBValue(1));
        purchase->requiresAuthentication = true;
    }
    purchase->setAuthenticationContext(OBValue(std::move(context)));
    Ref<OBError> error;
    bool success = runSubOperation(purchase.get(), &error);
    auto response = MicroPaymentQueueResponse::initWithRequestType(0);
    OBValue account = purchase->authenticatedAccountDSID();
    if (account.isNull())
        if (Ref<VSAccountStore> store = VSAccountStore::defaultStore())
            if (Ref<VSAccount> active = store->activeAccount()) account = OBValue(active->uniqueIdentifier());
    response->setUserIdentifier(account);
    const bool loaded = response->loadFromPropertyList(purchase->rawOutput());
    if (success && !loaded) {
        VSDebugLog(1, "%@: Could not parse response", kClassName);
        success = false;
        error = OBError::make(std::string(VIErrorDomain), 2);
    }
    if (!success && !error && response->shouldTriggerQueueCheck()) error = OBError::make(std::string(VKErrorDomain), 2);
    setError(error);
    setSuccess(success);
    std::lock_guard guard(_fieldsLock);
    _response = response;
}

void BuyMicroPaymentOperation::obRegister(OBRegistry& r) {
    r.def<BuyMicroPaymentOperation, VIOperation>("BuyMicroPaymentOperation")
        .exposed("_fullBuyParameters", &BuyMicroPaymentOperation::_fullBuyParameters);
}
