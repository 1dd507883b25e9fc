/*
 * Lets a timer run a plain function: the function travels as the timer's user info, and the class
 * function registered here unpacks and calls it.
 */
#include "app/mediacore/base/OBTimer+VXAdditions.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

namespace {

constexpr std::string_view kFireSelector = "vx_timerFired:";

// The timer class's action: runs the block the timer carries, when it carries one.
void timerFired(OBObject*, OBSel, OBTimer* timer) {
    if (!timer) return;
    // User info that is missing or no block makes the firing do nothing.
    if (Ref<OBBlock> block = timer->userInfo().objectAs<OBBlock>()) {
        if (auto* fn = block->function<void()>()) (*fn)();
    }
}

}  // namespace

OB_REGISTERS_FN(vxRegisterTimerAdditions);

void vxRegisterTimerAdditions(OBRegistry& r) { r.extend<OBTimer>().classFunction(kFireSelector, &timerFired); }

Ref<OBTimer> vx_scheduledTimerWithTimeInterval_repeats_block(double interval, bool repeats, std::function<void()> block) {
    static const OBSel fire = obSel(kFireSelector);
    // An empty function becomes no user info; the timer is still scheduled, but calling an empty
    // std::function would throw.
    OBValue userInfo = block ? OBValue(OBBlock::make<void>(std::move(block))) : OBValue();
    return OBTimer::scheduledTimerWithTimeInterval_target_selector_userInfo_repeats(interval, obClassOf<OBTimer>(), fire,
                                                                                     std::move(userInfo), repeats);
}
