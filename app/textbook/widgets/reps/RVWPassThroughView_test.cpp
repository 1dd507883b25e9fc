/*
 * Hit-tests a view holding one button, first with the acceptsHits flag alone and then with a
 * delegate that refuses or accepts, and finally checks that the view does not keep its delegate
 * alive.
 */
#include "RVWPassThroughView.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// Answers with a preset value and records the view it was offered, so a test can see both sides of
// the exchange. The recorded pointer is not owned.
class TPassDelegate : public OBObject, public RVWPassThroughViewDelegate {
public:
    bool accept = false;
    UXView* offered = nullptr;
    bool passthroughView_shouldAcceptHitAtPoint_onView_withEvent(RVWPassThroughView*, GFPoint, UXView* hit, UXEvent*) override {
        offered = hit;
        return accept;
    }
    static void obRegister(OBRegistry& r) { r.def<TPassDelegate, OBObject>("THXWPassDelegate").adopts("RVWPassThroughViewDelegate"); }
};

class RVWPassThroughViewTest : public UXToolkitTest {};

}  // namespace

TEST_F(RVWPassThroughViewTest, ItsEmptyAreaPassesTouchesThroughAndItsSubviewsTakeThem) {
    Ref<RVWPassThroughView> view = RVWPassThroughView::make({{0, 0}, {200, 200}});
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    // The button covers 50 to 90 on both axes, so (60, 60) falls on it and (150, 150) on empty
    // area.
    button->setFrame({{50, 50}, {40, 40}});
    view->addSubview(button.get());
    EXPECT_FALSE(view->hitTest_withEvent({150, 150}, nullptr)) << "its own empty area";
    EXPECT_EQ(view->hitTest_withEvent({60, 60}, nullptr), button.get());
    view->setAcceptsHits(true);
    EXPECT_EQ(view->hitTest_withEvent({150, 150}, nullptr), view.get());

    // A delegate decides instead, hit by hit.
    static const bool once = (TPassDelegate::obRegister(OBRegistry::shared()), true);
    (void)once;
    Ref<TPassDelegate> delegate = adopt(new TPassDelegate());
    view->setDelegate(delegate.get());
    // acceptsHits is still true here, and the button was hit, yet the delegate's refusal overrides
    // both.
    EXPECT_FALSE(view->hitTest_withEvent({60, 60}, nullptr));
    EXPECT_EQ(delegate->offered, button.get());
    delegate->accept = true;
    EXPECT_EQ(view->hitTest_withEvent({60, 60}, nullptr), button.get());
    // This drops the only strong reference, so the view's weak one must now read as null.
    delegate = nullptr;
    EXPECT_FALSE(view->delegate()) << "not held";
}
