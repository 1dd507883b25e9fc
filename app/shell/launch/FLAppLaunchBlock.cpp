/*
 * Carries a waiting block together with its condition mask and flags. It does no matching itself:
 * the launch coordinator compares the mask and calls run with the outcome.
 */
#include "app/shell/launch/FLAppLaunchBlock.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(FLAppLaunchBlock);

FLAppLaunchBlock::FLAppLaunchBlock(uint64_t conditionMask, uint64_t flags, Ref<OBBlock> block)
    : _conditionMask(conditionMask), _flags(flags), _block(std::move(block)) {}

FLAppLaunchBlock::~FLAppLaunchBlock() = default;

Ref<FLAppLaunchBlock> FLAppLaunchBlock::makeWithConditionMask_flags_block(uint64_t conditionMask, uint64_t flags,
                                                                          Block block) {
    // An empty function becomes a null reference rather than a wrapper around nothing, so run
    // needs to test only _block.
    Ref<OBBlock> copied = block ? OBBlock::make(std::move(block)) : nullptr;
    return adopt(new FLAppLaunchBlock(conditionMask, flags, std::move(copied)));
}

void FLAppLaunchBlock::run(bool isLatestRequest, bool timedOut) const {
    if (_block) _block->invoke<void>(isLatestRequest, timedOut);
}

std::string FLAppLaunchBlock::description() const {
    // The mask prints in hexadecimal: condition 4 alone is mask 16 and shows as c=10. A null block
    // shows as (null).
    return obStringWithFormat("<%@ %p c=%lx b=%@>", obClassName(obClass()), static_cast<const void*>(this),
                              _conditionMask, _block);
}

void FLAppLaunchBlock::obRegister(OBRegistry& r) {
    r.def<FLAppLaunchBlock, OBObject>("FLAppLaunchBlock")
        .ivar("_conditionMask", &FLAppLaunchBlock::_conditionMask)
        .ivar("_flags", &FLAppLaunchBlock::_flags)
        .ivar("_block", &FLAppLaunchBlock::_block)
        .exposed("conditionMask", &FLAppLaunchBlock::conditionMask)
        .exposed("flags", &FLAppLaunchBlock::flags)
        .exposed("block", &FLAppLaunchBlock::block)
        .factory({});
}
