#pragma once
// Test support for the toolkit: manual time from a fixed start, a temporary
// device root, and windows hidden again after each test so none outlives it.

#include "platform/dispatch/OBBackgroundTaskManager.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFTesting.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class UXToolkitTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& w : UXWindow::windows()) w->setHidden(true);
        OBBackgroundTaskManager::shared()->enterForeground();
        UXTransaction::flush();
        OBTestPump::drain();
    }
    // A visible window of the size at the screen's origin.
    Ref<UXWindow> makeVisibleWindow(GFSize size) {
        Ref<UXWindow> w = UXWindow::make({{0, 0}, size});
        w->makeKeyAndVisible();
        return w;
    }
    // Lets the implicit transaction commit, so standalone layers made so far animate their changes.
    static void commit() {
        UXTransaction::flush();
        OBTestPump::drain();
    }

    OBTemporaryDeviceRoot root;
    OBManualClockScope clock{1000};
};
