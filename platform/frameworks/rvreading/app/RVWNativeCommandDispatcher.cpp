/*
 * Registers the protocol by name with its one required message, which takes the query dictionary
 * and returns nothing.
 */
#include "platform/frameworks/rvreading/app/RVWNativeCommandDispatcher.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterRVWNativeCommandDispatcher);

void obRegisterRVWNativeCommandDispatcher(OBRegistry& r) {
    r.protocol("RVWNativeCommandDispatcher").required<void(const OBDictionary&)>("shouldDispatchRequestToNativeCode:");
}
