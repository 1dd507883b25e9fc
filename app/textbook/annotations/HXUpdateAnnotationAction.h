#pragma once
// Changing a stored annotation through a block, and keeping it whole: after
// the block, its location (CFI), texts and pages follow the storage, range and
// page it now has. Undo and redo swap the recorded values with the record's.

#include "HXAnnotationAction.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>

class HXModelContentNode;

class HXUpdateAnnotationAction : public OBObject, public HXAnnotationAction {
public:
    using UpdateBlock = std::function<void(DXAnnotation*)>;
    // The twelve keys whose earlier values an update keeps, in order.
    static const std::vector<std::string>& observedKeys();

    // "initWithAnnotation:contentNode:updateBlock:": keeps only the UUID.
    static Ref<HXUpdateAnnotationAction> makeWithAnnotation_contentNode_updateBlock(DXAnnotation* annotation,
                                                                                   HXModelContentNode* node, UpdateBlock block);
    const std::string& annotationUuid() const noexcept { return _annotationUuid; }
    // Key → the value undo or redo writes back (null for none).
    const std::map<std::string, OBValue>& changedProperties() const noexcept { return _changedProperties; }
    void setChangedProperties(std::map<std::string, OBValue> properties) { _changedProperties = std::move(properties); }
    OBDate modificationDate() const noexcept { return _modificationDate; }
    void setModificationDate(OBDate date) { _modificationDate = date; }
    OBValue userModificationDate() const { return _userModificationDate; }
    void setUserModificationDate(OBValue date) { _userModificationDate = std::move(date); }

    void commitWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                 OBManagedObjectContext* moc) override;
    void undoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                               OBManagedObjectContext* moc) override;
    void redoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                               OBManagedObjectContext* moc) override;

    static void obRegister(OBRegistry&);

private:
    HXUpdateAnnotationAction() = default;
    // Records the first earlier value of each observed key that differs now.
    void recordChanges(DXAnnotation* annotation, const std::map<std::string, OBValue>& before);
    bool recorded(const char* key) const { return _changedProperties.count(key) != 0; }
    void maintainIntegrity(DXAnnotation* annotation);
    void applyPageChange(DXAnnotation* annotation);
    void applyStorageRangeChange(DXAnnotation* annotation);
    void updateLocationAndContext(DXAnnotation* annotation, OBObject* storage, const std::string& storageID, OBRange range);
    void swap(HXAnnotationChangeList* list, HXAnnotationHost* host, OBManagedObjectContext* moc);

    std::string _annotationUuid;
    Ref<HXModelContentNode> _contentNode;
    UpdateBlock _updateBlock;
    std::map<std::string, OBValue> _changedProperties;
    OBDate _modificationDate;
    OBValue _userModificationDate;
};

// Tells the list the record changed: shared by the update and its undo.
void hxRegisterAnnotationChanged(DXAnnotation* annotation, HXAnnotationChangeList* list);
