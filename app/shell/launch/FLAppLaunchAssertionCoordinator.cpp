/*
 * Keeps the number of holds on one condition. The count has no lock of its own, so calls must be
 * serialised, as the launch coordinator does on its queue.
 */
#include "app/shell/launch/FLAppLaunchAssertionCoordinator.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLAppLaunchAssertionCoordinator);

Ref<FLAppLaunchAssertionCoordinator> FLAppLaunchAssertionCoordinator::makeWithCondition(uint64_t condition) {
    return adopt(new FLAppLaunchAssertionCoordinator(condition));
}

bool FLAppLaunchAssertionCoordinator::leave() {
    // The count is unsigned, so a decrement from 0 would wrap to the largest value. With two
    // holds, the first leave answers false and the second true.
    if (_holdCount == 0) return false;
    return --_holdCount == 0;
}

void FLAppLaunchAssertionCoordinator::obRegister(OBRegistry& r) {
    r.def<FLAppLaunchAssertionCoordinator, OBObject>("FLAppLaunchAssertionCoordinator")
        .ivar("_condition", &FLAppLaunchAssertionCoordinator::_condition)
        .ivar("_holdCount", &FLAppLaunchAssertionCoordinator::_holdCount)
        .exposed("condition", &FLAppLaunchAssertionCoordinator::condition)
        .exposed("holdCount", &FLAppLaunchAssertionCoordinator::holdCount)
        .exposed("enter", &FLAppLaunchAssertionCoordinator::enter)
        .exposed("leave", &FLAppLaunchAssertionCoordinator::leave)
        .factory({});
}
