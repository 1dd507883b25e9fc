/*
 * Turns an event into a stamped JSON body, looks up the posting address in the context's URL bag
 * and posts the body with a store URL operation. recordEvent_completion() encodes and checks the
 * event at once; the bag's answer then hops to the main queue, where post() starts the operation.
 * Each started operation waits in _pending with its completion until a delegate callback brings it
 * to finish(), which drops the entry and reports the result.
 */
#include "platform/frameworks/storeui/scriptkit/VKUIMetricsController.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

#include <algorithm>

OB_REGISTERS(VKUIMetricsController);

namespace {
const Ref<OBLog>& metricsLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "metrics");
    return log;
}
}  // namespace

Ref<VKUIMetricsController> VKUIMetricsController::initWithClientContext(VKUIClientContext* context) {
    Ref<VKUIMetricsController> c = adopt(new VKUIMetricsController());
    // Held weakly, so a controller that outlives its context refuses events instead of keeping the
    // context alive.
    c->_context = Weak<VKUIClientContext>(context);
    return c;
}

// When this returns false the completion is never called, so a caller learns of a refusal from the
// return value alone.
bool VKUIMetricsController::recordEvent_completion(OBDictionary event, Completion completion) {
    Ref<VKUIClientContext> context = _context.lock();
    if (!context) return false;
    event.set("clientId", OBValue(context->clientIdentifier()));
    if (!_applicationIdentifier.empty()) event.set("app", OBValue(_applicationIdentifier));
    // Encoded after the stamps go in, so the limit counts them too: a body of 65536 bytes passes,
    // one of 65537 is refused.
    std::optional<OBData> body = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(event), 0, nullptr);
    if (!body || body->size() > kMaximumEventBytes) {
        metricsLog()->error("Refused a metrics event that is not JSON or is too large");
        return false;
    }
    // Captured by the blocks below, this reference keeps the controller alive until post() has
    // run, even if the caller lets go of it.
    Ref<VKUIMetricsController> self(this);
    context->URLBag()->loadValueForKey_completionBlock(
        std::string(kVKUIMetricsURLKey), [self, body = std::move(*body), completion = std::move(completion)](const OBValue& value, const Ref<OBError>&) {
            // post() changes _pending, which has no lock, so it must run on the main queue
            // whichever thread the bag answers on. The bag's error goes unread; the value alone
            // decides what post() does.
            obDispatchAsync(obDispatchGetMainQueue(), [self, value, body, completion] { self->post(body, value, completion); });
        });
    return true;
}

void VKUIMetricsController::post(const OBData& body, const OBValue& address, Completion completion) {
    Ref<OBURL> url = VSWebURLWithValue(address);
    if (!url) {
        metricsLog()->error("The store bag names no web address for metrics");
        // recordEvent_completion() has already returned true by now, so the completion is the only
        // way left to report this failure.
        if (completion) completion(false);
        return;
    }
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url->absoluteString());
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/json", "Content-Type");
    properties->setHTTPBody(OBValue(body));
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setDataProvider(VIURLOperationDataProvider::make().get());
    operation->setDelegate(this);
    // Recorded before the operation is queued, so finish() can find it however soon a callback
    // comes.
    _pending.push_back({operation, std::move(completion)});
    VIOperationQueue::mainQueue()->addOperation(operation.get());
}

void VKUIMetricsController::operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue&) { finish(operation, true); }

void VKUIMetricsController::operation_failedWithError(VIStoreURLOperation* operation, OBError* error) {
    metricsLog()->error("A metrics post failed: %@", OBValue(Ref<OBObject>(error)));
    finish(operation, false);
}

// Entries are matched by the operation's identity. A callback for one no longer pending is
// ignored, so a completion runs at most once.
void VKUIMetricsController::finish(VIStoreURLOperation* operation, bool posted) {
    auto found = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& p) { return p.operation.get() == operation; });
    if (found == _pending.end()) return;
    // The entry is gone before the completion runs: pendingCount() read from inside it no longer
    // counts this post, and whatever it does to _pending cannot upset the iterator.
    Completion completion = std::move(found->completion);
    _pending.erase(found);
    if (completion) completion(posted);
}

void VKUIMetricsController::obRegister(OBRegistry& r) {
    r.def<VKUIMetricsController, OBObject>("VKUIMetricsController")
        .property("applicationIdentifier", &VKUIMetricsController::applicationIdentifier, &VKUIMetricsController::setApplicationIdentifier);
}
