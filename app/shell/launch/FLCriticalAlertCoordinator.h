#pragma once
// Counts who is presenting a screen that must not be covered (the welcome
// screen during the launch) and lets others wait until nobody is. A dispatch
// group is entered while at least one assertion is held; waiters run on the
// main queue once it empties.

#include "app/shell/launch/FLCriticalAlertCoordinating.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>

class FLCriticalAlertAssertion;
class OBDispatchGroup;
class OBDispatchQueue;
class OBRegistry;

class FLCriticalAlertCoordinator : public OBObject, public FLCriticalAlertCoordinating {
public:
    static Ref<FLCriticalAlertCoordinator> make();
    ~FLCriticalAlertCoordinator() override;

    // FLCriticalAlertCoordinating; from any thread but the coordinator's queue.
    Ref<FLCriticalAlertAssertion> criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion() override;
    bool criticalAlertCoordinatorIsPresentingCriticalAlert() override;
    void invokeAfterCriticalAlertDismisses(std::function<void()> block) override;

    static void obRegister(OBRegistry&);

private:
    FLCriticalAlertCoordinator();
    uint64_t holdCount() const;

    Ref<OBDispatchQueue> _queue;
    Ref<OBDispatchGroup> _group;          // entered once while the count is above 0
    uint64_t _holdCriticalAlertCount = 0;
};
