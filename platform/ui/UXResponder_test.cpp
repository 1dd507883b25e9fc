/*
 * Tests how first responder status moves between the views of a window, how the responder chain is
 * linked, and how actions and shakes travel along it. The helper classes answer through selectors
 * entered in the runtime registry, not through C++ virtuals, so the fixture registers them before
 * a test makes one. Two of the tests launch an application of their own and end it again as their
 * last step.
 */
#include "platform/ui/UXResponder.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

namespace {

// A field that can take the keyboard, and performs "copy:".
class TField : public UXView {
public:
    TField() = default;
    // Cleared by a test to make the field refuse to give up its first responder status.
    bool mayResign = true;
    int copies = 0;
    bool impl_canBecome() { return true; }
    bool impl_canResign() { return mayResign; }
    void copy(OBObject*) { ++copies; }
};

// A controller that hears the motions that reach it.
class TShakeController : public UXViewController {
public:
    TShakeController() = default;
    std::vector<std::string> heard;
    void began(int64_t motion, UXEvent*) { heard.push_back("began " + std::to_string(motion)); }
    void ended(int64_t motion, UXEvent* event) {
        // The " ?" suffix marks an ended motion whose event is missing or in another phase, so the
        // string comparison in the test fails on it.
        heard.push_back("ended " + std::to_string(motion) + (event && event->motionPhase() == UXMotionPhaseEnded ? "" : " ?"));
    }
};

void registerTestClasses() {
    // The static's initialiser runs once per process, so the classes are registered a single time
    // although SetUp runs before each test.
    static bool once = [] {
        OBRegistry::shared()
            .def<TField, UXView>("TField")
            .dispatched("canBecomeFirstResponder", &TField::impl_canBecome)
            .dispatched("canResignFirstResponder", &TField::impl_canResign)
            .exposed("copy:", &TField::copy);
        OBRegistry::shared()
            .def<TShakeController, UXViewController>("TShakeController")
            .dispatched("motionBegan:withEvent:", &TShakeController::began)
            .dispatched("motionEnded:withEvent:", &TShakeController::ended);
        return true;
    }();
    (void)once;
}

class UXResponderTest : public UXToolkitTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

}  // namespace

TEST_F(UXResponderTest, FirstResponderTakesTurnsAndLeavesWithItsView) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<TField> a = UXView::makeWithFrame<TField>({{0, 0}, {10, 10}}), b = UXView::makeWithFrame<TField>({{0, 20}, {10, 10}});
    Ref<UXView> plain = UXView::make();
    window->addSubview(a.get());
    window->addSubview(b.get());
    window->addSubview(plain.get());
    // A plain view has no override of canBecomeFirstResponder, and the base answer is a refusal.
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());
    // The window is read by key here, so the property has to be reachable by name as well as
    // through the C++ getter.
    EXPECT_EQ(obValueForKey(window.get(), "firstResponder").object().get(), a.get());
    // The holder must agree to resign before another view can take over, so b's request fails
    // while a refuses, and a keeps its place.
    a->mayResign = false;
    EXPECT_FALSE(b->becomeFirstResponder());
    a->mayResign = true;
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    // Nobody asks b to resign here: leaving the window is enough, and the window must not go on
    // naming a view outside its tree.
    b->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(UXResponderTest, ChainRunsThroughControllersWindowAndApplicationAndCarriesActions) {
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXViewController> vc = UXViewController::make();
    window->setRootViewController(vc.get());
    Ref<TField> field = UXView::makeWithFrame<TField>({{0, 0}, {10, 10}});
    Ref<UXView> inner = UXView::make();
    field->addSubview(inner.get());
    vc->view()->addSubview(field.get());
    std::vector<UXResponder*> chain;
    // A view hands on to its superview, but the root view of a controller hands on to that
    // controller first, and the controller to the window. The walk ends after the application,
    // whose next responder is null.
    for (UXResponder* r = inner.get(); r; r = r->nextResponder()) chain.push_back(r);
    EXPECT_EQ(chain, (std::vector<UXResponder*>{inner.get(), field.get(), vc->view(), vc.get(), window.get(), app.get()}));
    // A nil target finds the performer along the chain from the first responder.
    EXPECT_FALSE(app->sendAction_to_from_forEvent(obSel("copy:"), nullptr, nullptr, nullptr));
    // The search now starts at the field, which performs copy: itself, so its count goes from 0 to
    // 1. The failed send before this had no first responder to start from.
    field->becomeFirstResponder();
    EXPECT_TRUE(app->sendAction_to_from_forEvent(obSel("copy:"), nullptr, nullptr, nullptr));
    EXPECT_EQ(field->copies, 1);
    EXPECT_EQ(app->_accessibilityMainWindow(), window.get());
    app->terminateWithStatus(0);
}

// A shake goes to the key window's first responder and up the chain from there to whoever handles it;
// with no first responder the window starts the chain.
TEST_F(UXResponderTest, AShakeReachesTheFirstResponderAndRunsUpTheChain) {
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<TShakeController> vc = UXViewController::makeController<TShakeController>();
    window->setRootViewController(vc.get());
    Ref<TField> field = UXView::makeWithFrame<TField>({{0, 0}, {10, 10}});
    // The field has no motion handlers, so a shake passes it and the controller's view before the
    // controller records it.
    vc->view()->addSubview(field.get());
    ASSERT_TRUE(field->becomeFirstResponder());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    driver->shake();
    EXPECT_EQ(vc->heard, (std::vector<std::string>{"began 1", "ended 1"}));

    // Past the window the application hears it and, handling nothing, drops it.
    field->resignFirstResponder();
    // Emptied so that anything recorded from here on comes from the second shake.
    vc->heard.clear();
    driver->shake();
    EXPECT_TRUE(vc->heard.empty()) << "the window is not below the controller";
    // A cancelled motion goes straight to the window with no first responder set; no result is
    // checked, only that the call returns.
    window->sendEvent(UXEvent::makeMotionEvent(UXEventSubtypeMotionShake, UXMotionPhaseCancelled, 0).get());
    app->terminateWithStatus(0);
}
