#pragma once
// What the annotation processor asks of its owner about the books: the key
// groups, the books of a group, the server's version and latest date per book.
// The last two messages are optional: they are sent only to an owner that
// registers "processor:shouldGetKeysForKeyGroup:" or "processor:didMergeDataForAssetID:".

#include "app/library/cloudsync/VXCloudSyncTransactionProcessing.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DXAnnotationCloudSyncProcessor;

class DXAnnotationCloudSyncProcessorDataSource {
public:
    virtual ~DXAnnotationCloudSyncProcessorDataSource() = default;
    virtual int64_t numberOfKeyGroupsForProcessor(DXAnnotationCloudSyncProcessor*) = 0;
    virtual std::string processor_keyPrefixForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) = 0;
    virtual std::vector<int32_t> processor_annotationTypesForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) = 0;
    // The books a get-all fetches.
    virtual OBArray processor_assetIDsForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) = 0;
    // Asset id → the latest date the server holds, or null where none is known, for every book that may be sent.
    virtual OBDictionary processor_maxModificationDatesDictionaryForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) = 0;
    virtual VXCloudSyncVersion processor_versionForAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*, const std::string& assetID,
                                                                      int64_t group) = 0;
    virtual void processor_setVersion_maxModificationDate_forAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*,
                                                                                const VXCloudSyncVersion& version,
                                                                                const std::optional<OBDate>& date,
                                                                                const std::string& assetID, int64_t group) = 0;
    virtual bool processor_shouldGetKeysForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t) { return true; }
    virtual void processor_didMergeDataForAssetID(DXAnnotationCloudSyncProcessor*, const std::string&) {}
};
