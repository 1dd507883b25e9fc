#pragma once
// The daemon's in-app payment queue, one for the process. Of its work only the
// in-app answers that reach the ordinary purchase path are taken in here: the
// payments of such an answer are kept, in order, for the in-app payment
// records that will merge them (the latest 1,024, since the answers come from
// the store). The in-app messages, clients and buys come with the in-app
// payment queue itself. Products requests and their cancels go to the
// in-app request queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class MicroPaymentQueueResponse;
class OBDispatchQueue;
class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view MicroPaymentQueueKeepAliveAssertion = "com.orivane.vendord.MicroPaymentQueue";

class MicroPaymentQueue : public OBObject {
public:
    static MicroPaymentQueue* paymentQueue();

    static constexpr size_t maximumKeptPayments = 1024;
    // Queued on the payment queue's serial queue; returns at once.
    void updateWithPurchaseResponse(MicroPaymentQueueResponse* response);
    // The payments kept from purchase answers, oldest first (read on the serial queue).
    OBArray purchaseResponsePayments() const;

    // Claims 10003 (cancel a products request) and 10004 (products), which the in-app request queue answers.
    void observeWyreServer(VSWyreServer* server);
    void _cancelRequestWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void _requestProductsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

private:
    MicroPaymentQueue();
    void _dispatchAsync(std::function<void()> block);
    void _keepPaymentsOfResponse(const MicroPaymentQueueResponse& response);

    Ref<OBDispatchQueue> _dispatchQueue;
    OBArray _purchaseResponsePayments;  // on _dispatchQueue
};
