/*
 * Merges in-app payments that arrive in a purchase response into the stored payment waiting for
 * them, and hands products requests and cancels from the wire to the in-app request queue. Merging
 * runs in blocks on a dispatch queue owned by the single instance, each under a keep-alive
 * assertion and inside its own managed context session. Wire messages take another path:
 * observeWyreServer ties message numbers to selectors, and their handlers forward directly without
 * using the dispatch queue.
 */
#include "vendord/purchases/MicroPaymentQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClient.h"
#include "vendord/inapp/MicroPaymentClientMergeResults.h"
#include "vendord/inapp/PaywickRequestQueue.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"

OB_REGISTERS(MicroPaymentQueue);

namespace {
constexpr std::string_view kClassName = "MicroPaymentQueue";
}  // namespace

MicroPaymentQueue::MicroPaymentQueue() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendrd.MicroPaymentQueue")) {}

MicroPaymentQueue* MicroPaymentQueue::paymentQueue() {
    // The reference is allocated on the heap and never deleted, so the queue is not destroyed
    // during static destruction at exit, when a block could still be using it.
    static auto* queue = new Ref<MicroPaymentQueue>(adopt(new MicroPaymentQueue()));
    return queue->get();
}

// The daemon stays alive while a block waits or runs.
void MicroPaymentQueue::_dispatchAsync(std::function<void()> block) {
    // The block captures its own copy of the name, so the release uses exactly the string that was
    // taken. The assertion is taken before queueing, which also covers the time the block spends
    // waiting.
    std::string assertion(MicroPaymentQueueKeepAliveAssertion);
    Daemon::daemon()->takeKeepAliveAssertion(assertion);
    obDispatchAsync(_dispatchQueue.get(), [block = std::move(block), assertion] {
        block();
        Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    });
}

void MicroPaymentQueue::updateWithPurchaseResponse(MicroPaymentQueueResponse* response) {
    if (!response) return;
    // The block runs after this method has returned, so it owns references to both the response
    // and the queue rather than relying on the caller's pointer.
    Ref<MicroPaymentQueueResponse> held(response);
    Ref<MicroPaymentQueue> self(this);
    _dispatchAsync([self, held] { self->_mergePurchaseResponse(*held); });
}

void MicroPaymentQueue::_mergePurchaseResponse(const MicroPaymentQueueResponse& response) {
    if (!response.payments() || response.payments()->empty()) return;
    const OBArray& payments = *response.payments();
    // The first payment's product alone decides which stored payment is looked up, though the
    // whole array is passed on for the merge. A missing or non-string name ends the merge before a
    // session is opened.
    const OBValue& product = payments.front()["offer-name"];
    if (!product.isString()) return;
    OBManagedObjectContext* context = OBThread_beginManagedContextSession();
    // From here on, every way out has to end the session begun above, including this early return.
    if (!MicroPayment::paymentEntityFromContext(context)) {
        VSDebugLog(1, "%@: No store for the in-app payments of a purchase response", kClassName);
        OBThread_endManagedContextSession();
        return;
    }
    auto request = OBFetchRequest::fetchRequestWithEntityName("MicroPayment");
    request->setPredicate(OBPredicate::predicateWithFormat("productIdentifier == %@", product));
    Ref<MicroPayment> waiting;
    const OBValue fetched = context->executeFetchRequest_error(request.get(), nullptr);
    for (const auto& found : fetched.array()) {
        auto payment = found.objectAs<MicroPayment>();
        // An object that is not a MicroPayment gets -1 in place of a state, which avoids calling
        // through a null reference.
        const int64_t state = payment ? payment->state() : -1;
        if (state == MicroPaymentStateDeferred || state == MicroPaymentStatePurchasing) {
            // The first match in fetch order wins; later payments waiting for the same product are
            // left alone.
            waiting = payment;
            break;
        }
    }
    // The client is null both when nothing is waiting and when the waiting payment has no client,
    // so both cases end in the log line below.
    Ref<MicroPaymentClient> client = waiting ? waiting->client() : nullptr;
    if (client) {
        VSDebugLog(2, "%@: Updating payment after unexpected purchase response: %@", kClassName, product.string());
        if (!client->replacePayment_withPurchaseResponse(waiting.get(), payments))
            VSDebugLog(1, "%@: Could not store the purchase response's payments", kClassName);
    } else {
        VSDebugLog(1, "%@: No waiting payment for the purchase response of %@", kClassName, product.string());
    }
    OBThread_endManagedContextSession();
}

// An empty block run synchronously on a serial queue returns after all earlier blocks are done.
// Calling this from a block on that same queue would wait for itself.
void MicroPaymentQueue::waitUntilIdle() const { obDispatchSync(_dispatchQueue.get(), [] {}); }

void MicroPaymentQueue::observeWyreServer(VSWyreServer* server) {
    // The selector strings here must match the names exposed in obRegister, since the handlers are
    // found by name.
    server->addObserver_selector_forMessage(this, obSel("_cancelRequestWithMessage:connection:"), 10003);
    server->addObserver_selector_forMessage(this, obSel("_requestProductsWithMessage:connection:"), 10004);
}

void MicroPaymentQueue::_cancelRequestWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection) {
    PaywickRequestQueue::sharedInstance()->cancelOperationForConnection(connection);
}

void MicroPaymentQueue::_requestProductsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PaywickRequestQueue::sharedInstance()->requestProductsWithMessage_connection(message, connection);
}

void MicroPaymentQueue::obRegister(OBRegistry& r) {
    r.def<MicroPaymentQueue, OBObject>("MicroPaymentQueue")
        .classMethod("paymentQueue", &MicroPaymentQueue::paymentQueue)
        .exposed("observeWyreServer:", &MicroPaymentQueue::observeWyreServer)
        .exposed("_cancelRequestWithMessage:connection:", &MicroPaymentQueue::_cancelRequestWithMessage_connection)
        .exposed("_requestProductsWithMessage:connection:", &MicroPaymentQueue::_requestProductsWithMessage_connection)
        .exposed("updateWithPurchaseResponse:", &MicroPaymentQueue::updateWithPurchaseResponse);
}
