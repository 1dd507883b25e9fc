/*
 * Turns the outcome of one purchase into a message dictionary and back. Encoding leaves out the
 * purchase, error and URL response when they are unset, but writes the downloads and the cancel
 * flag even when empty or false. Decoding reads the same keys and insists on the purchase alone,
 * so a key added to one side has to be added to the other.
 */
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse+DatabaseEncoding.h"

OB_REGISTERS(VSPurchaseResponse);

Ref<VSPurchaseResponse> VSPurchaseResponse::initWithWyreEncoding(const OBValue& encoding) {
    Ref<VSPurchase> purchase = VSPurchase::newPurchaseWithWyreEncoding(encoding["purchase"]);
    if (!purchase) return nullptr;
    Ref<VSPurchaseResponse> response = adopt(new VSPurchaseResponse());
    response->_purchase = purchase;
    response->_error = encoding["error"].objectAs<OBError>();
    response->_URLResponse = VSURLConnectionResponse::initWithWyreEncoding(encoding["URLResponse"]);
    // Anything but an array leaves the list empty, and entries that are no integers are skipped:
    // [5, "x", 9] gives {5, 9}.
    if (encoding["downloadIdentifiers"].isArray())
        for (const auto& id : encoding["downloadIdentifiers"].array())
            if (id.isInteger()) response->_downloadIdentifiers.push_back(id.longLongValue());
    response->_cancelsPurchaseBatch = encoding["cancelsPurchaseBatch"].boolValue();
    return response;
}

Ref<VSPurchaseResponse> VSPurchaseResponse::make() { return adopt(new VSPurchaseResponse()); }

OBValue VSPurchaseResponse::copyWyreEncoding() const {
    OBDictionary encoding{{"cancelsPurchaseBatch", _cancelsPurchaseBatch}};
    // Without a purchase the encoding is still made, but initWithWyreEncoding turns it into null.
    if (_purchase) encoding.set("purchase", _purchase->copyWyreEncoding());
    if (_error) encoding.set("error", OBValue(_error));
    if (_URLResponse) encoding.set("URLResponse", VSURLConnectionResponseCopyWyreEncoding(_URLResponse.get()));
    OBArray identifiers;
    for (int64_t identifier : _downloadIdentifiers) identifiers.push_back(identifier);
    encoding.set("downloadIdentifiers", identifiers);
    return OBValue(encoding);
}

void VSPurchaseResponse::obRegister(OBRegistry& r) { r.def<VSPurchaseResponse, OBObject>("VSPurchaseResponse")
        .exposed("cancelsPurchaseBatch", &VSPurchaseResponse::cancelsPurchaseBatch); }
