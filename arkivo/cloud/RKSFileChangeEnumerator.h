#pragma once
// Walks the cache's FileChanges table in row order, 64 rows at a time by row
// identifier; its statement is reset between batches, so the cache may change
// rows while a walk goes on.

#include "arkivo/cloud/RKServiceFileChange.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <span>
#include <vector>

class OBRegistry;
class RKSCacheStmt;
class RKServiceCache;

class RKSFileChangeEnumerator : public OBObject {
public:
    static constexpr size_t kBatchSize = 64;

    static Ref<RKSFileChangeEnumerator> enumeratorWithCache(RKServiceCache* cache);

    // Null at the end. A record stays valid until the next fetch.
    Ref<RKServiceFileChange> nextObject();
    // The held records not handed out yet (fetching the next batch first when none are left); empty at the end.
    std::span<const Ref<RKServiceFileChange>> nextBatch();

    // A FileChanges row of a stepped statement as a change (columns in the table's order).
    static Ref<RKServiceFileChange> _fileChangeFromStmt(RKSCacheStmt* stmt);

    static void obRegister(OBRegistry&);

private:
    RKSFileChangeEnumerator() = default;
    void _fetch();

    Ref<RKSCacheStmt> _stmt;
    std::vector<Ref<RKServiceFileChange>> _objects;
    size_t _next = 0;
    int64_t _lastRowID = 0;
    bool _done = false;
};
