#pragma once
// The few queries the book model makes of its store, in one place: objects of
// an entity matching a predicate (sorted by one key, at most a limit after an
// offset), their
// count, and a batch deletion. A failed fetch answers nothing and is logged:
// callers treat a store they cannot read as an empty one.

#include "platform/core/OBObject.h"
#include "platform/persist/OBManagedObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OBManagedObjectContext;
class OBPredicate;

struct FLStoreQuery {
    static std::vector<Ref<OBManagedObject>> objects(OBManagedObjectContext* context, std::string_view entity,
                                                     const Ref<OBPredicate>& predicate, std::string_view sortKey = {},
                                                     bool ascending = true, uint64_t limit = 0,
                                                     uint64_t offset = 0);
    template <class T>
    static std::vector<Ref<T>> objectsAs(OBManagedObjectContext* context, std::string_view entity,
                                         const Ref<OBPredicate>& predicate, std::string_view sortKey = {},
                                         bool ascending = true, uint64_t limit = 0, uint64_t offset = 0) {
        std::vector<Ref<T>> typed;
        for (auto& o : objects(context, entity, predicate, sortKey, ascending, limit, offset))
            if (auto t = obCast<T>(o)) typed.push_back(std::move(t));
        return typed;
    }
    template <class T>
    static Ref<T> first(OBManagedObjectContext* context, std::string_view entity, const Ref<OBPredicate>& predicate,
                        std::string_view sortKey = {}, bool ascending = true, uint64_t offset = 0) {
        auto found = objectsAs<T>(context, entity, predicate, sortKey, ascending, 1, offset);
        return found.empty() ? nullptr : found.front();
    }
    static uint64_t count(OBManagedObjectContext* context, std::string_view entity, const Ref<OBPredicate>& predicate);
    // Deletes the matching rows in the store; false when the store refused.
    static bool batchDelete(OBManagedObjectContext* context, std::string_view entity, const Ref<OBPredicate>& predicate);
};
