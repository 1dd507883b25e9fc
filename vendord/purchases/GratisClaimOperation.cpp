#include "vendord/purchases/GratisClaimOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVGratisRequestBody.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "vendord/purchases/GratisClaimProtocolDataProvider.h"
#include "vendord/purchases/PurchaseOperation.h"
#include "vendord/purchases/SideStoreRequest.h"

OB_REGISTERS(GratisClaimOperation);

namespace {

constexpr std::string_view kClaimKey = "up-to-date-claim";
constexpr int64_t kPromptStyleNone = 1000;

Ref<VSVGratisRequestBody> bodyForAccount(const VSVGratisRequestBody* body, int64_t account) {
    if (!body->bundleIdentifiers().empty())
        return VSVGratisRequestBody::initWithAccountIdentifier_bundleIdentifiers(account, body->bundleIdentifiers());
    return VSVGratisRequestBody::initWithAccountIdentifier_itemIdentifiers(account, body->itemIdentifiers());
}

// Item identifiers when the first is a number, else bundle identifiers.
Ref<VSVGratisRequestBody> bodyForIdentifiers(int64_t account, const OBArray& identifiers) {
    if (!identifiers.empty() && identifiers.front().isNumber()) {
        std::vector<int64_t> items;
        for (const auto& identifier : identifiers) items.push_back(identifier.longLongValue());
        return VSVGratisRequestBody::initWithAccountIdentifier_itemIdentifiers(account, std::move(items));
    }
    std::vector<std::string> bundles;
    for (const auto& identifier : identifiers)
        if (identifier.isString()) bundles.push_back(identifier.string());
    return VSVGratisRequestBody::initWithAccountIdentifier_bundleIdentifiers(account, std::move(bundles));
}

std::string describeBody(const VSVGratisRequestBody* body) {
    std::string text = "{dsid: " + std::to_string(body->accountIdentifier()) + ", ";
    text += body->bundleIdentifiers().empty() ? std::to_string(body->itemIdentifiers().size()) + " items}"
                                              : std::to_string(body->bundleIdentifiers().size()) + " bundles}";
    return text;
}

}  // namespace

GratisClaimOperation::GratisClaimOperation(Ref<VSVGratisRequestBody> body, Ref<VSURLRequestProperties> properties, bool suppresses)
    : _requestBody(std::move(body)), _defaultRequestProperties(std::move(properties)), _suppressesErrorDialogs(suppresses) {
    _accountIdentifier = OBValue(_requestBody->accountIdentifier());
}

Ref<GratisClaimOperation> GratisClaimOperation::initWithPurchase(VSPurchase* purchase, const OBArray& gratisIdentifiers,
                                                                 VSURLRequestProperties* requestProperties) {
    int64_t account = purchase ? purchase->accountIdentifier() : 0;
    bool suppresses = purchase && purchase->valueForDownloadProperty(VSDownloadPropertyShouldSuppressErrorDialogs).boolValue();
    auto claim = adopt(new GratisClaimOperation(bodyForIdentifiers(account, gratisIdentifiers),
                                                requestProperties ? requestProperties->copy() : nullptr, suppresses));
    // A purchase without an account claims for the active one.
    if (account == 0) claim->_accountIdentifier = OBValue();
    return claim;
}

Ref<GratisClaimOperation> GratisClaimOperation::initWithRequestBody(VSVGratisRequestBody* body) {
    Ref<VSVGratisRequestBody> copy = body ? bodyForAccount(body, body->accountIdentifier())
                                          : VSVGratisRequestBody::initWithAccountIdentifier_itemIdentifiers(0, {});
    return adopt(new GratisClaimOperation(copy, nullptr, true));
}

std::string GratisClaimOperation::authenticationReasonDescription() const {
    std::lock_guard g(_lock);
    return _authenticationReasonDescription;
}

void GratisClaimOperation::setAuthenticationReasonDescription(std::string reason) {
    std::lock_guard g(_lock);
    _authenticationReasonDescription = std::move(reason);
}

OBData GratisClaimOperation::clientAuditTokenData() const {
    std::lock_guard g(_lock);
    return _clientAuditTokenData;
}

void GratisClaimOperation::setClientAuditTokenData(OBData data) {
    std::lock_guard g(_lock);
    _clientAuditTokenData = std::move(data);
}

bool GratisClaimOperation::suppressesErrorDialogs() const {
    std::lock_guard g(_lock);
    return _suppressesErrorDialogs;
}

void GratisClaimOperation::setSuppressesErrorDialogs(bool suppresses) {
    std::lock_guard g(_lock);
    _suppressesErrorDialogs = suppresses;
}

OBValue GratisClaimOperation::rawOutput() const {
    std::lock_guard g(_lock);
    return _rawOutput;
}

Ref<VSURLConnectionResponse> GratisClaimOperation::URLResponse() const {
    std::lock_guard g(_lock);
    return _urlResponse;
}

OBValue GratisClaimOperation::_accountID() const {
    {
        std::lock_guard g(_lock);
        if (_accountIdentifier.isNumber() && _accountIdentifier.longLongValue() != 0) return _accountIdentifier;
    }
    if (_requestBody->accountIdentifier() != 0) return OBValue(_requestBody->accountIdentifier());
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> active = store ? store->activeAccount() : nullptr;
    return active ? OBValue(active->uniqueIdentifier()) : OBValue();
}

OBValue GratisClaimOperation::_authenticationContext() const {
    OBDictionary context;
    OBValue account = _accountID();
    if (!account.isNull()) context.set(std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), account);
    if (suppressesErrorDialogs()) {
        context.set(std::string(kSideStoreContextPromptStyleKey), OBValue(kPromptStyleNone));
        context.set(std::string(kSideStoreContextSuppressesDialogsKey), OBValue(true));
    }
    if (std::string reason = authenticationReasonDescription(); !reason.empty())
        context.set(std::string(kSideStoreContextReasonKey), OBValue(reason));
    if (_defaultRequestProperties && !_defaultRequestProperties->userAgent().empty())
        context.set(std::string(kSideStoreContextHTTPHeadersKey),
                    OBValue(OBDictionary{{"User-Agent", OBValue(_defaultRequestProperties->userAgent())}}));
    return OBValue(std::move(context));
}

OBData GratisClaimOperation::_bodyData() const {
    return bodyForAccount(_requestBody.get(), _accountID().longLongValue())->propertyListBodyData();
}

Ref<VSURLRequestProperties> GratisClaimOperation::_newDefaultRequestProperties() const {
    Ref<VSURLRequestProperties> properties = _defaultRequestProperties ? _defaultRequestProperties->copy() : VSURLRequestProperties::make();
    properties->setAllowedRetryCount(0);
    properties->setClientAuditTokenData(clientAuditTokenData());
    properties->setMelodexStoreRequest(true);
    properties->setHTTPBody(OBValue(_bodyData()));
    properties->setHTTPMethod("POST");
    properties->setURLBagKey(std::string(kClaimKey));
    properties->setValue_forHTTPHeaderField("application/x-orivane-plist", "Content-Type");
    if (auto variant = VSDevice::currentDevice()->thinnedApplicationVariantIdentifier())
        properties->setValue_forHTTPHeaderField(*variant, std::string(VSHTTPHeaderXOrivaneTADevice));
    return properties;
}

Ref<VSURLRequestProperties> GratisClaimOperation::_newRetryRequestPropertiesWithURL(const std::string& url) const {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url);
    properties->setAllowedRetryCount(0);
    if (_defaultRequestProperties) properties->setHTTPHeaders(_defaultRequestProperties->HTTPHeaders());
    properties->setMelodexStoreRequest(true);
    return properties;
}

void GratisClaimOperation::operation_didAuthenticateWithDSID(VIStoreURLOperation* operation, const OBValue& dsid) {
    if (!dsid.isNumber()) return;
    {
        std::lock_guard g(_lock);
        _accountIdentifier = dsid;
    }
    OBValue context = _authenticationContext();
    if (!operation) return;
    operation->setAuthenticationContext(context);
    if (auto* provider = dynamic_cast<VIProtocolDataProvider*>(operation->dataProvider())) provider->setAuthenticationContext(context);
    // The claim is now for the signed-in account.
    operation->requestProperties()->setHTTPBody(OBValue(_bodyData()));
}

void GratisClaimOperation::run() {
    Ref<VSURLRequestProperties> properties = _newDefaultRequestProperties();
    Ref<OBError> bagError;
    const bool fromBag = properties->URL().empty();
    if (fromBag && !SideStoreRequest::resolveURLBagKey(this, properties.get(), &bagError)) {
        setError(bagError);
        return;
    }
    for (int pass = 1;; ++pass) {
        OBValue context = _authenticationContext();
        SideStoreRequest::addAccountHeaders(properties.get(), context, true);
        auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
        // Only the bag's own address is vouched for; a redirect's is not.
        operation->setURLIsTrusted(fromBag && pass == 1);
        auto provider = GratisClaimProtocolDataProvider::make();
        provider->setAuthenticationContext(context);
        operation->setAuthenticationContext(context);
        operation->setDataProvider(provider.get());
        operation->setDelegate(this);
        // A claim for no account at all signs in first; the sign-in makes the body its account's.
        operation->setNeedsAuthentication(!context[kVIAuthenticationContextRequiredUniqueIdentifierKey].isNumber());
        VSDebugLog(2, "%@: Running claim with body: %@", obClass()->name(), describeBody(_requestBody.get()));
        Ref<OBError> error;
        bool succeeded = runSubOperation(operation.get(), &error);
        OBValue signedIn = operation->authenticatedAccountDSID();
        Ref<OBURL> redirect = provider->redirectedClaimURL();
        if (!redirect) return finishWithOperation(operation.get(), provider->output(), succeeded, error);
        if (!SideStoreRequest::isWebURL(redirect->absoluteString()))
            return finishWithOperation(operation.get(), {}, false, VSError(VSErrorInvalidArgument, "The claim was redirected to a URL that is not a web URL."));
        // Each pass holds the purchase slot: a server that keeps redirecting is given up on.
        if (pass >= GratisClaimMaximumPasses)
            return finishWithOperation(operation.get(), {}, false, VSError(VSErrorUnknown, "The claim was redirected too many times."));
        properties = _newRetryRequestPropertiesWithURL(redirect->absoluteString());
        if (signedIn.isNumber()) {
            properties->setHTTPBody(OBValue(_bodyData()));
            properties->setHTTPMethod("POST");
        }
    }
}

void GratisClaimOperation::finishWithOperation(VIStoreURLOperation* operation, const OBValue& output, bool succeeded,
                                               const Ref<OBError>& error) {
    if (output.isDictionary()) {
        auto xml = OBPropertyListSerialization::dataWithPropertyList_format_options_error(output, OBPropertyListXMLFormat_v1_0, 0, nullptr);
        Ref<OBHTTPURLResponse> http = operation->response();
        auto response = VSURLConnectionResponse::make(http && http->URL() ? http->URL()->absoluteString() : std::string(),
                                                      http ? http->statusCode() : 0, http ? http->allHeaderFields() : OBDictionary{},
                                                      xml.value_or(OBData()));
        {
            std::lock_guard g(_lock);
            _rawOutput = output;
            _urlResponse = response;
        }
        if (output["duAnonymousPings"].isArray()) PurchaseOperation::reportAnonymousPings(output["duAnonymousPings"].array());
    }
    setError(error);
    setSuccess(succeeded);
}

void GratisClaimOperation::obRegister(OBRegistry& r) {
    r.def<GratisClaimOperation, VIOperation>("GratisClaimOperation")
        .exposed("rawOutput", &GratisClaimOperation::rawOutput)
        .exposed("URLResponse", &GratisClaimOperation::URLResponse);
}
