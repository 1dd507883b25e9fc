#pragma once
// Where the buy's outcome may be given in place of the store's (the manager
// operation's tests script the outcomes no store answer gives). Each call is recorded by the
// system's receiver and selector; an issue that builds a service replaces its
// method (subclass and `setShared`).

#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "vendord/frame/ServiceCallRecord.h"

#include <deque>
#include <optional>
#include <string>

class VSPurchase;
class VSURLConnectionResponse;

// What the buy hands back to the purchase manager operation.
struct PurchaseOperationOutcome {
    bool result = false;
    Ref<OBError> error;
    int64_t authenticatedAccountDSID = 0;  // 0: none
    OBValue rawOutput;                     // the server's decoded answer, or null
    // The request's times: its start (seconds since the platform's reference date) and the
    // intervals to the response and to the end; none when the buy gathered none.
    struct Metrics {
        double startTime = 0, receivedResponseInterval = 0, finishInterval = 0;
    };
    std::optional<Metrics> requestPerformanceMetrics;
    Ref<VSURLConnectionResponse> URLResponse;
    std::string storeCorrelationID;
    bool isMoveToVyn = false;
};

// How the buy is set up by the purchase manager operation.
struct PurchaseOperationRequest {
    Ref<VSPurchase> purchase;
    int64_t bagType = 0;
    std::string clientIdentifierHeader;
    int64_t originalProductOwnerAccountDSID = 0;
    std::string urlBagKey;  // empty: the buy's default
};

class PurchasesServiceSeams : public ServiceCallRecord {
public:
    static Ref<PurchasesServiceSeams> make() { return adopt(new PurchasesServiceSeams()); }
    static PurchasesServiceSeams* shared();
    static void setShared(Ref<PurchasesServiceSeams> seams);

    // The buy's set-up, recorded; the next scripted outcome, or none: the real `PurchaseOperation`
    // then runs as a sub-operation.
    virtual std::optional<PurchaseOperationOutcome> purchaseOperationRun(const PurchaseOperationRequest& request);
    void scriptPurchaseOperationOutcome(PurchaseOperationOutcome outcome);

    static void obRegister(OBRegistry&);

protected:
    PurchasesServiceSeams() = default;

private:
    std::mutex _scriptLock;
    std::deque<PurchaseOperationOutcome> _scriptedOutcomes;
};
