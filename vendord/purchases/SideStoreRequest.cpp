#include "vendord/purchases/SideStoreRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBURLComponents.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

OB_REGISTERS(SideStoreRequest);

Ref<VIURLBag> SideStoreRequest::loadedURLBag(VIOperation* owner, const std::string& userAgent, Ref<OBError>* outError) {
    auto context = VSURLBagContext::contextWithBagType(0);
    if (!userAgent.empty()) context->setUserAgent(userAgent);
    auto load = VILoadURLBagOperation::initWithBagContext(context.get());
    Ref<OBError> error;
    if (owner->runSubOperation(load.get(), &error) && load->URLBag()) return load->URLBag();
    if (outError) *outError = error;
    return nullptr;
}

bool SideStoreRequest::resolveURLBagKey(VIOperation* owner, VSURLRequestProperties* properties, Ref<OBError>* outError) {
    Ref<OBError> error;
    Ref<VIURLBag> bag = loadedURLBag(owner, properties->userAgent(), &error);
    auto url = bag ? webURLForKey(bag.get(), properties->URLBagKey()) : std::nullopt;
    if (!url) {
        if (outError) *outError = error ? error : VSError(VSErrorUnknown, "The store names no address for " + properties->URLBagKey() + ".");
        return false;
    }
    properties->setURL(*url);
    return true;
}

std::optional<std::string> SideStoreRequest::webURLForKey(const VIURLBag* bag, std::string_view key) {
    OBValue value = bag ? bag->valueForKey(key) : OBValue();
    if (!value.isString() || !isWebURL(value.string())) return std::nullopt;
    return value.string();
}

std::optional<std::string> SideStoreRequest::URLByAddingQuery(const std::string& url, const OBDictionary& parameters) {
    auto components = OBURLComponents::componentsWithString(url);
    if (!components) return std::nullopt;
    std::vector<OBURLQueryItem> items = components->queryItems().value_or(std::vector<OBURLQueryItem>{});
    for (const auto& [name, value] : parameters) {
        if (value.isNull()) continue;
        items.push_back(OBURLQueryItem{name, value.isString() ? value.string() : value.stringValue()});
    }
    if (!items.empty()) components->setQueryItems(items);
    return components->string();
}

std::string SideStoreRequest::formEncoded(const OBDictionary& parameters) {
    std::string query = URLByAddingQuery("http://form/", parameters).value_or("");
    size_t mark = query.find('?');
    return mark == std::string::npos ? std::string() : query.substr(mark + 1);
}

bool SideStoreRequest::isWebURL(std::string_view url) {
    Ref<OBURL> parsed = OBURL::URLWithString(url);
    auto scheme = parsed ? parsed->scheme() : std::nullopt;
    return scheme && (*scheme == "http" || *scheme == "https") && parsed->host() && !parsed->host()->empty();
}

OBDictionary SideStoreRequest::contextDictionary(const OBValue& context) {
    return context.isDictionary() ? context.dictionary() : OBDictionary{};
}

std::string SideStoreRequest::userAgentOfContext(const OBValue& context) {
    OBDictionary d = contextDictionary(context);
    const OBValue& headers = d[kSideStoreContextHTTPHeadersKey];
    if (headers.isDictionary() && headers["User-Agent"].isString()) return headers["User-Agent"].string();
    return d[kSideStoreContextUserAgentKey].isString() ? d[kSideStoreContextUserAgentKey].string() : std::string();
}

OBValue SideStoreRequest::requiredAccountOfContext(const OBValue& context) {
    return contextDictionary(context)[kVIAuthenticationContextRequiredUniqueIdentifierKey];
}

OBValue SideStoreRequest::contextBySetting(const OBValue& context, std::string_view key, OBValue value) {
    OBDictionary d = contextDictionary(context);
    d.set(std::string(key), std::move(value));
    return OBValue(std::move(d));
}

void SideStoreRequest::addAccountHeaders(VSURLRequestProperties* properties, const OBValue& context, bool orActive) {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    OBValue required = requiredAccountOfContext(context);
    if (!store || (!required.isNumber() && !orActive)) return;
    Ref<VSAccount> account = required.isNumber() ? store->accountWithUniqueIdentifier(required.longLongValue()) : store->activeAccount();
    if (account && !account->secureToken().empty())
        properties->setValue_forHTTPHeaderField(account->secureToken(), std::string(VSHTTPHeaderXToken));
}

Ref<VIStoreURLOperation> SideStoreRequest::storeURLOperation(VSURLRequestProperties* properties, const OBValue& context,
                                                             VIURLOperationDataProvider* provider) {
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties);
    operation->setAuthenticationContext(context);
    if (requiredAccountOfContext(context).isNull() && properties->valueForHTTPHeaderField(VSHTTPHeaderXToken).empty())
        operation->setNeedsAuthentication(true);
    if (auto* protocol = dynamic_cast<VIProtocolDataProvider*>(provider)) protocol->setAuthenticationContext(context);
    operation->setDataProvider(provider);
    return operation;
}

void SideStoreRequest::obRegister(OBRegistry& r) { r.def<SideStoreRequest, OBObject>("SideStoreRequest"); }
