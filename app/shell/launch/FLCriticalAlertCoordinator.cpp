/*
 * Turns any number of overlapping holds into one entry in a dispatch group. Taking a hold raises a
 * count on the private queue, and the returned assertion lowers it there; only the steps from 0 to
 * 1 and from 1 to 0 touch the group. Waiters read the count first and register with the group only
 * when it is above 0.
 */
#include "app/shell/launch/FLCriticalAlertCoordinator.h"

#include "app/shell/launch/FLCriticalAlertAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(FLCriticalAlertCoordinator);

FLCriticalAlertCoordinator::FLCriticalAlertCoordinator()
    : _queue(obDispatchQueueCreate("com.orivane.Folians.FLCriticalAlertCoordinator")), _group(OBDispatchGroup::make()) {}

FLCriticalAlertCoordinator::~FLCriticalAlertCoordinator() = default;

Ref<FLCriticalAlertCoordinator> FLCriticalAlertCoordinator::make() { return adopt(new FLCriticalAlertCoordinator()); }

uint64_t FLCriticalAlertCoordinator::holdCount() const {
    uint64_t count = 0;
    obDispatchSync(_queue.get(), [&] { count = _holdCriticalAlertCount; });
    return count;
}

Ref<FLCriticalAlertAssertion> FLCriticalAlertCoordinator::criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion() {
    obDispatchSync(_queue.get(), [this] {
        // With two holds the count goes 0, 1, 2 and the group is entered once; ending them goes 2,
        // 1, 0 and leaves it once, so enter and leave stay balanced.
        if (_holdCriticalAlertCount++ == 0) _group->enter();
    });
    // Runs on the queue, inside the assertion's invalidation; holds the coordinator.
    Ref<FLCriticalAlertCoordinator> self(this);
    return FLCriticalAlertAssertion::makeWithQueue_assertionIsInvalidBlock(_queue.get(), [self] {
        // Needs no dispatch of its own: the assertion was given `_queue` and already runs this
        // there.
        if (--self->_holdCriticalAlertCount == 0) self->_group->leave();
    });
}

bool FLCriticalAlertCoordinator::criticalAlertCoordinatorIsPresentingCriticalAlert() { return holdCount() > 0; }

void FLCriticalAlertCoordinator::invokeAfterCriticalAlertDismisses(std::function<void()> block) {
    if (holdCount() == 0) {
        // Runs on the caller's thread after the synchronous read has returned, so the block does
        // not occupy the queue and may call the coordinator itself.
        if (block) block();
        return;
    }
    // Had the last hold ended since, the group is empty and this is enqueued at once.
    _group->notify(obDispatchGetMainQueue(), [block = std::move(block)] {
        if (block) block();
    });
}

void FLCriticalAlertCoordinator::obRegister(OBRegistry& r) {
    using C = FLCriticalAlertCoordinator;
    r.protocol("FLCriticalAlertCoordinating")
        .required<Ref<FLCriticalAlertAssertion>()>("criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion")
        .required<bool()>("criticalAlertCoordinatorIsPresentingCriticalAlert")
        .required<void(std::function<void()>)>("invokeAfterCriticalAlertDismisses:");
    r.def<C, OBObject>("FLCriticalAlertCoordinator")
        .adopts("FLCriticalAlertCoordinating")
        .exposed("criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion",
                 &C::criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion)
        .exposed("criticalAlertCoordinatorIsPresentingCriticalAlert", &C::criticalAlertCoordinatorIsPresentingCriticalAlert)
        .exposed("invokeAfterCriticalAlertDismisses:", &C::invokeAfterCriticalAlertDismisses);
}
