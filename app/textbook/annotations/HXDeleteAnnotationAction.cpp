/*
 * Deletes, restores and deletes again by flipping a flag on the stored record. Commit, undo and
 * redo differ only in the two booleans they hand to setDeleted, which looks the record up by UUID
 * on each call and passes it to hxSetAnnotationDeleted. That function changes the flag and reports
 * to the change list; the insert action calls it too.
 */
#include "HXDeleteAnnotationAction.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXAnnotationChangeList.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

OB_REGISTERS(HXDeleteAnnotationAction);

// The record must not be null. The flag is set before the list is tested, so a null list skips
// only the reporting. Restoring a record is reported as an addition.
void hxSetAnnotationDeleted(DXAnnotation* annotation, bool deleted, HXAnnotationChangeList* list) {
    annotation->setAnnotationDeleted(deleted);
    if (!list) return;
    const std::string node = hx_annotationContentNodeID(annotation).value_or(std::string());
    if (deleted) list->registerAnnotationDeletedWithUUID_fromContentNodeWithID(annotation->annotationUuid(), node);
    else list->registerAnnotationAddedWithUUID_toContentNodeWithID(annotation->annotationUuid(), node);
}

Ref<HXDeleteAnnotationAction> HXDeleteAnnotationAction::makeWithAnnotation(DXAnnotation* annotation) {
    if (!annotation) return nullptr;
    Ref<HXDeleteAnnotationAction> action = adopt(new HXDeleteAnnotationAction());
    action->_annotationUuid = annotation->annotationUuid();
    return action;
}

void HXDeleteAnnotationAction::setDeleted(bool deleted, bool lookAmongDeleted, HXAnnotationChangeList* list,
                                          HXAnnotationHost* host, OBManagedObjectContext* moc) {
    // Without a host, or when the lookup finds nothing, neither the record nor the list is
    // touched.
    if (!host) return;
    if (Ref<DXAnnotation> a = host->annotationForUUID_includeDeleted_moc(_annotationUuid, lookAmongDeleted, moc))
        hxSetAnnotationDeleted(a.get(), deleted, list);
}

void HXDeleteAnnotationAction::commitWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                                       OBManagedObjectContext* moc) {
    // The lookup leaves out records already marked deleted, so committing twice does not report a
    // second deletion.
    setDeleted(true, false, list, host, moc);
}
void HXDeleteAnnotationAction::undoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                                     OBManagedObjectContext* moc) {
    // The record is marked deleted by now, so the lookup has to include such records or there
    // would be nothing to restore.
    setDeleted(false, true, list, host, moc);
}
void HXDeleteAnnotationAction::redoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                                     OBManagedObjectContext* moc) {
    setDeleted(true, true, list, host, moc);
}

void HXDeleteAnnotationAction::obRegister(OBRegistry& r) {
    r.def<HXDeleteAnnotationAction, OBObject>("HXDeleteAnnotationAction")
        .adopts("HXAnnotationAction")
        .exposed("annotationUuid", &HXDeleteAnnotationAction::annotationUuid);
}
