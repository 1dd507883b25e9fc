/*
 * Collects blocks under a lock and runs them when the operation's main is called. A single block
 * runs directly on the calling thread; any other number goes to the global queue through one apply
 * call.
 */
#include "platform/dispatch/OBBlockOperation.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(OBBlockOperation);

Ref<OBBlockOperation> OBBlockOperation::blockOperationWithBlock(std::function<void()> block) {
    Ref<OBBlockOperation> op = make();
    op->addExecutionBlock(std::move(block));
    return op;
}

void OBBlockOperation::addExecutionBlock(std::function<void()> block) {
    if (isExecuting() || isFinished())
        OBException::raise(OBInvalidArgumentException,
                           "-[OBBlockOperation addExecutionBlock:]: blocks cannot be added after the operation has started executing or finished");
    // An empty function is dropped here, since calling it later would throw.
    if (!block) return;
    std::lock_guard g(_blocksLock);
    _blocks.push_back(std::move(block));
}

std::vector<std::function<void()>> OBBlockOperation::executionBlocks() const {
    std::lock_guard g(_blocksLock);
    return _blocks;
}

void OBBlockOperation::impl_main() {
    // Works on a copy so that _blocksLock is free while blocks run; a block that calls
    // executionBlocks() would otherwise deadlock.
    auto blocks = executionBlocks();
    if (blocks.size() == 1) {
        blocks[0]();
        return;
    }
    // The lambda refers to the local copy, so this relies on the apply returning only after the
    // last block has.
    obDispatchApply(blocks.size(), obDispatchGetGlobalQueue(), [&](size_t i) { blocks[i](); });
}

void OBBlockOperation::obRegister(OBRegistry& r) {
    r.def<OBBlockOperation, OBOperation>("OBBlockOperation")
        .dispatched("main", &OBBlockOperation::impl_main)
        .exposed("addExecutionBlock:", &OBBlockOperation::addExecutionBlock)
        .exposed("executionBlocks", &OBBlockOperation::executionBlocks);
}
