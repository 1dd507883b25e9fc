#include "app/accessibility/textbook/widgets/HXAXWidgetTesting.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"
#include "app/textbook/widgets/viewport/HXWViewportRep.h"
#include "app/textbook/widgets/viewport/HXWViewportTesting.h"

#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "platform/ui/UXScrollView.h"

#include <gtest/gtest.h>

namespace {

class HXWViewportRepAccessibilityTest : public HXAXWidgetTest {
protected:
    // A 200 × 200 viewport over a 200 × 600 canvas of three bands.
    HXWViewportRep* show(RVDInteractiveCanvasController* on) {
        viewport = hxwTestViewport(context.get(), {{100, 50}, {200, 200}}, {200, 600}, {0xFF0000, 0x00FF00, 0x0000FF});
        on->setInfosToDisplay({viewport});
        for (int i = 0; i < 2; ++i) {
            on->layoutIfNeeded();
            OBTestPump::drain();
            OBTestPump::runFor(1);
        }
        return dynamic_cast<HXWViewportRep*>(on->repForInfo(viewport.get()));
    }
    Ref<HXWViewportInfo> viewport;
};

}  // namespace

// Shown in a window the viewport is no element: its one child is its sub-canvas's scroll view, which it holds.
TEST_F(HXWViewportRepAccessibilityTest, ItsScrollViewIsItsOnlyChildOnceMade) {
    makeCanvas(nullptr);
    HXWViewportRep* rep = show(icc.get());
    ASSERT_NE(rep, nullptr);
    Ref<OBObject> scroll = obSend<Ref<OBObject>>(rep, obSel("hxaxEmbeddedScrollView"));
    ASSERT_TRUE(scroll) << "the sub-canvas's view is made once the page shows";
    EXPECT_TRUE(dynamic_cast<UXScrollView*>(scroll.get()));
    EXPECT_FALSE(UXAccessibility::isElement(rep));
    EXPECT_TRUE(obSend<bool>(rep, obSel("rvaxIsReadyToLoadChildren")));
    EXPECT_EQ(rvaxChildren(rep), std::vector<Ref<OBObject>>{scroll});
    EXPECT_EQ(UXAccessibility::container(scroll.get()).get(), static_cast<OBObject*>(rep));
}

// Drawn in bare layers (nothing has asked for its view yet) it is not ready and has no children.
TEST_F(HXWViewportRepAccessibilityTest, WithoutItsScrollViewItIsNotReadyAndHasNoChildren) {
    Ref<HXWClippingLayerHost> clip;
    ASSERT_TRUE(HXCanvasAndClippingLayerHostCreateWithClass(nullptr, &icc, &clip, nullptr));
    clip->setFrame({{0, 0}, {400, 300}});
    HXWViewportRep* rep = show(icc.get());
    ASSERT_NE(rep, nullptr);
    EXPECT_FALSE(obSend<Ref<OBObject>>(rep, obSel("hxaxEmbeddedScrollView")));
    EXPECT_FALSE(obSend<bool>(rep, obSel("rvaxIsReadyToLoadChildren")));
    EXPECT_TRUE(rvaxChildren(rep).empty());
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    clip->teardown();
}
