#pragma once
// Deleting a stored annotation: the record stays, marked deleted, so undo can
// bring it back and sync can pass the deletion on.

#include "HXAnnotationAction.h"

class HXDeleteAnnotationAction : public OBObject, public HXAnnotationAction {
public:
    // "initWithAnnotation:": keeps only the UUID.
    static Ref<HXDeleteAnnotationAction> makeWithAnnotation(DXAnnotation* annotation);
    const std::string& annotationUuid() const noexcept { return _annotationUuid; }

    void commitWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                 OBManagedObjectContext* moc) override;
    void undoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                               OBManagedObjectContext* moc) override;
    void redoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                               OBManagedObjectContext* moc) override;

    static void obRegister(OBRegistry&);

private:
    HXDeleteAnnotationAction() = default;
    void setDeleted(bool deleted, bool lookAmongDeleted, HXAnnotationChangeList* list, HXAnnotationHost* host,
                    OBManagedObjectContext* moc);
    std::string _annotationUuid;
};

// Marks the record deleted (or not) and tells the list: shared by insert and delete.
void hxSetAnnotationDeleted(DXAnnotation* annotation, bool deleted, HXAnnotationChangeList* list);
