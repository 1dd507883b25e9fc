#pragma once
// One purchase-queue client connection: its identifier in the purchase rows,
// whether it keeps its finished purchases until it finishes them, the URL bag
// its purchases use, and the answers about its purchases, sent in order on
// its output connection from its own queue.

#include "platform/core/OBValue.h"
#include "vendord/frame/WyreClient.h"

#include <vector>

class OBError;
class VSPurchase;
class VSPurchaseResponse;

class PurchaseManagerClient : public WyreClient {
public:
    static Ref<PurchaseManagerClient> initWithInputConnection(VSWyreChannel* connection);

    int64_t uniqueIdentifier();
    void setUniqueIdentifier(int64_t identifier);
    bool finishesPurchases();
    void setFinishesPurchases(bool finishes);
    // 0 production, 1 sandbox: sandbox only for a client neither entitled nor signed by the maker.
    int64_t URLBagType();

    void ackConnection();
    // One message {"0": [responses]}; nothing without an output connection.
    void sendResponses(std::vector<Ref<VSPurchaseResponse>> responses);
    void sendResponse(Ref<VSPurchaseResponse> response);
    // One message with a copy of the response per purchase, differing only in the purchase.
    void sendResponse_forPurchases(Ref<VSPurchaseResponse> response, std::vector<Ref<VSPurchase>> purchases);
    void sendError_forPurchases(Ref<OBError> error, std::vector<Ref<VSPurchase>> purchases);

    static void obRegister(OBRegistry&);

private:
    PurchaseManagerClient() = default;
    std::string clientIdentifierValue() const { return clientIdentifier(); }
    void sendOnOutputConnection(OBValue message);
    void sendEncodedResponses(OBArray encoded);

    int64_t _uniqueIdentifier = 0;
    bool _finishesPurchases = false;
};

inline constexpr std::string_view VSPurchaseErrorKeyShouldCancelPurchaseBatch = "VSPurchaseErrorKeyShouldCancelPurchaseBatch";
