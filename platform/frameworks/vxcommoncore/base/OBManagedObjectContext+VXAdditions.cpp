/*
 * Wraps three object-context operations: inserting an object of a given class, deleting matching
 * rows in one batch request, and running a block under the context. The delete goes through
 * vx_performSafeAccess, and all three return early when given a null context.
 */
#include "platform/frameworks/vxcommoncore/base/OBManagedObjectContext+VXAdditions.h"

#include "platform/core/OBError.h"
#include "platform/persist/OBBatchDeleteRequest.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

Ref<OBManagedObject> newByClass(OBManagedObjectContext* context, const OBClass* cls) {
    if (!context || !cls) return nullptr;
    return OBManagedObject::insertNewObjectOfClass_inManagedObjectContext(cls, context);
}

bool batchDeleteEntity_matching_prefetchRelationships(OBManagedObjectContext* context, const std::string& entityName,
                                                      OBPredicate* predicate,
                                                      const std::vector<std::string>& prefetchRelationships,
                                                      Ref<OBError>* outError) {
    if (!context) return false;
    auto fetch = OBFetchRequest::fetchRequestWithEntityName(entityName);
    if (predicate) fetch->setPredicate(Ref<OBPredicate>(predicate));
    fetch->setRelationshipKeyPathsForPrefetching(prefetchRelationships);
    auto request = OBBatchDeleteRequest::makeWithFetchRequest(fetch);
    request->setResultType(OBBatchDeleteResultTypeObjectIDs);
    bool done = false;
    // The lambda captures locals by reference, which works because performBlockAndWait returns
    // only after the block has run. A null result from the request leaves done false.
    vx_performSafeAccess(context, [&] { done = context->executeRequest_error(request.get(), outError) != nullptr; });
    return done;
}

void vx_performSafeAccess(OBManagedObjectContext* context, const std::function<void()>& block) {
    // An empty std::function would throw when called, so it is dropped here.
    if (!context || !block) return;
    context->performBlockAndWait(block);
}
