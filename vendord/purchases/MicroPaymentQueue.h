#pragma once
// The daemon's in-app payment queue, one for the process. Of its work the
// in-app answers that reach the ordinary purchase path are taken in here: such
// an answer is merged into the stored payment waiting for it (purchasing, or
// deferred for an ask-permission answer) under that payment's client, in the
// daemon's main store. Products requests and their cancels go to the in-app
// request queue. The other in-app messages, clients and buys come with the
// in-app payment queue itself.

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

    // Queued on the payment queue's serial queue; returns at once.
    void updateWithPurchaseResponse(MicroPaymentQueueResponse* response);
    // Waits until what was queued before has run.
    void waitUntilIdle() const;

    // Claims 10003 (cancel a products request) and 10004 (products), which the in-app request queue answers.
    void observeWyreServer(VSWyreServer* server);
    void _cancelRequestWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void _requestProductsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

private:
    MicroPaymentQueue();
    void _dispatchAsync(std::function<void()> block);
    void _mergePurchaseResponse(const MicroPaymentQueueResponse& response);

    Ref<OBDispatchQueue> _dispatchQueue;
};
