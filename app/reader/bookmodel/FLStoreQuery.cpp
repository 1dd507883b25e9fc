/*
 * Runs the book model's fetches, counts and batch deletions against a managed object context. Each
 * builds its request from an entity name and a predicate, then logs any error here, so callers see
 * only an empty list, 0 or false. A null context gives the same answers without a log entry.
 */
#include "app/reader/bookmodel/FLStoreQuery.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/persist/OBBatchDeleteRequest.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

namespace {

// Created on first use and then shared; C++ makes the initialization of a local static happen once
// even when threads race to it.
const Ref<OBLog>& storeLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "BookDatabase");
    return log;
}

Ref<OBFetchRequest> request(std::string_view entity, const Ref<OBPredicate>& predicate) {
    Ref<OBFetchRequest> r = OBFetchRequest::fetchRequestWithEntityName(std::string(entity));
    r->setPredicate(predicate);
    return r;
}

}  // namespace

std::vector<Ref<OBManagedObject>> FLStoreQuery::objects(OBManagedObjectContext* context, std::string_view entity,
                                                        const Ref<OBPredicate>& predicate, std::string_view sortKey,
                                                        bool ascending, uint64_t limit, uint64_t offset) {
    std::vector<Ref<OBManagedObject>> result;
    if (!context) return result;
    Ref<OBFetchRequest> r = request(entity, predicate);
    // Without a sort key no descriptor is set, and the order is left to the store.
    if (!sortKey.empty()) r->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending(std::string(sortKey), ascending)});
    // 0, the default, stands for no limit; the page-count lists rely on it to get all their
    // records.
    r->setFetchLimit(limit);
    r->setFetchOffset(offset);
    Ref<OBError> error;
    OBValue found = context->executeFetchRequest_error(r.get(), &error);
    if (error) storeLog()->error("Fetch of %@ failed: %@", std::string(entity), error);
    // Values that are not managed objects are skipped, so the result holds no null and can be
    // shorter than what was fetched.
    for (const auto& v : found.array())
        if (auto o = v.objectAs<OBManagedObject>()) result.push_back(std::move(o));
    return result;
}

uint64_t FLStoreQuery::count(OBManagedObjectContext* context, std::string_view entity,
                             const Ref<OBPredicate>& predicate) {
    if (!context) return 0;
    Ref<OBError> error;
    uint64_t n = context->countForFetchRequest_error(request(entity, predicate).get(), &error);
    // The error decides, not the number, so a count that comes with a failure is not passed on.
    if (error) {
        storeLog()->error("Count of %@ failed: %@", std::string(entity), error);
        return 0;
    }
    return n;
}

bool FLStoreQuery::batchDelete(OBManagedObjectContext* context, std::string_view entity,
                               const Ref<OBPredicate>& predicate) {
    // False, since nothing was deleted; a caller must not take the rows to be gone.
    if (!context) return false;
    Ref<OBError> error;
    auto deletion = OBBatchDeleteRequest::makeWithFetchRequest(request(entity, predicate));
    // The returned flag decides success; the error serves only for the log.
    if (context->executeRequest_error(deletion.get(), &error)) return true;
    storeLog()->error("Batch deletion of %@ failed: %@", std::string(entity), error);
    return false;
}
