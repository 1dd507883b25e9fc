#include "vendord/purchases/PurchaseManagerClient.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <cstring>

OB_REGISTERS(PurchaseManagerClient);

namespace {
int64_t newUniqueIdentifier() { return OBUUID::UUID()->firstEightBytesAsLittleEndianInteger(); }
}  // namespace

Ref<PurchaseManagerClient> PurchaseManagerClient::initWithInputConnection(VSWyreChannel* connection) {
    Ref<PurchaseManagerClient> client = adopt(new PurchaseManagerClient());
    client->setUpWithInputConnection(connection);
    client->_uniqueIdentifier = newUniqueIdentifier();
    return client;
}

int64_t PurchaseManagerClient::uniqueIdentifier() {
    int64_t value = 0;
    obDispatchSync(clientQueue(), [&] { value = _uniqueIdentifier; });
    return value;
}

void PurchaseManagerClient::setUniqueIdentifier(int64_t identifier) {
    Ref<PurchaseManagerClient> self(this);
    obDispatchAsync(clientQueue(), [self, identifier] { self->_uniqueIdentifier = identifier; });
}

bool PurchaseManagerClient::finishesPurchases() {
    bool value = false;
    obDispatchSync(clientQueue(), [&] { value = _finishesPurchases; });
    return value;
}

void PurchaseManagerClient::setFinishesPurchases(bool finishes) {
    Ref<PurchaseManagerClient> self(this);
    obDispatchAsync(clientQueue(), [self, finishes] { self->_finishesPurchases = finishes; });
}

int64_t PurchaseManagerClient::URLBagType() {
    if (hasEntitlements()) return 0;
    return isOrivaneSigned() ? 0 : 1;
}

// The connection is taken when the send is asked for; the send itself runs on the client's queue,
// behind every earlier one.
void PurchaseManagerClient::sendOnOutputConnection(OBValue message) {
    Ref<VSWyreConnection> output = outputConnection();
    if (!output) return;
    obDispatchAsync(clientQueue(), [output, message = std::move(message)] { output->sendMessage(message); });
}

void PurchaseManagerClient::ackConnection() { sendOnOutputConnection(OBValue(OBDictionary{})); }

void PurchaseManagerClient::sendEncodedResponses(OBArray encoded) {
    sendOnOutputConnection(OBValue(OBDictionary{{"0", VSWyreCreateWyreObject(OBValue(encoded))}}));
}

void PurchaseManagerClient::sendResponses(std::vector<Ref<VSPurchaseResponse>> responses) {
    OBArray encoded;
    for (const auto& response : responses) encoded.push_back(response->copyWyreEncoding());
    sendEncodedResponses(std::move(encoded));
}

void PurchaseManagerClient::sendResponse(Ref<VSPurchaseResponse> response) { sendResponses({std::move(response)}); }

void PurchaseManagerClient::sendResponse_forPurchases(Ref<VSPurchaseResponse> response, std::vector<Ref<VSPurchase>> purchases) {
    if (purchases.empty()) return;
    OBArray encoded;
    for (const auto& purchase : purchases) {
        response->setPurchase(purchase);
        encoded.push_back(response->copyWyreEncoding());
    }
    sendEncodedResponses(std::move(encoded));
}

void PurchaseManagerClient::sendError_forPurchases(Ref<OBError> error, std::vector<Ref<VSPurchase>> purchases) {
    Ref<VSPurchaseResponse> response = VSPurchaseResponse::make();
    response->setCancelsPurchaseBatch(error && error->userInfo()[VSPurchaseErrorKeyShouldCancelPurchaseBatch].boolValue());
    response->setError(std::move(error));
    sendResponse_forPurchases(std::move(response), std::move(purchases));
}

void PurchaseManagerClient::obRegister(OBRegistry& r) {
    r.def<PurchaseManagerClient, WyreClient>("PurchaseManagerClient")
        .ivar("_uniqueIdentifier", &PurchaseManagerClient::_uniqueIdentifier)
        .ivar("_finishesPurchases", &PurchaseManagerClient::_finishesPurchases)
        .exposed("uniqueIdentifier", &PurchaseManagerClient::uniqueIdentifier)
        .exposed("clientIdentifier", &PurchaseManagerClient::clientIdentifierValue)
        .exposed("finishesPurchases", &PurchaseManagerClient::finishesPurchases)
        .exposed("URLBagType", &PurchaseManagerClient::URLBagType);
}
