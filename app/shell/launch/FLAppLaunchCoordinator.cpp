/*
 * Keeps the satisfied launch conditions as bits of one mask and runs waiting blocks once all their
 * bits are present. A signal, or the release of a last hold, enters the queue, updates the masks
 * and takes the completed blocks off the list; they run only after the queue is left. A signal for
 * a condition still held is parked in the pending mask until the last hold ends. The masks, the
 * list and the hold counts are touched only on the queue, which makes each test and the change
 * that follows it one step.
 */
#include "app/shell/launch/FLAppLaunchCoordinator.h"

#include "app/shell/launch/FLAppLaunchAssertion.h"
#include "app/shell/launch/FLAppLaunchAssertionCoordinator.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLAppLaunchCoordinator);

namespace {

constexpr const char* kSourceFile = "FLAppLaunchCoordinator";
constexpr uint64_t kConditionLimit = 64;  // a condition mask has 64 bits
// Condition 2 gives the value 4; condition 4, below, gives 16.
constexpr uint64_t kMainScreenShownBit = uint64_t{1} << FLAppLaunchConditionMainScreenShown;
constexpr uint64_t kLaunchedBit = uint64_t{1} << FLAppLaunchConditionLaunched;

// Reports and then returns, so the caller carries on with its work on the wrong thread too.
void reportUnlessMainThread(const char* method, int line) {
    if (OBThread::isMainThread()) return;
    VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
        method, kSourceFile, line, "this operation must only be performed on the main thread");
}

// Condition n is the bit of value 2 to the power n, formed in 64 bits. A
// condition the mask cannot carry is reported and has no bit (0).
uint64_t conditionBit(uint64_t condition, const char* method, int line) {
    // The range test must come before the shift: shifting a 64-bit value by 64 or more is
    // undefined in C++. Condition 63 still gets a bit, 64 does not.
    if (condition < kConditionLimit) return uint64_t{1} << condition;
    VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
        method, kSourceFile, line, "Invalid parameter not satisfying: %@", "condition < 64");
    return 0;
}

}  // namespace

FLAppLaunchCoordinator::FLAppLaunchCoordinator() : _queue(obDispatchQueueCreate("FLAppLaunchCoordinator")) {}

FLAppLaunchCoordinator::~FLAppLaunchCoordinator() = default;

Ref<FLAppLaunchCoordinator> FLAppLaunchCoordinator::make() { return adopt(new FLAppLaunchCoordinator()); }

uint64_t FLAppLaunchCoordinator::currentConditionMask() const {
    uint64_t mask = 0;
    // Copied on the queue because another thread may be changing the mask. The answer is a
    // snapshot and can be out of date as soon as it is returned.
    obDispatchSync(_queue.get(), [&] { mask = _currentConditionMask; });
    return mask;
}

uint64_t FLAppLaunchCoordinator::pendingConditionMask() const {
    uint64_t mask = 0;
    obDispatchSync(_queue.get(), [&] { mask = _pendingConditionMask; });
    return mask;
}

// --- Holds ---------------------------------------------------------------------------------------------------

Ref<FLAppLaunchAssertion> FLAppLaunchCoordinator::appLaunchCoordinatorHoldAtConditionAssertion(uint64_t condition) {
    uint64_t bit = conditionBit(condition, "-[FLAppLaunchCoordinator appLaunchCoordinatorHoldAtConditionAssertion:]",
                                __LINE__);
    if (!bit) return nullptr;
    bool held = false;
    obDispatchSync(_queue.get(), [&] {
        // This test and the enter below are one step on the queue, so no signal can satisfy the
        // condition between them.
        if (_currentConditionMask & bit) return;
        // For a condition with no entry yet, operator[] inserts a null reference, which the next
        // line fills.
        Ref<FLAppLaunchAssertionCoordinator>& holds = _coordinators[condition];
        if (!holds) holds = FLAppLaunchAssertionCoordinator::makeWithCondition(condition);
        holds->enter();
        held = true;
    });
    if (!held) return nullptr;
    // The release holds the coordinator, so it lives as long as any assertion on it.
    Ref<FLAppLaunchCoordinator> self(this);
    return FLAppLaunchAssertion::makeWithQueue_releaseBlock(
        _queue.get(), [self, condition] { self->releaseHoldAtCondition(condition); });
}

Ref<FLAppLaunchAssertion> FLAppLaunchCoordinator::appLaunchCoordinatorHoldAtLaunchingAssertion() {
    return appLaunchCoordinatorHoldAtConditionAssertion(FLAppLaunchConditionLaunching);
}

// Called by an assertion's release block. Only the leave that brings the count to 0 goes further,
// and even then nothing is satisfied unless a signal arrived while the condition was held.
void FLAppLaunchCoordinator::releaseHoldAtCondition(uint64_t condition) {
    std::vector<Ref<FLAppLaunchBlock>> ready;
    obDispatchSync(_queue.get(), [&] {
        auto it = _coordinators.find(condition);
        if (it != _coordinators.end() && it->second->leave())
            ready = _conditionSatisfied_invalidatingAssertion(condition, true);
    });
    _dispatchBlocks(ready);
}

// --- Conditions ----------------------------------------------------------------------------------------------

bool FLAppLaunchCoordinator::appLaunchCoordinatorIsConditionSatisfied(uint64_t condition) {
    uint64_t bit = conditionBit(condition, "-[FLAppLaunchCoordinator appLaunchCoordinatorIsConditionSatisfied:]",
                                __LINE__);
    // The leading test matters for an invalid condition: with bit 0 the comparison would be 0 == 0
    // and answer true.
    return bit && (currentConditionMask() & bit) == bit;
}

bool FLAppLaunchCoordinator::appLaunchCoordinatorHasAppLaunched() {
    return (currentConditionMask() & kLaunchedBit) != 0;
}

void FLAppLaunchCoordinator::signalConditionSatisfied(uint64_t condition) { signalCondition(condition); }

uint64_t FLAppLaunchCoordinator::signalCondition(uint64_t condition) {
    // Reports carry this name whichever of the three signalling operations was called.
    static constexpr const char* method = "-[FLAppLaunchCoordinator signalConditionSatisfied:]";
    reportUnlessMainThread(method, __LINE__);
    uint64_t bit = conditionBit(condition, method, __LINE__);
    // Leaving here keeps an invalid condition away from _conditionSatisfied_invalidatingAssertion,
    // which shifts by it unchecked.
    if (!bit) return 0;
    std::vector<Ref<FLAppLaunchBlock>> ready;
    obDispatchSync(_queue.get(), [&] { ready = _conditionSatisfied_invalidatingAssertion(condition, false); });
    _dispatchBlocks(ready);
    // Answered even when a hold has left the condition pending, because the callers use the bit as
    // the mask to wait on.
    return bit;
}

void FLAppLaunchCoordinator::signalConditionSatisfied_notifyBlock(uint64_t condition, std::function<void()> block) {
    uint64_t bit = signalCondition(condition);
    if (!bit || !block) return;
    // The signal went first, so blocks it completed have run before this one. If the condition is
    // satisfied by now, the notify block runs before this method returns; otherwise it joins the
    // end of the waiting list.
    _onConditionMask_flags_performBlock(bit, FLAppLaunchBlock::NotifyFlag,
                                        [block = std::move(block)](bool, bool) { block(); });
}

void FLAppLaunchCoordinator::signalConditionSatisfied_notifyWithTimeout_block(uint64_t condition, double timeout,
                                                                              std::function<void(bool)> block) {
    uint64_t bit = signalCondition(condition);
    if (!bit || !block) return;
    // The time-out counts from here, after the signal. When it passes while the condition is still
    // held, the block hears true and the condition stays pending.
    _appLaunchCoordinatorOnConditionMask_timeout_flags_performBlock(
        bit, timeout, FLAppLaunchBlock::NotifyFlag,
        [block = std::move(block)](bool, bool timedOut) { block(timedOut); });
}

std::vector<Ref<FLAppLaunchBlock>> FLAppLaunchCoordinator::_conditionSatisfied_invalidatingAssertion(
    uint64_t condition, bool invalidatingAssertion) {
    // Both ways in end at the same update. A signal passes false and is parked if holds remain;
    // the last release passes true and goes on only if a signal was parked. Example for condition
    // 1: hold it, then signal, and the pending mask becomes 2; end the hold, and pending returns
    // to 0 while the current mask gains 2.
    const uint64_t bit = uint64_t{1} << condition;  // callers checked the condition
    if (invalidatingAssertion) {
        // Without this test, a hold taken and dropped before any signal would satisfy the
        // condition by ending.
        if (!(_pendingConditionMask & bit)) return {};
        _pendingConditionMask &= ~bit;
    } else {
        auto it = _coordinators.find(condition);
        // The count is tested as well as the entry, because an entry stays behind with count 0
        // when its holds ended before the signal.
        if (it != _coordinators.end() && it->second->holdCount() != 0) {
            _pendingConditionMask |= bit;
            return {};
        }
    }
    // A repeated signal stops here. Its bit is already set, so it can complete no further mask.
    if (_currentConditionMask & bit) return {};
    // No new hold is granted once the bit is set, so the count can go. This ends the iterator that
    // releaseHoldAtCondition found, which must not be used after this call.
    _coordinators.erase(condition);
    _currentConditionMask |= bit;

    std::vector<Ref<FLAppLaunchBlock>> ready;
    // Completed blocks are collected in the order they were handed in, which _dispatchBlocks
    // relies on to find the latest. With current mask 4, a block waiting on 4 leaves the list and
    // one waiting on 5 stays until bit 0 is set too.
    std::erase_if(_launchBlocks, [&](const Ref<FLAppLaunchBlock>& b) {
        bool complete = (b->conditionMask() & _currentConditionMask) == b->conditionMask();
        if (complete) ready.push_back(b);
        return complete;
    });
    return ready;
}

void FLAppLaunchCoordinator::_dispatchBlocks(const std::vector<Ref<FLAppLaunchBlock>>& blocks) {
    if (blocks.empty()) return;
    // Among the requests waiting for the main screen, only the latest may go on
    // to present; notify blocks of the signalling operations are not requests.
    bool mainScreenShown = (currentConditionMask() & kMainScreenShownBit) != 0;
    auto isRequest = [&](const FLAppLaunchBlock* b) {
        return mainScreenShown && (b->conditionMask() & kMainScreenShownBit) && !b->isNotifyBlock();
    };
    const FLAppLaunchBlock* latest = nullptr;
    // The last match is the newest request. Given requests A and B and then a notify block N, A
    // hears false while B and N hear true.
    for (const auto& b : blocks)
        if (isRequest(b.get())) latest = b.get();
    // Runs outside the queue, so a block may itself call back into the coordinator.
    for (const auto& b : blocks) b->run(!isRequest(b.get()) || b.get() == latest, false);
}

// --- Waits ---------------------------------------------------------------------------------------------------

Ref<FLAppLaunchBlock> FLAppLaunchCoordinator::_onConditionMask_flags_performBlock(uint64_t mask, uint64_t flags,
                                                                                  FLAppLaunchBlock::Block block) {
    Ref<FLAppLaunchBlock> waiting;
    obDispatchSync(_queue.get(), [&] {
        // Test and push are one step on the queue; apart, a condition satisfied between them would
        // leave the block waiting for a change that had already happened. A mask of 0 counts as
        // satisfied at once.
        if ((_currentConditionMask & mask) == mask) return;
        waiting = FLAppLaunchBlock::makeWithConditionMask_flags_block(mask, flags, std::move(block));
        _launchBlocks.push_back(waiting);
    });
    // The function was moved away only on the waiting path, so here it is still intact. Null is
    // returned in this case, which tells the time-out path that no timer is needed.
    if (!waiting && block) block(true, false);
    return waiting;
}

void FLAppLaunchCoordinator::_appLaunchCoordinatorOnConditionMask_flags_performBlock(uint64_t mask, uint64_t flags,
                                                                                     std::function<void(bool)> block) {
    // Tested before wrapping, because the lambda would make a non-empty function around an empty
    // one, and calling that throws std::bad_function_call.
    if (!block) return;
    _onConditionMask_flags_performBlock(mask, flags,
                                        [block = std::move(block)](bool isLatestRequest, bool) { block(isLatestRequest); });
}

void FLAppLaunchCoordinator::appLaunchCoordinatorOnConditionMask_performBlock(uint64_t mask,
                                                                              std::function<void(bool)> block) {
    // With flags 0 the block counts as a request if its mask includes condition 2, and may then
    // hear false.
    _appLaunchCoordinatorOnConditionMask_flags_performBlock(mask, 0, std::move(block));
}

void FLAppLaunchCoordinator::appLaunchCoordinatorPerformBlockWhenLaunched(std::function<void()> block) {
    if (!block) return;
    _onConditionMask_flags_performBlock(kLaunchedBit, 0, [block = std::move(block)](bool, bool) { block(); });
}

void FLAppLaunchCoordinator::appLaunchCoordinatorOnConditionMask_timeout_performBlock(uint64_t mask, double timeout,
                                                                                      FLAppLaunchBlock::Block block) {
    _appLaunchCoordinatorOnConditionMask_timeout_flags_performBlock(mask, timeout, 0, std::move(block));
}

void FLAppLaunchCoordinator::_appLaunchCoordinatorOnConditionMask_timeout_flags_performBlock(
    uint64_t mask, double timeout, uint64_t flags, FLAppLaunchBlock::Block block) {
    Ref<FLAppLaunchBlock> waiting = _onConditionMask_flags_performBlock(mask, flags, std::move(block));
    // A time-out the clock cannot count waits for ever (obDispatchAfter drops it).
    OBDispatchTime due = obDispatchTimeAfterSeconds(timeout);
    if (!waiting || due == OBDispatchTimeForever) return;
    // The timer keeps both the coordinator and the block alive, so the plain pointer it passes on
    // stays valid. It is not cancelled when the block runs earlier; it then finds nothing to do.
    Ref<FLAppLaunchCoordinator> self(this);
    obDispatchAfter(due, obDispatchGetMainQueue(),
                    [self, waiting] { self->_launchBlockTimedout(waiting.get()); });
}

void FLAppLaunchCoordinator::_launchBlockTimedout(FLAppLaunchBlock* launchBlock) {
    reportUnlessMainThread("-[FLAppLaunchCoordinator _launchBlockTimedout:]", __LINE__);
    bool found = false;
    obDispatchSync(_queue.get(), [&] {
        // Being taken off the list decides who runs the block. This path and the satisfying path
        // both remove it on the queue, so only one of them gets it.
        auto it = std::find(_launchBlocks.begin(), _launchBlocks.end(), launchBlock);
        if (it == _launchBlocks.end()) return;  // it ran already
        _launchBlocks.erase(it);
        found = true;
    });
    // A timed-out block is not compared with other waiting requests, so it hears true for
    // isLatestRequest as well as for timedOut.
    if (found) launchBlock->run(true, true);
}

void FLAppLaunchCoordinator::obRegister(OBRegistry& r) {
    using C = FLAppLaunchCoordinator;
    r.protocol("FLAppLaunchCoordinating")
        .required<Ref<FLAppLaunchAssertion>(uint64_t)>("appLaunchCoordinatorHoldAtConditionAssertion:")
        .required<Ref<FLAppLaunchAssertion>()>("appLaunchCoordinatorHoldAtLaunchingAssertion")
        .required<bool(uint64_t)>("appLaunchCoordinatorIsConditionSatisfied:")
        .required<bool()>("appLaunchCoordinatorHasAppLaunched")
        .required<void(std::function<void()>)>("appLaunchCoordinatorPerformBlockWhenLaunched:")
        .required<void(uint64_t, std::function<void(bool)>)>("appLaunchCoordinatorOnConditionMask:performBlock:");
    // The class exposes more than the protocol requires: signalling, the wait with a time-out and
    // the two masks are reached only through the class.
    r.def<C, OBObject>("FLAppLaunchCoordinator")
        .adopts("FLAppLaunchCoordinating")
        .exposed("appLaunchCoordinatorHoldAtConditionAssertion:", &C::appLaunchCoordinatorHoldAtConditionAssertion)
        .exposed("appLaunchCoordinatorHoldAtLaunchingAssertion", &C::appLaunchCoordinatorHoldAtLaunchingAssertion)
        .exposed("appLaunchCoordinatorIsConditionSatisfied:", &C::appLaunchCoordinatorIsConditionSatisfied)
        .exposed("appLaunchCoordinatorHasAppLaunched", &C::appLaunchCoordinatorHasAppLaunched)
        .exposed("appLaunchCoordinatorPerformBlockWhenLaunched:", &C::appLaunchCoordinatorPerformBlockWhenLaunched)
        .exposed("appLaunchCoordinatorOnConditionMask:performBlock:", &C::appLaunchCoordinatorOnConditionMask_performBlock)
        .exposed("appLaunchCoordinatorOnConditionMask:timeout:performBlock:",
                 &C::appLaunchCoordinatorOnConditionMask_timeout_performBlock)
        .exposed("signalConditionSatisfied:", &C::signalConditionSatisfied)
        .exposed("signalConditionSatisfied:notifyBlock:", &C::signalConditionSatisfied_notifyBlock)
        .exposed("signalConditionSatisfied:notifyWithTimeout:block:", &C::signalConditionSatisfied_notifyWithTimeout_block)
        .exposed("currentConditionMask", &C::currentConditionMask)
        .exposed("pendingConditionMask", &C::pendingConditionMask);
}
