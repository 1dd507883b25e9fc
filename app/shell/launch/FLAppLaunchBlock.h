#pragma once
// A block waiting for a mask of launch conditions, kept by the launch
// coordinator until it has run or timed out.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <string>

class OBBlock;
class OBRegistry;

class FLAppLaunchBlock : public OBObject {
public:
    // Takes isLatestRequest and timedOut.
    using Block = std::function<void(bool isLatestRequest, bool timedOut)>;
    // Flag bit 0: a notify block made by the signalling operations.
    static constexpr uint64_t NotifyFlag = 1;

    static Ref<FLAppLaunchBlock> makeWithConditionMask_flags_block(uint64_t conditionMask, uint64_t flags, Block block);
    ~FLAppLaunchBlock() override;

    uint64_t conditionMask() const { return _conditionMask; }
    uint64_t flags() const { return _flags; }
    bool isNotifyBlock() const { return (_flags & NotifyFlag) != 0; }
    // Null when none was given.
    OBBlock* block() const { return _block.get(); }
    // Runs the block when there is one.
    void run(bool isLatestRequest, bool timedOut) const;

    // "<FLAppLaunchBlock 0x… c=10 b=<OBBlock: 0x…>>"
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    FLAppLaunchBlock(uint64_t conditionMask, uint64_t flags, Ref<OBBlock> block);

    uint64_t _conditionMask;
    uint64_t _flags;
    Ref<OBBlock> _block;
};
