#pragma once
// The request queue of applications' products requests (10004) and their
// cancels (10003). Its operations run on the in-app operation queue; every
// reply and message it sends carries 20003 under "0".

#include "vendord/frame/RequestQueue.h"

class OBRegistry;

inline constexpr int64_t PaywickRequestQueueMessageNumber = 20003;

class PaywickRequestQueue : public RequestQueue {
public:
    static PaywickRequestQueue* sharedInstance();
    static void setSharedInstance(PaywickRequestQueue* queue);
    static Ref<PaywickRequestQueue> make();

    // "1": the product identifiers; "2": the application's payment-queue client record, heard
    // only from a client holding the private or the client-override entitlement.
    void requestProductsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

private:
    PaywickRequestQueue() = default;
    void impl_addOperation_forClient_withMessageBlock(OBOperation* operation, WyreClient* client, MessageBlock block);
    void impl_addOperation_forMessage_connection_replyBlock(OBOperation* operation, VSWyreMessage* message,
                                                            VSWyreChannel* connection, MessageBlock block);
};
