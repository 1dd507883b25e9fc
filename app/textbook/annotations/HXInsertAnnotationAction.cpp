/*
 * Holds everything needed to create an annotation record until commit, which makes the record,
 * fills it through an update action and reports it to the change list. From then on the record is
 * known by its UUID: undo and redo look it up through the host and flip its deleted flag with the
 * function shared with the delete action. Commit therefore has to come first, and once.
 */
#include "HXInsertAnnotationAction.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXAnnotationChangeList.h"
#include "HXDeleteAnnotationAction.h"
#include "HXUpdateAnnotationAction.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(HXInsertAnnotationAction);

Ref<HXInsertAnnotationAction>
HXInsertAnnotationAction::makeWithEntity_version_bookVersion_assetID_creatorID_contentNode_storage_updateBlock(
    OBEntityDescription* entity, std::string version, std::string bookVersion, std::string assetID, std::string creatorID,
    HXModelContentNode* node, HXWPStorage* storage, UpdateBlock block) {
    // The references keep the node and the storage alive until commit. Nothing is checked here;
    // commit copes with a missing node, storage or block.
    Ref<HXInsertAnnotationAction> action = adopt(new HXInsertAnnotationAction());
    action->_entity = Ref<OBEntityDescription>(entity);
    action->_version = std::move(version);
    action->_bookVersion = std::move(bookVersion);
    action->_assetID = std::move(assetID);
    action->_creatorID = std::move(creatorID);
    action->_contentNode = Ref<HXModelContentNode>(node);
    action->_storage = Ref<HXWPStorage>(storage);
    action->_updateBlock = std::move(block);
    return action;
}

void HXInsertAnnotationAction::commitWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                                       OBManagedObjectContext* moc) {
    // Without a context or a new record, commit stops before touching any state: the UUID stays
    // empty and the block is kept.
    if (!moc) return;
    Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(moc);
    if (!a) return;
    // Read once and used for both dates, so a new record's creation and modification dates are
    // equal.
    const OBDate created = OBDate::now();
    // Each commit makes a record under a new UUID, and undo and redo follow only the latest one.
    a->setAnnotationUuid(OBUUID::UUID()->UUIDString());
    a->setAnnotationAssetID(_assetID);
    a->setAnnotationCreatorIdentifier(_creatorID);
    a->setValue_forKey(OBValue(_version), "annotationVersion");
    hx_setAnnotationBookVersion(a.get(), _bookVersion);
    a->setValue_forKey(OBValue(created), "annotationCreationDate");
    // The storage ID is derived from the node and the storage together, so it is left unset when
    // either is missing.
    if (_contentNode && _storage) a->setValue_forKey(OBValue(_contentNode->annotationIDForInfo(_storage.get())), "plStorageUUID");
    _annotationUuid = a->annotationUuid();
    // The whole insert is undone as one: the update that fills it is not kept.
    // Run once: undo and redo only flip the deleted flag, so what the block holds is let go of here.
    if (UpdateBlock block = std::move(_updateBlock))
        if (auto fill = HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(a.get(), _contentNode.get(), std::move(block)))
            fill->commitWithChangeList_annotationHost_moc(nullptr, host, moc);
    // A moved-from std::function is valid but its content is unspecified; assigning null makes
    // sure it is empty.
    _updateBlock = nullptr;
    // Set after the fill, so it replaces a modification date written while the block ran.
    a->setValue_forKey(OBValue(created), "annotationModificationDate");
    // The fill was given a null list, so the insert is reported here, as one addition. The node ID
    // is read from the record after the fill, and is empty if the record has none.
    if (list)
        list->registerAnnotationAddedWithUUID_toContentNodeWithID(_annotationUuid,
                                                                  hx_annotationContentNodeID(a.get()).value_or(std::string()));
}

void HXInsertAnnotationAction::undoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                                     OBManagedObjectContext* moc) {
    // Deleted records are included in the lookup, so a record already marked is still found. A
    // null host gives a null record, and nothing happens.
    if (Ref<DXAnnotation> a = host ? host->annotationForUUID_includeDeleted_moc(_annotationUuid, true, moc) : nullptr)
        hxSetAnnotationDeleted(a.get(), true, list);
}

void HXInsertAnnotationAction::redoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                                     OBManagedObjectContext* moc) {
    // Including deleted records is essential here, since undo has just marked this one. The list
    // hears of the return as an addition.
    if (Ref<DXAnnotation> a = host ? host->annotationForUUID_includeDeleted_moc(_annotationUuid, true, moc) : nullptr)
        hxSetAnnotationDeleted(a.get(), false, list);
}

void HXInsertAnnotationAction::obRegister(OBRegistry& r) {
    // The UUID read by name is empty until commit has made the record.
    r.def<HXInsertAnnotationAction, OBObject>("HXInsertAnnotationAction")
        .adopts("HXAnnotationAction")
        .exposed("annotationUuid", &HXInsertAnnotationAction::annotationUuid);
}
