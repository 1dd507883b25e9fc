/*
 * Checks that an animated move begun inside the toolkit reaches the override and its delegate, and
 * that a plain move stays silent. The listener records each announced target, so the number of
 * entries shows how often it was told.
 */
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTesting.h"

namespace {

class TAnimationListener : public OBObject, public RVKScrollViewDelegate {
public:
    std::vector<GFPoint> targets;
    void scrollView_willAnimateToContentOffset(UXScrollView*, GFPoint offset) override { targets.push_back(offset); }
};

using RVKScrollViewTest = UXToolkitTest;

}  // namespace

TEST_F(RVKScrollViewTest, AnimatedOffsetsReachTheEngineScrollViewThroughTheToolkitsPointer) {
    // The static runs the registration once per process, so repeating the test does not define the
    // class again.
    static bool once = [] {
        OBRegistry::shared()
            .def<TAnimationListener, OBObject>("TAnimationListener")
            .adopts("RVKScrollViewDelegate")
            .exposed("scrollView:willAnimateToContentOffset:", &TAnimationListener::scrollView_willAnimateToContentOffset);
        return true;
    }();
    (void)once;
    Ref<RVKScrollView> scroll = UXView::makeWithFrame<RVKScrollView>({{0, 0}, {320, 480}});
    scroll->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    scroll->setContentSize({320, 5000});
    Ref<TAnimationListener> listener = adopt(new TAnimationListener());
    scroll->setDelegate(listener.get());
    // Calls go through the base type to show that dispatch, not the static type, finds the
    // override.
    UXScrollView* base = scroll.get();

    // The toolkit's own caller of the animated move: the delegate hears where it goes first.
    base->scrollRectToVisible_animated({{0, 2000}, {10, 10}}, true);
    ASSERT_EQ(listener->targets.size(), 1u);
    // The rectangle ends at 2000 + 10 = 2010; putting that at the bottom of a view 480 high needs
    // offset 1530.
    EXPECT_DOUBLE_EQ(listener->targets[0].y, 2010 - 480);
    OBTestPump::runFor(UXScrollView::animationDuration);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 1530);
    // A move that is not animated tells nothing.
    base->setContentOffset_animated({0, 0}, false);
    EXPECT_EQ(listener->targets.size(), 1u);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}
