#pragma once
// The common core's additions to object-graph contexts.

#include "platform/core/OBObject.h"
#include "platform/persist/OBManagedObject.h"

#include <functional>
#include <string>
#include <vector>

class OBClass;
class OBError;
class OBManagedObjectContext;
class OBPredicate;

// "newByClass:": a new object of the entity whose class is `cls`, inserted into the context.
Ref<OBManagedObject> newByClass(OBManagedObjectContext* context, const OBClass* cls);
template <class T>
Ref<T> newByClass(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<T>(context);
}
// "batchDeleteEntity:matching:prefetchRelationships:": deletes the entity's matching rows in the store at
// once (all without a predicate) and makes the context forget them; false with the error when it fails.
// The relationship paths are loaded first so their delete rules see the objects.
bool batchDeleteEntity_matching_prefetchRelationships(OBManagedObjectContext* context, const std::string& entityName,
                                                      OBPredicate* predicate,
                                                      const std::vector<std::string>& prefetchRelationships,
                                                      Ref<OBError>* outError = nullptr);
// "vx_performSafeAccess:": runs the block now, under the context's own serialisation.
void vx_performSafeAccess(OBManagedObjectContext* context, const std::function<void()>& block);
