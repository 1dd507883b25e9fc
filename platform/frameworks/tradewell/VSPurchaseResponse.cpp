#include "platform/frameworks/tradewell/VSPurchaseResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSPurchaseResponse);

Ref<VSPurchaseResponse> VSPurchaseResponse::initWithWyreEncoding(const OBValue& encoding) {
    Ref<VSPurchase> purchase = VSPurchase::newPurchaseWithWyreEncoding(encoding["purchase"]);
    if (!purchase) return nullptr;
    Ref<VSPurchaseResponse> response = adopt(new VSPurchaseResponse());
    response->_purchase = purchase;
    response->_error = encoding["error"].objectAs<OBError>();
    response->_URLResponse = VSURLConnectionResponse::initWithWyreEncoding(encoding["URLResponse"]);
    if (encoding["downloadIdentifiers"].isArray())
        for (const auto& id : encoding["downloadIdentifiers"].array())
            if (id.isInteger()) response->_downloadIdentifiers.push_back(id.longLongValue());
    response->_cancelsPurchaseBatch = encoding["cancelsPurchaseBatch"].boolValue();
    return response;
}

void VSPurchaseResponse::obRegister(OBRegistry& r) { r.def<VSPurchaseResponse, OBObject>("VSPurchaseResponse"); }
