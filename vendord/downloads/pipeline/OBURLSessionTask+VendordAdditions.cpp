/*
 * Keeps a data consumer on a URL session task as an associated object and reads it back as a plain
 * pointer, for C++ callers and, through two adapters, for callers by selector. The key is the
 * address of a static byte.
 */
#include "vendord/downloads/pipeline/OBURLSessionTask+VendordAdditions.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRuntime.h"
#include "platform/net/OBURLSessionTask.h"
#include "vendord/downloads/pipeline/DownloadDataConsumer.h"

OB_REGISTERS_FN(vendordRegisterURLSessionTaskAdditions);

namespace {

// Only the address matters as the key; the byte's value is not read.
const char kConsumerKey = 0;

void setConsumer(OBObject* self, OBSel, OBObject* consumer) {
    OBURLSessionTask_setMelodexStoreDataConsumer(dynamic_cast<OBURLSessionTask*>(self), dynamic_cast<DownloadDataConsumer*>(consumer));
}

OBObject* consumerOf(OBObject* self, OBSel) { return OBURLSessionTask_melodexStoreDataConsumer(dynamic_cast<OBURLSessionTask*>(self)); }

}  // namespace

void OBURLSessionTask_setMelodexStoreDataConsumer(OBURLSessionTask* task, DownloadDataConsumer* consumer) {
    if (task) obSetAssociatedObject(task, &kConsumerKey, consumer ? OBValue(Ref<DownloadDataConsumer>(consumer)) : OBValue());
}

DownloadDataConsumer* OBURLSessionTask_melodexStoreDataConsumer(const OBURLSessionTask* task) {
    if (!task) return nullptr;
    OBValue held = obGetAssociatedObject(task, &kConsumerKey);
    // The caller gets a borrowed pointer and no reference, so it must not outlive the task's hold
    // on the consumer. A value of another class gives null.
    return dynamic_cast<DownloadDataConsumer*>(held.object().get());
}

void vendordRegisterURLSessionTaskAdditions(OBRegistry& r) {
    r.extend<OBURLSessionTask>()
        .function("setMelodexStoreDataConsumer:", &setConsumer)
        .function("melodexStoreDataConsumer", &consumerOf);
}
