/*
 * Registers a protocol with the runtime under its string name, with two required methods and the
 * signature of each.
 */
#include "FLLibraryDownloadQueueManager.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterFLLibraryDownloadQueueManagerProtocol);

void obRegisterFLLibraryDownloadQueueManagerProtocol(OBRegistry& r) {
    r.protocol("FLLibraryDownloadQueueManager")
        .required<uint64_t()>("downloadQueueGeneration")
        .required<void()>("reloadDownloadQueue");
}
