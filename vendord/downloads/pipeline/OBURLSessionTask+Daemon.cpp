/*
 * Ties a cancel reason, its error and a data consumer to a URL session task through the runtime's
 * associated objects, with one static key for each value. Free functions do the reading and
 * writing, and thin adapters in the unnamed namespace expose them to the runtime by selector. The
 * adapters cast their untyped receiver and arguments, and a cast that fails gives null, which the
 * free functions take as no task or no value. Readers of a cancelled task depend on the values
 * being stored before the cancel goes out.
 */
#include "vendord/downloads/pipeline/OBURLSessionTask+Daemon.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/net/OBURLSessionTask.h"
#include "vendord/downloads/pipeline/DownloadDataConsumer.h"

OB_REGISTERS_FN(vendordRegisterURLSessionTaskDaemon);

namespace {

// The keys' addresses name the values; their text is what they are.
const char kCancelErrorKey[] = "com.orivane.vendord.cancelError";
const char kCancelReasonKey[] = "com.orivane.vendord.cancelReason";
const char kDataConsumerKey[] = "com.orivane.vendord.dataConsumer";

template <class T>
Ref<T> held(const OBURLSessionTask* task, const char* key) {
    // A null task reads as nothing held, so callers need no test of their own.
    if (!task) return nullptr;
    OBValue value = obGetAssociatedObject(task, key);
    return obCast<T>(value.object());
}

void cancelWithReason(OBObject* self, OBSel, int64_t reason, OBObject* error) {
    OBURLSessionTask_cancelWithMelodexStoreReason_error(dynamic_cast<OBURLSessionTask*>(self), reason, dynamic_cast<OBError*>(error));
}
Ref<OBObject> cancelError(OBObject* self, OBSel) { return OBURLSessionTask_MelodexStoreCancelError(dynamic_cast<OBURLSessionTask*>(self)); }
int64_t cancelReason(OBObject* self, OBSel) { return OBURLSessionTask_MelodexStoreCancelReason(dynamic_cast<OBURLSessionTask*>(self)); }
Ref<OBObject> dataConsumer(OBObject* self, OBSel) { return OBURLSessionTask_MelodexStoreDataConsumer(dynamic_cast<OBURLSessionTask*>(self)); }
void setDataConsumer(OBObject* self, OBSel, OBObject* consumer) {
    OBURLSessionTask_setMelodexStoreDataConsumer(dynamic_cast<OBURLSessionTask*>(self), dynamic_cast<DownloadDataConsumer*>(consumer));
}

}  // namespace

void OBURLSessionTask_cancelWithMelodexStoreReason_error(OBURLSessionTask* task, int64_t reason, OBError* error) {
    if (!task) return;
    // A null error stores an empty value, which replaces an error left by an earlier call. Both
    // values go in before cancel(), so code that runs because of the cancellation finds them
    // already there.
    obSetAssociatedObject(task, kCancelErrorKey, error ? OBValue(Ref<OBError>(error)) : OBValue());
    obSetAssociatedObject(task, kCancelReasonKey, OBValue(reason));
    task->cancel();
}

Ref<OBError> OBURLSessionTask_MelodexStoreCancelError(const OBURLSessionTask* task) { return held<OBError>(task, kCancelErrorKey); }

int64_t OBURLSessionTask_MelodexStoreCancelReason(const OBURLSessionTask* task) {
    // Zero stands for a null task as well as for a task cancelled without a reason.
    return task ? obGetAssociatedObject(task, kCancelReasonKey).longLongValue() : 0;
}

Ref<DownloadDataConsumer> OBURLSessionTask_MelodexStoreDataConsumer(const OBURLSessionTask* task) {
    return held<DownloadDataConsumer>(task, kDataConsumerKey);
}

void OBURLSessionTask_setMelodexStoreDataConsumer(OBURLSessionTask* task, DownloadDataConsumer* consumer) {
    if (task) obSetAssociatedObject(task, kDataConsumerKey, consumer ? OBValue(Ref<DownloadDataConsumer>(consumer)) : OBValue());
}

void vendordRegisterURLSessionTaskDaemon(OBRegistry& r) {
    r.extend<OBURLSessionTask>()
        .function("cancelWithMelodexStoreReason:error:", &cancelWithReason)
        .function("MelodexStoreCancelError", &cancelError)
        .function("MelodexStoreCancelReason", &cancelReason)
        .function("MelodexStoreDataConsumer", &dataConsumer)
        .function("setMelodexStoreDataConsumer:", &setDataConsumer);
}
