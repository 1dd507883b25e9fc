#pragma once
// How the rest of the app reaches the launch coordinator: hold a launch
// condition back, ask whether it is satisfied, or wait for a mask of
// conditions (condition n is the bit of value 2 to the power n).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>

class FLAppLaunchAssertion;

// The conditions the app signals as its launch advances.
enum FLAppLaunchCondition : uint64_t {
    FLAppLaunchConditionInitialFetchInitiated = 0,  // the library's first fetch has begun
    FLAppLaunchConditionLaunching = 1,              // the main screen may be revealed
    FLAppLaunchConditionMainScreenShown = 2,        // the main screen may present on top of itself
    FLAppLaunchConditionRequestedBookOnItsWay = 3,  // the book asked for at launch is on its way
    FLAppLaunchConditionLaunched = 4,               // the app has launched
};

class FLAppLaunchCoordinating {
public:
    virtual ~FLAppLaunchCoordinating() = default;
    // "appLaunchCoordinatorHoldAtConditionAssertion:": null when the condition is already satisfied.
    virtual Ref<FLAppLaunchAssertion> appLaunchCoordinatorHoldAtConditionAssertion(uint64_t condition) = 0;
    // "appLaunchCoordinatorHoldAtLaunchingAssertion": the same for condition 1.
    virtual Ref<FLAppLaunchAssertion> appLaunchCoordinatorHoldAtLaunchingAssertion() = 0;
    // "appLaunchCoordinatorIsConditionSatisfied:"
    virtual bool appLaunchCoordinatorIsConditionSatisfied(uint64_t condition) = 0;
    // "appLaunchCoordinatorHasAppLaunched": condition 4 is satisfied.
    virtual bool appLaunchCoordinatorHasAppLaunched() = 0;
    // "appLaunchCoordinatorPerformBlockWhenLaunched:": waits on mask 16.
    virtual void appLaunchCoordinatorPerformBlockWhenLaunched(std::function<void()> block) = 0;
    // "appLaunchCoordinatorOnConditionMask:performBlock:": the block hears isLatestRequest.
    virtual void appLaunchCoordinatorOnConditionMask_performBlock(uint64_t mask, std::function<void(bool)> block) = 0;
};
