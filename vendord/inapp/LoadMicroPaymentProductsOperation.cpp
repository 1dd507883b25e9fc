#include "vendord/inapp/LoadMicroPaymentProductsOperation.h"

#include "platform/core/OBLocale.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBURLComponents.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VKProduct.h"
#include "platform/frameworks/tradewell/VKProductsResponse.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/inapp/MicroPaymentProduct.h"
#include "vendord/inapp/MicroPaymentProductsResponse.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <algorithm>

OB_REGISTERS(LoadMicroPaymentProductsOperation);

namespace {

std::string decimalText(const OBValue& number) {
    return number.isUnsigned() ? std::to_string(number.unsignedLongLongValue()) : std::to_string(number.longLongValue());
}

}  // namespace

Ref<LoadMicroPaymentProductsOperation> LoadMicroPaymentProductsOperation::initWithProductIdentifiers(
    std::vector<std::string> identifiers) {
    return adopt(new LoadMicroPaymentProductsOperation(std::move(identifiers)));
}

Ref<PaywickClientIdentity> LoadMicroPaymentProductsOperation::clientIdentity() const {
    std::lock_guard guard(_fieldsLock);
    return _clientIdentity;
}

void LoadMicroPaymentProductsOperation::setClientIdentity(const PaywickClientIdentity* identity) {
    std::lock_guard guard(_fieldsLock);
    _clientIdentity = identity ? identity->copy() : nullptr;
}

Ref<VKProductsResponse> LoadMicroPaymentProductsOperation::copyProductsResponse() const {
    std::lock_guard guard(_fieldsLock);
    return _response;
}

void LoadMicroPaymentProductsOperation::run() {
    Ref<PaywickClientIdentity> identity = clientIdentity();
    if (!identity) identity = PaywickClientIdentity::make();
    if (_productIdentifiers.size() > LoadMicroPaymentProductsMaximumIdentifiers) {
        setError(VSError(VSErrorUnknown, "At most " + std::to_string(LoadMicroPaymentProductsMaximumIdentifiers) +
                                             " product identifiers can be asked for at once."));
        return;
    }
    if (!identity->usesIdentityAttributes() && !_takeApplication(identity.get())) return;

    Ref<OBError> error;
    Ref<VIURLBag> bag;
    const int64_t batchSize = _batchSize(identity.get(), &bag, &error);
    if (batchSize <= 0) {
        // A batch size the store cannot mean still ends in an error the application can read.
        setError(error ? error : VSError(VSErrorUnknown, "The store gives no usable product batch size."));
        return;
    }
    if (!_loadResponseForIdentity_batchSize(identity.get(), bag.get(), batchSize, &error)) {
        VSDebugLog(1, "%@: Products load failed/cancelled: %@", obClass()->name(), error ? error->description() : "(null)");
        setError(error);
        return;
    }
    if (isCancelled()) return;
    VSDebugLog(2, "%@: Loaded products for %lu identifiers", obClass()->name(), _productIdentifiers.size());
    setSuccess(true);
}

bool LoadMicroPaymentProductsOperation::_takeApplication(PaywickClientIdentity* identity) {
    const std::string bundleIdentifier = identity->bundleIdentifier().value_or("");
    Ref<OBError> error;
    Ref<VISoftwareMap> map = loadSoftwareMapReturningError(&error);
    // A map that cannot be loaded still lets a served extension be found; the map's error is the one reported.
    OBValue application = PaywickClientIdentity::installedApplicationForBundleIdentifier(map.get(), bundleIdentifier);
    if (application.isNull()) {
        VSDebugLog(1, "%@: No app for ID: %@", obClass()->name(), bundleIdentifier);
        setError(error ? error : VSError(VSErrorUnknown, "No application is installed for " + bundleIdentifier + "."));
        return false;
    }
    identity->setValuesWithSoftwareApplication(application);
    return true;
}

int64_t LoadMicroPaymentProductsOperation::_batchSize(const PaywickClientIdentity* identity, Ref<VIURLBag>* bag,
                                                      Ref<OBError>* outError) {
    auto context = VSURLBagContext::contextWithBagType(identity->isSandboxed() ? 1 : 0);
    *bag = loadedURLBagWithContext_returningError(context.get(), outError);
    if (!*bag) {
        VSDebugLog(1, "%@: Couldn't load bag to get batch size", obClass()->name());
        return 0;
    }
    OBValue limit = (*bag)->valueForKey(LoadMicroPaymentProductsBatchLimitBagKey);
    const int64_t size = limit.isNumber() && !limit.isBool() ? limit.longLongValue() : 0;
    return size == 0 ? LoadMicroPaymentProductsDefaultBatchSize : size;
}

bool LoadMicroPaymentProductsOperation::_loadResponseForIdentity_batchSize(const PaywickClientIdentity* identity,
                                                                          const VIURLBag* bag, int64_t batchSize,
                                                                          Ref<OBError>* outError) {
    std::vector<std::string> sorted = _productIdentifiers;
    std::sort(sorted.begin(), sorted.end());
    VSDebugLog(2, "%@: Loading products for %lu identifiers with batch size %ld", obClass()->name(), sorted.size(),
               batchSize);
    std::vector<std::string> batch;
    uint64_t batchLength = 0;
    std::vector<Ref<MicroPaymentProduct>> products;
    std::vector<std::string> invalid;
    Ref<OBError> failure;
    for (size_t index = 0; index <= sorted.size() && !failure; ++index) {
        if (isCancelled()) break;
        const std::string* identifier = index < sorted.size() ? &sorted[index] : nullptr;
        const uint64_t length = identifier ? obUTF16Length(*identifier) : 0;
        if (length > LoadMicroPaymentProductsMaximumIdentifierLength) {
            invalid.push_back(*identifier);
            continue;
        }
        if (!identifier || batchLength + length > LoadMicroPaymentProductsMaximumBatchLength ||
            batch.size() >= size_t(batchSize)) {
            if (auto answer = _copyResponseForIdentity_identifiers(identity, bag, batch, &failure)) {
                products.insert(products.end(), answer->products().begin(), answer->products().end());
                invalid.insert(invalid.end(), answer->invalidIdentifiers().begin(), answer->invalidIdentifiers().end());
            }
            batch.clear();
            batchLength = 0;
        }
        if (identifier && length > 0) {
            batch.push_back(*identifier);
            batchLength += length;
        }
    }
    std::lock_guard guard(_fieldsLock);
    if (failure) {
        _response = nullptr;
        if (outError) *outError = failure;
        return false;
    }
    std::vector<Ref<VKProduct>> records;
    records.reserve(products.size());
    for (const auto& product : products) records.push_back(product->copyProduct());
    _response = VKProductsResponse::make();
    _response->_setInvalidIdentifiers(std::move(invalid));
    _response->_setProducts(std::move(records));
    return true;
}

Ref<MicroPaymentProductsResponse> LoadMicroPaymentProductsOperation::_copyResponseForIdentity_identifiers(
    const PaywickClientIdentity* identity, const VIURLBag* bag, const std::vector<std::string>& identifiers,
    Ref<OBError>* outError) {
    Ref<OBURL> base = VSWebURLWithValue(bag->valueForKey(LoadMicroPaymentProductsBagKey));
    Ref<OBURLComponents> components = base ? OBURLComponents::componentsWithString(base->absoluteString()) : nullptr;
    if (!components) {
        *outError = VSError(VSErrorUnknown, "The store names no address for product offers.");
        return nullptr;
    }
    std::vector<OBURLQueryItem> query;
    auto add = [&query](const char* name, std::optional<std::string> value) {
        if (value && !value->empty()) query.push_back(OBURLQueryItem{name, std::move(*value)});
    };
    std::string offerNames;
    for (const auto& identifier : identifiers) offerNames += (offerNames.empty() ? "" : ",") + identifier;
    if (auto bundle = identity->bundleIdentifier()) add("bid", LoadMicroPaymentProductsOperation::limitedUTF8(*bundle, 256));
    if (auto version = identity->bundleVersion()) add("bvrs", LoadMicroPaymentProductsOperation::limitedUTF8(*version, 100));
    if (!identity->storeIdentifier().isNull()) add("appDavuId", decimalText(identity->storeIdentifier()));
    add("icuLocale", OBLocale::autoupdatingCurrentLocale()->localeIdentifier());
    add("offerNames", offerNames);
    add("sfId", VSDevice::currentDevice()->storeFrontIdentifier());
    if (!identity->storeVersion().isNull()) add("appExtVrsId", decimalText(identity->storeVersion()));
    if (!query.empty()) components->setQueryItems(query);

    OBDictionary parameters;
    for (const auto& item : query) parameters.set(item.name, item.value.value_or(""));
    auto properties = VSURLRequestProperties::initWithURL(components->string().value_or(""));
    properties->setAllowedRetryCount(0);
    properties->setCachePolicy(1);
    properties->setURLBagKey(std::string(LoadMicroPaymentProductsBagKey));
    properties->setURLBagType(identity->isSandboxed() ? 1 : 0);
    properties->setRequestParameters(OBValue(std::move(parameters)));
    auto request = VIStoreURLOperation::initWithRequestProperties(properties.get());
    request->setURLIsTrusted(true);  // the bag's own address
    auto provider = DaemonProtocolDataProvider::provider();
    request->setDataProvider(provider.get());
    if (!runSubOperation(request.get(), outError)) return nullptr;
    auto response = MicroPaymentProductsResponse::make();
    response->setExpectedIdentifiers(identifiers);
    response->loadFromDictionary(request->output());
    return response;
}

std::string LoadMicroPaymentProductsOperation::limitedUTF8(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void LoadMicroPaymentProductsOperation::obRegister(OBRegistry& r) {
    r.def<LoadMicroPaymentProductsOperation, VIOperation>("LoadMicroPaymentProductsOperation");
}
