#pragma once
// An operation that runs blocks: the first on its own thread, any others side
// by side; it finishes when all have returned.

#include "platform/dispatch/OBOperation.h"

#include <functional>
#include <vector>

class OBBlockOperation : public OBOperation {
public:
    static Ref<OBBlockOperation> make() { return adopt(new OBBlockOperation()); }
    static Ref<OBBlockOperation> blockOperationWithBlock(std::function<void()> block);
    // Blocks cannot be added once the operation runs or has finished ("OBInvalidArgumentException").
    void addExecutionBlock(std::function<void()> block);
    std::vector<std::function<void()>> executionBlocks() const;

    static void obRegister(OBRegistry&);

private:
    OBBlockOperation() = default;
    void impl_main();
    mutable std::mutex _blocksLock;
    std::vector<std::function<void()>> _blocks;
};
