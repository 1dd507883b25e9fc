/*
 * Hands out one object per call from the supplied block and closes itself when the block returns
 * null. Closing by end, by call or by destruction takes one path, which resets the statement.
 */
#include "RKSCacheEnumerator.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKSCacheEnumerator);

Ref<RKSCacheEnumerator> RKSCacheEnumerator::enumeratorWithStmt_block(Ref<RKSCacheStmt> stmt, Block block) {
    Ref<RKSCacheEnumerator> enumerator = adopt(new RKSCacheEnumerator());
    enumerator->_stmt = std::move(stmt);
    enumerator->_block = std::move(block);
    return enumerator;
}

RKSCacheEnumerator::~RKSCacheEnumerator() {
    try {
        close();
    } catch (...) {
        // The cache closes its statements when it closes; an ending enumerator must not raise.
    }
}

Ref<OBObject> RKSCacheEnumerator::nextObject() {
    if (_closed) throw OBException(OBInternalInconsistencyException, "Cache enumerator is closed");
    Ref<OBObject> object = _block();
    if (!object) close();
    return object;
}

void RKSCacheEnumerator::close() {
    if (_closed) return;
    // Marked closed before the reset, which can raise: a second close, such as the destructor's,
    // then does nothing instead of trying again.
    _closed = true;
    Ref<RKSCacheStmt> stmt = std::move(_stmt);
    _block = nullptr;
    if (stmt) stmt->reset();
}

void RKSCacheEnumerator::obRegister(OBRegistry& r) { r.def<RKSCacheEnumerator, OBObject>("RKSCacheEnumerator"); }
