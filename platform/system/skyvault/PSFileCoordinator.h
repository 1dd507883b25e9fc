#pragma once
// Coordinated reads and writes of an item across processes: reads share the item, writes
// have it alone, by an advisory lock on a lock file of the item's path under the device's
// run folder. A write with the deleting option that removes a Skyvault item takes it from
// the cloud too.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <cstdint>
#include <functional>

class OBRegistry;
class PSSkyvaultSyncEngine;

enum PSFileCoordinatorReadingOptions : uint64_t {
    PSFileCoordinatorReadingWithoutChanges = 1,
    PSFileCoordinatorReadingImmediatelyAvailableMetadataOnly = 4,
};
enum PSFileCoordinatorWritingOptions : uint64_t {
    PSFileCoordinatorWritingForDeleting = 1,
    PSFileCoordinatorWritingContentIndependentMetadataOnly = 16,
};

class PSFileCoordinator : public OBObject {
public:
    using Accessor = std::function<void(const Ref<OBURL>& newURL)>;
    // On the engine of the current device root, or the one given.
    static Ref<PSFileCoordinator> make(PSSkyvaultSyncEngine* engine = nullptr);

    // The accessor runs while the item is held; false (accessor not run) when it cannot be.
    bool coordinateReadingItemAtURL_options_error_byAccessor(const OBURL* url, uint64_t options, Ref<OBError>* error,
                                                             const Accessor& accessor);
    bool coordinateWritingItemAtURL_options_error_byAccessor(const OBURL* url, uint64_t options, Ref<OBError>* error,
                                                             const Accessor& accessor);

    static void obRegister(OBRegistry&);

private:
    explicit PSFileCoordinator(PSSkyvaultSyncEngine* engine) : _engine(engine) {}
    bool coordinate(const OBURL* url, bool exclusive, Ref<OBError>* error, const Accessor& accessor);
    PSSkyvaultSyncEngine* _engine;
};
