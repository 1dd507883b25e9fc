#pragma once
// Walks a query's rows lazily through a per-row function the cache supplies; the
// statement stays under way until the rows run out or the enumerator is closed.

#include "platform/core/OBObject.h"

#include <functional>

class OBRegistry;
class RKSCacheStmt;

class RKSCacheEnumerator : public OBObject {
public:
    using Block = std::function<Ref<OBObject>()>;  // the next object, or null at the end

    static Ref<RKSCacheEnumerator> enumeratorWithStmt_block(Ref<RKSCacheStmt> stmt, Block block);
    ~RKSCacheEnumerator() override;

    // Null at the end, which closes the enumerator; after that it fails the consistency check.
    Ref<OBObject> nextObject();
    void close();
    bool isClosed() const noexcept { return _closed; }

    static void obRegister(OBRegistry&);

private:
    RKSCacheEnumerator() = default;
    Ref<RKSCacheStmt> _stmt;
    Block _block;
    bool _closed = false;
};
