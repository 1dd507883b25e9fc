#pragma once
// Making a stored annotation in a storage of a content node: a new record with
// a fresh UUID, the book's version and creator, filled by the block. Undo marks
// it deleted, redo brings it back.

#include "HXAnnotationAction.h"

#include <functional>

class HXModelContentNode;
class HXWPStorage;
class OBEntityDescription;

class HXInsertAnnotationAction : public OBObject, public HXAnnotationAction {
public:
    using UpdateBlock = std::function<void(DXAnnotation*)>;
    // "initWithEntity:version:bookVersion:assetID:creatorID:contentNode:storage:updateBlock:"
    static Ref<HXInsertAnnotationAction> makeWithEntity_version_bookVersion_assetID_creatorID_contentNode_storage_updateBlock(
        OBEntityDescription* entity, std::string version, std::string bookVersion, std::string assetID, std::string creatorID,
        HXModelContentNode* node, HXWPStorage* storage, UpdateBlock block);
    // The UUID of the record made at commit.
    const std::string& annotationUuid() const noexcept { return _annotationUuid; }

    void commitWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                 OBManagedObjectContext* moc) override;
    void undoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                               OBManagedObjectContext* moc) override;
    void redoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                               OBManagedObjectContext* moc) override;

    static void obRegister(OBRegistry&);

private:
    HXInsertAnnotationAction() = default;
    Ref<OBEntityDescription> _entity;
    std::string _version, _bookVersion;
    Ref<HXModelContentNode> _contentNode;
    Ref<HXWPStorage> _storage;
    std::string _assetID, _creatorID;
    UpdateBlock _updateBlock;
    std::string _annotationUuid;
};
