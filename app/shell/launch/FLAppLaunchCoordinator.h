#pragma once
// Orders the app's start. A numbered launch condition becomes satisfied when
// the app delegate signals it and nobody holds it any more; blocks handed in
// run once their whole mask of conditions is satisfied, or at their time-out.
// The state lives on one serial queue, always entered synchronously, so the
// blocks themselves never run there: signals and releases dispatch on the
// main thread, time-outs fire on the main queue, and a wait that is already
// over runs at once on the caller's thread.

#include "app/shell/launch/FLAppLaunchBlock.h"
#include "app/shell/launch/FLAppLaunchCoordinating.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class FLAppLaunchAssertion;
class FLAppLaunchAssertionCoordinator;
class OBDispatchQueue;
class OBRegistry;

class FLAppLaunchCoordinator : public OBObject, public FLAppLaunchCoordinating {
public:
    static Ref<FLAppLaunchCoordinator> make();
    ~FLAppLaunchCoordinator() override;

    // FLAppLaunchCoordinating. Holds and waits may come from any thread but the coordinator's queue.
    Ref<FLAppLaunchAssertion> appLaunchCoordinatorHoldAtConditionAssertion(uint64_t condition) override;
    Ref<FLAppLaunchAssertion> appLaunchCoordinatorHoldAtLaunchingAssertion() override;
    bool appLaunchCoordinatorIsConditionSatisfied(uint64_t condition) override;
    bool appLaunchCoordinatorHasAppLaunched() override;
    void appLaunchCoordinatorPerformBlockWhenLaunched(std::function<void()> block) override;
    void appLaunchCoordinatorOnConditionMask_performBlock(uint64_t mask, std::function<void(bool)> block) override;

    // Main thread only: elsewhere it is reported and carried out anyway.
    // "signalConditionSatisfied:"
    void signalConditionSatisfied(uint64_t condition);
    // "signalConditionSatisfied:notifyBlock:": the block runs once the condition is satisfied.
    void signalConditionSatisfied_notifyBlock(uint64_t condition, std::function<void()> block);
    // "signalConditionSatisfied:notifyWithTimeout:block:": the block hears timedOut.
    void signalConditionSatisfied_notifyWithTimeout_block(uint64_t condition, double timeout,
                                                          std::function<void(bool)> block);

    // "appLaunchCoordinatorOnConditionMask:timeout:performBlock:": the block hears
    // isLatestRequest and timedOut; it runs at the time-out (seconds) at the latest.
    void appLaunchCoordinatorOnConditionMask_timeout_performBlock(uint64_t mask, double timeout,
                                                                  FLAppLaunchBlock::Block block);

    // Read on the queue.
    uint64_t currentConditionMask() const;
    uint64_t pendingConditionMask() const;

    static void obRegister(OBRegistry&);

private:
    FLAppLaunchCoordinator();

    // Answers the condition's bit, 0 when the condition was not valid.
    uint64_t signalCondition(uint64_t condition);
    void releaseHoldAtCondition(uint64_t condition);

    Ref<FLAppLaunchBlock> _onConditionMask_flags_performBlock(uint64_t mask, uint64_t flags,
                                                              FLAppLaunchBlock::Block block);
    void _appLaunchCoordinatorOnConditionMask_flags_performBlock(uint64_t mask, uint64_t flags,
                                                                 std::function<void(bool)> block);
    void _appLaunchCoordinatorOnConditionMask_timeout_flags_performBlock(uint64_t mask, double timeout, uint64_t flags,
                                                                         FLAppLaunchBlock::Block block);
    // On the queue: the blocks whose mask the condition completed, taken out of the waiting list.
    std::vector<Ref<FLAppLaunchBlock>> _conditionSatisfied_invalidatingAssertion(uint64_t condition,
                                                                                 bool invalidatingAssertion);
    void _dispatchBlocks(const std::vector<Ref<FLAppLaunchBlock>>& blocks);
    void _launchBlockTimedout(FLAppLaunchBlock* launchBlock);

    Ref<OBDispatchQueue> _queue;
    uint64_t _currentConditionMask = 0;  // bits are only ever added
    uint64_t _pendingConditionMask = 0;  // signalled while held
    std::vector<Ref<FLAppLaunchBlock>> _launchBlocks;
    std::map<uint64_t, Ref<FLAppLaunchAssertionCoordinator>> _coordinators;
};
