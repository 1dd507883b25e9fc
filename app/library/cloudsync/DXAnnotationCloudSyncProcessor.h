#pragma once
// Carries each book's annotations to and from the key-value sync service, one
// record per book and key group (the reader's place; bookmarks, highlights and
// notes, deleted ones included so deletions travel). A get-all asks for every
// book of the groups its owner fetches; a set-all sends the books whose latest
// local change is newer than what the server is known to hold. Records come
// back through the annotation model's server merge. The owner, its data source,
// knows the books; the processor knows only the annotation store.

#include "app/library/cloudsync/DXAnnotationCSKeyGroup.h"
#include "app/library/cloudsync/DXAnnotationCloudSyncProcessorDataSource.h"
#include "app/library/cloudsync/VXCloudSyncTransactionProcessing.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <vector>

class DXAnnotationCloudSyncNode;
class DXAnnotationProvider;
class OBManagedObjectContext;
class OBRegistry;

class DXAnnotationCloudSyncProcessor : public OBObject, public VXCloudSyncTransactionProcessing {
public:
    // Refused: the processor needs its data source.
    [[noreturn]] static Ref<DXAnnotationCloudSyncProcessor> init();
    // Holds the data source weakly; it derives from DXAnnotationCloudSyncProcessorDataSource.
    static Ref<DXAnnotationCloudSyncProcessor> initWithDataSource(OBObject* dataSource);

    void setDataSource(OBObject* dataSource) { _dataSource = dataSource; }
    void setAnnotationProvider(DXAnnotationProvider* provider);
    DXAnnotationProvider* annotationProvider() const noexcept { return _annotationProvider.get(); }
    const std::vector<Ref<DXAnnotationCSKeyGroup>>& keyGroups() const noexcept { return _keyGroups; }
    const OBDictionary& sentMaxModificationDates() const noexcept { return _sentMaxModificationDates; }

    VXCloudSyncKeys keysForTransaction(VXCloudSyncTransaction* transaction) override;
    VXCloudSyncVersion versionForGetTransaction_key(VXCloudSyncTransaction* transaction, const std::string& key) override;
    std::optional<OBData> dataForSetTransaction_key_version(VXCloudSyncTransaction* transaction, const std::string& key,
                                                            VXCloudSyncVersion* version) override;
    void transaction_mergeData_forKey_version_mismatch_finishedBlock(VXCloudSyncTransaction* transaction, const std::optional<OBData>& data,
                                                                     const std::string& key, const VXCloudSyncVersion& version,
                                                                     bool mismatch, FinishedBlock finished) override;

    std::optional<std::string> keyForAssetID_inKeyGroup(const std::string& assetID, const DXAnnotationCSKeyGroup* group) const;
    std::string assetIDForKey_inKeyGroup(const std::string& key, const DXAnnotationCSKeyGroup* group) const;
    bool canProcessKey(const std::string& key) const { return groupForKey(key) != nullptr; }

    static void obRegister(OBRegistry&);

private:
    DXAnnotationCloudSyncProcessor() = default;
    DXAnnotationCloudSyncProcessorDataSource* dataSource(Ref<OBObject>& hold) const;
    const DXAnnotationCSKeyGroup* groupForKey(const std::string& key) const;
    OBManagedObjectContext* moc();
    std::vector<std::string> getAllKeys();
    std::vector<std::string> setAllKeys();
    // Asset id → latest local date of the group's books that the server lacks.
    OBDictionary dirtyBooks(const DXAnnotationCSKeyGroup* group, const OBDictionary& serverDates);
    void fillNode(DXAnnotationCloudSyncNode* node, const std::string& assetID);
    bool mergeNode(DXAnnotationCloudSyncNode* node, const std::string& assetID);

    Weak<OBObject> _dataSource;
    Ref<DXAnnotationProvider> _annotationProvider;
    std::vector<Ref<DXAnnotationCSKeyGroup>> _keyGroups;
    OBDictionary _sentMaxModificationDates;
    Ref<OBManagedObjectContext> _moc;
};
