#pragma once
// How the rest of the app reaches the critical-alert coordinator: a presenter
// of a screen that must not be covered holds an assertion while it is up, and
// others wait until no such screen is.

#include "platform/core/OBObject.h"

#include <functional>

class FLCriticalAlertAssertion;

class FLCriticalAlertCoordinating {
public:
    virtual ~FLCriticalAlertCoordinating() = default;
    // "criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion": invalidate it when the screen is gone.
    virtual Ref<FLCriticalAlertAssertion> criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion() = 0;
    // "criticalAlertCoordinatorIsPresentingCriticalAlert": at least one assertion is held.
    virtual bool criticalAlertCoordinatorIsPresentingCriticalAlert() = 0;
    // "invokeAfterCriticalAlertDismisses:": at once when nothing is held, else on the main
    // queue once the last assertion is let go. The block may be missing.
    virtual void invokeAfterCriticalAlertDismisses(std::function<void()> block) = 0;
};
