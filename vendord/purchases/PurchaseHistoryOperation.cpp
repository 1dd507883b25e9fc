#include "vendord/purchases/PurchaseHistoryOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSPurchaseHistoryItem.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/purchases/SideStoreRequest.h"

OB_REGISTERS(PurchaseHistoryOperation);

namespace {

constexpr std::string_view kOwnsCheckKey = "bundle-owns-check";

}  // namespace

Ref<PurchaseHistoryOperation> PurchaseHistoryOperation::initWithPurchaseHistoryItems_authenticationContext(
    std::vector<Ref<VSPurchaseHistoryItem>> items, OBValue context) {
    return adopt(new PurchaseHistoryOperation(std::move(items), std::move(context)));
}

std::vector<Ref<VSPurchaseHistoryItem>> PurchaseHistoryOperation::purchasedItems() const {
    std::lock_guard g(_lock);
    return _outputItems;
}

Ref<VIStoreURLOperation> PurchaseHistoryOperation::_newURLOperation() const {
    std::string bids;
    for (const auto& item : _inputItems) {
        OBValue bundle = item ? item->valueForProperty(VSPurchaseHistoryPropertyBundleIdentifier) : OBValue();
        if (bundle.isString() && !bundle.string().empty()) bids += (bids.empty() ? "" : ",") + bundle.string();
    }
    auto properties = VSURLRequestProperties::make();
    properties->setURLBagKey(std::string(kOwnsCheckKey));
    properties->setMelodexStoreRequest(true);
    OBDictionary context = SideStoreRequest::contextDictionary(_authenticationContext);
    if (context[kSideStoreContextClientIdentifierHeaderKey].isString())
        properties->setClientIdentifier(context[kSideStoreContextClientIdentifierHeaderKey].string());
    if (std::string agent = SideStoreRequest::userAgentOfContext(_authenticationContext); !agent.empty()) properties->setUserAgent(agent);
    OBDictionary parameters{{"guid", OBValue(VIDevice::currentDevice()->guid())}, {"bids", OBValue(bids)}};
    properties->setRequestParameters(OBValue(parameters));
    // A form body: the bundle list can be longer than a query should be.
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    properties->setHTTPBody(OBValue(OBData::fromString(SideStoreRequest::formEncoded(parameters))));
    SideStoreRequest::addAccountHeaders(properties.get(), _authenticationContext, true);
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setAuthenticationContext(_authenticationContext);
    auto provider = DaemonProtocolDataProvider::provider();
    provider->setAuthenticationContext(_authenticationContext);
    operation->setDataProvider(provider.get());
    return operation;
}

void PurchaseHistoryOperation::_setOutputItemsWithMapping(const OBDictionary& ownsCheck) {
    std::vector<Ref<VSPurchaseHistoryItem>> owned;
    for (const auto& [bundle, value] : ownsCheck) {
        if (!(value.isNumber() || value.isBool()) || !value.boolValue()) continue;
        Ref<VSPurchaseHistoryItem> item = VSPurchaseHistoryItem::make();
        item->setValue_forProperty(OBValue(bundle), VSPurchaseHistoryPropertyBundleIdentifier);
        owned.push_back(item);
    }
    VSDebugLog(2, "%@: Found %lu purchased items", obClass()->name(), owned.size());
    std::lock_guard g(_lock);
    _outputItems = std::move(owned);
}

void PurchaseHistoryOperation::run() {
    VSDebugLog(2, "%@: Checking purchase history for %lu items", obClass()->name(), _inputItems.size());
    auto operation = _newURLOperation();
    // Its address is the bag's own, resolved here rather than by the store URL operation.
    operation->setURLIsTrusted(true);
    Ref<OBError> error;
    bool succeeded = SideStoreRequest::resolveURLBagKey(this, operation->requestProperties(), &error) &&
                     runSubOperation(operation.get(), &error);
    OBValue output = operation->output();
    if (succeeded && output.isDictionary() && output["ownsCheck"].isDictionary()) _setOutputItemsWithMapping(output["ownsCheck"].dictionary());
    setError(error);
    setSuccess(succeeded);
}

void PurchaseHistoryOperation::obRegister(OBRegistry& r) {
    r.def<PurchaseHistoryOperation, VIOperation>("PurchaseHistoryOperation");
}
