/*
 * Checks that delayed performs reach a living target, neither keep it alive nor fire after it is
 * gone, and are refused when no signature can be found. The tests schedule through a small
 * controller and its proxy, the timed ones run OBTestPump past the delay, and the results are read
 * from a shared counter and the number of pending requests. SetUp registers the controller class
 * first, because its methods are reached by selector.
 */
#include "app/mediacore/imaging/VXPerformSelectorProxy.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A view controller that sends its delayed performs through a proxy made on first use.
class TViewController : public OBObject {
public:
    // Static so the count can still be read after the controller is freed; SetUp sets it back to 0
    // because it carries over between tests.
    static inline int refreshes = 0;
    // The controller owns the proxy and the proxy points back weakly, so the two form no cycle and
    // the controller can be freed.
    Ref<VXPerformSelectorProxy> proxy() {
        if (!_proxy) _proxy = VXPerformSelectorProxy::makeWithTarget(this);
        return _proxy;
    }
    void refresh(OBObject*) { ++refreshes; }
    Ref<OBObject> currentItem() { return Ref<OBObject>(this); }
    static void obRegister(OBRegistry& r) {
        r.def<TViewController, OBObject>("TViewController")
            .exposed("refresh:", &TViewController::refresh)
            .exposed("currentItem", &TViewController::currentItem);
    }

private:
    Ref<VXPerformSelectorProxy> _proxy;
};

class VXPerformSelectorProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the shared registry should get the class once per
        // process.
        static std::once_flag once;
        std::call_once(once, [] { TViewController::obRegister(OBRegistry::shared()); });
        TViewController::refreshes = 0;
    }
    OBManualClockScope clock;
};

}  // namespace

TEST_F(VXPerformSelectorProxyTest, PerformsReachALiveTarget) {
    auto controller = make<TViewController>();
    controller->proxy()->performSelector_withObject_afterDelay(obSel("refresh:"), OBValue(), 1);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(TViewController::refreshes, 0);
    // 0.5 + 0.6 makes 1.1 seconds in all, just past the delay of 1.
    OBTestPump::runFor(0.6);
    EXPECT_EQ(TViewController::refreshes, 1);
    // Messages the proxy does not know go straight to the target.
    EXPECT_EQ(obSend<Ref<OBObject>>(controller->proxy().get(), obSel("currentItem")).get(), controller.get());
}

TEST_F(VXPerformSelectorProxyTest, AControllerReleasedBeforeItsPerformIsFreedAndThePerformDoesNothing) {
    auto controller = make<TViewController>();
    Ref<VXPerformSelectorProxy> proxy = controller->proxy();
    proxy->performSelector_withObject_afterDelay(obSel("refresh:"), OBValue(), 2);
    Weak<TViewController> weak = controller;
    controller = nullptr;
    EXPECT_TRUE(weak.expired());  // the run loop holds the proxy, not the controller
    // With the local reference gone too, only the pending request keeps the proxy. The pump runs 3
    // seconds, past the delay of 2, so the request does fire and finds no target.
    proxy = nullptr;
    OBTestPump::runFor(3);
    EXPECT_EQ(TViewController::refreshes, 0);
    EXPECT_EQ(obPendingPerformRequestCount(), 0u);
}

TEST_F(VXPerformSelectorProxyTest, AfterTeardownNothingFires) {
    auto controller = make<TViewController>();
    controller->proxy()->performSelector_withObject_afterDelay(obSel("refresh:"), OBValue(), 1);
    controller->proxy()->performSelector_withObject_afterDelay_inModes(obSel("refresh:"), OBValue(), 2, {"OBDefaultRunLoopMode"});
    // Two performs of one selector count as two requests, and teardown has to cancel both.
    EXPECT_EQ(obPendingPerformRequestCount(), 2u);
    controller->proxy()->teardown();
    EXPECT_EQ(obPendingPerformRequestCount(), 0u);
    OBTestPump::runFor(3);
    EXPECT_EQ(TViewController::refreshes, 0);
    EXPECT_FALSE(controller->proxy()->target());
}

TEST_F(VXPerformSelectorProxyTest, RespondsToItsOwnTheTargetsAndThenTheStoredSignatures) {
    auto controller = make<TViewController>();
    Ref<VXPerformSelectorProxy> proxy = controller->proxy();
    EXPECT_TRUE(obRespondsToSelector(proxy.get(), obSel("teardown")));
    EXPECT_TRUE(obRespondsToSelector(proxy.get(), obSel("currentItem")));
    EXPECT_FALSE(obRespondsToSelector(proxy.get(), obSel("reloadData")));
    proxy->performSelector_withObject_afterDelay(obSel("refresh:"), OBValue(), 1);
    // In this encoding v is the void result, @ and : are the receiver and the selector, and the
    // last @ is the object argument of refresh:.
    EXPECT_EQ(proxy->signatures().at("refresh:")->typeString(), "v@:@");
    proxy->teardown();
    EXPECT_TRUE(obRespondsToSelector(proxy.get(), obSel("teardown")));
    EXPECT_TRUE(obRespondsToSelector(proxy.get(), obSel("refresh:")));      // its signature is kept
    EXPECT_FALSE(obRespondsToSelector(proxy.get(), obSel("currentItem")));  // the target's answer went with it
    // A message with a kept signature is swallowed; one never performed is unrecognised.
    obPerformSelector(proxy.get(), obSel("refresh:"), OBValue());
    EXPECT_THROW(obSend<Ref<OBObject>>(proxy.get(), obSel("currentItem")), OBException);
    EXPECT_EQ(TViewController::refreshes, 0);
}

TEST_F(VXPerformSelectorProxyTest, APerformForAGoneTargetOrAnUnknownSelectorIsReported) {
    // Set up before the first perform so both reports are captured: one for a null target, one for
    // a living target without the method.
    OBAssertionCapture capture;
    auto proxy = VXPerformSelectorProxy::makeWithTarget(nullptr);
    proxy->performSelector_withObject_afterDelay(obSel("refresh:"), OBValue(), 1);
    auto controller = make<TViewController>();
    controller->proxy()->performSelector_withObject_afterDelay(obSel("reloadData"), OBValue(), 1);
    EXPECT_EQ(capture.reports().size(), 2u);
    EXPECT_EQ(obPendingPerformRequestCount(), 0u);
}
