/*
 * Taps through a real window to see which view receives the touch. A full-size button lies behind,
 * the passthrough view covers the top 200 points, and a small button sits inside it from (10, 10)
 * to (60, 60). The point (30, 30) therefore hits the small button and (200, 100) the view's empty
 * area. Tap counters on both buttons tell where each touch ended.
 */
#include "app/mediacore/views/VXPassthroughView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

// Gives one preset answer to every question and counts how often it was asked.
class TPassDelegate : public OBObject, public VXPassthroughViewDelegate {
public:
    bool answer = false;
    int asked = 0;
    bool passthroughView_shouldAcceptHitAtPoint_onView_withEvent(VXPassthroughView*, GFPoint, UXView*,
                                                                UXEvent*) override {
        ++asked;
        return answer;
    }
};

class TTapCounter : public OBObject {
public:
    int taps = 0;
    void tapped(OBObject*) { ++taps; }
};

}  // namespace

class VXPassthroughViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp() runs before each test, but the static initialiser registers the two classes once
        // per process.
        static bool once = [] {
            OBRegistry::shared().def<TPassDelegate, OBObject>("TPassDelegate").adopts("VXPassthroughViewDelegate");
            OBRegistry::shared().def<TTapCounter, OBObject>("TTapCounter").exposed("tapped:", &TTapCounter::tapped);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        behind = UXButton::buttonWithType(UXButtonTypeCustom);
        behind->setFrame({{0, 0}, {320, 480}});
        behind->addTarget_action_forControlEvents(behindTaps.get(), OB_SEL("tapped:"), UXControlEventTouchUpInside);
        window->addSubview(behind.get());
        pass = UXView::makeWithFrame<VXPassthroughView>({{0, 0}, {320, 200}});
        window->addSubview(pass.get());
        button = UXButton::buttonWithType(UXButtonTypeCustom);
        button->setFrame({{10, 10}, {50, 50}});
        button->addTarget_action_forControlEvents(buttonTaps.get(), OB_SEL("tapped:"), UXControlEventTouchUpInside);
        pass->addSubview(button.get());
        commit();
    }
    void tap(GFPoint p) { UXTouchDriver::driverForWindow(window.get())->tap(p); }

    Ref<UXWindow> window;
    Ref<UXButton> behind, button;
    Ref<VXPassthroughView> pass;
    Ref<TTapCounter> behindTaps = make<TTapCounter>(), buttonTaps = make<TTapCounter>();
};

TEST_F(VXPassthroughViewTest, EmptyAreaPassesThroughButSubviewsStayTouchable) {
    tap({200, 100});
    EXPECT_EQ(behindTaps->taps, 1);
    tap({30, 30});
    EXPECT_EQ(buttonTaps->taps, 1);
    EXPECT_EQ(behindTaps->taps, 1);

    pass->setAcceptsHits(true);
    // The view sits at the window's origin, so its own coordinates match the tap points. Asked
    // directly, it now returns itself for its empty area.
    EXPECT_EQ(pass->hitTest_withEvent({200, 100}, nullptr), pass.get());
}

TEST_F(VXPassthroughViewTest, DelegateDecidesEveryHit) {
    Ref<TPassDelegate> delegate = make<TPassDelegate>();
    pass->setDelegate(delegate.get());
    tap({30, 30});
    tap({200, 100});
    EXPECT_EQ(buttonTaps->taps, 0);  // a delegate answering NO makes the whole view untouchable
    // Both taps fall through, even the one over the small button, because the refusal covers hits
    // on subviews too.
    EXPECT_EQ(behindTaps->taps, 2);
    // Only more than zero is required, so the test doesn't depend on how many hit tests a tap
    // causes.
    EXPECT_GT(delegate->asked, 0);

    delegate->answer = true;
    EXPECT_EQ(pass->hitTest_withEvent({30, 30}, nullptr), button.get());
    // acceptsHits is still off here: the delegate's yes alone lets the view keep the hit.
    EXPECT_EQ(pass->hitTest_withEvent({200, 100}, nullptr), pass.get());
}
