#pragma once
// The processor the sync manager hands the engine with each transaction: it
// decides the keys of a transaction without explicit keys, gives each key's
// version and value, and merges what comes back into the library. The user's
// collections and the purchase status it handles itself; annotation keys go to
// its annotation processor, whose data source it is, answering from the
// library's asset records. Merges run on the engine's queue, from wherever the
// owner chooses to start them.

#include "app/library/cloudsync/DXAnnotationCloudSyncProcessor.h"
#include "app/library/cloudsync/DXAnnotationCloudSyncProcessorDataSource.h"
#include "app/library/cloudsync/FLCloudSyncProcessorCacheObject.h"
#include "app/library/cloudsync/FLCloudSyncProcessorDelegate.h"
#include "app/library/cloudsync/VXCloudSyncTransactionProcessing.h"
#include "platform/core/OBObject.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

class DXAnnotationProvider;
class FLCloudSyncNode;
class FLLibrary;
class OBRegistry;
class VXCloudSyncController;

class FLCloudSyncProcessor : public OBObject, public VXCloudSyncTransactionProcessing, public DXAnnotationCloudSyncProcessorDataSource {
public:
    // The delegate is held weakly; it derives from FLCloudSyncProcessorDelegate.
    static Ref<FLCloudSyncProcessor> processorWithDelegate(OBObject* delegate);
    ~FLCloudSyncProcessor() override;

    void setCloudSyncController(VXCloudSyncController* controller);
    VXCloudSyncController* cloudSyncController() const noexcept { return _cloudSyncController.get(); }
    // The default library and the shared annotation provider unless set (tests, tools).
    void setLibrary(FLLibrary* library);
    FLLibrary* library() const;
    void setAnnotationProvider(DXAnnotationProvider* provider);
    DXAnnotationCloudSyncProcessor* annotationsProcessor();
    // Books whose annotations a merge changed.
    std::set<std::string> updatedAssetIDs() const;

    VXCloudSyncKeys keysForTransaction(VXCloudSyncTransaction* transaction) override;
    VXCloudSyncVersion versionForGetTransaction_key(VXCloudSyncTransaction* transaction, const std::string& key) override;
    std::optional<OBData> dataForSetTransaction_key_version(VXCloudSyncTransaction* transaction, const std::string& key,
                                                            VXCloudSyncVersion* version) override;
    void transaction_mergeData_forKey_version_mismatch_finishedBlock(VXCloudSyncTransaction* transaction, const std::optional<OBData>& data,
                                                                     const std::string& key, const VXCloudSyncVersion& version,
                                                                     bool mismatch, FinishedBlock finished) override;

    int64_t numberOfKeyGroupsForProcessor(DXAnnotationCloudSyncProcessor*) override { return 2; }
    std::string processor_keyPrefixForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) override;
    std::vector<int32_t> processor_annotationTypesForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) override;
    OBArray processor_assetIDsForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) override;
    OBDictionary processor_maxModificationDatesDictionaryForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) override;
    VXCloudSyncVersion processor_versionForAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*, const std::string& assetID, int64_t group) override;
    void processor_setVersion_maxModificationDate_forAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*, const VXCloudSyncVersion& version,
                                                                        const std::optional<OBDate>& date, const std::string& assetID,
                                                                        int64_t group) override;
    bool processor_shouldGetKeysForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t group) override { return group != 1; }
    void processor_didMergeDataForAssetID(DXAnnotationCloudSyncProcessor*, const std::string& assetID) override;

    static void obRegister(OBRegistry&);

private:
    FLCloudSyncProcessor() = default;
    FLCloudSyncProcessorDelegate* delegate(Ref<OBObject>& hold) const;
    // The library record's key for a type: always for a get, for a set only when the record is cloud-dirty.
    void appendLibraryKeys(int32_t type, std::vector<std::string>& keys);
    // One fetch of every asset record with the group's properties; caches the versions.
    OBArray assetRows(int64_t group, bool withDates);
    OBData collectionsValue(FLCloudSyncNode* node);
    OBData tolanoStatusValue(FLCloudSyncNode* node);
    bool mergeCollectionsNode(FLCloudSyncNode* node);
    bool mergeTolanoStatusNode(FLCloudSyncNode* node);
    void runMerge(FLCloudSyncNode* node, std::function<void()> step);

    Weak<OBObject> _delegate;
    Ref<VXCloudSyncController> _cloudSyncController;
    Ref<FLLibrary> _library;
    Ref<DXAnnotationProvider> _annotationProvider;
    Ref<DXAnnotationCloudSyncProcessor> _annotationsProcessor;
    mutable std::mutex _lock;
    std::map<std::string, Ref<FLCloudSyncProcessorCacheObject>> _processorCache;
    std::set<std::string> _updatedAssetIDs;
};
