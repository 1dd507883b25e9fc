#include "vendord/purchases/LookupRequestOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIJSONDataProvider.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSLookupProperties.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/frameworks/tradewell/VSVLoadNearbyAppsOperation.h"
#include "platform/frameworks/tradewell/VSVPlatformContext.h"
#include "platform/frameworks/tradewell/VSVPlatformRequestOperation.h"
#include "vendord/purchases/SideStoreRequest.h"

#include <charconv>
#include <ctime>

OB_REGISTERS(LookupRequestOperation);

namespace {

constexpr std::string_view kPlatformLookupKey = "storeplatform-lookup-url";
constexpr std::string_view kNearbyAppsKey = "nearby-apps";
constexpr std::string_view kStoreFrontSuffixKey = "storefront-header-suffix";
constexpr std::string_view kTimeStampHeader = "X-Request-TimeStamp";
constexpr int64_t kAllowedRetries = 2;

// "yyyy-MM-dd HH:mm:ss ZZZ" in the POSIX locale, in universal time.
std::string timeStamp() {
    std::time_t seconds = std::time_t(OBDate::now().timeIntervalSince1970());
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

// "max-age=N" of the answer's Cache-Control, or none.
std::optional<double> expirationInterval(const OBHTTPURLResponse* response) {
    auto control = response ? response->valueForHTTPHeaderField("Cache-Control") : std::nullopt;
    size_t at = control ? control->find("max-age=") : std::string::npos;
    if (at == std::string::npos) return std::nullopt;
    const char* begin = control->data() + at + 8;
    int64_t seconds = 0;
    auto [end, ec] = std::from_chars(begin, control->data() + control->size(), seconds);
    if (ec != std::errc() || end == begin) return std::nullopt;
    return double(seconds);
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= text.size()) {
        size_t comma = text.find(',', from);
        std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!part.empty()) parts.push_back(part);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return parts;
}

std::string describe(const Ref<OBError>& error) { return error ? error->description() : std::string("(null)"); }

// Runs a platform request within `owner`; its response block gives the response and error.
Ref<VSLookupResponse> runPlatformRequest(VIOperation* owner, VSVPlatformRequestOperation* request, Ref<OBError>* outError) {
    Ref<VSLookupResponse> response;
    Ref<OBError> error;
    request->setResponseBlock([&](const Ref<VSLookupResponse>& r, const Ref<OBError>& e) {
        response = r;
        error = e;
    });
    owner->runSubOperation(request);
    if (outError) *outError = error;
    return response;
}

}  // namespace

Ref<LookupRequestOperation> LookupRequestOperation::initWithLookupProperties(VSLookupProperties* properties) {
    return adopt(new LookupRequestOperation(properties ? properties->copy() : VSLookupProperties::make()));
}

Ref<VSLookupProperties> LookupRequestOperation::lookupProperties() const { return _properties->copy(); }

OBValue LookupRequestOperation::authenticationContext() const {
    std::lock_guard g(_lock);
    return _context;
}

void LookupRequestOperation::setAuthenticationContext(OBValue context) {
    std::lock_guard g(_lock);
    _context = std::move(context);
}

std::string LookupRequestOperation::clientIdentifierHeader() const {
    std::lock_guard g(_lock);
    return _clientIdentifierHeader;
}

void LookupRequestOperation::setClientIdentifierHeader(std::string header) {
    std::lock_guard g(_lock);
    _clientIdentifierHeader = std::move(header);
}

std::string LookupRequestOperation::userAgent() const {
    std::lock_guard g(_lock);
    return _userAgent;
}

void LookupRequestOperation::setUserAgent(std::string agent) {
    std::lock_guard g(_lock);
    _userAgent = std::move(agent);
}

int64_t LookupRequestOperation::personalizationStyle() const {
    std::lock_guard g(_lock);
    return _personalizationStyle;
}

void LookupRequestOperation::setPersonalizationStyle(int64_t style) {
    std::lock_guard g(_lock);
    _personalizationStyle = style;
}

Ref<VSLookupResponse> LookupRequestOperation::lookupResponse() const {
    std::lock_guard g(_lock);
    return _response;
}

void LookupRequestOperation::setLookupResponse(Ref<VSLookupResponse> response) {
    std::lock_guard g(_lock);
    _response = std::move(response);
}

void LookupRequestOperation::run() {
    Ref<OBError> error;
    Ref<VIURLBag> bag = SideStoreRequest::loadedURLBag(this, userAgent(), &error);
    if (!bag) {
        VSDebugLog(1, "%@: Could not load URL bag: %@", obClass()->name(), describe(error));
        setError(error);
        setSuccess(false);
        return;
    }
    bool succeeded = false;
    if (_properties->location()) succeeded = _performLocationLookup(&error);
    else if (personalizationStyle() == 2) succeeded = _performJSSignLookupWithURLBag_error(bag.get(), &error);
    else succeeded = _performPlatformLookup(bag.get(), &error);
    setError(error);
    setSuccess(succeeded);
}

Ref<VIStoreURLOperation> LookupRequestOperation::_newStoreURLOperationWithBagKey(const VIURLBag* bag, const std::string& key) {
    auto properties = VSURLRequestProperties::make();
    properties->setClientIdentifier(clientIdentifierHeader());
    properties->setURLBagKey(key);
    properties->setMelodexStoreRequest(true);
    if (auto timeout = _properties->timeoutInterval()) {
        properties->setAllowedRetryCount(0);
        properties->setTimeoutInterval(*timeout);
    } else {
        properties->setAllowedRetryCount(kAllowedRetries);
    }
    if (std::string agent = userAgent(); !agent.empty()) properties->setUserAgent(agent);
    OBDictionary parameters = _properties->copyRequestParameters();
    properties->setRequestParameters(OBValue(parameters));
    // A GET carries its parameters in the query of the bag's address.
    if (auto url = SideStoreRequest::webURLForKey(bag, key))
        properties->setURL(SideStoreRequest::URLByAddingQuery(*url, parameters).value_or(*url));
    OBValue context = authenticationContext();
    SideStoreRequest::addAccountHeaders(properties.get(), context, false);
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setURLIsTrusted(true);  // the bag's own address
    operation->setAuthenticationContext(context);
    operation->setDataProvider(VIJSONDataProvider::make().get());
    operation->setDelegate(this);
    return operation;
}

void LookupRequestOperation::operation_willSendRequest(VIStoreURLOperation*, OBMutableURLRequest* request) {
    request->setValue_forHTTPHeaderField(timeStamp(), kTimeStampHeader);
}

Ref<VSLookupResponse> LookupRequestOperation::_newLookupResponseWithResultsFromOperation(VIStoreURLOperation* operation) const {
    Ref<VSLookupResponse> response = VSLookupResponse::initWithLookupDictionary(operation->output());
    if (!response) return nullptr;
    if (auto interval = expirationInterval(operation->response().get()); interval && *interval >= 0)
        response->setExpirationDate(OBDate::now().dateByAddingTimeInterval(*interval));
    return response;
}

bool LookupRequestOperation::_performPlatformLookup(const VIURLBag* bag, Ref<OBError>* outError) {
    auto operation = _newStoreURLOperationWithBagKey(bag, std::string(kPlatformLookupKey));
    VSDebugLog(2, "%@: Performing platform lookup", obClass()->name());
    if (operation->requestProperties()->URL().empty()) {
        *outError = VSError(VSErrorUnknown, "The store names no platform lookup address.");
        return false;
    }
    if (!runSubOperation(operation.get(), outError)) return false;
    Ref<VSLookupResponse> response = _newLookupResponseWithResultsFromOperation(operation.get());
    setLookupResponse(response);
    OBValue authenticated = response ? response->valueForProperty(VSLookupPropertyIsAuthenticated) : OBValue();
    if (personalizationStyle() == 1 && !authenticated.isNull() && !authenticated.boolValue()) _personalize(bag);
    return true;
}

// The second, signed-in ask of style 1; its failures leave the first answer standing.
void LookupRequestOperation::_personalize(const VIURLBag* bag) {
    VSDebugLog(2, "%@: Authenticating to personalize response", obClass()->name());
    Ref<OBError> error;
    OBValue account;
    if (!copyAccountID_byAuthenticatingWithContext_returningError(&account, _authenticationContext(), &error) || account.isNull()) {
        VSDebugLog(1, "%@: Authentication failed: %@", obClass()->name(), describe(error));
        return;
    }
    VSDebugLog(2, "%@: Authenticated for account: %@", obClass()->name(), account.stringValue());
    _setAccountID(account);
    VSDebugLog(2, "%@: Performing personalization lookup", obClass()->name());
    auto second = _newStoreURLOperationWithBagKey(bag, std::string(kPlatformLookupKey));
    if (!runSubOperation(second.get())) return;
    if (Ref<VSLookupResponse> response = _newLookupResponseWithResultsFromOperation(second.get())) setLookupResponse(response);
}

OBValue LookupRequestOperation::_authenticationContext() const {
    OBValue context = authenticationContext();
    std::string agent = userAgent();
    if (!SideStoreRequest::userAgentOfContext(context).empty() || agent.empty()) return context;
    OBDictionary headers = SideStoreRequest::contextDictionary(context)[kSideStoreContextHTTPHeadersKey].isDictionary()
                               ? SideStoreRequest::contextDictionary(context)[kSideStoreContextHTTPHeadersKey].dictionary()
                               : OBDictionary{};
    headers.set("User-Agent", OBValue(agent));
    return SideStoreRequest::contextBySetting(context, kSideStoreContextHTTPHeadersKey, OBValue(std::move(headers)));
}

void LookupRequestOperation::_setAccountID(const OBValue& accountID) {
    std::lock_guard g(_lock);
    OBValue required = SideStoreRequest::requiredAccountOfContext(_context);
    if (required.isNumber() && required.longLongValue() == accountID.longLongValue()) return;
    _context = SideStoreRequest::contextBySetting(_context, kVIAuthenticationContextRequiredUniqueIdentifierKey, accountID);
}

bool LookupRequestOperation::_performJSSignLookupWithURLBag_error(const VIURLBag* bag, Ref<OBError>* outError) {
    Ref<VSVPlatformContext> platform = VSVPlatformContext::initWithBagDictionary(bag->URLBagDictionary());
    if (platform->unpersonalizedLookupURLString().empty()) {
        *outError = VSError(VSErrorNoUnpersonalizedLookupURL, "The store names no unpersonalized lookup address.");
        return false;
    }
    auto request = VSVPlatformRequestOperation::initWithPlatformContext(platform.get());
    request->setKeyProfile(_properties->keyProfile());
    OBValue suffix = bag->valueForKey(kStoreFrontSuffixKey);
    if (suffix.isString()) request->setStoreFrontSuffix(suffix.string());
    request->setUserAgent(userAgent());
    for (const auto& [name, value] : _properties->copyRequestParameters()) {
        std::string text = value.isString() ? value.string() : value.stringValue();
        if (name == VSLookupParameterKeyProfile) continue;
        if (name == VSLookupParameterItemIdentifiers) request->setItemIdentifiers(splitAtCommas(text));
        else if (name == VSLookupParameterCaller) request->setCaller(text);
        else request->setValue_forRequestParameter(value, name);
    }
    Ref<VSLookupResponse> response = runPlatformRequest(this, request.get(), outError);
    if (response) setLookupResponse(response);
    return response != nullptr;
}

bool LookupRequestOperation::_performLocationLookup(Ref<OBError>* outError) {
    VSDebugLog(2, "%@: Performing location lookup", obClass()->name());
    Ref<OBError> bagError;
    Ref<VIURLBag> bag = SideStoreRequest::loadedURLBag(this, userAgent(), &bagError);
    OBValue base = bag ? bag->valueForKey(kNearbyAppsKey) : OBValue();
    if (!base.isString()) {
        *outError = bagError;
        return false;
    }
    // The base comes from the store's answer: only a web address is asked.
    if (!SideStoreRequest::isWebURL(base.string())) {
        *outError = VSError(VSErrorInvalidArgument, "The nearby-apps address is not a web address.");
        return false;
    }
    auto request = VSVLoadNearbyAppsOperation::initWithBaseURL_location(base.string(), *_properties->location());
    request->setPointOfInterestIdentifier(_properties->valueForRequestParameter(VSLookupParameterPointOfInterestIdentifier));
    request->setPointOfInterestProviderIdentifier(_properties->valueForRequestParameter(VSLookupParameterPointOfInterestProviderIdentifier));
    request->setPointOfInterestProviderURLString(_properties->valueForRequestParameter(VSLookupParameterPointOfInterestProviderURLString));
    request->setUserAgent(userAgent());
    Ref<VSLookupResponse> response = runPlatformRequest(this, request.get(), outError);
    if (response) setLookupResponse(response);
    return response != nullptr;
}

void LookupRequestOperation::obRegister(OBRegistry& r) {
    r.def<LookupRequestOperation, VIOperation>("LookupRequestOperation")
        .exposed("lookupResponse", &LookupRequestOperation::lookupResponse)
        .exposed("personalizationStyle", &LookupRequestOperation::personalizationStyle);
}
