/*
 * Gives the thread class begin and end operations for context sessions on the two shared stores,
 * type 0 for the plain pair and type 1 for the private pair. The store is looked up again on each
 * call, and it keeps the context and its nesting count in the calling thread's dictionary, so
 * nothing is held here.
 */
#include "vendord/frame/OBThread+GraphstoreAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "vendord/frame/PersistentStore.h"

OB_REGISTERS_FN(vendordRegisterThreadGraphstoreAdditions);

namespace {

OBManagedObjectContext* beginSession(int storeType) {
    PersistentStore* store = SharedPersistentStoreForType(storeType);
    return store ? store->beginThreadContextSession() : nullptr;
}

void endSession(int storeType) {
    // When the store cannot be had, begin answers null and end does nothing, so a caller may pair
    // them without asking which happened.
    if (PersistentStore* store = SharedPersistentStoreForType(storeType)) store->endThreadContextSession();
}

}  // namespace

OBManagedObjectContext* OBThread_beginManagedContextSession() { return beginSession(0); }
void OBThread_endManagedContextSession() { endSession(0); }
OBManagedObjectContext* OBThread_beginPrivateManagedContextSession() { return beginSession(1); }
void OBThread_endPrivateManagedContextSession() { endSession(1); }

void vendordRegisterThreadGraphstoreAdditions(OBRegistry& r) {
    r.extend<OBThread>()
        .classMethod("beginManagedContextSession", &OBThread_beginManagedContextSession)
        .classMethod("endManagedContextSession", &OBThread_endManagedContextSession)
        .classMethod("beginPrivateManagedContextSession", &OBThread_beginPrivateManagedContextSession)
        .classMethod("endPrivateManagedContextSession", &OBThread_endPrivateManagedContextSession);
}
