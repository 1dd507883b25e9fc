#pragma once
// One change to a stored annotation (insert, update or delete), made in a
// context, taken back and made again in later ones. An action holds the
// annotation's UUID, never the record, and tells the change list what it did
// (a null list: nothing is told).

class DXAnnotation;
class HXAnnotationChangeList;
class OBManagedObjectContext;
class OBRegistry;

#include "platform/core/OBObject.h"

#include <string>

// Finds stored annotations again by UUID in the context an action is given.
class HXAnnotationHost {
public:
    virtual ~HXAnnotationHost() = default;
    // "annotationForUUID:includeDeleted:moc:"
    virtual Ref<DXAnnotation> annotationForUUID_includeDeleted_moc(const std::string& uuid, bool includeDeleted,
                                                                   OBManagedObjectContext* moc) = 0;
};

class HXAnnotationAction {
public:
    virtual ~HXAnnotationAction() = default;
    virtual void commitWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                         OBManagedObjectContext* moc) = 0;
    virtual void undoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                       OBManagedObjectContext* moc) = 0;
    virtual void redoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                       OBManagedObjectContext* moc) = 0;
};

void obRegisterAnnotationActionProtocols(OBRegistry& r);
