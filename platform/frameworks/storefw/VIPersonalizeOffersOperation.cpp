#include "platform/frameworks/storefw/VIPersonalizeOffersOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIPersonalizeOffersRequest.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

OB_REGISTERS(VIPersonalizeOffersOperation);

namespace {

constexpr std::string_view kClassName = "VIPersonalizeOffersOperation";
// More items than one store request should carry: the store pages its own lists at this size.
constexpr size_t kMaximumItemCount = 200;

// The POST of the items, as the account when there is one (its DSID and, when signed in, its token).
Ref<VSURLRequestProperties> offersRequestProperties(const std::string& url, const OBArray& items, const OBValue& account,
                                                    const std::string& userAgent) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url);
    properties->setHTTPMethod("POST");
    properties->setCachePolicy(1);
    properties->setValue_forHTTPHeaderField("application/x-orivane-plist", "Content-Type");
    if (!userAgent.empty()) properties->setUserAgent(userAgent);
    OBDictionary body{{"items", OBValue(items)}};
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) body.set("guid", OBValue(guid));
    properties->setRequestParameters(OBValue(body));
    if (auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(body), OBPropertyListXMLFormat_v1_0, 0, nullptr))
        properties->setHTTPBody(OBValue(*data));
    if (account.isNumber() && account.longLongValue() != 0) {
        properties->setValue_forHTTPHeaderField(std::to_string(account.longLongValue()), std::string(VSHTTPHeaderXOrivaneDSID));
        Ref<VSAccountStore> store = VSAccountStore::defaultStore();
        Ref<VSAccount> signedIn = store ? store->accountWithUniqueIdentifier(account.longLongValue()) : nullptr;
        if (signedIn && !signedIn->secureToken().empty()) properties->setValue_forHTTPHeaderField(signedIn->secureToken(), std::string(VSHTTPHeaderXToken));
    }
    return properties;
}

}  // namespace

Ref<VIPersonalizeOffersOperation> VIPersonalizeOffersOperation::initWithPersonalizeOffersRequest(VIPersonalizeOffersRequest* request) {
    Ref<VIPersonalizeOffersOperation> operation = adopt(new VIPersonalizeOffersOperation());
    operation->_request = request ? Ref<VIPersonalizeOffersRequest>(request) : VIPersonalizeOffersRequest::make();
    return operation;
}

OBValue VIPersonalizeOffersOperation::response() const {
    std::lock_guard guard(_lock);
    return _response;
}

std::string VIPersonalizeOffersOperation::userAgent() const {
    std::lock_guard guard(_lock);
    return _userAgent;
}

void VIPersonalizeOffersOperation::setUserAgent(std::string agent) {
    std::lock_guard guard(_lock);
    _userAgent = std::move(agent);
}

void VIPersonalizeOffersOperation::run() {
    const OBArray items = _request->items();
    if (items.empty() || items.size() > kMaximumItemCount) {
        setError(VSError(VSErrorInvalidArgument, items.empty() ? "The request names no items." : "The request names too many items."));
        return setSuccess(false);
    }
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    const std::string agent = userAgent();
    if (!agent.empty()) context->setUserAgent(agent);
    Ref<OBError> error;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(context.get(), &error);
    Ref<OBURL> url = bag ? bag->urlForKey(VIURLBagKeyPersonalizeOffers) : nullptr;
    if (!url) {
        VSDebugLog(1, "%@: No offers address in the bag, error: %@", std::string(kClassName), OBValue(Ref<OBObject>(error)));
        setError(error ? error : VIError(VIErrorNoURL, "The store names no address for offers."));
        return setSuccess(false);
    }
    const OBValue account = _request->accountIdentifier();
    Ref<VIStoreURLOperation> request =
        VIStoreURLOperation::initWithRequestProperties(offersRequestProperties(url->absoluteString(), items, account, agent).get());
    Ref<VIProtocolDataProvider> provider = VIProtocolDataProvider::make();
    request->setDataProvider(provider.get());
    if (account.isNumber()) request->setAuthenticationContext(OBValue(OBDictionary{{"requiredUniqueIdentifier", account}}));
    VSDebugLog(2, "%@: Asking for the offers of %lu items", std::string(kClassName), (unsigned long)items.size());
    if (!runSubOperation(request.get(), &error)) {
        setError(error);
        return setSuccess(false);
    }
    OBValue answer = request->output();
    if (!answer.isDictionary()) {
        setError(VIError(VIErrorServerFailure, "The store's offers answer is not a dictionary."));
        return setSuccess(false);
    }
    {
        std::lock_guard guard(_lock);
        _response = std::move(answer);
    }
    setSuccess(true);
}

void VIPersonalizeOffersOperation::obRegister(OBRegistry& r) {
    r.def<VIPersonalizeOffersOperation, VIOperation>("VIPersonalizeOffersOperation")
        .classMethod("initWithPersonalizeOffersRequest:", &VIPersonalizeOffersOperation::initWithPersonalizeOffersRequest)
        .exposed("response", &VIPersonalizeOffersOperation::response)
        .exposed("setUserAgent:", &VIPersonalizeOffersOperation::setUserAgent);
}
