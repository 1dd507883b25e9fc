#pragma once
// Test support for the textbook's recognizers: a view in a visible window on
// the manual clock, a touch driver, and a target that writes down each action's
// state and time.

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <vector>

namespace hxgesturetest {

class TActions : public OBObject {
public:
    std::vector<UXGestureRecognizerState> states;
    void handle(UXGestureRecognizer* r) { states.push_back(r->state()); }
    bool saw(UXGestureRecognizerState s) const {
        for (UXGestureRecognizerState each : states)
            if (each == s) return true;
        return false;
    }
};

inline void registerActions() {
    static bool once = [] {
        OBRegistry::shared().def<TActions, OBObject>("THXGestureActions").exposed("handle:", &TActions::handle);
        return true;
    }();
    (void)once;
}

class GestureTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerActions();
        window = makeVisibleWindow({400, 400});
        view = UXView::makeWithFrame<UXView>({{0, 0}, {400, 400}});
        window->addSubview(view.get());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    template <class R>
    Ref<R> attach() {
        Ref<R> r = UXGestureRecognizer::makeWithTarget_action<R>(actions.get(), obSel("handle:"));
        view->addGestureRecognizer(r.get());
        return r;
    }
    // A finger down for the time, then up.
    void hold(GFPoint at, double seconds) {
        const size_t finger = driver->touchDown(at);
        driver->wait(seconds);
        driver->touchUp(finger);
    }

    Ref<TActions> actions = adopt(new TActions());
    Ref<UXWindow> window;
    Ref<UXView> view;
    Ref<UXTouchDriver> driver;
};

}  // namespace hxgesturetest
