#pragma once
// For the tests: the one object that owns the two coordinators, as the app
// delegate does, making them in its initialiser and handing them out by name.

#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/launch/FLCriticalAlertCoordinator.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

class TLaunchOwner : public OBObject {
public:
    static Ref<TLaunchOwner> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TLaunchOwner, OBObject>("TLaunchOwner")
                .exposed("appLaunchCoordinator", &TLaunchOwner::appLaunchCoordinator)
                .exposed("criticalAlertCoordinator", &TLaunchOwner::criticalAlertCoordinator);
            return true;
        }();
        (void)once;
        return adopt(new TLaunchOwner());
    }
    FLAppLaunchCoordinator* appLaunchCoordinator() const { return _appLaunchCoordinator.get(); }
    FLCriticalAlertCoordinator* criticalAlertCoordinator() const { return _criticalAlertCoordinator.get(); }

private:
    TLaunchOwner()
        : _appLaunchCoordinator(FLAppLaunchCoordinator::make()),
          _criticalAlertCoordinator(FLCriticalAlertCoordinator::make()) {}
    Ref<FLAppLaunchCoordinator> _appLaunchCoordinator;
    Ref<FLCriticalAlertCoordinator> _criticalAlertCoordinator;
};

// Manual time, an owner per test, and the main queue drained after each.
class TLaunchOwnerTest : public ::testing::Test {
protected:
    void TearDown() override { OBTestPump::drain(); }

    OBManualClockScope clock{1000};
    Ref<TLaunchOwner> owner = TLaunchOwner::make();
};
